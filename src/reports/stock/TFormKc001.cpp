/*
 * Implements the stock list window: a panel with the quick filter, warehouse and display type; a
 * goods grid with stock columns; and a context menu of commands on the current row. A run builds
 * three worker jobs from the panel. The first reads the rows warehouse by warehouse, two reads
 * each; the other two read the sums and the goods count. Each result arrives under its own tag in
 * takeRows, and the footers fill once both sums and count are in. The quick filter works only on
 * the rows already loaded. The commands copy the current row into members before opening windows
 * from the stock row registry.
 */
#include "reports/stock/TFormKc001.h"

#include "core/codes/CodeLists.h"
#include "core/codes/SearchConditions.h"
#include "core/ui/ComboBoxFill.h"
#include "core/grid/CustomFields.h"
#include "core/grid/GridSortProxy.h"
#include "core/grid/GridView.h"
#include "core/numbers/NumberText.h"
#include "core/session/DataModule.h"
#include "core/ui/RightChecks.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/StockRowWindows.h"
#include "reports/frame/ReportFilters.h"
#include "reports/stock/StockGoodsColumns.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

TFormKc001 *FormKc001 = nullptr;
KG_REGISTER_MENU_CHILD(KC_KCCX, TFormKc001, FormKc001)

namespace {
const QString kGridKey = QStringLiteral("FormKc001");
// The rows of a warehouse read by a statement of their own before the rest.
constexpr int kFirstScreen = 100;
// The tags of a run's results: the rows, the sums and count of the rows,
// the goods count.
enum RunTag { kRows, kSums, kGoods };

// The rows whose value in one of the columns holds the text as a LIKE
// "%text%" finds it, letter case ignored: a plain text is looked for as it
// is, one with "%" or "_" as a pattern.
GridSortProxy::RowFilter containsFilter(const QList<int> &columns, const QString &text)
{
    // Without % or _ a plain case-insensitive substring test is enough, and no regular expression
    // is built.
    if (!text.contains(u'%') && !text.contains(u'_')) {
        return [columns, text](const GridModel &model, int row) {
            for (int c : columns)
                if (model.value(row, c).toString().contains(text, Qt::CaseInsensitive)) return true;
            return false;
        };
    }
    // Each % becomes .* and each _ becomes a single ., with other characters escaped, so "a%b_"
    // turns into "a.*b.". match() searches anywhere in the value, as a LIKE with % on both sides
    // does, and % also spans line breaks.
    QString re;
    for (const QChar c : text) {
        if (c == u'%') re += QStringLiteral(".*");
        else if (c == u'_') re += u'.';
        else re += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression pattern(re, QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    return [columns, pattern](const GridModel &model, int row) {
        for (int c : columns)
            if (pattern.match(model.value(row, c).toString()).hasMatch()) return true;
        return false;
    };
}
// Typing pauses this long before a long list is filtered again.
constexpr int kFilterPauseMs = 300;
} // namespace

TFormKc001::TFormKc001(QWidget *parent, Db &db) : TReportWindow(parent, db)
{
    // beginReport comes first because the tool buttons it creates are looked up by name right
    // below.
    beginReport({.formName = kGridKey,
                 .caption = QStringLiteral("库存明细表"),
                 .goodsTerm = true,
                 .printName = QStringLiteral("KC001"),
                 .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbTZ"), QStringLiteral("tbDelete"),
                             QStringLiteral("tbBH"), QStringLiteral("tbDC"), QStringLiteral("tbPrint"),
                             QStringLiteral("tbPrintFormat"), QStringLiteral("tbBL"),
                             QStringLiteral("tbExit")},
                 .layoutKey = kGridKey});
    connect(toolButton(QStringLiteral("tbTZ")), &QToolButton::clicked, this, &TFormKc001::tbTZClick);
    connect(toolButton(QStringLiteral("tbDelete")), &QToolButton::clicked, this, &TFormKc001::tbDeleteClick);
    connect(toolButton(QStringLiteral("tbBH")), &QToolButton::clicked, this, &TFormKc001::tbBHClick);

    // The panel: quick filter, warehouse, display type.
    m_filterField = new QComboBox(this);
    m_filterField->setObjectName(QStringLiteral("ComboBox_FilterItems"));
    FillGoodsFields(m_filterField);
    m_filterText = new QLineEdit(this);
    m_filterText->setObjectName(QStringLiteral("Edit_FilterContent"));
    m_filterText->setMinimumWidth(140);
    addPanelWidget(m_filterField, QStringLiteral("过滤："));
    addPanelWidget(m_filterText);
    // A new search field clears the text and reapplies the filter at once instead of waiting for
    // the pause.
    connect(m_filterField, &QComboBox::currentIndexChanged, this, [this] {
        m_filterText->clear();
        applyQuickFilter();
    });
    m_filterPause = new QTimer(this);
    m_filterPause->setSingleShot(true);
    m_filterPause->setInterval(kFilterPauseMs);
    connect(m_filterPause, &QTimer::timeout, this, &TFormKc001::applyQuickFilter);
    // Each keystroke restarts the single-shot timer, so the filter runs 300 ms after the last key
    // rather than on every key.
    connect(m_filterText, &QLineEdit::textChanged, m_filterPause, qOverload<>(&QTimer::start));

    m_warehouse = addWarehouseBox(QStringLiteral("DBLookupComboBox_ck"), QStringLiteral("仓库："));
    // Maps each warehouse code except "%" to its trimmed name; the run's job copies this map and
    // fills CKMC from it.
    for (int i = 0; i < m_warehouse->count(); ++i) {
        const QString code = m_warehouse->itemData(i).toString();
        if (code != QLatin1String("%")) m_warehouseNames.insert(code, m_warehouse->itemText(i).trimmed());
    }
    m_display = new QComboBox(this);
    m_display->setObjectName(QStringLiteral("ComboBox1"));
    m_display->addItems(StockDisplayTypes());
    m_display->setCurrentIndex(kDefaultStockDisplay);
    addPanelWidget(m_display, QStringLiteral("显示类型："));

    // The grid: goods, stock, location and warehouse, then the custom fields.
    QVector<GridColumn> columns = StockGoodsColumns(QStringLiteral("BM"), QStringLiteral("TM"), QStringLiteral("MC"));
    // CKBM and JP are hidden and kept out of the saved layout. ReadCurrentRow reads CKBM, and CKMC
    // is added to each row by the run, not by the statement.
    columns << GridColumn::decimal(QStringLiteral("KCSL"), QStringLiteral("库存数量"), 4).withWidth(100)
            << GridColumn::decimal(QStringLiteral("CBJJ"), QStringLiteral("成本均价"), 4).withWidth(90)
            << GridColumn::decimal(QStringLiteral("KCJE"), QStringLiteral("库存金额"), 2).withWidth(120)
            << GridColumn::text(QStringLiteral("HWBH"), QStringLiteral("货位编号")).withWidth(80)
            << GridColumn::text(QStringLiteral("CKMC"), QStringLiteral("仓库")).withWidth(110)
            << GridColumn::text(QStringLiteral("CKBM")).asHidden().outOfLayout()
            << GridColumn::text(QStringLiteral("JP")).asHidden().outOfLayout();
    useColumns(columns);
    grid()->setToolTip(QStringLiteral("双击－显示商品图例(片) "));
    readGuarded([&] { AddCustomFields(grid(), db, QStringLiteral("1")); });
    // The first two columns, code and the hidden barcode, are the frozen ones.
    grid()->setFrozenColumns(2);
    grid()->setFooter(QString(), QString());
    // Until a run's totals arrive, only the 合  计 caption shows.
    showFooters();

    m_tree = addCategoryTree();

    // The commands on the current row.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    auto addCommand = [this](const QString &name, const QString &caption, void (TFormKc001::*slot)()) {
        QAction *a = m_menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
    };
    addCommand(QStringLiteral("RKJL"), QStringLiteral("入库记录(&R)"), &TFormKc001::RKJLClick);
    addCommand(QStringLiteral("CKJL"), QStringLiteral("出库记录(&C)"), &TFormKc001::CKJLClick);
    addCommand(QStringLiteral("KCFB"), QStringLiteral("库存分布(&F)"), &TFormKc001::KCFBClick);
    addCommand(QStringLiteral("KCTZ"), QStringLiteral("库存调整(&T)"), &TFormKc001::KCTZClick);
    grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens at the click point, mapped from the grid's viewport to the screen.
    connect(grid(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(grid()->viewport()->mapToGlobal(at)); });
    finishReport();
}

TFormKc001::TFormKc001(QWidget *parent) : TFormKc001(parent, FormDM->MainConnection) {}

// ---- the run -------------------------------------------------------------

std::optional<QVector<StreamJob>> TFormKc001::prepareRun()
{
    StockListQuery q;
    q.warehouse = FilterCode(m_warehouse);
    q.category = treeCategory();
    // currentIndex is -1 when nothing is selected, and that case is shown as type 0, all rows.
    q.displayType = std::max(0, m_display->currentIndex());
    m_category = q.category;
    // The print title names the warehouse unless all warehouses are chosen.
    m_printTitle = q.warehouse == QLatin1String("%") ? windowTitle()
                                                       : windowTitle() + u'-' + FilterText(m_warehouse);
    m_ran = true;
    // The totals and both read flags are reset and the footers blanked before the jobs start, so a
    // new run never shows the last run's footers.
    m_totals = {};
    m_sumsRead = m_goodsRead = false;
    m_totalsShown = false;
    showFooters();

    // The statements are built here with the window's Db; the jobs capture them and the name map
    // by value.
    const SqlCondition warehouses = StockListWarehousesStatement(db(), q);
    const SqlCondition totals = StockListTotalsStatement(db(), q);
    const SqlCondition goods = StockGoodsCountStatement(db(), q);
    const QHash<QString, QString> names = m_warehouseNames;
    StreamJob list = [q, warehouses, names](StreamSink &sink) {
        QStringList codes;
        // All warehouse codes are read first, then each warehouse's rows in code order;
        // cancellation is checked between warehouses.
        for (const DbRow &r : sink.db().rows(warehouses.sql, warehouses.params)) codes << r.values().value(0).toString();
        for (const QString &code : codes) {
            if (sink.cancelled()) return;
            const QString name = names.value(code);
            QVariantList last;
            // Records each row's key for the second read and adds the warehouse name as CKMC.
            auto each = [&](DbRow &row) {
                last = StockListKey(row);
                row.append(QStringLiteral("CKMC"), name);
            };
            // The first screen at once, then the rest of the warehouse after
            // its last row.
            const SqlCondition head = StockListStatement(sink.db(), q, code, kFirstScreen);
            // Fewer than 100 rows means the warehouse is done. With 250 rows the head gives 100,
            // and the rest, read after the 100th row's key, gives 150.
            if (sink.stream(kRows, head.sql, head.params, each) < kFirstScreen) continue;
            const SqlCondition rest = StockListStatement(sink.db(), q, code, -1, last);
            sink.stream(kRows, rest.sql, rest.params, each);
        }
    };
    // The footers beside the rows, in the run's one moment: they show when
    // the sums and the goods count are read, while the rows still come.
    StreamJob sums = [totals](StreamSink &sink) { sink.stream(kSums, totals.sql, totals.params); };
    StreamJob goodsCount = [goods](StreamSink &sink) { sink.stream(kGoods, goods.sql, goods.params); };
    return QVector<StreamJob>{list, sums, goodsCount};
}

void TFormKc001::takeRows(int tag, const QVector<DbRow> &rows)
{
    // The tags are those the three jobs stream under: kRows, kSums, and kGoods, which falls to the
    // default branch.
    switch (tag) {
    // Each batch of rows is appended to the loaded table as it arrives.
    case kRows: table().appendLoadedRows(rows); return;
    case kSums:
        // An empty result leaves its flag unset, so the footers stay blank for this run.
        if (rows.isEmpty()) return;
        // The first row holds the whole sums, which sumValue reads at the stock table's scales: 4
        // for the quantity and 2 for the amount.
        m_totals.quantity = db().sumValue(rows.first().value(QStringLiteral("KCSL")), kStockQuantityScale);
        m_totals.amount = db().sumValue(rows.first().value(QStringLiteral("KCJE")), kStockAmountScale);
        m_totals.rows = rows.first().value(QStringLiteral("N")).toLongLong();
        m_sumsRead = true;
        break;
    default:
        if (rows.isEmpty()) return;
        m_totals.goods = rows.first().value(QStringLiteral("PZ")).toLongLong();
        m_goodsRead = true;
    }
    // The footers show once per run, after the later of the two results, and footersShown is
    // emitted only then.
    if (m_sumsRead && m_goodsRead && !m_totalsShown) {
        m_totalsShown = true;
        showFooters();
        emit footersShown();
    }
}

void TFormKc001::showFooters()
{
    GridView *g = grid();
    g->setFooterText(QStringLiteral("BM"), QStringLiteral("合  计"));
    if (!m_totalsShown) {
        // Until both results arrive, the goods count and the two sums stay blank.
        for (const char *f : {"MC", "KCSL", "KCJE"}) g->setFooterText(QString::fromLatin1(f), QString());
        return;
    }
    g->setFooterText(QStringLiteral("MC"), GoodsCountText(m_totals.goods));
    // The quantity sum is shown at the session's quantity decimals and the amount at 2.
    g->setFooterText(QStringLiteral("KCSL"), FormatNum(12, Session().QtyDecimals, false, m_totals.quantity));
    g->setFooterText(QStringLiteral("KCJE"), FormatNum(12, 2, false, m_totals.amount));
}

void TFormKc001::applyQuickFilter()
{
    GridSortProxy *proxy = grid()->sortProxy();
    const QString text = m_filterText->text();
    // An empty text removes the filter, so every loaded row shows.
    if (text.isEmpty()) {
        proxy->setRowFilter({});
        return;
    }
    QList<int> columns;
    // The chosen search field maps to grid columns. Names with no column in the table are skipped,
    // and with none left the filter matches no row.
    for (const QString &f : GoodsSearchColumns(m_filterField->currentText())) {
        const int c = table().columnIndex(f);
        if (c >= 0) columns << c;
    }
    proxy->setRowFilter(containsFilter(columns, text));
}

// ---- print ----------------------------------------------------------------

ListPrintSpec TFormKc001::listPrint() const
{
    ListPrintSpec p;
    p.title = m_printTitle;
    // The footer carries the session's work date, the same date that 截止日期 prints.
    p.footer = QStringLiteral("制表日期:") + Session().WorkDate.toString(QStringLiteral("yyyy-MM-dd"));
    p.landscape = true;
    return p;
}

QVariant TFormKc001::printValue(const QString &name) const
{
    // Any other name gives an empty value, and the base class is not asked.
    if (name == QStringLiteral("仓库")) return m_warehouse->currentText();
    if (name == QStringLiteral("截止日期")) return Session().WorkDate.toString(QStringLiteral("yyyy-MM-dd"));
    if (name == QStringLiteral("库存合计")) return m_totals.amount.toVariant();
    return {};
}

// ---- the commands ---------------------------------------------------------

bool TFormKc001::ReadCurrentRow()
{
    // A command needs a finished run start and a current row with a goods code. The four members
    // are replaced only then, so a refused read keeps the previous row's values.
    if (!m_ran) return false;
    const int row = grid()->currentSourceRow();
    if (row < 0) return false;
    const QString code = table().value(row, QStringLiteral("BM")).toString();
    if (code.isEmpty()) return false;
    m_goodsCode = code;
    m_goodsName = table().value(row, QStringLiteral("MC")).toString();
    m_warehouseCode = table().value(row, QStringLiteral("CKBM")).toString();
    m_warehouseName = table().value(row, QStringLiteral("CKMC")).toString();
    return true;
}

void TFormKc001::notProvided(const QString &caption)
{
    MsgBox(this, u'[' + caption + QStringLiteral("]功能尚未提供！"), QStringLiteral("提示："), MsgIcon::Information);
}

void TFormKc001::RKJLClick()
{
    if (!ReadCurrentRow()) return;
    // Each command's window comes from the stock row registry; when its entry is empty, the
    // not-provided message shows instead.
    const auto &open = StockRowWindowRegistry().receipts;
    if (!open) return notProvided(QStringLiteral("入库记录"));
    open(this, m_goodsName, m_goodsCode, m_warehouseName, m_warehouseCode);
}

void TFormKc001::CKJLClick()
{
    if (!ReadCurrentRow()) return;
    const auto &open = StockRowWindowRegistry().issues;
    if (!open) return notProvided(QStringLiteral("出库记录"));
    open(this, m_goodsName, m_goodsCode, m_warehouseName, m_warehouseCode);
}

void TFormKc001::KCFBClick()
{
    if (!ReadCurrentRow()) return;
    const auto &open = StockRowWindowRegistry().distribution;
    if (!open) return notProvided(QStringLiteral("库存分布"));
    // The distribution window is opened per goods item only, so no warehouse is passed.
    open(this, m_goodsName, m_goodsCode);
}

void TFormKc001::KCTZClick()
{
    if (!ReadCurrentRow()) return;
    try {
        // A true result from the right check stops the command. A failed read of the rights is
        // reported and also stops it.
        if (CheckOtherRight(db(), this, QStringLiteral("KCTZ"))) return;
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("读取权限失败！"), e.text());
        return;
    }
    const auto &open = StockRowWindowRegistry().adjustment;
    if (!open) return notProvided(QStringLiteral("库存调整"));
    open(this, m_goodsName, m_goodsCode, m_warehouseName, m_warehouseCode);
}

void TFormKc001::tbTZClick()
{
    const SessionState &s = Session();
    // The KC_TZ right is checked only when menu rights are set and the login is not an
    // administrator; without the right the command returns silently.
    if (!s.MenuRights.isEmpty() && !IsAdminLogin(s.LoginName) && !RightGranted(s.MenuRights, QStringLiteral("KC_TZ")))
        return;
    if (!ReadCurrentRow()) return;
    const auto &open = StockRowWindowRegistry().ledger;
    if (!open) return notProvided(QStringLiteral("台帐"));
    open(this, m_warehouseCode, m_goodsCode);
}

void TFormKc001::tbBHClick()
{
    const auto &open = StockRowWindowRegistry().replenishment;
    if (!open) return notProvided(QStringLiteral("补货"));
    // The last number is kept in the ini under XSD/ID_BHD. It is passed in, and whatever the
    // window returns is written back for the next time.
    const QString number = DefaultIni().readString(QStringLiteral("XSD"), QStringLiteral("ID_BHD"));
    const QString last = open(this, number);
    DefaultIni().writeString(QStringLiteral("XSD"), QStringLiteral("ID_BHD"), last);
}

void TFormKc001::tbDeleteClick()
{
    try {
        // Deleting needs the KCTZ right, the same one that 库存调整 checks.
        if (CheckOtherRight(db(), this, QStringLiteral("KCTZ"))) return;
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("读取权限失败！"), e.text());
        return;
    }
    if (!AskYesNo(QStringLiteral("您确信要删除库存数量为零的商品吗?"), QStringLiteral("提示："))) return;
    QString error;
    try {
        // The count of removed rows is not shown; only success or the error text is.
        RemoveEmptyStockRows(db());
    } catch (const DbError &e) {
        error = e.text();
    }
    // The list keeps what it shows until the next run.
    if (!error.isEmpty())
        MsgBox(this, QStringLiteral("删除失败！原因：") + error, QStringLiteral("提示："), MsgIcon::Warning);
    else
        MsgBox(this, QStringLiteral("删除成功！"), QStringLiteral("提示："));
}
