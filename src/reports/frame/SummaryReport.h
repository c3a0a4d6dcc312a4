#pragma once
// The summaries over audited documents on the report base: a window
// describes what it sums (SummaryReportSpec: the document kinds, the sums
// and nets, group choices or per goods item, the totals label, the print
// texts) and its filter boxes; this class runs the one statement of
// SummaryStatement, shows its rows in code order and adds the totals row.
//
//     TFormCG101::TFormCG101(QWidget *parent, Db &db) : TSummaryReport(parent, db)
//     {
//         beginSummary(spec);          // the report, then the group choice
//         addField(...);               // the result fields
//         finishReport();
//     }
#include "reports/frame/ReportWindow.h"
#include "reports/frame/SummaryStatement.h"

// A result field (AddDataField: types 1 text, 3 integer, 8 number).
struct ReportField {
    QString name, label;
    int width = 10;
    int size = 0;
    int type = 8;
};
// The goods fields of the per-goods summaries: SPBM, SPMC, SX01, SX02, JLDW.
QVector<ReportField> GoodsFields();

// The toolbar of the summaries.
QStringList SummaryButtons();
// The group choices that need the engine or the category join: 日期 and
// 年月 of the document date, 类别 of the goods.
GroupChoice DayGroup(const Db &db);
GroupChoice MonthGroup(const Db &db);
GroupChoice CategoryGroup();

struct SummaryReportSpec {
    ReportSpec report;
    QVector<SummarySide> sides;
    QVector<SummaryNet> nets;
    // Group summaries: the choices ("类别" groups by the goods' category)
    // and the one chosen at first; none: per goods item.
    QVector<GroupChoice> groups;
    QString defaultGroup;
    QString totalsLabel;  // "合计" or "合  计"
    QString datesLabel;   // the list print's header before the dates: "日期范围:" or "开单日期:"
    bool groupInTitle = false; // print and export titles are caption + "-" + the group
};

class TSummaryReport : public TReportWindow {
    Q_OBJECT
public:
    // The sums and nets the totals row adds up.
    QStringList numberFields() const;
    QComboBox *groupBox() const { return m_group; }

protected:
    TSummaryReport(QWidget *parent, Db &db) : TReportWindow(parent, db) {}
    void beginSummary(const SummaryReportSpec &spec);
    void addFields(const QVector<ReportField> &fields);

    // The window's restrictions (warehouse, category, department), behind
    // " and ", and the stock column's warehouses (LY102).
    virtual SqlCondition filters() const = 0;
    virtual std::optional<SqlCondition> stockWarehouses() const { return std::nullopt; }

    std::optional<QVector<StreamJob>> prepareRun() override;
    void completeRun() override;
    QString exportTitle() const override;
    ListPrintSpec listPrint() const override;
    QVariant printValue(const QString &name) const override;

    const SummaryReportSpec &summarySpec() const { return m_summary; }

private:
    SummaryReportSpec m_summary;
    QComboBox *m_group = nullptr;
};
