/*
 * Defines the 领用开单汇总表 window under the menu entry LY_KD_HZB. The constructor fills a
 * SummaryReportSpec with the issue and issue-return sides, their nets and the grouping choices,
 * and passes it to beginSummary. It then adds the columns and finishes the report. filters()
 * narrows every run to the user's warehouses.
 */
#include "reports/issue/TFormLY101.h"

#include "core/session/DataModule.h"
#include "core/ui/MenuWindows.h"
#include "reports/frame/ReportFilters.h"
#include "reports/issue/IssueSummaries.h"

TFormLY101 *FormLY101 = nullptr;
KG_REGISTER_MENU_CHILD(LY_KD_HZB, TFormLY101, FormLY101)

TFormLY101::TFormLY101(QWidget *parent, Db &db) : TSummaryReport(parent, db)
{
    SummaryReportSpec spec;
    spec.report = {.formName = QStringLiteral("FormLY101"),
                   .caption = QStringLiteral("领用开单汇总表"),
                   .printName = QStringLiteral("LY101"),
                   .conditionKey = QStringLiteral("LY_101"),
                   .dates = ReportDates::WorkDate,
                   .buttons = SummaryButtons()};
    // These are built with false, where TFormLY102 passes true. The fields added below show only
    // amounts (LYJE, TKJE, SLJE) beside code and name.
    spec.sides = {IssueSide(false), IssueReturnSide(false)};
    spec.nets = NetIssues(false);
    spec.groups = {{QStringLiteral("仓库"), QStringLiteral("Z.CKBM"), QStringLiteral("Z.CKMC")},
                   {QStringLiteral("部门"), QStringLiteral("Z.BMBM"), QStringLiteral("Z.BMMC")},
                   DayGroup(db),
                   MonthGroup(db),
                   CategoryGroup(),
                   {QStringLiteral("经办人"), QStringLiteral("Z.JBRBM"), QStringLiteral("Z.JBRMC")},
                   {QStringLiteral("领用人"), QStringLiteral("Z.JSRBM"), QStringLiteral("Z.JSRMC")}};
    // The default group is named by one of the captions listed above, here 部门.
    spec.defaultGroup = QStringLiteral("部门");
    spec.totalsLabel = QStringLiteral("合计");
    spec.datesLabel = QStringLiteral("开单日期:");
    spec.groupInTitle = true;
    beginSummary(spec);
    addFields({{QStringLiteral("BM"), QString(), 10, 15, 1},
               {QStringLiteral("MC"), QString(), 20, 50, 1},
               {QStringLiteral("LYJE"), QStringLiteral("领用金额"), 16},
               {QStringLiteral("TKJE"), QStringLiteral("退库金额"), 16},
               {QStringLiteral("SLJE"), QStringLiteral("实领金额"), 16}});
    finishReport();
}

// Without a Db, the window reads from FormDM's main connection.
TFormLY101::TFormLY101(QWidget *parent) : TFormLY101(parent, FormDM->MainConnection) {}

// Only the user's warehouses, whatever warehouse a condition names.
SqlCondition TFormLY101::filters() const { return WarehouseFilter(db(), QStringLiteral("Z.CKBM"), QStringLiteral("%")); }
