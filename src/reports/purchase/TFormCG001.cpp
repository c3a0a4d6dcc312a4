/*
 * Purchase order summary window. The constructor fills a SummaryReportSpec with the order side and
 * four groupings, defaulting to supplier, then calls beginSummary. It then adds the group's BM and
 * MC fields ahead of the order fields and ends with finishReport; every summary window here keeps
 * that order of calls. filters adds nothing, since order headers carry no warehouse.
 */
#include "reports/purchase/TFormCG001.h"

#include "core/session/DataModule.h"
#include "core/ui/MenuWindows.h"
#include "reports/purchase/PurchaseSummaries.h"

// Starts null; handed with the menu id to the registration below.
TFormCG001 *FormCG001 = nullptr;
KG_REGISTER_MENU_CHILD(CG_DD_HZB, TFormCG001, FormCG001)

TFormCG001::TFormCG001(QWidget *parent, Db &db) : TSummaryReport(parent, db)
{
    SummaryReportSpec spec;
    spec.report = {.formName = QStringLiteral("FormCG001"),
                   .caption = QStringLiteral("采购订单汇总表"),
                   .printName = QStringLiteral("CG001"),
                   .conditionKey = QStringLiteral("CG_001"),
                   .dates = ReportDates::WorkDate,
                   .buttons = SummaryButtons()};
    spec.sides = {PurchaseOrderSide()};
    spec.groups = {DayGroup(db), MonthGroup(db),
                   {QStringLiteral("供货商"), QStringLiteral("Z.GHSBM"), QStringLiteral("Z.GHSMC")},
                   {QStringLiteral("经办人"), QStringLiteral("Z.JBRBM"), QStringLiteral("Z.JBRMC")}};
    spec.defaultGroup = QStringLiteral("供货商");
    spec.totalsLabel = QStringLiteral("合计");
    spec.datesLabel = QStringLiteral("日期范围:");
    beginSummary(spec);
    addFields({{QStringLiteral("BM"), QString(), 10, 15, 1}, {QStringLiteral("MC"), QString(), 20, 50, 1}});
    addFields(PurchaseOrderFields(16));
    finishReport();
}

TFormCG001::TFormCG001(QWidget *parent) : TFormCG001(parent, FormDM->MainConnection) {}

// Orders name no warehouse: the condition alone.
SqlCondition TFormCG001::filters() const { return {}; }
