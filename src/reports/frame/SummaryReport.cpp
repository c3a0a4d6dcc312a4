/*
 * Supplies the shared parts of the document summaries and runs them. Helper functions give the
 * goods fields, the toolbar and the group choices. beginSummary stores the spec and adds the group
 * box. prepareRun turns the chosen group, dates, filters and conditions into one streamed
 * statement, and completeRun appends the totals row placed by code. beginSummary must run first,
 * because every later method reads m_summary and m_group.
 */
#include "reports/frame/SummaryReport.h"

#include "core/session/SessionState.h"
#include "core/ui/MsgBox.h"

#include <QComboBox>
#include <QDateEdit>

QVector<ReportField> GoodsFields()
{
    const SessionState &s = Session();
    // The labels read the session's goods term and attribute names at each call.
    return {{QStringLiteral("SPBM"), s.GoodsTerm + QStringLiteral("编码"), 15, 30, 1},
            {QStringLiteral("SPMC"), s.GoodsTerm + QStringLiteral("名称"), 30, 50, 1},
            {QStringLiteral("SX01"), s.AttrName1, 15, 50, 1},
            {QStringLiteral("SX02"), s.AttrName2, 15, 50, 1},
            {QStringLiteral("JLDW"), QStringLiteral("单位"), 6, 4, 1}};
}

QStringList SummaryButtons()
{
    return {QStringLiteral("tbHZ"), QStringLiteral("tbTJ"), QStringLiteral("tbDC"), QStringLiteral("tbPrint"),
            QStringLiteral("tbPrintFormat"), QStringLiteral("tbExit")};
}

GroupChoice DayGroup(const Db &db)
{
    // Code and name use the same expression, so both group columns show the date.
    const QString day = db.day(QStringLiteral("Z.RQ"));
    return {QStringLiteral("日期"), day, day};
}

GroupChoice MonthGroup(const Db &db)
{
    const QString month = db.yearMonth(QStringLiteral("Z.RQ"));
    return {QStringLiteral("年月"), month, month};
}

GroupChoice CategoryGroup() { return {QStringLiteral("类别"), CategoryCodeKey().expr, CategoryNameKey().expr}; }

void TSummaryReport::beginSummary(const SummaryReportSpec &spec)
{
    m_summary = spec;
    beginReport(spec.report);
    // Without choices m_group stays null, and the other methods then treat the window as a
    // per-goods summary.
    if (spec.groups.isEmpty()) return;
    m_group = addGroupChoice(spec.groups);
    // An unknown default makes findText return -1, which is clamped to the first choice.
    m_group->setCurrentIndex(std::max(0, m_group->findText(spec.defaultGroup)));
}

void TSummaryReport::addFields(const QVector<ReportField> &fields)
{
    for (const ReportField &f : fields) addField(f.name, f.label, true, f.width, f.size, f.type);
}

QStringList TSummaryReport::numberFields() const
{
    QStringList out;
    for (const SummarySide &side : m_summary.sides)
        for (const SummarySum &sum : side.sums) out << sum.field;
    for (const SummaryNet &net : m_summary.nets) out << net.field;
    return out;
}

std::optional<QVector<StreamJob>> TSummaryReport::prepareRun()
{
    SummaryQuery q;
    q.sides = m_summary.sides;
    q.nets = m_summary.nets;
    if (m_group) {
        const GroupChoice *g = currentGroup();
        if (!g) {
            MsgBox(this, QStringLiteral("请选择汇总方式！"), QStringLiteral("提示："), MsgIcon::Warning);
            return std::nullopt;
        }
        // 类别 turns on the category join, and the chosen expressions come out as the BM and MC
        // columns.
        q.categories = g->text == QStringLiteral("类别");
        q.keys = {{g->codeExpr, QStringLiteral("BM")}, {g->nameExpr, QStringLiteral("MC")}};
    } else {
        q.keys = GoodsKeys();
    }
    q.from = dateFrom()->date();
    q.to = dateTo()->date();
    q.filters = filters();
    q.conditions = conditionList();
    q.stockWarehouses = stockWarehouses();
    const SummaryStatementResult built = BuildSummaryStatement(db(), q);
    if (!built.refusal.isEmpty()) {
        MsgBox(this, built.refusal, QStringLiteral("提示："), MsgIcon::Warning);
        return std::nullopt;
    }
    const SqlCondition st = built.statement;
    // The lambda holds its own copies of the statement and query. Each row is finished with the
    // worker's connection taken from the sink.
    return QVector<StreamJob>{[st, q](StreamSink &sink) {
        Db &db = sink.db();
        sink.stream(0, st.sql, st.params, [&db, &q](DbRow &row) { FinishSummaryRow(db, q, row); });
    }};
}

void TSummaryReport::completeRun()
{
    // Group summaries key on BM/MC and per-goods ones on SPBM/SPMC. The label goes in the name
    // field.
    const QString code = m_group ? QStringLiteral("BM") : QStringLiteral("SPBM");
    const QString name = m_group ? QStringLiteral("MC") : QStringLiteral("SPMC");
    appendTotalsRow(m_summary.totalsLabel, name, numberFields(), code, TotalsPlace::ByCode);
}

QString TSummaryReport::exportTitle() const
{
    if (m_summary.groupInTitle && m_group) return windowTitle() + u'-' + m_group->currentText();
    return windowTitle();
}

ListPrintSpec TSummaryReport::listPrint() const
{
    ListPrintSpec p;
    p.title = exportTitle();
    p.header = m_summary.datesLabel + startDateText() + QStringLiteral("至") + endDateText();
    return p;
}

QVariant TSummaryReport::printValue(const QString &name) const
{
    // In group summaries the template's 名称 answers with the chosen group's text.
    if (m_group && name == QStringLiteral("名称")) return m_group->currentText();
    return TReportWindow::printValue(name);
}
