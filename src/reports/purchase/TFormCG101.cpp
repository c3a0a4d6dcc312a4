/*
 * Purchase billing summary window: the receipt and return sides without quantities, with their
 * net, grouped six ways with warehouse first and as the default, and the group shown in the title.
 * Only amount fields follow the group's BM and MC columns, and filters keeps every run to the
 * user's warehouses.
 */
#include "reports/purchase/TFormCG101.h"

#include "core/session/DataModule.h"
#include "core/ui/MenuWindows.h"
#include "reports/frame/ReportFilters.h"
#include "reports/purchase/PurchaseSummaries.h"

TFormCG101 *FormCG101 = nullptr;
KG_REGISTER_MENU_CHILD(CG_KD_HZB, TFormCG101, FormCG101)

TFormCG101::TFormCG101(QWidget *parent, Db &db) : TSummaryReport(parent, db)
{
    SummaryReportSpec spec;
    spec.report = {.formName = QStringLiteral("FormCG101"),
                   .caption = QStringLiteral("采购开单汇总表"),
                   .printName = QStringLiteral("CG101"),
                   .conditionKey = QStringLiteral("CG_101"),
                   .dates = ReportDates::WorkDate,
                   .buttons = SummaryButtons()};
    // Passing false leaves out the quantities, so only RKJE, THJE and the net SRJE are there to
    // show, matching the fields below.
    spec.sides = {ReceiptSide(false), PurchaseReturnSide(false)};
    spec.nets = NetReceipts(false);
    spec.groups = {{QStringLiteral("仓库"), QStringLiteral("Z.CKBM"), QStringLiteral("Z.CKMC")},
                   DayGroup(db),
                   MonthGroup(db),
                   CategoryGroup(),
                   {QStringLiteral("供货商"), QStringLiteral("Z.GHSBM"), QStringLiteral("Z.GHSMC")},
                   {QStringLiteral("经办人"), QStringLiteral("Z.JBRBM"), QStringLiteral("Z.JBRMC")}};
    spec.defaultGroup = QStringLiteral("仓库");
    spec.totalsLabel = QStringLiteral("合计");
    spec.datesLabel = QStringLiteral("开单日期:");
    spec.groupInTitle = true;
    beginSummary(spec);
    // The field names must match the result names that the sides and the net produce.
    addFields({{QStringLiteral("BM"), QString(), 10, 15, 1},
               {QStringLiteral("MC"), QString(), 20, 50, 1},
               {QStringLiteral("RKJE"), QStringLiteral("入库金额"), 16},
               {QStringLiteral("THJE"), QStringLiteral("退货金额"), 16},
               {QStringLiteral("SRJE"), QStringLiteral("实入金额"), 16}});
    finishReport();
}

TFormCG101::TFormCG101(QWidget *parent) : TFormCG101(parent, FormDM->MainConnection) {}

// Only the user's warehouses, whatever warehouse a condition names.
SqlCondition TFormCG101::filters() const { return WarehouseFilter(db(), QStringLiteral("Z.CKBM"), QStringLiteral("%")); }
