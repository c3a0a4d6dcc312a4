/*
 * A window of one goods item's audited receipt or issue lines, in one warehouse or in all the user
 * may see. The kind picks the form name, caption, filter field and columns. The constructor loads
 * at once through tbHZClick, prepareRun hands the base class one stream job, and completeRun
 * appends a totals row. The filter box hides lines whose supplier or department lacks the typed
 * text, but never the totals row. When this file's statics are initialized, the shared and
 * stock-row registries are filled with openers for these windows and for TFormGoodsList.
 */
#include "reports/records/TFormRecordList.h"

#include "core/grid/GridSortProxy.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/SharedWindows.h"
#include "core/ui/StockRowWindows.h"
#include "reports/records/GoodsRecords.h"
#include "reports/records/TFormGoodsList.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QKeyEvent>

namespace {
const QString kTotals = QStringLiteral("合  计");

// Per-kind texts, stored as literals and turned into QString where used.
struct KindSpec {
    const char *formName;
    const char16_t *caption;
    const char *filterField;
    const char16_t *filterLabel;
};

// Any kind other than Receipts gets the issue texts.
KindSpec specOf(RecordKind kind)
{
    if (kind == RecordKind::Receipts) return {"FormCX_RKJL", u"采购入库记录", "GHSMC", u"过滤[供货商]："};
    return {"FormCX_CKJL", u"领用出库记录", "BMMC", u"过滤[部门]："};
}

// The field names match the columns that ReceiptRecordsStatement and IssueRecordsStatement select;
// issues add the recipient JSRMC before the handler.
QVector<GridColumn> columnsOf(RecordKind kind)
{
    const SessionState &s = Session();
    const auto text = [](const char *field, const char16_t *title, int width) {
        return GridColumn::text(QString::fromLatin1(field), QString::fromUtf16(title)).withWidth(width);
    };
    QVector<GridColumn> c{GridColumn::date(QStringLiteral("RQ"), QStringLiteral("单据日期")).withWidth(90),
                          text("ID", u"单据号码", 130)};
    if (kind == RecordKind::Receipts) c << text("GHSMC", u"供货商", 200);
    else c << text("BMMC", u"领用部门", 120);
    c << GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量"), s.QtyDecimals).withWidth(80)
      << GridColumn::decimal(QStringLiteral("DJ"), QStringLiteral("单价"), s.PriceDecimals).withWidth(80)
      << GridColumn::decimal(QStringLiteral("JE"), QStringLiteral("金额"), 2).withWidth(90);
    if (kind == RecordKind::Issues) c << text("JSRMC", u"领用人", 70);
    c << text("JBRMC", u"经办人", 70) << text("BZ", u"备注", 200);
    return c;
}

// The issue records' own period list; "本年" runs from 1 January.
const QStringList kIssuePeriods{QStringLiteral("时段选择"), QStringLiteral("今天"), QStringLiteral("昨天"),
                                QStringLiteral("上旬"),     QStringLiteral("中旬"), QStringLiteral("下旬"),
                                QStringLiteral("本月"),     QStringLiteral("上月"), QStringLiteral("本年")};
} // namespace

TFormRecordList::TFormRecordList(QWidget *owner, Db &db, RecordKind kind, const QString &goodsName,
                                 const QString &goodsCode, const QString &warehouseName, const QString &warehouseCode)
    : TReportWindow(owner, db), m_kind(kind), m_goodsCode(goodsCode), m_warehouseCode(warehouseCode)
{
    const KindSpec k = specOf(kind);
    beginReport({.formName = QString::fromLatin1(k.formName),
                 .caption = QString::fromUtf16(k.caption),
                 .dates = ReportDates::YearStart,
                 .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbDC"), QStringLiteral("tbPrint"),
                             QStringLiteral("tbExit")}});
    // Appends the warehouse and goods names to the title, e.g. (仓库:全部  商品:...) when opened for
    // every warehouse.
    setWindowTitle(windowTitle() + QStringLiteral("(仓库:") + warehouseName + QStringLiteral("  商品:") + goodsName
                   + u')');
    if (kind == RecordKind::Issues) {
        // Blocks the box's signals so clearing and refilling it sends no change of period; index 0
        // is the 时段选择 prompt.
        const QSignalBlocker quiet(periodBox());
        periodBox()->clear();
        periodBox()->addItems(kIssuePeriods);
        periodBox()->setCurrentIndex(0);
    }
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("Edit1"));
    m_filter->setMinimumWidth(140);
    addPanelWidget(m_filter, QString::fromUtf16(k.filterLabel));
    // Each change refilters the rows already read; nothing is read again.
    connect(m_filter, &QLineEdit::textChanged, this, &TFormRecordList::filterChanged);
    useColumns(columnsOf(kind));
    finishReport();
    // Loads the lines at once, after finishReport has built the grid.
    tbHZClick();
}

TFormRecordList::TFormRecordList(QWidget *owner, RecordKind kind, const QString &goodsName, const QString &goodsCode,
                                 const QString &warehouseName, const QString &warehouseCode)
    : TFormRecordList(owner, FormDM->MainConnection, kind, goodsName, goodsCode, warehouseName, warehouseCode)
{
}

std::optional<QVector<StreamJob>> TFormRecordList::prepareRun()
{
    const QDate from = dateFrom()->date(), to = dateTo()->date();
    const SqlCondition st = m_kind == RecordKind::Receipts ? ReceiptRecordsStatement(m_goodsCode, m_warehouseCode, from, to)
                                                           : IssueRecordsStatement(m_goodsCode, m_warehouseCode, from, to);
    // The job captures the statement by value, so it carries its own sql and params when the base
    // class runs it.
    return QVector<StreamJob>{[st](StreamSink &sink) { sink.stream(0, st.sql, st.params); }};
}

void TFormRecordList::completeRun()
{
    // The sums of every line, whatever the filter box shows later.
    appendTotalsRow(kTotals, QStringLiteral("ID"), {QStringLiteral("SL"), QStringLiteral("JE")}, QStringLiteral("ID"));
    if (table().rowCount() > 0) grid()->setCurrentIndex(grid()->model()->index(0, 0));
}

void TFormRecordList::filterChanged()
{
    const QString text = m_filter->text();
    const QString field = QString::fromLatin1(specOf(m_kind).filterField);
    // An empty box clears the row filter and shows every row.
    if (text.isEmpty()) return grid()->sortProxy()->setRowFilter({});
    grid()->sortProxy()->setRowFilter([text, field](const GridModel &model, int row) {
        // The totals row, kept last, always passes, so it stays visible with its full sums. Any
        // other row needs the text in GHSMC or BMMC, ignoring case: e.g. 'abc' keeps a supplier
        // 'ABC Ltd'.
        return model.isRowKeptLast(row) || model.value(row, field).toString().contains(text, Qt::CaseInsensitive);
    });
}

QString TFormRecordList::exportTitle() const
{
    // Receipts export under the bare caption; issues use the whole title with warehouse and goods.
    return m_kind == RecordKind::Receipts ? QString::fromUtf16(specOf(m_kind).caption) : windowTitle();
}

ListPrintSpec TFormRecordList::listPrint() const
{
    ListPrintSpec p;
    // Print and export share the same title.
    p.title = exportTitle();
    return p;
}

void TFormRecordList::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window; other keys go to the base class.
    if (event->key() == Qt::Key_Escape) close();
    else TReportWindow::keyPressEvent(event);
}

void ShowRecordWindow(TFormRecordList *window)
{
    // Shows the window as an application-modal dialog that deletes itself when closed, so callers
    // pass a new window and keep no pointer.
    window->setWindowFlag(Qt::Dialog);
    window->setWindowModality(Qt::ApplicationModal);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(900, 520);
    window->show();
}

// The record lists open from the goods pickers and the goods window (every
// warehouse, "%" 全部) and from the stock list (its row's warehouse).
namespace {
const QString kAll = QStringLiteral("全部");
const QString kAllCode = QStringLiteral("%");

void showRecords(QWidget *owner, RecordKind kind, const QString &goodsName, const QString &goodsCode,
                 const QString &warehouseName, const QString &warehouseCode)
{
    ShowRecordWindow(new TFormRecordList(owner, kind, goodsName, goodsCode, warehouseName, warehouseCode));
}

void showList(QWidget *owner, GoodsListKind kind, const QString &goodsName, const QString &goodsCode)
{
    // open() shows the dialog window-modal and returns at once; WA_DeleteOnClose frees it when
    // closed.
    auto *list = new TFormGoodsList(owner, kind, goodsName, goodsCode);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->open();
}

// Runs once when this file's statics are initialized, filling both registries.
const bool kgRecordWindows = [] {
    SharedWindows &shared = SharedWindowRegistry();
    // Goods pickers and the goods window pass 全部 and %, so the list covers every warehouse the
    // user may see.
    shared.goodsReceipts = [](QWidget *owner, const QString &name, const QString &code) {
        showRecords(owner, RecordKind::Receipts, name, code, kAll, kAllCode);
    };
    shared.goodsIssues = [](QWidget *owner, const QString &name, const QString &code) {
        showRecords(owner, RecordKind::Issues, name, code, kAll, kAllCode);
    };
    shared.goodsStock = [](QWidget *owner, const QString &name, const QString &code) {
        showList(owner, GoodsListKind::StockDistribution, name, code);
    };
    shared.goodsSuppliers = [](QWidget *owner, const QString &name, const QString &code) {
        showList(owner, GoodsListKind::Suppliers, name, code);
    };
    StockRowWindows &row = StockRowWindowRegistry();
    // The stock list passes its row's warehouse name and code, so the records keep to that
    // warehouse.
    row.receipts = [](QWidget *owner, const QString &name, const QString &code, const QString &whName,
                      const QString &whCode) { showRecords(owner, RecordKind::Receipts, name, code, whName, whCode); };
    row.issues = [](QWidget *owner, const QString &name, const QString &code, const QString &whName,
                    const QString &whCode) { showRecords(owner, RecordKind::Issues, name, code, whName, whCode); };
    // Distribution takes no warehouse: it lists every warehouse of the goods item.
    row.distribution = [](QWidget *owner, const QString &name, const QString &code) {
        showList(owner, GoodsListKind::StockDistribution, name, code);
    };
    return true;
}();
} // namespace
