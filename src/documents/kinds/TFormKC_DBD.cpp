/*
 * Builds the stock transfer kind once and registers it, moving goods from a source warehouse
 * (DCCKBM) to a different destination (DRCKBM). Its lines can be taken from receipts or other
 * transfers, chosen without a supplier. The window adds a goods category list and a button that
 * fills lines with the whole stock of the source warehouse in that category. Its print answers
 * KCSL with the source warehouse's stock of each line's goods and passes every other name to the
 * callback that was set before.
 */
#include "documents/kinds/TFormKC_DBD.h"

#include "core/codes/CodeLists.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/report/Report.h"
#include "core/ui/MenuWindows.h"
#include "documents/DocumentKindRegistry.h"
#include "documents/DocumentOpener.h"
#include "documents/kinds/WarehouseStock.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {
const QString kCode = QStringLiteral("DBD");
const QString kSource = QStringLiteral("DCCKBM");
const QString kDestination = QStringLiteral("DRCKBM");

DocumentKind makeTransferKind()
{
    DocumentKind k = DocumentKindOf(kCode);
    k.windowName = QStringLiteral("TFormKC_DBD");
    HeaderField source = HeaderField::codeList(kSource, QStringLiteral("DCCKMC"), QStringLiteral("调出仓库"),
                                               HeaderField::List::Warehouses, QStringLiteral("DBLookupComboboxEh_DCCK"),
                                               QStringLiteral("DBEdit_DCCKMC"), 131);
    // Only the source warehouse has a default; the destination must be chosen.
    source.defaultValue = HeaderField::Default::DefaultWarehouse;
    HeaderField destination = HeaderField::codeList(kDestination, QStringLiteral("DRCKMC"), QStringLiteral("调入仓库"),
                                                    HeaderField::List::Warehouses,
                                                    QStringLiteral("DBLookupComboboxEh_DRCK"),
                                                    QStringLiteral("DBEdit_DRCKMC"), 132);
    HeaderField handler = HeaderField::codeList(
        QStringLiteral("JBRBM"), QStringLiteral("JBRMC"), QStringLiteral("经办人"), HeaderField::List::Employees,
        QStringLiteral("DBLookupComboboxEh_JBR"), QStringLiteral("DBEdit_JBRMC"), 161);
    handler.defaultValue = HeaderField::Default::Operator;
    k.headerFields = {HeaderField::date(QStringLiteral("DateTimePicker_RQ"), 102), source, destination, handler,
                      HeaderField::memo(QStringLiteral("DBMemo_BZ"), 352)};
    k.headerChecks = {kSource, kDestination, QStringLiteral("JBRBM")};
    // Source and destination must differ.
    k.distinctHeaderFields = {{kSource, kDestination}};
    k.lineColumns = StandardLineColumns();
    k.customFields = false;
    k.quantityRule = QuantityRule::Positive;
    k.answersDeleteLine = true;

    // Lines taken from a receipt or another transfer, at their own prices
    // and amounts; the transfer keeps no link to them.
    const auto col = [](const char16_t *field, const char16_t *title) {
        return GridColumn::text(QString::fromUtf16(field), QString::fromUtf16(title));
    };
    // Numbers and dates shown whole, totals as numbers.
    const GridColumn number = col(u"ID", u"单据编号").withWidth(140);
    const GridColumn date = GridColumn::date(QStringLiteral("RQ"), QStringLiteral("单据日期")).withWidth(90);
    const GridColumn quantity = GridColumn::decimal(QStringLiteral("ZSL"), QStringLiteral("总数量"));
    const GridColumn amount = GridColumn::decimal(QStringLiteral("ZJE"), QStringLiteral("总金额"));
    ReferenceSource receipt;
    receipt.menuName = QStringLiteral("PopupMenu1_RKD");
    receipt.menuText = QStringLiteral("入库单(&R)");
    receipt.documentName = QStringLiteral("采购入库单");
    receipt.headTable = QStringLiteral("RKD_ZB");
    receipt.lineTable = QStringLiteral("RKD_MX");
    receipt.quantityColumn = QStringLiteral("SL");
    receipt.bySupplier = false; // a transfer names no supplier
    receipt.columns = {number, date, col(u"CKMC", u"仓库"), col(u"GHSMC", u"供货商").withWidth(160), quantity, amount,
                       col(u"JBRMC", u"经办人"), col(u"ZDR", u"制单人"), col(u"SHR", u"审核人"),
                       col(u"BZ", u"备注").withWidth(200)};
    ReferenceSource transfer;
    transfer.menuName = QStringLiteral("PopupMenu1_DBD");
    transfer.menuText = QStringLiteral("调拨单(&D)");
    transfer.documentName = QStringLiteral("调拨单");
    transfer.headTable = QStringLiteral("DBD_ZB");
    transfer.lineTable = QStringLiteral("DBD_MX");
    transfer.quantityColumn = QStringLiteral("SL");
    transfer.bySupplier = false;
    transfer.columns = {number, date, col(u"DCCKMC", u"调出仓库"), col(u"DRCKMC", u"调入仓库"), quantity, amount,
                        col(u"JBRMC", u"经办人"), col(u"ZDR", u"制单人"), col(u"SHR", u"审核人"),
                        col(u"BZ", u"备注").withWidth(200)};
    k.references = {receipt, transfer};
    return k;
}
} // namespace

const DocumentKind &TransferKind()
{
    static const DocumentKind kind = makeTransferKind();
    return kind;
}

TFormKC_DBD *FormKC_DBD = nullptr;
KG_REGISTER_MENU_CHILD(KC_DBD, TFormKC_DBD, FormKC_DBD)
static const bool kgTransferKind = RegisterDocumentKind(TransferKind);
static const bool kgTransferOpener = RegisterDocumentWindow(kCode, [] { return ShowChildForm(FormKC_DBD); });

// The source warehouse is the one the goods come from.
TFormKC_DBD::TFormKC_DBD(QWidget *parent, Db *db) : WarehouseGoodsWindow(TransferKind(), kSource, true, parent, db)
{
    auto *label = new QLabel(QStringLiteral("商品类别："), this);
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("DBLookupComboboxEh_LB"));
    m_category->setMinimumWidth(160);
    guarded([&] {
        for (const DbRow &r : IndentTreeList(this->db(), QStringLiteral("select * from BM_SPLB where QY_FLAG='T' order by BM"),
                                             QStringLiteral("ALL")))
            m_category->addItem(r.text(QStringLiteral("MC")), r.text(QStringLiteral("BM")));
    });
    // The category whose data is "%" is selected. When none has it, findData gives -1 and the
    // first entry is used.
    m_category->setCurrentIndex(qMax(0, m_category->findData(QStringLiteral("%"))));
    m_all = new QPushButton(QStringLiteral("全部调拨(&V)"), this);
    m_all->setObjectName(QStringLiteral("btALL"));
    connect(m_all, &QPushButton::clicked, this, &TFormKC_DBD::btALLClick);
    // Both serve only an open transfer that may still change.
    MarkDisabledWhenAudited(m_category);
    MarkDisabledWhenAudited(m_all);
    addLineBarWidget(label);
    addLineBarWidget(m_category);
    addLineBarWidget(m_all);
    SetState(); // the base showed its state before these controls were there
}

// "KCSL" prints the present stock of the line's goods in the source
// warehouse (empty when it has none); the shared variables answer the rest.
void TFormKC_DBD::preparePrint(Report &report)
{
    // The callback set before is kept so that every name other than KCSL is still answered by it.
    const Report::ValueFn others = report.valueCallback();
    Report *rep = &report;
    report.setValueCallback([this, rep, others](const QString &name) -> QVariant {
        // The name matches with spaces trimmed and in any case, for example " kcsl ".
        if (name.trimmed().compare(QLatin1String("KCSL"), Qt::CaseInsensitive) != 0)
            return others ? others(name) : QVariant();
        const int count = model().lineCount();
        if (count == 0) return QString();
        const int row = std::clamp(rep->currentRow(), 0, count - 1);
        return WarehouseStock::quantityText(db(), model().headerText(kSource),
                                            model().lines().value(row, QStringLiteral("SPBM")).toString());
    });
}

void TFormKC_DBD::btALLClick()
{
    if (!isEditable()) return;
    // A cell still being edited is written to the model first, so the check below sees it.
    grid()->postPendingEdit();
    if (!warehouseGiven()) return;
    guarded([&] {
        QStringList refusals;
        const QVector<QVariantMap> taken =
            WarehouseStock::wholeStockLines(db(), warehouse(), m_category->currentData().toString(), refusals);
        DocumentModel &m = model();
        m.passRefusals(refusals);
        // Calculation is off while the lines are filled, and one Calculate runs at the end.
        m.setCalcEnabled(false);
        int row = currentLine();
        for (const QVariantMap &values : taken) {
            // Only the first taken line can reuse the current line, and only if its goods are
            // empty. After it, row is -1, so every later line is appended.
            if (row < 0 || !m.lines().value(row, QStringLiteral("SPBM")).toString().isEmpty()) row = m.appendLine();
            for (auto it = values.begin(); it != values.end(); ++it) m.lines().setValue(row, it.key(), it.value());
            row = -1;
        }
        m.setCalcEnabled(true);
        // When any lines exist, the goods cell of the first line becomes current.
        if (m.lineCount() > 0) grid()->setCurrentCell(0, QStringLiteral("SPBM"));
        Calculate();
    });
}
