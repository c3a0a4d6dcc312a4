#pragma once
// The one base of the report windows. A window describes itself (caption,
// print name, condition key, dates, toolbar), adds its filter boxes and
// result fields, and gives its run as a job of statements; the base does
// the rest the same way for every report: the creation order, the period
// list, the template, the filter boxes with "%"/全部, the run frame (rows
// streamed into the grid from a worker thread, progress, refusals, errors),
// totals rows, the group choice, the condition dialog, printing through a
// template or as a list, export, the operator's stored column layout with
// its 表栏 button, the picture on a double click, Enter as Tab, and closing.
//
//     TFormKc009::TFormKc009(QWidget *parent) : TReportWindow(parent) {
//         beginReport({.formName = "FormKc009",
//                      .caption = "调拨明细表",
//                      .goodsTerm = true,
//                      .printName = "KC009",
//                      .dates = ReportDates::WorkDate,
//                      .buttons = {"tbHZ", "tbDC", "tbPrint", "tbPrintFormat", "tbExit"}});
//         m_from = addWarehouseBox("DBLookupComboBox_DCCK", "调出仓库：");
//         addField("SPBM", ...);   // AddDataField
//         finishReport();
//     }
//     std::optional<QVector<StreamJob>> TFormKc009::prepareRun() { ... }
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"
#include "core/grid/GridModel.h"
#include "core/print/PrintFormat.h"
#include "core/report/Report.h"
#include "reports/conditions/QueryCondition.h"
#include "reports/frame/QueryStream.h"
#include "reports/frame/ResultRowSource.h"

#include <QMap>
#include <functional>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class GridView;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLayout;
class QLabel;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;

enum class ReportDates {
    None,       // no date range
    WorkDate,   // both dates on the work date
    MonthStart, // from the first day of the work month
    YearStart,  // from 1 January of the work year
};

// Filled with designated initialisers (as in the example above); every
// field has its default, so a field left out is no warning.
struct ReportSpec {
    QString formName{};    // "FormKc009": the window's objectName
    QString caption{};     // its text ("调拨明细表")
    bool goodsTerm = false; // the goods term goes before the text
    QString printName{};   // print short name ("KC009"); empty: no template
    QString conditionKey{}; // condition key ("CG_001"); empty: none
    ReportDates dates = ReportDates::None;
    QStringList buttons{}; // the toolbar in order: "tbHZ", "tbTJ", "tbDC", "tbPrint", ...
    // The grid key of the operator's stored column layout ("FormKc003"):
    // applied when the window is made (finishReport), kept through the runs,
    // and edited with the 表栏 button ("tbBL" or "tbSZBL" in buttons).
    // Empty: no stored layout, the formats are set after each run.
    QString layoutKey{};
    // The condition dialog offers the result's fields (the "PUBLIC" items
    // their labels find) instead of the key's items; the key still keeps
    // the operator's conditions.
    bool conditionsOnResult = false;
    // The labels before the two dates.
    QString fromLabel = QStringLiteral("起始日期：");
    QString toLabel = QStringLiteral("终止日期：");
};

// A group choice of the group summaries: the code and name expressions
// selected first and grouped by.
struct GroupChoice {
    QString text;     // "供货商"
    QString codeExpr; // "Z.GHSBM"
    QString nameExpr; // "Z.GHSMC"
};

// The list print without a template.
struct ListPrintSpec {
    QString title;
    QString header;
    QString footer;      // empty: "制表日期：" + the work date, unless dateFooter is false
    bool dateFooter = true;
    int titleAlign = 0;  // 0 left, 1 centre
    bool landscape = false;
    int paper = 9;       // 9 A4, 8 A3
};

class TReportWindow : public QWidget {
    Q_OBJECT
public:
    ~TReportWindow() override;

    GridModel &table() { return m_table; }
    const GridModel &table() const { return m_table; }
    GridView *grid() const { return m_grid; }
    QToolButton *toolButton(const QString &name) const { return m_buttons.value(name); }
    QDateEdit *dateFrom() const { return m_dateFrom; }
    QDateEdit *dateTo() const { return m_dateTo; }
    QComboBox *periodBox() const { return m_period; }

    // The date texts of the last run (empty before the first).
    QString startDateText() const { return m_startText; }
    QString endDateText() const { return m_endText; }
    SqlCondition conditionText() const { return m_condition; }
    // The same conditions one by one, for a window whose statements do not
    // all read the same tables (FittedConditions).
    const QVector<DefinedCondition> &conditionList() const { return m_conditions; }
    const PrintFormat &printFormat() const { return m_printFormat; }

    // A run is streaming rows; waitForRun processes events until it has
    // ended (tests, benchmarks): false on time-out.
    bool isRunning() const;
    bool waitForRun(int timeoutMs = 600000);
    // Called in a worker before each statement of later runs, with its
    // number in the run across the run's streams (tests: a posting
    // committed elsewhere between two statements of a run).
    void setStatementHook(StatementHook hook) { m_hook = std::move(hook); }

    // A template variable as printing asks for it: the window's own names,
    // else nothing (the template reads the line's field).
    QVariant frReport1GetValue(const QString &name) const { return printValue(name); }
    // What a list print without a template prints as title, header and footer.
    ListPrintSpec listPrintSpec() const;

public slots:
    void tbHZClick();          // run
    void tbTJClick();          // conditions
    virtual void tbDCClick();    // export
    virtual void tbPrintClick(); // print
    void tbPrintFormatClick(); // print-format setup
    void tbBLClick();          // 表栏: the stored column layout
    void tbExitClick();
    void ComboBox_sdChange();  // period chosen

signals:
    void firstRowsShown(); // the first rows of a run are in the grid
    void runFinished();    // a run ended with its whole result
    void runEnded();       // a run ended in any way (result, refusal, error)

protected:
    // Runs a read of the window's making; a database error is shown (once
    // per window) and the window opens all the same, without what failed.
    bool readGuarded(const std::function<void()> &work);
    explicit TReportWindow(QWidget *parent, Db &db);
    explicit TReportWindow(QWidget *parent = nullptr); // the open account set
    Db &db() const { return m_db; }

    // Creation, in this order: beginReport (caption, dates and period list,
    // template, toolbar), the filter boxes and the window's own controls,
    // the result fields, finishReport.
    void beginReport(const ReportSpec &spec);
    QComboBox *addWarehouseBox(const QString &name, const QString &label);
    QComboBox *addCategoryBox(const QString &name, const QString &label, const QString &labelName = {});
    QComboBox *addDeptBox(const QString &name, const QString &label);
    // A labelled control of the window's own in the filter panel.
    void addPanelWidget(QWidget *widget, const QString &label = {}, const QString &labelName = {});
    // A widget left of the grid, taking this share (percent) of the width at first.
    void setSideWidget(QWidget *side, int percent = 20);
    // Puts the grid on the first page (TabSheet1, captioned) of a page
    // control (PC) in its place; the window adds its further pages.
    QTabWidget *putGridOnPage(const QString &caption);
    // The goods category tree (tv_lb) left of the grid: every change of the
    // selected category runs the report (not while the tree loads), and a
    // click opens the node's enabled sub-categories.
    QTreeWidget *addCategoryTree();
    // The code of the selected node ("%" for the root or none).
    QString treeCategory() const;
    // A result field (AddDataField: types 1 text, 3 integer, 8 number).
    void addField(const QString &name, const QString &label, bool visible, int width, int size, int type);
    // A grid of the window's own columns instead of the fields (a window
    // that shows a query): the columns and the grid key of the layout.
    void useColumns(const QVector<GridColumn> &columns);
    void finishReport();

    // The run. prepareRun reads the controls and gives the jobs, or shows
    // its refusal and gives nothing. Rows arrive in takeRows (default:
    // appended to the table); completeRun computes what needs the whole
    // result (derived columns, zeros, totals row).
    // Every statement of a run reads one moment, so the rows, counts and
    // totals of a run agree whatever other workstations post meanwhile:
    // several jobs run side by side, each on a connection of its own, all
    // in the run's one moment (QueryStream.h); the run ends when all have.
    // A total that a statement of its own reads beside the rows (a job of
    // its own) shows as soon as it is known and equals the rows shown.
    virtual std::optional<QVector<StreamJob>> prepareRun() = 0;
    virtual void takeRows(int tag, const QVector<DbRow> &rows);
    virtual void completeRun() {}
    // Formats after a run: labels and decimals, for a window without a
    // stored layout (one with it has them from its making).
    virtual void applyRunLayout();
    // Widens the number columns to show the last row (the totals) whole and
    // lets the widest text column take the room left.
    void fillWidth();

    // Printing and export.
    virtual QString exportTitle() const { return windowTitle(); }
    virtual ListPrintSpec listPrint() const;
    // A template variable; an invalid value leaves the name unanswered.
    virtual QVariant printValue(const QString &name) const;
    // Export and print act only on a result when this is true.
    virtual bool hasResult() const { return true; }
    // The goods code of the row a double click shows the picture of.
    virtual QString goodsCodeField() const { return QStringLiteral("SPBM"); }
    // Forgets the conditions set with the condition dialog.
    void clearConditions();
    // Ends a run still streaming: its rows stop coming, those read stay.
    void cancelRun();

    // Helpers of completeRun.
    // Every zero in the number fields becomes empty.
    void clearZeros(const QStringList &fields);
    // Where the totals row stands: below the rows, or where a table ordered
    // by its code puts it: first, since its code is empty, and after the
    // codes when the code column carries the label (the name column hidden,
    // the codes being dates, which sort before it).
    enum class TotalsPlace { Last, ByCode };
    // Appends the totals row: the label in labelField (the code field when
    // that one is hidden), the non-zero sums of the number fields. It keeps
    // its place however the grid is sorted, in print and export too.
    void appendTotalsRow(const QString &label, const QString &labelField, const QStringList &numberFields,
                         const QString &codeField = QStringLiteral("BM"), TotalsPlace place = TotalsPlace::Last);

    // Shows the rows in this order (model rows); the totals row keeps its place.
    void reorderRows(const QVector<int> &order);

    // Group choice of the group summaries (ComboBox1): the choices, then
    // every change sets the pair, empties the table and the labels.
    QComboBox *addGroupChoice(const QVector<GroupChoice> &choices, const QString &label = QStringLiteral("汇总方式："));
    const GroupChoice *currentGroup() const;
    void ComboBox1Change();

    QVBoxLayout *mainLayout() const { return m_layout; }
    QLayout *panelLayout() const { return m_panel; }
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFrame();
    QToolButton *addToolButton(const QString &name);
    void rowsArrived(int tag, const QVector<DbRow> &rows);
    void endRun(bool complete, const QString &error = {});
    void jobProgress(const QString &text);
    void showProgress(const QString &text);
    void loadTemplate();
    void showPicture();

    Db &m_db;
    ReportSpec m_spec;
    GridModel m_table;
    GridView *m_grid = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QHBoxLayout *m_toolbar = nullptr;
    QLayout *m_panel = nullptr;
    QSplitter *m_body = nullptr;
    QWidget *m_statusBar = nullptr;
    QLabel *m_progressText = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QMap<QString, QToolButton *> m_buttons;
    QDateEdit *m_dateFrom = nullptr;
    QDateEdit *m_dateTo = nullptr;
    QComboBox *m_period = nullptr;
    QComboBox *m_groupBox = nullptr;
    QVector<GroupChoice> m_groups;
    QVector<QComboBox *> m_filterBoxes;
    QTreeWidget *m_tree = nullptr;

    QString m_startText, m_endText;
    SqlCondition m_condition;
    QVector<DefinedCondition> m_conditions;
    PrintFormat m_printFormat;
    Report m_report;
    ResultRowSource m_rows;
    std::vector<std::unique_ptr<QueryStream>> m_streams;
    int m_streamsLeft = 0;
    int m_rowsSeen = 0;
    bool m_busyCursor = false;
    bool m_sortHeld = false; // the grid's sort waits for the end of the run
    bool m_readFailed = false;
    StatementHook m_hook;
};
