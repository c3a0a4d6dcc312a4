/*
 * Implements the purchase and issue journal windows, each built from a JournalDescription. The
 * constructor builds the panel and the grid columns: a warehouse box, plus a supplier edit, button
 * and name label where the journal filters by supplier. prepareRun resets the totals, builds the
 * whole statement once to check the conditions, and returns a streaming job over date windows.
 * takeRows adds each batch to m_totals, and completeRun shows the footers and widens their
 * columns. A double click opens a row's document only after an accepted run.
 */
#include "reports/journals/TFormCX_LSZ.h"

#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "documents/DocumentOpener.h"
#include "reports/conditions/CodeLookup.h"
#include "reports/frame/DateWindows.h"
#include "reports/frame/ReportFilters.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TFormCX_LSZ_CG *FormCX_LSZ_CG = nullptr;
TFormCX_LSZ_LY *FormCX_LSZ_LY = nullptr;
KG_REGISTER_MENU_CHILD(CG_LSZ, TFormCX_LSZ_CG, FormCX_LSZ_CG)
KG_REGISTER_MENU_CHILD(LY_LSZ, TFormCX_LSZ_LY, FormCX_LSZ_LY)

TFormCX_LSZ_CG::TFormCX_LSZ_CG(QWidget *parent) : TFormCX_LSZ_CG(parent, FormDM->MainConnection) {}
TFormCX_LSZ_LY::TFormCX_LSZ_LY(QWidget *parent) : TFormCX_LSZ_LY(parent, FormDM->MainConnection) {}

namespace {
// The columns follow JournalFields' order with the header columns last, and the category column
// starts hidden. Sort and XH get no column, so they stay out of the grid.
QVector<GridColumn> journalColumns(const JournalDescription &journal)
{
    const SessionState &s = Session();
    QVector<GridColumn> c{
        GridColumn::date(QStringLiteral("RQ"), QStringLiteral("单据日期")).withWidth(80),
        GridColumn::text(QStringLiteral("DJLX"), QStringLiteral("单据类型"), 10).withWidth(75),
        GridColumn::text(QStringLiteral("DJID"), QStringLiteral("单据编号"), 30).withWidth(125),
        GridColumn::text(QStringLiteral("SPLB"), s.GoodsTerm + QStringLiteral("类别"), 50).withWidth(100).asHidden(),
        GridColumn::text(QStringLiteral("SPBM"), QStringLiteral("商品编码"), 30).withWidth(80),
        GridColumn::text(QStringLiteral("SPMC"), QStringLiteral("商品名称"), 50).withWidth(120),
        GridColumn::text(QStringLiteral("SX01"), s.AttrName1, 50).withWidth(70),
        GridColumn::text(QStringLiteral("SX02"), s.AttrName2, 50).withWidth(60),
        GridColumn::text(QStringLiteral("SX03"), s.AttrName3, 50).withWidth(60),
        GridColumn::text(QStringLiteral("JLDW"), QStringLiteral("单位"), 10).withWidth(40),
        GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量"), s.QtyDecimals).withWidth(70),
        GridColumn::decimal(QStringLiteral("DJ"), QStringLiteral("单价"), s.PriceDecimals).withWidth(70),
        GridColumn::decimal(QStringLiteral("JE"), QStringLiteral("金额"), 2).withWidth(85)};
    for (const JournalHeaderColumn &h : journal.headerColumns)
        c << GridColumn::text(h.field, h.title).withWidth(h.width);
    return c;
}
} // namespace

TFormCX_LSZ::TFormCX_LSZ(QWidget *parent, Db &db, const JournalDescription &journal)
    : TReportWindow(parent, db), m_journal(journal)
{
    beginReport({.formName = journal.formName,
                 .caption = journal.caption,
                 .goodsTerm = true,
                 .printName = journal.key,
                 .conditionKey = journal.key,
                 .dates = ReportDates::WorkDate,
                 .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbTJ"), QStringLiteral("tbDC"),
                             QStringLiteral("tbPrint"), QStringLiteral("tbPrintFormat"),
                             QStringLiteral("tbBL"), QStringLiteral("tbExit")},
                 .layoutKey = journal.formName,
                 .conditionsOnResult = true,
                 .fromLabel = QStringLiteral("开单日期："),
                 .toLabel = QStringLiteral("至")});
    m_warehouse = addWarehouseBox(QStringLiteral("DBLookupComboBox_CK"), QStringLiteral("仓库："));
    // Of the two descriptions shown, only PurchaseJournal sets supplierFilter, so m_supplier stays
    // null in the issue journal.
    if (journal.supplierFilter) addSupplierBox();

    useColumns(journalColumns(journal));
    grid()->setToolTip(QStringLiteral("双击 － 打开单据"));
    connect(grid(), &QAbstractItemView::doubleClicked, this, &TFormCX_LSZ::DBGridEh1DblClick);
    grid()->setFooter(QString(), QString());
    showFooters();
    finishReport();
}

void TFormCX_LSZ::addSupplierBox()
{
    m_supplier = new QLineEdit(this);
    m_supplier->setObjectName(QStringLiteral("Edit_WLDW"));
    m_supplier->setMaxLength(15);
    m_supplier->setMaximumWidth(110);
    addPanelWidget(m_supplier, QStringLiteral("供 货 商："));
    m_supplierButton = new QToolButton(this);
    m_supplierButton->setObjectName(QStringLiteral("btWLDW"));
    m_supplierButton->setText(QStringLiteral("…"));
    m_supplierButton->setToolTip(QStringLiteral("选择供货商"));
    addPanelWidget(m_supplierButton);
    m_supplierName = new QLabel(this);
    m_supplierName->setObjectName(QStringLiteral("stWLDW"));
    m_supplierName->setMinimumWidth(140);
    addPanelWidget(m_supplierName);
    // Typing clears the name; leaving the box looks the text up.
    connect(m_supplier, &QLineEdit::textEdited, this, [this] {
        m_supplierName->clear();
        m_supplierTyped = true;
    });
    connect(m_supplier, &QLineEdit::editingFinished, this, &TFormCX_LSZ::supplierLeft);
    connect(m_supplierButton, &QToolButton::clicked, this, &TFormCX_LSZ::btWLDWClick);
}

void TFormCX_LSZ::supplierLeft()
{
    // An empty text, or leaving without typing, does nothing. editingFinished can follow both
    // Return and loss of focus, so the flag is cleared first to keep one lookup per edit.
    if (!m_supplierTyped || m_supplier->text().isEmpty()) return;
    m_supplierTyped = false;
    const std::optional<DbRow> chosen = LookUpSupplier(this, db(), m_supplier->text(), true);
    // With nothing chosen, the typed text stays and the name label stays empty.
    if (!chosen) return;
    m_supplier->setText(chosen->text(QStringLiteral("BM")));
    m_supplierName->setText(chosen->text(QStringLiteral("MC")));
}

void TFormCX_LSZ::btWLDWClick()
{
    QString code, name;
    // On a false result, the box and the label are left unchanged.
    if (!ChoiceGHS(code, name)) return;
    m_supplier->setText(code);
    m_supplierName->setText(name);
    m_supplierTyped = false;
}

// ---- the run -------------------------------------------------------------

std::optional<QVector<StreamJob>> TFormCX_LSZ::prepareRun()
{
    // The footers are blanked before the run, so sums from an earlier run never show beside new
    // rows.
    m_totals.clear();
    m_totalsShown = false;
    showFooters();
    JournalQuery q;
    q.from = dateFrom()->date();
    q.to = dateTo()->date();
    q.warehouse = FilterCode(m_warehouse);
    if (m_supplier) q.supplier = m_supplier->text().trimmed();
    q.conditions = conditionList();
    // The whole range is built first only to check the conditions. A refusal names the condition's
    // caption, or its column when it has no caption.
    const JournalStatementResult whole = BuildJournalStatement(db(), m_journal, q);
    if (!whole.refusal.isEmpty()) {
        // After a refused run, m_ran is false, so double clicks open nothing.
        m_ran = false;
        MsgBox(this, whole.refusal, QStringLiteral("提示："), MsgIcon::Warning);
        return std::nullopt;
    }
    m_ran = true;
    // The range window after window (DateWindows.h): the first day's lines
    // show while the later days are still read.
    const QVector<WindowStatements> windows = DateWindowStatements(q.from, q.to, [&](const QDate &from, const QDate &to) {
        JournalQuery part = q;
        part.from = from;
        part.to = to;
        return BuildJournalStatement(db(), m_journal, part).statement;
    });
    // The rows come with the table's columns in its order, which it takes
    // as they are; the statement's order fields (Sort, XH) stay behind.
    QStringList fields;
    for (const GridColumn &c : table().columns()) fields << c.field;
    // The job captures windows and fields by value and holds no reference to prepareRun's locals.
    return QVector<StreamJob>{[windows, fields](StreamSink &sink) { StreamByDateWindows(sink, 0, windows, fields); }};
}

void TFormCX_LSZ::takeRows(int tag, const QVector<DbRow> &rows)
{
    TReportWindow::takeRows(tag, rows);
    // The totals grow batch by batch, with the same rows the table took.
    m_totals.add(rows);
}

void TFormCX_LSZ::completeRun()
{
    m_totalsShown = true;
    showFooters();
    // The sums of a long journal are wider than its lines: their columns
    // show them whole.
    const QFontMetrics metrics(grid()->font());
    for (const char *f : {"DJID", "SL", "JE"}) {
        const int c = table().columnIndex(QString::fromLatin1(f));
        // needed is the footer text's width plus two average characters of margin. Columns only
        // widen, and hidden or missing columns are left alone.
        const int needed = metrics.horizontalAdvance(grid()->footerText(QString::fromLatin1(f))) + 2 * metrics.averageCharWidth();
        if (c >= 0 && grid()->isColumnVisible(c) && needed > grid()->columnWidth(c)) grid()->setColumnWidth(c, needed);
    }
}

void TFormCX_LSZ::showFooters()
{
    GridView *g = grid();
    // Until completeRun, the three footers show nothing rather than a partial count.
    if (!m_totalsShown) {
        for (const char *f : {"DJID", "SL", "JE"}) g->setFooterText(QString::fromLatin1(f), QString());
        return;
    }
    // The rows shown and their sums, as the run handed them over.
    g->setFooterText(QStringLiteral("DJID"), QStringLiteral("合计(记录:%1)").arg(m_totals.rows()));
    for (const char *f : {"SL", "JE"}) {
        const QString field = QString::fromLatin1(f);
        const int c = table().columnIndex(field);
        // Sums use the column's display decimals, with a negative value counted as 0, or 2 when
        // the column is absent. With 3 quantity decimals, a total of 12.5 shows as 12.500.
        const int decimals = c >= 0 ? std::max(table().column(c).displayDecimals, 0) : 2;
        g->setFooterText(field, m_totals.sum(field).toString(decimals));
    }
}

// ---- commands ------------------------------------------------------------

void TFormCX_LSZ::DBGridEh1DblClick()
{
    // Nothing opens until a run has been accepted.
    if (!m_ran) return;
    // The source row is read, so a sorted grid still opens the line that was clicked.
    const int row = grid()->currentSourceRow();
    if (row < 0) return;
    const QString id = table().value(row, QStringLiteral("DJID")).toString();
    // DJLX holds the branch caption, which OpenDJ receives together with the document number.
    if (!id.isEmpty()) OpenDJ(table().value(row, QStringLiteral("DJLX")).toString(), id);
}

ListPrintSpec TFormCX_LSZ::listPrint() const
{
    ListPrintSpec p;
    p.title = windowTitle();
    p.titleAlign = 1;
    // The workstation's own date, as this list print has always stamped it.
    p.footer = QStringLiteral("制表日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    p.landscape = true;
    p.paper = 8;
    return p;
}
