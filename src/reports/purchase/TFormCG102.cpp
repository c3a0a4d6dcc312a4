/*
 * Purchase billing detail window, one row per goods item: receipt, return and net sides with
 * quantities, a warehouse box and a category box, and filters that joins the two box choices into
 * one condition read at each run.
 */
#include "reports/purchase/TFormCG102.h"

#include "core/session/DataModule.h"
#include "core/ui/MenuWindows.h"
#include "reports/frame/ReportFilters.h"
#include "reports/purchase/PurchaseSummaries.h"

TFormCG102 *FormCG102 = nullptr;
KG_REGISTER_MENU_CHILD(CG_KD_MXB, TFormCG102, FormCG102)

TFormCG102::TFormCG102(QWidget *parent, Db &db) : TSummaryReport(parent, db)
{
    SummaryReportSpec spec;
    spec.report = {.formName = QStringLiteral("FormCG102"),
                   .caption = QStringLiteral("采购开单明细表"),
                   .printName = QStringLiteral("CG102"),
                   .conditionKey = QStringLiteral("CG_102"),
                   .dates = ReportDates::WorkDate,
                   .buttons = SummaryButtons()};
    // true brings in the quantities, which the RKSL, THSL and SRSL fields below rely on.
    spec.sides = {ReceiptSide(true), PurchaseReturnSide(true)};
    spec.nets = NetReceipts(true);
    spec.totalsLabel = QStringLiteral("合  计");
    spec.datesLabel = QStringLiteral("日期范围:");
    beginSummary(spec);
    m_warehouse = addWarehouseBox(QStringLiteral("DBLookupComboBox_CK"), QStringLiteral("仓库："));
    m_category = addCategoryBox(QStringLiteral("DBLookupComboBox_LB"), QStringLiteral("类别："));
    addFields(GoodsFields());
    // These fields give no width, unlike the amounts-only summary.
    addFields({{QStringLiteral("RKSL"), QStringLiteral("入库|数量")},
               {QStringLiteral("RKJE"), QStringLiteral("入库|金额")},
               {QStringLiteral("THSL"), QStringLiteral("退货|数量")},
               {QStringLiteral("THJE"), QStringLiteral("退货|金额")},
               {QStringLiteral("SRSL"), QStringLiteral("实际入库|数量")},
               {QStringLiteral("SRJE"), QStringLiteral("实际入库|金额")}});
    finishReport();
}

TFormCG102::TFormCG102(QWidget *parent) : TFormCG102(parent, FormDM->MainConnection) {}

SqlCondition TFormCG102::filters() const
{
    // The warehouse condition comes first and the category condition is appended with +=, so both
    // must hold.
    SqlCondition c = WarehouseFilter(db(), QStringLiteral("Z.CKBM"), FilterCode(m_warehouse));
    c += CodePrefixFilter(db(), QStringLiteral("S.LB"), FilterCode(m_category));
    return c;
}
