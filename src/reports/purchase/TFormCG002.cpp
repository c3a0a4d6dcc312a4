/*
 * Purchase order detail window with one row per goods item: no groups are set, and a category box
 * added after beginSummary narrows the goods by their S.LB code through filters.
 */
#include "reports/purchase/TFormCG002.h"

#include "core/session/DataModule.h"
#include "core/ui/MenuWindows.h"
#include "reports/frame/ReportFilters.h"
#include "reports/purchase/PurchaseSummaries.h"

TFormCG002 *FormCG002 = nullptr;
KG_REGISTER_MENU_CHILD(CG_DD_MXB, TFormCG002, FormCG002)

TFormCG002::TFormCG002(QWidget *parent, Db &db) : TSummaryReport(parent, db)
{
    SummaryReportSpec spec;
    spec.report = {.formName = QStringLiteral("FormCG002"),
                   .caption = QStringLiteral("采购订单明细表"),
                   .printName = QStringLiteral("CG002"),
                   .conditionKey = QStringLiteral("CG_002"),
                   .dates = ReportDates::WorkDate,
                   .buttons = SummaryButtons()};
    spec.sides = {PurchaseOrderSide()};
    spec.totalsLabel = QStringLiteral("合  计");
    spec.datesLabel = QStringLiteral("日期范围:");
    beginSummary(spec);
    // Created before finishReport, so filters can read it whenever the report runs.
    m_category = addCategoryBox(QStringLiteral("DBLookupComboBox_LB"), QStringLiteral("类别："));
    addFields(GoodsFields());
    addFields(PurchaseOrderFields(10));
    finishReport();
}

TFormCG002::TFormCG002(QWidget *parent) : TFormCG002(parent, FormDM->MainConnection) {}

// Reads the box at each run, so a new choice takes effect on the next run.
SqlCondition TFormCG002::filters() const { return CodePrefixFilter(db(), QStringLiteral("S.LB"), FilterCode(m_category)); }
