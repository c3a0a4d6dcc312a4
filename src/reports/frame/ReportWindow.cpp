/*
 * Builds the shared frame of a report window and drives its runs. The frame stacks a toolbar, a
 * flowing condition panel, a splitter holding the grid (and an optional side tree or tab page) and
 * a hidden status bar. beginReport and the add helpers lay the window out from a ReportSpec, and
 * finishReport applies the saved column layout once every column exists. tbHZClick empties the
 * table, asks prepareRun for jobs and starts one QueryStream per job. Their rows stream into
 * m_table, and the last finish, any failure or a cancel reaches endRun, which restores the sort,
 * the cursor and the export button.
 */
#include "reports/frame/ReportWindow.h"

#include "core/codes/CodeLists.h"
#include "core/grid/FreedMemory.h"
#include "core/ui/CodeTreeWidget.h"
#include "core/grid/ExportToExcel.h"
#include "core/ui/FlowLayout.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridSortProxy.h"
#include "core/grid/GridView.h"
#include "core/grid/TFormSetDisplayStyle.h"
#include "core/numbers/Periods.h"
#include "core/ui/PeriodBoxes.h"
#include "core/print/PrintFormatSetup.h"
#include "core/print/ReportPrinting.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "reports/conditions/TFormCX_TJ.h"
#include "reports/frame/ReportFilters.h"

#include <QApplication>
#include <atomic>
#include <limits>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Captions of the toolbar buttons the report windows have.
QString buttonCaption(const QString &name)
{
    // Built once on the first call; tbBL and tbSZBL share one caption.
    static const QMap<QString, QString> captions{
        {QStringLiteral("tbHZ"), QStringLiteral("汇总[&Z]")},
        {QStringLiteral("tbTJ"), QStringLiteral("条件[&T]")},
        {QStringLiteral("tbDC"), QStringLiteral("导出[&O]")},
        {QStringLiteral("tbPrint"), QStringLiteral("打印[&P]")},
        {QStringLiteral("tbPrintFormat"), QStringLiteral("格式[&G]")},
        {QStringLiteral("tbExit"), QStringLiteral("退出[&E]")},
        {QStringLiteral("tbTZ"), QStringLiteral("台帐[&T]")},
        {QStringLiteral("tbDelete"), QStringLiteral("删除[&D]")},
        {QStringLiteral("tbBH"), QStringLiteral("补货[&U]")},
        {QStringLiteral("tbBL"), QStringLiteral("表栏[&M]")},
        {QStringLiteral("tbSZBL"), QStringLiteral("表栏[&M]")},
        {QStringLiteral("tbUpdateKC"), QStringLiteral("更新库存[&U]")},
        {QStringLiteral("tbUpdateCB"), QStringLiteral("重摊成本[&C]")},
    };
    // A name without an entry becomes its own caption.
    return captions.value(name, name);
}

// Empty when the window has no date boxes, so printValue then gives empty dates.
QString dateText(const QDateEdit *edit) { return edit ? edit->date().toString(QStringLiteral("yyyy-MM-dd")) : QString(); }
} // namespace

TReportWindow::TReportWindow(QWidget *parent, Db &db) : QWidget(parent), m_db(db), m_rows(nullptr)
{
    buildFrame();
    // Set after buildFrame because ResultRowSource takes m_grid, which buildFrame creates.
    m_rows = ResultRowSource(m_grid);
}

TReportWindow::TReportWindow(QWidget *parent) : TReportWindow(parent, FormDM->MainConnection) {}

TReportWindow::~TReportWindow()
{
    // A run still busy when the window is destroyed left its override cursor set, and QApplication
    // keeps override cursors on a stack, so each set needs one restore.
    if (m_busyCursor) QApplication::restoreOverrideCursor();
    // A window destroyed while shown hides now, while the result table its
    // grid reads on the way still lives.
    hide();
}

void TReportWindow::buildFrame()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(4);
    m_toolbar = new QHBoxLayout;
    m_toolbar->setSpacing(2);
    m_layout->addLayout(m_toolbar);
    // The conditions continue on a second line where the window is narrow
    // (a small screen), every caption whole.
    m_panel = new FlowLayout(nullptr, 6);
    m_layout->addLayout(m_panel);

    m_body = new QSplitter(Qt::Horizontal, this);
    m_body->setObjectName(QStringLiteral("Splitter1"));
    m_body->setChildrenCollapsible(false);
    m_grid = new GridView(m_body);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setToolTip(QStringLiteral("双击－显示图例(片)"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows of one height: a list of many thousand rows keeps no height per row.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_body->addWidget(m_grid);
    // Stretch 1: the body takes all the height that the toolbar, the panel and the status bar
    // leave.
    m_layout->addWidget(m_body, 1);

    m_statusBar = new QWidget(this);
    auto *status = new QHBoxLayout(m_statusBar);
    status->setContentsMargins(0, 0, 0, 0);
    m_progressText = new QLabel(m_statusBar);
    m_progressText->setObjectName(QStringLiteral("lbProgress"));
    m_progressBar = new QProgressBar(m_statusBar);
    m_progressBar->setObjectName(QStringLiteral("pbProgress"));
    // A range of 0 to 0 makes the bar a busy indicator with no percentage, since the number of
    // rows is not known in advance.
    m_progressBar->setRange(0, 0);
    m_progressBar->setMaximumWidth(240);
    m_progressBar->setTextVisible(false);
    status->addWidget(m_progressText, 1);
    status->addWidget(m_progressBar);
    // Shown by showProgress and hidden again by endRun and at each run's end.
    m_statusBar->hide();
    m_layout->addWidget(m_statusBar);

    // The grid shows m_table, which the runs fill and clear in place.
    m_grid->setGridModel(&m_table);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TReportWindow::showPicture);
    new WindowKeyHandler(this, {});
}

QToolButton *TReportWindow::addToolButton(const QString &name)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(buttonCaption(name));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    m_toolbar->addWidget(b);
    // Stored by name, so a later lookup (as for tbDC during a run) finds the button.
    m_buttons.insert(name, b);
    if (name == QLatin1String("tbHZ")) connect(b, &QToolButton::clicked, this, &TReportWindow::tbHZClick);
    else if (name == QLatin1String("tbTJ")) connect(b, &QToolButton::clicked, this, &TReportWindow::tbTJClick);
    else if (name == QLatin1String("tbDC")) connect(b, &QToolButton::clicked, this, &TReportWindow::tbDCClick);
    else if (name == QLatin1String("tbPrint")) connect(b, &QToolButton::clicked, this, &TReportWindow::tbPrintClick);
    else if (name == QLatin1String("tbPrintFormat"))
        connect(b, &QToolButton::clicked, this, &TReportWindow::tbPrintFormatClick);
    else if (name == QLatin1String("tbExit")) connect(b, &QToolButton::clicked, this, &TReportWindow::tbExitClick);
    else if ((name == QLatin1String("tbBL") || name == QLatin1String("tbSZBL")) && !m_spec.layoutKey.isEmpty())
        connect(b, &QToolButton::clicked, this, &TReportWindow::tbBLClick);
    return b;
}

void TReportWindow::beginReport(const ReportSpec &spec)
{
    // Stored first: addToolButton reads m_spec.layoutKey.
    m_spec = spec;
    const SessionState &s = Session();
    // 1. The caption first, so that the tab shows it.
    setObjectName(spec.formName);
    // With goodsTerm, the session's goods term is put before the caption.
    setWindowTitle(spec.goodsTerm ? s.GoodsTerm + spec.caption : spec.caption);
    for (const QString &b : spec.buttons) addToolButton(b);
    m_toolbar->addStretch(1);

    // 3, 4. Dates and the period list.
    if (spec.dates != ReportDates::None) {
        // The end date is always the work date. The start is the work date by default, the first
        // of its month with MonthStart, or the first of January with YearStart.
        QDate from = s.WorkDate;
        if (spec.dates == ReportDates::MonthStart) from = QDate(s.WorkDate.year(), s.WorkDate.month(), 1);
        if (spec.dates == ReportDates::YearStart) from = QDate(s.WorkDate.year(), 1, 1);
        m_dateFrom = new QDateEdit(from, this);
        m_dateFrom->setObjectName(QStringLiteral("DateTimePicker1"));
        m_dateTo = new QDateEdit(s.WorkDate, this);
        m_dateTo->setObjectName(QStringLiteral("DateTimePicker2"));
        for (QDateEdit *e : {m_dateFrom, m_dateTo}) {
            e->setCalendarPopup(true);
            e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        }
        m_period = new QComboBox(this);
        m_period->setObjectName(QStringLiteral("ComboBox_sd"));
        FillPeriodList(m_period);
        // Choosing a period rewrites both date boxes through SetPeriod.
        connect(m_period, &QComboBox::currentIndexChanged, this, &TReportWindow::ComboBox_sdChange);
        addPanelWidget(m_dateFrom, spec.fromLabel);
        addPanelWidget(m_dateTo, spec.toLabel);
        addPanelWidget(m_period);
    }

    // 5. The template.
    loadTemplate();
}

void TReportWindow::loadTemplate()
{
    // Cleared first, so that a window without printName, or one whose read failed, has an empty
    // fileName and tbPrintClick prints the grid as a list.
    m_printFormat = {};
    if (m_spec.printName.isEmpty()) return;
    // Each load starts from a new Report, which GetReportPrintFormat fills.
    m_report = Report();
    try {
        QString error;
        m_printFormat = GetReportPrintFormat(m_spec.printName, m_report, &error);
    } catch (const DbError &e) {
        // The reads that follow at creation fail alike and say nothing more.
        if (!m_readFailed) ErrorBox(this, QStringLiteral("读取打印格式失败！"), e.text());
        m_readFailed = true;
    }
}

// Runs one read and turns a DbError into false. m_readFailed stays set, so only the window's first
// failure shows a message and later ones stay silent.
bool TReportWindow::readGuarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const DbError &e) {
        if (!m_readFailed) ErrorBox(this, QStringLiteral("读取失败！"), e.text());
        m_readFailed = true;
        return false;
    }
}

void TReportWindow::addPanelWidget(QWidget *widget, const QString &label, const QString &labelName)
{
    widget->setParent(this);
    // A control without a label goes straight into the flow layout.
    if (label.isEmpty()) {
        m_panel->addWidget(widget);
        return;
    }
    // A caption and its control stay on one line.
    auto *pair = new QWidget(this);
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *l = new QLabel(label, pair);
    if (!labelName.isEmpty()) l->setObjectName(labelName);
    // The buddy lets the label's mnemonic move focus to the control.
    l->setBuddy(widget);
    row->addWidget(l);
    row->addWidget(widget);
    m_panel->addWidget(pair);
}

// A failed read leaves the box empty, but the box is still added to the panel and to
// m_filterBoxes, so the window is built either way.
QComboBox *TReportWindow::addWarehouseBox(const QString &name, const QString &label)
{
    auto *box = new QComboBox(this);
    box->setObjectName(name);
    box->setMaxVisibleItems(20);
    box->setMinimumContentsLength(10);
    readGuarded([&] { FillFilterBox(box, OpenWarehouseList(m_db, QStringLiteral("ALL"))); });
    addPanelWidget(box, label);
    m_filterBoxes << box;
    return box;
}

QComboBox *TReportWindow::addCategoryBox(const QString &name, const QString &label, const QString &labelName)
{
    auto *box = new QComboBox(this);
    box->setObjectName(name);
    box->setMaxVisibleItems(20);
    box->setMinimumContentsLength(10);
    readGuarded([&] {
        // Only rows whose QY_FLAG is T, in code order.
        FillFilterBox(box, IndentTreeList(m_db, QStringLiteral("select * from BM_SPLB where QY_FLAG=? order by BM"),
                                          QStringLiteral("ALL"), {QStringLiteral("T")}));
    });
    addPanelWidget(box, label, labelName);
    m_filterBoxes << box;
    return box;
}

QComboBox *TReportWindow::addDeptBox(const QString &name, const QString &label)
{
    auto *box = new QComboBox(this);
    box->setObjectName(name);
    box->setMaxVisibleItems(20);
    box->setMinimumContentsLength(10);
    readGuarded([&] { FillFilterBox(box, OpenDeptList(m_db, QStringLiteral("ALL"))); });
    addPanelWidget(box, label);
    m_filterBoxes << box;
    return box;
}

void TReportWindow::setSideWidget(QWidget *side, int percent)
{
    // Index 0 puts the side widget left of the grid. Stretch factor 0 keeps its width when the
    // window is resized.
    m_body->insertWidget(0, side);
    m_body->setStretchFactor(0, 0);
    m_body->setStretchFactor(1, 1);
    // Sizes are in thousandths of the width: a percent of 25 gives 250 to the side and 750 to the
    // grid.
    m_body->setSizes({percent * 10, 1000 - percent * 10});
}

QTabWidget *TReportWindow::putGridOnPage(const QString &caption)
{
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PC"));
    // Read before the grid moves: adding it to the page's layout takes it out of the splitter, and
    // the tab widget then fills its old place.
    const int at = m_body->indexOf(m_grid);
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    pages->addTab(page, caption);
    m_body->insertWidget(at, pages);
    return pages;
}

QTreeWidget *TReportWindow::addCategoryTree()
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tv_lb"));
    m_tree->setMinimumWidth(160);
    readGuarded([&] {
        LoadCodeTree(m_db, m_tree, Session().GoodsTerm + QStringLiteral("类别"), TreeEnabledRows, QStringLiteral("BM_SPLB"));
    });
    setSideWidget(m_tree);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        // Choosing another node reruns the report, except while the tree is loading, so filling
        // the tree starts no runs.
        if (!IsTreeLoading(m_tree)) tbHZClick();
    });
    // Children are read only on demand. A failed read shows a message and leaves the tree as it
    // was.
    const auto loadBranch = [this](QTreeWidgetItem *item) {
        if (!item || IsTreeLoading(m_tree)) return;
        try {
            LoadCodeTreeChildren(m_db, m_tree, TreeItemCode(item), QStringLiteral("BM_SPLB"), TreeGoodsCategories,
                                 false, item);
        } catch (const DbError &e) {
            ErrorBox(this, QStringLiteral("读取数据失败！"), e.text());
        }
    };
    // A branch is read when its node is clicked or opened.
    connect(m_tree, &QTreeWidget::itemClicked, this, loadBranch);
    connect(m_tree, &QTreeWidget::itemExpanded, this, loadBranch);
    return m_tree;
}

QString TReportWindow::treeCategory() const
{
    const QString code = m_tree ? TreeItemCode(m_tree->currentItem()) : QString();
    // No tree, or a node without a code, gives "%", which matches every category.
    return code.isEmpty() ? QStringLiteral("%") : code;
}

void TReportWindow::addField(const QString &name, const QString &label, bool visible, int width, int size, int type)
{
    // addField declares the result's fields one by one in result-set mode; useColumns switches
    // that mode off and takes a ready column list.
    m_table.setResultSet(true);
    AddDataField(m_table, name, label, visible, width, size, type);
}

void TReportWindow::useColumns(const QVector<GridColumn> &columns)
{
    m_table.setResultSet(false);
    m_table.setColumns(columns);
}

void TReportWindow::finishReport()
{
    // Every column is there now (the custom fields too): the operator's
    // layout finds each of them.
    if (!m_spec.layoutKey.isEmpty())
        readGuarded([&] { ApplyGridLayout(m_grid, m_db, Session().OperatorCode, m_spec.layoutKey); });
    m_grid->syncColumns();
    fillWidth();
    // Applies the chosen group's titles now that the BM and MC columns exist.
    if (m_groupBox) ComboBox1Change();
}

// ---- the run -------------------------------------------------------------

bool TReportWindow::isRunning() const { return m_streamsLeft > 0; }

bool TReportWindow::waitForRun(int timeoutMs)
{
    if (!isRunning()) return true;
    // A local event loop keeps delivering rows and the finished signals. The result is false when
    // the time-out ends the wait first.
    QEventLoop loop;
    connect(this, &TReportWindow::runEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return !isRunning();
}

void TReportWindow::tbHZClick()
{
    // Cancelled before anything else, so the old run's rows never reach the emptied table. With
    // the count at 0, a finish or failure of the old run is ignored.
    for (auto &s : m_streams) s->cancel();
    m_streamsLeft = 0;
    // 1. The dates of this run.
    m_startText = dateText(m_dateFrom);
    m_endText = dateText(m_dateTo);
    // 2. Busy, and the table emptied.
    if (!m_busyCursor) QApplication::setOverrideCursor(Qt::BusyCursor);
    m_busyCursor = true;
    // The last run's rows are freed once this run's first rows show.
    m_table.holdEmptiedRows();
    m_table.clear();
    // The rows stay in their order of arrival while they stream in; the
    // grid's sort orders the whole result once at the end.
    if (!m_sortHeld) m_grid->sortProxy()->holdSort();
    // m_sortHeld pairs each holdSort with exactly one releaseSort in endRun.
    m_sortHeld = true;
    m_rowsSeen = 0;
    m_progressBar->setRange(0, 0);
    // 3, 4. The window's conditions and statements.
    std::optional<QVector<StreamJob>> jobs;
    try {
        // nullopt means refused (its message already shown). An empty list means there is nothing
        // to query and ends as a complete run. A DbError ends the run as a failure.
        jobs = prepareRun();
    } catch (const DbError &e) {
        endRun(false, e.text());
        return;
    }
    if (!jobs) { // refused, its message shown
        endRun(false);
        return;
    }
    if (jobs->isEmpty()) {
        endRun(true);
        return;
    }
    // Side by side, each job on a stream of its own, all in the run's one
    // moment (the leader runs them in turn when the moment cannot be shared).
    const int streams = int(jobs->size());
    // Streams are created only when more are needed and are reused after that, each keeping its
    // worker and connection. When there are fewer jobs than streams, the extra streams stay idle.
    while (m_streams.size() < size_t(streams)) {
        auto stream = std::make_unique<QueryStream>();
        QueryStream *s = stream.get();
        connect(s, &QueryStream::rowsReady, this, &TReportWindow::rowsArrived);
        connect(s, &QueryStream::progress, this, &TReportWindow::jobProgress);
        connect(s, &QueryStream::finished, this, [this] {
            // The last stream to finish ends the run as complete. The check drops finishes that
            // arrive after the run has already ended.
            if (m_streamsLeft > 0 && --m_streamsLeft == 0) endRun(true);
        });
        connect(s, &QueryStream::failed, this, [this](const QString &error) {
            // The first failure ends the whole run, which cancels the other streams.
            if (m_streamsLeft > 0) endRun(false, error);
        });
        m_streams.push_back(std::move(stream));
    }
    showProgress(QStringLiteral("正在查询，请稍候……"));
    // Set once the streams exist and before any start, so the count is right before the first
    // finish can come.
    m_streamsLeft = streams;
    // Export waits for the whole result: its button is off until the run ends.
    if (QToolButton *dc = toolButton(QStringLiteral("tbDC"))) dc->setEnabled(false);
    // The statements of the run are numbered across its streams.
    StatementHook hook;
    if (m_hook)
        hook = [h = m_hook, counter = std::make_shared<std::atomic<int>>(0)](int, int tag) { h((*counter)++, tag); };
    for (auto &s : m_streams) s->setStatementHook(hook);
    // A single job reads in a snapshot of its own.
    if (streams == 1) {
        m_streams.front()->start(m_db, *jobs);
        return;
    }
    // Otherwise stream 0 leads and the others join its snapshot. For example, 3 jobs give a leader
    // and 2 joiners, and the leader keeps its snapshot open until both have joined or given up.
    const auto shared = std::make_shared<SharedRunSnapshot>(streams - 1, jobs->mid(1));
    for (int i = 0; i < streams; ++i)
        m_streams[size_t(i)]->start(m_db, {jobs->at(i)}, i == 0 ? SnapshotRole::Leader : SnapshotRole::Joiner, shared);
}

// Appends each batch as it is; the tag says which job sent it.
void TReportWindow::takeRows(int, const QVector<DbRow> &rows) { m_table.appendLoadedRows(rows); }

void TReportWindow::rowsArrived(int tag, const QVector<DbRow> &rows)
{
    // Tested before the append, so only the batch that turns an empty table non-empty counts as
    // the first.
    const bool first = m_table.rowCount() == 0;
    takeRows(tag, rows);
    // Counts every row received; endRun uses it to decide whether to return freed memory.
    m_rowsSeen += rows.size();
    // The row count check after the append skips a batch that added no rows.
    if (first && m_table.rowCount() > 0) {
        m_table.releaseEmptiedRows();
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
        emit firstRowsShown();
    }
    showProgress(QStringLiteral("正在查询，已读取 %1 行……").arg(m_table.rowCount()));
}

void TReportWindow::jobProgress(const QString &text)
{
    // A job that tells its progress before its first rows works a while
    // before it has any: the last run's rows go meanwhile, not beside the
    // first rows coming in.
    if (m_table.rowCount() == 0) m_table.releaseEmptiedRows();
    showProgress(text);
}

void TReportWindow::showProgress(const QString &text)
{
    m_progressText->setText(text);
    m_statusBar->show();
}

void TReportWindow::endRun(bool complete, const QString &error)
{
    // Also cancels streams still running when another stream failed or the user cancelled.
    for (auto &s : m_streams) s->cancel();
    m_streamsLeft = 0;
    // Released on every ending, including one where no batch ever arrived.
    m_table.releaseEmptiedRows();
    if (complete) {
        try {
            completeRun();
            applyRunLayout();
        } catch (const DbError &e) {
            // A DbError while completing turns the run into a failure: endRun runs once more with
            // complete false, which clears the table and shows the error.
            endRun(false, e.text());
            return;
        }
    } else if (!error.isEmpty()) {
        // The window stays usable: what a failed run had read goes away, and
        // the next run fills the table again.
        m_table.clear();
    }
    if (m_sortHeld) m_grid->sortProxy()->releaseSort();
    m_sortHeld = false;
    if (complete && m_table.rowCount() > 0) m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
    m_statusBar->hide();
    if (QToolButton *dc = toolButton(QStringLiteral("tbDC"))) dc->setEnabled(true);
    if (m_busyCursor) QApplication::restoreOverrideCursor();
    m_busyCursor = false;
    // Shown only after the cursor is restored and the status bar is hidden.
    if (!error.isEmpty()) ErrorBox(this, QStringLiteral("查询失败！"), error);
    if (complete) emit runFinished();
    // runFinished comes only after a complete run; runEnded comes on every ending, and waitForRun
    // listens for it.
    emit runEnded();
    // A long run's batches and working rows are freed by now; their pages
    // go back rather than stay held beside the rows kept. (Some tens of
    // milliseconds on a heap of a GB: only after a long run.)
    constexpr int kLongRun = 20000;
    // A run of 25,000 rows returns memory; one of 5,000 does not.
    if (m_rowsSeen >= kLongRun) ReturnFreedMemory();
}

void TReportWindow::applyRunLayout()
{
    // Windows with a layout key received their layout once in finishReport. The others apply the
    // operator's layout with an empty key after each run.
    if (!m_spec.layoutKey.isEmpty()) return;
    ApplyGridLayout(m_grid, m_db, Session().OperatorCode, QString());
    fillWidth();
}

void TReportWindow::fillWidth()
{
    // The totals row (the last row when the window gives none) holds the
    // widest numbers: their columns are widened to show them whole.
    int lastRow = m_table.rowCount() - 1;
    for (int r = 0; r < m_table.rowCount(); ++r)
        if (m_table.isRowKept(r)) lastRow = r;
    if (lastRow >= 0) {
        const QFontMetrics metrics(m_grid->font());
        for (int c = 0; c < m_table.columnCount(); ++c) {
            if (!m_grid->isColumnVisible(c) || !m_table.column(c).isNumeric()) continue;
            const QString text = m_table.data(m_table.index(lastRow, c), Qt::DisplayRole).toString();
            // Two average character widths of margin. Columns are only ever widened here, never
            // narrowed.
            const int needed = metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth();
            if (needed > m_grid->columnWidth(c)) m_grid->setColumnWidth(c, needed);
        }
    }
    // The widest column of text (a name, as a rule) takes the room the
    // others leave; numbers stay beside their neighbours.
    int widestText = -1;
    for (int c = 0; c < m_table.columnCount(); ++c)
        if (m_grid->isColumnVisible(c) && !m_table.column(c).isNumeric()
            && (widestText < 0 || m_grid->columnWidth(c) > m_grid->columnWidth(widestText)))
            widestText = c;
    m_grid->horizontalHeader()->setStretchLastSection(false);
    // With no visible text column, the fill field is empty. Turning off the last section's stretch
    // leaves the spare width to this column alone.
    m_grid->setFillColumn(widestText >= 0 ? m_table.column(widestText).field : QString());
}

// ---- helpers of the runs ---------------------------------------------------

void TReportWindow::clearZeros(const QStringList &fields)
{
    for (const QString &f : fields) {
        const int c = m_table.columnIndex(f);
        if (c < 0) continue;
        for (int r = 0; r < m_table.rowCount(); ++r) {
            const auto v = NumberValue(m_table.value(r, c));
            // Zeros become null so the cell shows blank. Values NumberValue cannot read, and
            // fields the table lacks, are left as they are.
            if (v && v->isZero()) m_table.setValue(r, f, QVariant());
        }
    }
}

void TReportWindow::appendTotalsRow(const QString &label, const QString &labelField, const QStringList &numberFields,
                                    const QString &codeField, TotalsPlace place)
{
    QVariantMap totals;
    for (const QString &f : numberFields) {
        const int c = m_table.columnIndex(f);
        if (c < 0) continue;
        Decimal sum;
        for (int r = 0; r < m_table.rowCount(); ++r)
            if (const auto v = NumberValue(m_table.value(r, c))) sum += *v;
        // A column whose sum is zero stays blank in the totals row.
        if (!sum.isZero()) totals.insert(f, sum.toVariant());
    }
    const int labelColumn = m_table.columnIndex(labelField);
    const bool hidden = labelColumn < 0 || !m_table.column(labelColumn).visible;
    // When the label column is missing or hidden, the label goes into codeField, so it still
    // shows.
    totals.insert(hidden ? codeField : labelField, label);
    // ByCode puts the row at the top, kept first, only while the label column is visible. Every
    // other case appends the row and keeps it last.
    if (place == TotalsPlace::ByCode && !hidden) m_table.setRowKeptFirst(m_table.insertRowAt(0, totals));
    else m_table.setRowKeptLast(m_table.appendRow(totals));
}

void TReportWindow::reorderRows(const QVector<int> &order)
{
    QStringList names;
    // Names and values are copied before the table is cleared below.
    for (int c = 0; c < m_table.columnCount(); ++c) names << m_table.column(c).field;
    const auto rowOf = [&](int r) {
        QVariantList values;
        for (int c = 0; c < m_table.columnCount(); ++c) values << m_table.value(r, c);
        return DbRow(names, values);
    };
    // The table is rebuilt as kept-first rows, then the rows listed in order by their current
    // indexes, then kept-last rows.
    QVector<DbRow> first, rows, last;
    for (int r = 0; r < m_table.rowCount(); ++r)
        if (m_table.isRowKeptFirst(r)) first << rowOf(r);
    for (int r : order) rows << rowOf(r);
    for (int r = 0; r < m_table.rowCount(); ++r)
        if (m_table.isRowKeptLast(r)) last << rowOf(r);
    // Only the current column is kept; the current row goes back to the first row.
    const int current = m_grid->currentIndex().column();
    m_table.clear();
    for (const DbRow &row : first) {
        m_table.appendLoadedRows({row});
        m_table.setRowKeptFirst(m_table.rowCount() - 1);
    }
    m_table.appendLoadedRows(rows);
    for (const DbRow &row : last) {
        m_table.appendLoadedRows({row});
        m_table.setRowKeptLast(m_table.rowCount() - 1);
    }
    // The max turns the -1 column of an invalid index into 0.
    if (m_table.rowCount() > 0) m_grid->setCurrentIndex(m_grid->model()->index(0, std::max(0, current)));
}

// ---- group choice ---------------------------------------------------------

QComboBox *TReportWindow::addGroupChoice(const QVector<GroupChoice> &choices, const QString &label)
{
    m_groups = choices;
    m_groupBox = new QComboBox(this);
    m_groupBox->setObjectName(QStringLiteral("ComboBox1"));
    for (const GroupChoice &g : choices) m_groupBox->addItem(g.text);
    addPanelWidget(m_groupBox, label);
    connect(m_groupBox, &QComboBox::currentIndexChanged, this, &TReportWindow::ComboBox1Change);
    return m_groupBox;
}

const GroupChoice *TReportWindow::currentGroup() const
{
    if (!m_groupBox) return nullptr;
    const int at = m_groupBox->currentIndex();
    // Null when there is no box, the index is outside m_groups, or the text is empty.
    if (at < 0 || at >= m_groups.size() || m_groupBox->currentText().isEmpty()) return nullptr;
    return &m_groups.at(at);
}

void TReportWindow::ComboBox1Change()
{
    const GroupChoice *g = currentGroup();
    if (!g) return;
    // 年月 shows this year up to the work date.
    if (g->text == QStringLiteral("年月") && m_period) {
        const int year = m_period->findText(QStringLiteral("今年"));
        if (year >= 0 && m_period->currentIndex() != year) m_period->setCurrentIndex(year);
        else ComboBox_sdChange();
    }
    // The shown rows were grouped the old way; the next run fills the table again.
    m_table.clear();
    const int code = m_table.columnIndex(QStringLiteral("BM"));
    const int name = m_table.columnIndex(QStringLiteral("MC"));
    // True when the choice's text appears within "日期,年月", as 日期 and 年月 do.
    const bool dateGroup = QStringLiteral("日期,年月").contains(g->text);
    // For example, a choice 仓库 titles the columns 仓库编码 and 仓库名称, while 日期 titles BM 日期 and hides
    // MC.
    if (code >= 0) m_table.columnRef(code).title = dateGroup ? g->text : g->text + QStringLiteral("编码");
    if (name >= 0) {
        m_table.columnRef(name).title = g->text + QStringLiteral("名称");
        m_grid->setColumnVisible(name, !dateGroup);
    }
    m_grid->syncColumns();
}

// ---- the other commands ----------------------------------------------------

void TReportWindow::ComboBox_sdChange()
{
    if (m_period) SetPeriod(m_period->currentText(), m_dateFrom, m_dateTo);
}

void TReportWindow::tbTJClick()
{
    // With conditionsOnResult, the dialog is given the result table; otherwise it gets null.
    TFormCX_TJ dialog(this, m_spec.conditionKey, m_spec.conditionsOnResult ? &m_table : nullptr, m_db);
    if (dialog.exec() == QDialog::Rejected) return;
    // Only stored here: the conditions take effect on the next run.
    m_condition = dialog.conditionText();
    m_conditions = dialog.conditions();
}

void TReportWindow::cancelRun()
{
    // Ends the run as incomplete and without an error, so the rows read so far stay.
    if (isRunning()) endRun(false);
}

void TReportWindow::clearConditions()
{
    m_condition = {};
    m_conditions.clear();
}

void TReportWindow::tbDCClick()
{
    if (!hasResult()) return;
    // Uses waitForRun's default time-out.
    waitForRun(); // the whole result, not the rows read so far
    // Makes the model hand over every row before the export reads the grid.
    m_grid->gridModel()->fetchAllRows();
    // The columns' types and decimals, so that numbers go out as the exact
    // numbers they are, not as the grid's rounded text.
    ExportToExcel(m_grid, exportTitle(), QStringLiteral("黑体"), 18, ExcelColumnsOf(m_table));
}

ListPrintSpec TReportWindow::listPrint() const
{
    ListPrintSpec p;
    p.title = windowTitle();
    return p;
}

ListPrintSpec TReportWindow::listPrintSpec() const
{
    ListPrintSpec p = listPrint();
    // A window's listPrint may set its own footer. Only an empty footer with dateFooter set gets
    // the tabulation date.
    if (p.footer.isEmpty() && p.dateFooter)
        p.footer = QStringLiteral("制表日期：") + Session().WorkDate.toString(QStringLiteral("yyyy-MM-dd"));
    return p;
}

QVariant TReportWindow::printValue(const QString &name) const
{
    // Values the template asks for by name; an unknown name gives an invalid QVariant.
    if (name == QStringLiteral("起始日期")) return m_startText;
    if (name == QStringLiteral("截止日期")) return m_endText;
    return {};
}

void TReportWindow::tbPrintClick()
{
    if (!hasResult()) return;
    waitForRun();
    if (!m_printFormat.fileName.isEmpty()) {
        m_report.setLines(&m_rows);
        m_report.setValueCallback([this](const QString &name) { return printValue(name); });
        const ReportDocument doc = m_report.prepare();
        // With preview, PrintPrepared's result is not checked. Without preview, a successful print
        // is confirmed with a message.
        if (m_printFormat.preview) {
            PrintPrepared(doc, m_printFormat, this);
        } else if (PrintPrepared(doc, m_printFormat, this)) {
            MsgBox(this, QStringLiteral("打印完成！"), QStringLiteral("提示："), MsgIcon::Information, MB_OK);
        }
        return;
    }
    const ListPrintSpec p = listPrintSpec();
    // Without a template, the grid is printed as a list.
    PrintDataSet(p.title, p.header, p.footer, 0, p.titleAlign, p.landscape ? 1 : 0, p.paper, m_grid, this);
}

void TReportWindow::tbPrintFormatClick()
{
    if (m_spec.printName.isEmpty()) return;
    SetupPrintFormat(QStringLiteral("BB"), m_spec.printName, this);
    // Reloaded so that the next print uses the changed format.
    loadTemplate();
}

void TReportWindow::tbBLClick()
{
    if (!m_spec.layoutKey.isEmpty()) SetupGridColumns(m_grid, m_spec.layoutKey);
}

void TReportWindow::tbExitClick() { close(); }

void TReportWindow::showPicture()
{
    // currentSourceRow maps through the sort proxy to the row in m_table.
    const int row = m_grid->currentSourceRow();
    if (row < 0) return;
    const QString code = m_table.value(row, goodsCodeField()).toString();
    if (!code.isEmpty()) ShowSPPicture(code);
}

void TReportWindow::closeEvent(QCloseEvent *event)
{
    // Ends the run here without endRun: no error box, no runEnded and no completeRun while the
    // window closes.
    for (auto &s : m_streams) s->cancel();
    m_streamsLeft = 0;
    if (m_busyCursor) QApplication::restoreOverrideCursor();
    m_busyCursor = false;
    QWidget::closeEvent(event);
}
