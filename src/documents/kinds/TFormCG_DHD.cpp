/*
 * Builds the purchase order kind once and registers it with the menu and the document opener, then
 * extends the supplier window for orders. The window remembers the delivery place, contact and
 * phone of the last saved order in the DHD section of Default.ini and proposes them for each new
 * order. A read-only grid under the lines shows the purchase history of the current line's goods.
 * Model and selection signals go to scheduleHistory, which merges them into one deferred
 * refreshHistory. The footers of the received and outstanding columns are summed again whenever
 * the document or its totals change.
 */
#include "documents/kinds/TFormCG_DHD.h"

#include "core/grid/GridLayout.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/numbers/NumberText.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "documents/DocumentKindRegistry.h"
#include "documents/DocumentOpener.h"
#include "documents/kinds/OrderRules.h"
#include "documents/kinds/PurchaseRules.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kCode = QStringLiteral("DHD");
const QString kPlace = QStringLiteral("DHDD");
const QString kContact = QStringLiteral("LXR");
const QString kPhone = QStringLiteral("LXDH");
const QString kReceived = QStringLiteral("YDSL");
const QString kOutstanding = QStringLiteral("WDSL");

DocumentKind makeOrderKind()
{
    DocumentKind k = DocumentKindOf(kCode);
    k.windowName = QStringLiteral("TFormCG_DHD");
    HeaderField handler = HeaderField::codeList(
        QStringLiteral("JBRBM"), QStringLiteral("JBRMC"), QStringLiteral("经办人"), HeaderField::List::Employees,
        QStringLiteral("DBLookupComboboxEh_JBR"), QStringLiteral("DBEdit_JBRMC"), 161);
    handler.defaultValue = HeaderField::Default::Operator;
    handler.withOperator = true;
    HeaderField terminated = HeaderField::flag(QStringLiteral("ZZ"), QStringLiteral("整单终止"),
                                               QStringLiteral("DBCheckBox_Terminated"));
    // The whole-order termination flag can still be ticked or cleared after the order is audited.
    terminated.editableWhenAudited = true;
    k.headerFields = {HeaderField::date(QStringLiteral("DateTimePicker_RQ"), 102),
                      HeaderField::codeBox(QStringLiteral("GHSBM"), QStringLiteral("GHSMC"), QStringLiteral("供货商"),
                                           QStringLiteral("DBEdit_GHSBM"), QStringLiteral("DBEdit_GHSMC"),
                                           QStringLiteral("btTS"), 121, 401),
                      handler,
                      HeaderField::text(kPlace, QStringLiteral("到货地点"), 0, QStringLiteral("DBEdit_DHDD")),
                      HeaderField::secondDate(QStringLiteral("JHRQ"), QStringLiteral("交货日期"),
                                              QStringLiteral("DateTimePicker_JHRQ"), 30),
                      HeaderField::text(kContact, QStringLiteral("联系人"), 0, QStringLiteral("DBEdit_LXR")),
                      HeaderField::text(kPhone, QStringLiteral("联系电话"), 0, QStringLiteral("DBEdit_LXDH")),
                      HeaderField::text(QStringLiteral("HTH"), QStringLiteral("合同号"), 0, QStringLiteral("DBEdit_HTH")),
                      terminated,
                      HeaderField::memo(QStringLiteral("DBMemo_BZ"), 352)};
    // The supplier and the handler are the header fields checked.
    k.headerChecks = {QStringLiteral("GHSBM"), QStringLiteral("JBRBM")};
    k.lineColumns = StandardLineColumns();
    k.lineColumns << GridColumn::decimal(kReceived, QStringLiteral("已到货数量")).withWidth(90)
                  << GridColumn::decimal(kOutstanding, QStringLiteral("未到货数量")).withWidth(90);
    // These two names tell the receipts that name this order which columns to move when they are
    // audited.
    k.receivedColumn = kReceived;
    k.outstandingColumn = kOutstanding;
    k.checkPrintReady = false;
    k.auditSavesFirst = true;
    k.answersDeleteLine = true;
    k.barcodeBox = false;
    // Lines of another order of the supplier, or of a replenishment request
    // (any), with quantity, price and amount as they stand; the order keeps
    // no link to them.
    k.references = {OrderReferenceSource(), ReplenishmentReferenceSource()};
    return k;
}
} // namespace

const DocumentKind &OrderKind()
{
    // The kind is built on the first call only, and every later call returns that same object.
    static const DocumentKind kind = makeOrderKind();
    return kind;
}

TFormCG_DHD *FormCG_DHD = nullptr;
KG_REGISTER_MENU_CHILD(CG_DHD, TFormCG_DHD, FormCG_DHD)
static const bool kgOrderKind = RegisterDocumentKind(OrderKind);
static const bool kgOrderOpener = RegisterDocumentWindow(kCode, [] { return ShowChildForm(FormCG_DHD); });

TFormCG_DHD::TFormCG_DHD(QWidget *parent, Db *db)
    : SupplierDocumentWindow(OrderKind(), SupplierWindowRules{kCode, false, false}, parent, db)
{
    // The remembered values start from Default.ini and are replaced on each save, so a new order
    // proposes those of the order saved last, even when it was saved in an earlier session.
    rememberedPlace = DefaultIni().readString(kCode, kPlace);
    rememberedContact = DefaultIni().readString(kCode, kContact);
    rememberedPhone = DefaultIni().readString(kCode, kPhone);
    connect(&model(), &DocumentModel::saved, this, [this] {
        rememberedPlace = model().headerText(kPlace);
        rememberedContact = model().headerText(kContact);
        rememberedPhone = model().headerText(kPhone);
    });

    // The purchase history of the current line's goods, read-only.
    auto *historyBox = new QWidget(this);
    auto *historyLayout = new QVBoxLayout(historyBox);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    historyLayout->setSpacing(2);
    historyLayout->addWidget(new QLabel(QStringLiteral("采购记录："), historyBox));
    m_history = new GridModel(this);
    m_history->setColumns(PurchaseHistoryColumns());
    m_historyGrid = new GridView(historyBox);
    m_historyGrid->setObjectName(QStringLiteral("DBGridEh2"));
    m_historyGrid->setToolTip(QStringLiteral("采购记录"));
    m_historyGrid->setGridModel(m_history);
    m_historyGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_historyGrid->setFocusPolicy(Qt::ClickFocus);
    m_historyGrid->setFixedHeight(170);
    // The history grid takes the layout stored for the current operator.
    guarded([&] { ApplyGridLayout(m_historyGrid, this->db(), Session().OperatorCode, QString()); });
    historyLayout->addWidget(m_historyGrid);
    addUnderGrid(historyBox);

    // A new or reloaded document can change the current goods and every quantity, so both the
    // history and the footers follow it.
    connect(&model(), &DocumentModel::documentChanged, this, [this] {
        scheduleHistory(false);
        updateArrivalFooters();
    });
    connect(&model(), &DocumentModel::totalsChanged, this, &TFormCG_DHD::updateArrivalFooters);
    connect(&model().lines(), &QAbstractItemModel::dataChanged, this, [this] { scheduleHistory(false); });
    // Moving to another cell schedules the history too; scheduleHistory does nothing more when the
    // goods are the same.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { scheduleHistory(false); });
}

TFormCG_DHD::~TFormCG_DHD() = default;

QVariantMap TFormCG_DHD::newDocumentValues()
{
    // ZZ starts as "F", so a new order begins not terminated.
    return {{kPlace, rememberedPlace}, {kContact, rememberedContact}, {kPhone, rememberedPhone},
            {QStringLiteral("ZZ"), QStringLiteral("F")}};
}

void TFormCG_DHD::saveSettings()
{
    // The base stores the price box first, then the three remembered header values are written to
    // the DHD section.
    SupplierDocumentWindow::saveSettings();
    DefaultIni().writeString(kCode, kPlace, rememberedPlace);
    DefaultIni().writeString(kCode, kContact, rememberedContact);
    DefaultIni().writeString(kCode, kPhone, rememberedPhone);
}

QVector<DbRow> TFormCG_DHD::lookupGoods(const QString &text, int mode) { return OrderGoodsLookup(db(), text, mode); }

QString TFormCG_DHD::exportTitle() const
{
    // The title ends with the supplier's name, for example the base title, a dash, and the name in
    // GHSMC. The cast is there because model() is called on a non-const window.
    return SupplierDocumentWindow::exportTitle() + QStringLiteral("-")
        + const_cast<TFormCG_DHD *>(this)->model().headerText(QStringLiteral("GHSMC"));
}

// A supplier entry forces a re-read even when the current goods have not changed.
void TFormCG_DHD::supplierEntered() { scheduleHistory(true); }

// The history follows the current line's goods once the events that
// changed it have run (a cell editor closing, a line being filled).
void TFormCG_DHD::scheduleHistory(bool always)
{
    // A forced request is ORed in, so it is not lost when a timer is already pending and a later
    // call asks without force.
    m_historyAlways = m_historyAlways || always;
    if (m_historyPending) return;
    // Only one zero-delay timer is pending at a time. For example, a currentChanged and a
    // dataChanged in the same event give a single read, which runs after those events have
    // finished.
    m_historyPending = true;
    QTimer::singleShot(0, this, [this] {
        m_historyPending = false;
        const int row = currentLine();
        const QString goods = model().isOpen() && row >= 0 && row < model().lineCount()
            ? model().lines().value(row, QStringLiteral("SPBM")).toString()
            : QString();
        // Without force, the same goods as last time skip the database read.
        if (goods == m_historyGoods && !m_historyAlways) return;
        m_historyAlways = false;
        m_historyGoods = goods;
        refreshHistory();
    });
}

void TFormCG_DHD::refreshHistory()
{
    // The grid is cleared first, so a closed document, a missing line or a line without goods
    // leaves the history empty.
    m_history->clear();
    const int row = currentLine();
    m_historyGoods = model().isOpen() && row >= 0 && row < model().lineCount()
        ? model().lines().value(row, QStringLiteral("SPBM")).toString()
        : QString();
    if (m_historyGoods.isEmpty()) return;
    guarded([&] { m_history->loadRows(PurchaseHistory(db(), m_historyGoods)); });
}

// The sums of received and outstanding quantities, empty when 0.
void TFormCG_DHD::updateArrivalFooters()
{
    // Each column is summed over every line, and a cell that is not a number counts as 0. For
    // example, received cells of 5, empty and 2 show 7, and all zero shows an empty footer.
    for (const QString &field : {kReceived, kOutstanding}) {
        Decimal sum;
        if (model().isOpen())
            for (int r = 0; r < model().lineCount(); ++r)
                sum += NumberValue(model().lines().value(r, field)).value_or(Decimal());
        grid()->setFooterText(field, sum.isZero() ? QString() : FormatNum(12, Session().QtyDecimals, false, sum));
    }
}
