/*
 * The 进出流水帐 window, built on the report-window base. A goods list with a field-and-text search
 * sits on the left and the ledger of the chosen goods on the right. A run reads the rows in
 * prepareRun, at once and without a worker; completeRun then builds the ledger, keeps the request
 * it was built from, and fills the grid with the shown rows, totals last. Both update buttons act
 * on that kept request: one writes the closing balance into one warehouse's stock, the other
 * reallocates a document's cost at a typed average and re-runs the ledger, landing back on that
 * document.
 */
#include "reports/ledger/TFormCX_TZ.h"

#include "core/codes/SearchConditions.h"
#include "core/grid/GridView.h"
#include "core/kinds/StockMovements.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/ComboBoxFill.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PeriodBoxes.h"
#include "core/ui/RightChecks.h"
#include "core/ui/StockRowWindows.h"
#include "core/ui/TFormInputQuery.h"
#include "documents/DocumentOpener.h"
#include "reports/frame/ReportFilters.h"
#include "stock/CostReallocation.h"
#include "stock/LedgerStockUpdate.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TFormCX_TZ *FormCX_TZ = nullptr;
KG_REGISTER_MENU_CHILD(KC_TZ, TFormCX_TZ, FormCX_TZ)

namespace {
const QString kCode = QStringLiteral("编码");

// The stock list's 台帐: this month's dates when the window is new.
const bool kgLedgerFromStockList = [] {
    // Registered at static initialisation; the lambda runs when the stock list's ledger action is
    // used.
    StockRowWindowRegistry().ledger = [](QWidget *, const QString &warehouse, const QString &goods) {
        // Whether the window is new is recorded before ShowChildForm sets FormCX_TZ.
        const bool created = !FormCX_TZ;
        TFormCX_TZ *w = ShowChildForm(FormCX_TZ);
        if (!w) return;
        QApplication::processEvents();
        // Only a new window gets this month's dates; an open window keeps its own.
        if (created) SetPeriod(QStringLiteral("本月"), w->dateFrom(), w->dateTo());
        w->openWithGoods(warehouse, goods);
    };
    return true;
}();

QVector<GridColumn> goodsColumns()
{
    const SessionState &s = Session();
    // The captions follow the session's goods term and attribute names.
    return {GridColumn::text(QStringLiteral("BM"), s.GoodsTerm + kCode, 30).withWidth(90),
            GridColumn::text(QStringLiteral("MC"), s.GoodsTerm + QStringLiteral("名称"), 50).withWidth(120),
            GridColumn::text(QStringLiteral("SX01"), s.AttrName1, 50).withWidth(80),
            GridColumn::text(QStringLiteral("SX02"), s.AttrName2, 50).withWidth(80),
            GridColumn::text(QStringLiteral("JLDW"), QStringLiteral("单位"), 4).withWidth(40)};
}
} // namespace

TFormCX_TZ::TFormCX_TZ(QWidget *parent, Db &db) : TReportWindow(parent, db)
{
    beginReport({.formName = QStringLiteral("FormCX_TZ"),
                 .caption = QStringLiteral("进出流水帐"),
                 .goodsTerm = true,
                 .dates = ReportDates::MonthStart,
                 .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbPrint"), QStringLiteral("tbDC"),
                             QStringLiteral("tbUpdateKC"), QStringLiteral("tbUpdateCB"),
                             QStringLiteral("tbExit")}});
    connect(toolButton(QStringLiteral("tbUpdateKC")), &QToolButton::clicked, this, &TFormCX_TZ::tbUpdateKCClick);
    connect(toolButton(QStringLiteral("tbUpdateCB")), &QToolButton::clicked, this, &TFormCX_TZ::tbUpdateCBClick);
    m_warehouse = addWarehouseBox(QStringLiteral("DBLookupComboBox_CK"), QStringLiteral("仓库："));

    // The goods list on the left, with its search.
    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto *search = new QHBoxLayout;
    m_filterItems = new QComboBox(side);
    m_filterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
    FillGoodsFields(m_filterItems);
    m_filterContent = new QLineEdit(side);
    m_filterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    m_filterContent->setPlaceholderText(QStringLiteral("查找内容"));
    search->addWidget(m_filterItems);
    search->addWidget(m_filterContent, 1);
    sideLayout->addLayout(search);
    m_goodsGrid = new GridView(side);
    m_goodsGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_goodsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_goodsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_goodsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_goodsGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_goods.setColumns(goodsColumns());
    m_goodsGrid->setGridModel(&m_goods);
    m_goodsGrid->setMinimumWidth(260);
    sideLayout->addWidget(m_goodsGrid, 1);
    setSideWidget(side);
    connect(m_goodsGrid, &QAbstractItemView::doubleClicked, this, &TFormCX_TZ::DBGridEh1DblClick);
    // A new field re-searches. When there is text, clearing it fires textChanged, which searches,
    // so the search runs once either way.
    connect(m_filterItems, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filterContent->text().isEmpty()) searchGoods();
        else m_filterContent->clear();
    });
    connect(m_filterContent, &QLineEdit::textChanged, this, &TFormCX_TZ::searchGoods);

    // The ledger.
    grid()->setObjectName(QStringLiteral("DBGridEh2"));
    grid()->setToolTip(QStringLiteral("双击 － 打开单据"));
    // SORT is a hidden column.
    addField(QStringLiteral("SORT"), QString(), false, 0, 0, 3);
    addField(QStringLiteral("RQ"), QStringLiteral("单据日期"), true, 10, 10, 11);
    addField(QStringLiteral("LX"), QStringLiteral("单据类型"), true, 10, 10, 1);
    addField(QStringLiteral("ID"), QStringLiteral("单据编号"), true, 16, 30, 1);
    const QStringList sides{QStringLiteral("增加"), QStringLiteral("减少"), QStringLiteral("结存")};
    const QStringList fields{QStringLiteral("RKSL"), QStringLiteral("RKDJ"), QStringLiteral("RKJE"),
                             QStringLiteral("CKSL"), QStringLiteral("CKDJ"), QStringLiteral("CKJE"),
                             QStringLiteral("JCSL"), QStringLiteral("CBJJ"), QStringLiteral("JCJE")};
    for (int i = 0; i < fields.size(); ++i) {
        // The captions cycle quantity, price, amount across the three sides. For example, i = 7
        // gives "结存|均价" for CBJJ, while the increase and decrease sides use 单价.
        const QString part = i % 3 == 0 ? QStringLiteral("数量") : i % 3 == 2 ? QStringLiteral("金额")
                             : i < 6     ? QStringLiteral("单价")
                                         : QStringLiteral("均价");
        // Nine number columns, the document and its remark side by side at the
        // program's default size.
        addField(fields[i], sides[i / 3] + u'|' + part, true, 9, 0, 8);
    }
    addField(QStringLiteral("JBRMC"), QStringLiteral("经办人"), true, 6, 10, 1);
    addField(QStringLiteral("BZ"), QStringLiteral("备注"), true, 12, 50, 1);
    // The order is the ledger's own, with totals last.
    grid()->setTitleSorting(false);
    connect(grid(), &QAbstractItemView::doubleClicked, this, &TFormCX_TZ::DBGridEh2DblClick);
    finishReport();
    readGuarded([this] { searchGoods(); });
}

TFormCX_TZ::TFormCX_TZ(QWidget *parent) : TFormCX_TZ(parent, FormDM->MainConnection) {}

void TFormCX_TZ::searchGoods()
{
    try {
        m_goods.clear();
        // Each search replaces the list and makes its first row current.
        m_goods.appendLoadedRows(SearchGoods(db(), m_filterItems->currentText(), m_filterContent->text()));
        if (m_goods.rowCount() > 0) m_goodsGrid->setCurrentCell(0, QStringLiteral("BM"));
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("读取数据失败！"), e.text());
    }
}

int TFormCX_TZ::currentGoodsRow() const
{
    const int row = m_goodsGrid->currentSourceRow();
    if (row < 0 || row >= m_goods.rowCount()) return -1;
    // Returns -1 for no row or for a row with an empty code.
    return m_goods.value(row, QStringLiteral("BM")).toString().isEmpty() ? -1 : row;
}

void TFormCX_TZ::openWithGoods(const QString &warehouse, const QString &goods, const QDate &from, const QDate &to)
{
    // An empty warehouse or "%" leaves the warehouse box as it is.
    if (!warehouse.isEmpty() && warehouse != QLatin1String("%")) SetFilterCode(m_warehouse, warehouse);
    if (from.isValid()) dateFrom()->setDate(from);
    if (to.isValid()) dateTo()->setDate(to);
    const int field = m_filterItems->findText(kCode);
    if (field >= 0) m_filterItems->setCurrentIndex(field);
    // Setting new text runs the search through textChanged.
    m_filterContent->setText(goods);
    // The search finds every goods whose code holds the text, the first 50
    // by code: the ledger is of the goods with exactly that code, read by
    // itself when the search left it out.
    int exact = -1;
    for (int r = 0; r < m_goods.rowCount() && exact < 0; ++r)
        if (m_goods.value(r, QStringLiteral("BM")).toString() == goods) exact = r;
    if (exact < 0) {
        readGuarded([&] {
            if (const auto row = db().firstRow(QStringLiteral("select * from BM_SP where BM=?"), {goods})) {
                m_goods.appendLoadedRows({*row});
                exact = m_goods.rowCount() - 1;
            }
        });
    }
    if (exact < 0) return;
    m_goodsGrid->setCurrentCell(exact, QStringLiteral("BM"));
    // Runs the ledger for the goods item found.
    tbHZClick();
}

std::optional<QVector<StreamJob>> TFormCX_TZ::prepareRun()
{
    const int row = currentGoodsRow();
    // Without a goods row there is no run.
    if (row < 0) return std::nullopt;
    m_read.clear();
    m_pending.goods = m_goods.value(row, QStringLiteral("BM")).toString();
    m_pendingName = m_goods.value(row, QStringLiteral("MC")).toString();
    m_pending.warehouse = FilterCode(m_warehouse);
    m_pending.from = dateFrom()->date();
    m_pending.to = dateTo()->date();
    QString refusal;
    // The request is kept as pending; m_request is replaced only in completeRun, so a refused run
    // leaves the update buttons acting on the ledger last shown.
    const std::optional<QDate> start = LedgerStart(db(), m_pending, &refusal);
    if (!start) {
        WarnBox(refusal);
        return std::nullopt;
    }
    m_pendingStart = *start;
    // One goods item's lines, found through their index: read at once in
    // one statement (one moment), without a worker; the base then completes
    // the run.
    const SqlCondition st = LedgerStatement(db(), m_pending, *start);
    m_read = db().rows(st.sql, st.params);
    // An empty job list, since everything has already been read.
    return QVector<StreamJob>{};
}

void TFormCX_TZ::completeRun()
{
    const GoodsLedger ledger = BuildGoodsLedger(m_read, m_pending, m_pendingStart, Session().PriceDecimals);
    m_read.clear();
    m_request = m_pending;
    m_goodsName = m_pendingName;
    m_start = m_pendingStart;
    m_closingQuantity = ledger.closingQuantity;
    m_closingAmount = ledger.closingAmount;
    // All rows at once: the grid takes them in one insertion.
    QVector<DbRow> shown;
    shown.reserve(ledger.rows.size());
    // Rows before the chosen day are left out of the grid.
    for (const LedgerRow &row : ledger.rows) {
        if (!row.shown) continue;
        const QVariantMap values = row.values();
        shown.append(DbRow(values.keys(), values.values()));
    }
    table().appendLoadedRows(shown);
    // The totals row stays last.
    if (table().rowCount() > 0) table().setRowKeptLast(table().rowCount() - 1);
}

void TFormCX_TZ::applyRunLayout()
{
    // The labels and the account set's decimals once, at the first run;
    // every run widens the columns for its totals.
    if (m_formatted) return fillWidth();
    TReportWindow::applyRunLayout();
    m_formatted = true;
}

ListPrintSpec TFormCX_TZ::listPrint() const
{
    ListPrintSpec p;
    p.title = windowTitle();
    p.header = QStringLiteral("商品编码：") + m_request.goods + QStringLiteral("  商品名称：") + m_goodsName;
    // The footer starts at the balance's first day, not at the chosen day.
    p.footer = QStringLiteral("日期:") + m_start.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("至")
        + m_request.to.toString(QStringLiteral("yyyy-MM-dd"));
    p.titleAlign = 1;
    p.landscape = true;
    return p;
}

void TFormCX_TZ::DBGridEh1DblClick() { tbHZClick(); }

void TFormCX_TZ::DBGridEh2DblClick()
{
    const int row = grid()->currentSourceRow();
    if (row < 0) return;
    const QString id = table().value(row, QStringLiteral("ID")).toString();
    // The totals row has no ID, so double-clicking it opens nothing.
    if (!id.isEmpty()) OpenDJ(table().value(row, QStringLiteral("LX")).toString(), id);
}

void TFormCX_TZ::tbUpdateKCClick()
{
    if (table().rowCount() == 0) return;
    try {
        // A true result from the KCTZ right check stops here.
        if (CheckOtherRight(db(), this, QStringLiteral("KCTZ"))) return;
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("读取权限失败！"), e.text());
        return;
    }
    // The stock is written for one warehouse, so "%" is refused.
    if (m_request.warehouse == QLatin1String("%")) {
        WarnBox(QStringLiteral("请先选择具体的[仓库]作为条件汇总！"));
        return;
    }
    const int decimals = Session().PriceDecimals;
    LedgerStockFigures figures;
    try {
        figures = ReadLedgerStockFigures(db(), m_request.warehouse, m_request.goods, m_start, m_request.to, decimals);
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("读取数据失败！"), e.text());
        return;
    }
    // The question shows the figures that would be written before anything is changed.
    if (!AskYesNo(stockUpdateQuestion(figures))) return;
    const LedgerStockUpdateResult r =
        UpdateStockFromLedger(db(), m_request.warehouse, m_request.goods, m_start, m_request.to, decimals, figures);
    // Both a stock change since the question and a success re-run the ledger; a plain failure
    // returns without re-running.
    if (r.changed) {
        WarnBox(QStringLiteral("确认之后库存又有变动，没有更新库存，请重新操作！"));
    } else if (!r.ok) {
        ErrorBox(this, QStringLiteral("更新库存失败！"), r.reason);
        return;
    }
    // The ledger again, as the documents and the stock now stand.
    tbHZClick();
}

QString TFormCX_TZ::stockUpdateQuestion(const LedgerStockFigures &f) const
{
    const auto plain = [](const Decimal &d) { return d.normalized().toPlainString(); };
    // Amounts are shown with two decimals.
    const auto money = [](const Decimal &d) { return d.toString(2); };
    QString text = QStringLiteral("您确信要以台帐中的结存数量.均价.金额更新库存明细(动态)表吗?\n\n")
        + QStringLiteral("仓库[%1]本身的库存将写为：数量 %2，均价 %3，金额 %4（不含下级仓库）")
              .arg(m_request.warehouse, plain(f.quantity), plain(f.cost), money(f.amount));
    // The ledger adds the warehouses under this one.
    if (f.quantity != m_closingQuantity || f.amount != m_closingAmount)
        text += QStringLiteral("\n台帐中的结存为：数量 %1，金额 %2").arg(plain(m_closingQuantity), money(m_closingAmount));
    return text;
}

void TFormCX_TZ::tbUpdateCBClick()
{
    if (table().rowCount() == 0) return;
    try {
        if (CheckOtherRight(db(), this, QStringLiteral("KCTZ"))) return;
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("读取权限失败！"), e.text());
        return;
    }
    const int row = grid()->currentSourceRow();
    const QString type = row >= 0 ? table().value(row, QStringLiteral("LX")).toString() : QString();
    const QString code = MovementKindCode(type);
    // The type must appear in the allowed text and map to a kind code. The totals row's "合  计"
    // fails this check.
    if (type.isEmpty() || !ReallocationTypesText().contains(type) || code.isEmpty()) {
        WarnBox(QStringLiteral("[重摊成本]仅适用于") + ReallocationTypesText() + QStringLiteral("！"));
        return;
    }
    const QString id = table().value(row, QStringLiteral("ID")).toString();
    // The average before this document: that of the row shown above it.
    const int viewRow = grid()->viewRow(row);
    // The default comes from the row shown above, so it is the average before this document; the
    // first shown row offers its own average.
    const int above = viewRow > 0 ? grid()->sourceRow(viewRow - 1) : row;
    QString typed = table().displayText(above, table().columnIndex(QStringLiteral("CBJJ")));
    if (!InputQueryDlg(QStringLiteral("重新分摊成本"), QStringLiteral("请输入新分摊的成本均价："), 0, typed, this)) return;
    const std::optional<Decimal> price = Decimal::parse(typed.trimmed());
    if (!price) {
        WarnBox(QStringLiteral("数值转换失败！原因：'") + typed + QStringLiteral("'不是有效的数值"));
        return;
    }
    const CostReallocationResult r = ReallocateCost(db(), code, id, m_request.goods, *price, Session().PriceDecimals);
    if (!r.ok) {
        WarnBox(QStringLiteral("重新分摊成本失败！原因：") + r.reason);
        return;
    }
    MsgBox(this, QStringLiteral("重新分摊成本成功！"), QStringLiteral("提示："), MsgIcon::None);
    // Fires once, when the re-run ends, to move the cursor back to the reallocated document.
    connect(this, &TReportWindow::runEnded, this, [this, type, id] { positionOn(type, id); },
            Qt::SingleShotConnection);
    tbHZClick();
}

void TFormCX_TZ::positionOn(const QString &type, const QString &id)
{
    // The cursor goes to the first row with the same type and number; with none found it does not
    // move.
    for (int r = 0; r < table().rowCount(); ++r)
        if (table().value(r, QStringLiteral("LX")).toString() == type && table().value(r, QStringLiteral("ID")).toString() == id) {
            grid()->setCurrentCell(r, QStringLiteral("RQ"));
            return;
        }
}
