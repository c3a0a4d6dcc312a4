/*
 * Builds per-asset repair statistics from three queries. The constructor fills the category and
 * department filters from the database, sets both dates to the work date and sets up a progress
 * bar from 1 to 3. prepareRun reads the controls into a RepairStatisticsQuery, keeps the period as
 * text, clears the statistics and returns three tagged jobs. takeRows passes each tag's rows to
 * the matching add method and moves the bar. completeRun appends the merged result rows and fills
 * the bar.
 */
#include "assets/TFormGDZC_103.h"

#include "core/codes/CodeLists.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "reports/frame/ReportFilters.h"

#include <QComboBox>
#include <QDateEdit>
#include <QProgressBar>

TFormGDZC_103 *FormGDZC_103 = nullptr;
KG_REGISTER_MENU_CHILD(ZC_WXQKTJ, TFormGDZC_103, FormGDZC_103)

namespace {
// Each stream carries one of these tags (0, 1, 2) so that takeRows can tell which query its rows
// came from.
enum Tag { PeriodRows, CumulatedRows, AssetRows };

QComboBox *filterBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMaxVisibleItems(20);
    box->setMinimumContentsLength(10);
    return box;
}

QString dateText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
} // namespace

TFormGDZC_103::TFormGDZC_103(QWidget *parent, Db &db) : TReportWindow(parent, db), m_statistics(db)
{
    beginReport({.formName = QStringLiteral("FormGDZC_103"),
                 .caption = QStringLiteral("固定资产维修情况统计表"),
                 .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbPrint"), QStringLiteral("tbExit")}});
    m_category = filterBox(this, QStringLiteral("DBLookupComboBox_LB"));
    m_department = filterBox(this, QStringLiteral("DBLookupComboBox_BM"));
    readGuarded([&] {
        // Only categories with QY_FLAG equal to T are offered. The list is ordered by BM.
        FillFilterBox(m_category, IndentTreeList(this->db(), QStringLiteral("select * from BM_ZCLB where QY_FLAG=? order by BM"),
                                                 QStringLiteral("ALL"), {QStringLiteral("T")}));
        FillFilterBox(m_department, OpenDeptList(this->db(), QStringLiteral("ALL")));
    });
    addPanelWidget(m_category, QStringLiteral("资产类别："));
    addPanelWidget(m_department, QStringLiteral("使用部门："));
    m_from = new QDateEdit(Session().WorkDate, this);
    m_from->setObjectName(QStringLiteral("DateTimePicker1"));
    m_to = new QDateEdit(Session().WorkDate, this);
    m_to->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *e : {m_from, m_to}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    addPanelWidget(m_from, QStringLiteral("送修日期："));
    addPanelWidget(m_to, QStringLiteral("至"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar has one step per query. The period and cumulated results set it to 1 and 2, and
    // completeRun sets it to 3.
    m_progress->setRange(1, 3);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(160);
    addPanelWidget(m_progress);
    CreateClientDataSet();
    grid()->setToolTip(QString());
    finishReport();
}

TFormGDZC_103::TFormGDZC_103(QWidget *parent) : TFormGDZC_103(parent, FormDM->MainConnection) {}

void TFormGDZC_103::CreateClientDataSet()
{
    const auto text = [](const QString &f, const QString &t, int w) { return GridColumn::text(f, t).withWidth(w); };
    const auto number = [](const QString &f, const QString &t) { return GridColumn::decimal(f, t, 2).withWidth(80); };
    useColumns({text(QStringLiteral("ZCBM"), QStringLiteral("固定资产编号"), 100),
                text(QStringLiteral("ZCMC"), QStringLiteral("固定资产名称"), 150),
                text(QStringLiteral("XHGG"), QStringLiteral("型号规格"), 120),
                text(QStringLiteral("SCCJ"), QStringLiteral("生产厂家"), 150),
                number(QStringLiteral("YZ"), QStringLiteral("原值")),
                GridColumn::integer(QStringLiteral("WXCS1"), QStringLiteral("本期维修|次数")).withWidth(60),
                number(QStringLiteral("WXFY1"), QStringLiteral("本期维修|费用")),
                GridColumn::integer(QStringLiteral("WXCS2"), QStringLiteral("累计维修|次数")).withWidth(60),
                number(QStringLiteral("WXFY2"), QStringLiteral("累计维修|费用")),
                number(QStringLiteral("FL"), QStringLiteral("费率(%)"))});
}

std::optional<QVector<StreamJob>> TFormGDZC_103::prepareRun()
{
    RepairStatisticsQuery q;
    q.from = m_from->date();
    q.to = m_to->date();
    q.category = FilterCode(m_category);
    q.department = FilterCode(m_department);
    // After the first run this text is not empty, which makes hasResult true. Print then uses this
    // period even if the date controls are changed later.
    m_fromText = dateText(q.from);
    m_toText = dateText(q.to);
    m_statistics.clear();
    m_progress->setValue(m_progress->minimum());
    // After being moved to the minimum, reset leaves the bar showing no progress until the first
    // result arrives.
    m_progress->reset();
    QVector<StreamJob> jobs;
    // Each job captures its own tag and statement by value, so the job still holds them when it
    // runs.
    for (const auto &[tag, st] : {std::pair{PeriodRows, RepairPeriodStatement(db(), q)},
                                  std::pair{CumulatedRows, RepairCumulatedStatement(db(), q)},
                                  std::pair{AssetRows, RepairAssetStatement()}})
        jobs << [tag, st](StreamSink &sink) { sink.stream(tag, st.sql, st.params); };
    return jobs;
}

void TFormGDZC_103::takeRows(int tag, const QVector<DbRow> &rows)
{
    switch (tag) {
    case PeriodRows:
        m_statistics.addPeriod(rows);
        m_progress->setValue(1);
        break;
    case CumulatedRows:
        m_statistics.addCumulated(rows);
        m_progress->setValue(2);
        break;
    // AssetRows, and any tag not handled above, go to addAssets without moving the bar.
    // completeRun then sets it to full.
    default: m_statistics.addAssets(rows);
    }
}

void TFormGDZC_103::completeRun()
{
    for (const QVariantMap &row : m_statistics.result()) table().appendRow(row);
    m_progress->setValue(3);
}

ListPrintSpec TFormGDZC_103::listPrint() const
{
    ListPrintSpec p;
    p.title = windowTitle();
    p.header = QStringLiteral("统计期间：") + m_fromText + QStringLiteral("至") + m_toText;
    // The footer carries the day of printing, not the day of the run.
    p.footer = QStringLiteral("制表日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    return p;
}
