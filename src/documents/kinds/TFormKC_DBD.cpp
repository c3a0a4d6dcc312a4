#include "documents/kinds/TFormKC_DBD.h"

#include "core/codes/CodeLists.h"
#include "core/grid/GridView.h"
#include "core/ui/MenuWindows.h"
#include "documents/DocumentOpener.h"
#include "documents/kinds/WarehouseStock.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {
const QString kCode = QStringLiteral("DBD");
const QString kSource = QStringLiteral("DCCKBM");
const QString kDestination = QStringLiteral("DRCKBM");

DocumentKind makeTransferKind()
{
    DocumentKind k;
    k.code = kCode;
    k.caption = QStringLiteral("调拨单");
    k.windowName = QStringLiteral("TFormKC_DBD");
    k.menuItem = QStringLiteral("KC_DBD");
    HeaderField source = HeaderField::codeList(kSource, QStringLiteral("DCCKMC"), QStringLiteral("调出仓库"),
                                               HeaderField::List::Warehouses, QStringLiteral("DBLookupComboboxEh_DCCK"),
                                               QStringLiteral("DBEdit_DCCKMC"), 131);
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
    k.distinctHeaderFields = {{kSource, kDestination}};
    k.lineColumns = StandardLineColumns();
    k.customFields = false;
    k.quantityRule = QuantityRule::Positive;
    k.answersDeleteLine = true;
    k.stock.sign = StockEffect::Sign::Transfer;
    k.stock.warehouseFields = {kSource, kDestination};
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
static const bool kgTransferOpener = RegisterDocumentWindow(kCode, [] { return ShowChildForm(FormKC_DBD); });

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
    m_category->setCurrentIndex(qMax(0, m_category->findData(QStringLiteral("%"))));
    m_all = new QPushButton(QStringLiteral("全部调拨(&V)"), this);
    m_all->setObjectName(QStringLiteral("btALL"));
    connect(m_all, &QPushButton::clicked, this, &TFormKC_DBD::btALLClick);
    addLineBarWidget(label);
    addLineBarWidget(m_category);
    addLineBarWidget(m_all);
}

void TFormKC_DBD::btALLClick()
{
    if (!isEditable()) return;
    grid()->postPendingEdit();
    if (!warehouseGiven()) return;
    guarded([&] {
        const QVector<QVariantMap> taken =
            WarehouseStock::wholeStockLines(db(), warehouse(), m_category->currentData().toString());
        DocumentModel &m = model();
        m.setCalcEnabled(false);
        int row = currentLine();
        for (const QVariantMap &values : taken) {
            if (row < 0 || !m.lines().value(row, QStringLiteral("SPBM")).toString().isEmpty()) row = m.appendLine();
            for (auto it = values.begin(); it != values.end(); ++it) m.lines().setValue(row, it.key(), it.value());
            row = -1;
        }
        m.setCalcEnabled(true);
        if (m.lineCount() > 0) grid()->setCurrentCell(0, QStringLiteral("SPBM"));
        Calculate();
    });
}
