/*
 * Defines the 领用开单明细表 window: per goods item, the issues, issue returns and their nets in quantity
 * and amount, narrowed by warehouse, category and department boxes, with a stock column. After
 * each run, completeRun calls RadioGroup1Click. That slot reads the chosen ranking, orders the
 * goods rows through RankingOrder, writes their places into IsMC and reorders the table. Toggling
 * a radio button repeats this on the rows already loaded.
 */
#include "reports/issue/TFormLY102.h"

#include "core/session/DataModule.h"
#include "core/ui/MenuWindows.h"
#include "reports/frame/ReportFilters.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

TFormLY102 *FormLY102 = nullptr;
KG_REGISTER_MENU_CHILD(LY_KD_MXB, TFormLY102, FormLY102)

TFormLY102::TFormLY102(QWidget *parent, Db &db) : TSummaryReport(parent, db)
{
    SummaryReportSpec spec;
    spec.report = {.formName = QStringLiteral("FormLY102"),
                   .caption = QStringLiteral("领用开单明细表"),
                   .printName = QStringLiteral("LY102"),
                   .conditionKey = QStringLiteral("LY_102"),
                   .dates = ReportDates::WorkDate,
                   .buttons = SummaryButtons()};
    spec.sides = {IssueSide(true), IssueReturnSide(true)};
    spec.nets = NetIssues(true);
    spec.totalsLabel = QStringLiteral("合  计");
    spec.datesLabel = QStringLiteral("开单日期:");
    beginSummary(spec);
    m_warehouse = addWarehouseBox(QStringLiteral("DBLookupComboBox_CK"), QStringLiteral("仓    库："));
    m_category = addCategoryBox(QStringLiteral("DBLookupComboBox_LB"), QStringLiteral("类    别："));
    m_dept = addDeptBox(QStringLiteral("DBLookupComboBox_BM"), QStringLiteral("部    门："));

    auto *group = new QGroupBox(QStringLiteral("排行榜类型"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(6, 2, 6, 2);
    const QStringList captions{QStringLiteral("领用数量排行榜"), QStringLiteral("领用金额排行榜"),
                               QStringLiteral("不使用排行榜功能")};
    // The buttons are made in Ranking's order, so index i is Ranking(i) for both ranking() and
    // rankingButton().
    for (int i = 0; i < 3; ++i) {
        m_ranking[i] = new QRadioButton(captions[i], group);
        row->addWidget(m_ranking[i]);
        // toggled fires for the button switched off as well as the one switched on. Acting only on
        // true reorders once per change.
        connect(m_ranking[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on) RadioGroup1Click();
        });
    }
    m_ranking[int(Ranking::None)]->setChecked(true);
    addPanelWidget(group);

    addFields(GoodsFields());
    addFields({{QStringLiteral("LYSL"), QStringLiteral("领用|数量")},
               {QStringLiteral("LYJE"), QStringLiteral("领用|金额")},
               {QStringLiteral("TKSL"), QStringLiteral("退库|数量")},
               {QStringLiteral("TKJE"), QStringLiteral("退库|金额")},
               {QStringLiteral("SLSL"), QStringLiteral("实际领用|数量")},
               {QStringLiteral("SLJE"), QStringLiteral("实际领用|金额")},
               {QStringLiteral("KCSL"), QStringLiteral("库存数量")},
               {QStringLiteral("IsMC"), QStringLiteral("名次"), 6, 0, 3}});
    finishReport();
}

TFormLY102::TFormLY102(QWidget *parent) : TFormLY102(parent, FormDM->MainConnection) {}

Ranking TFormLY102::ranking() const
{
    for (int i = 0; i < 3; ++i)
        if (m_ranking[i]->isChecked()) return Ranking(i);
    // With no button checked, the rows get no ranking and keep code order.
    return Ranking::None;
}

SqlCondition TFormLY102::filters() const
{
    SqlCondition c = WarehouseFilter(db(), QStringLiteral("Z.CKBM"), FilterCode(m_warehouse));
    c += CodePrefixFilter(db(), QStringLiteral("Z.BMBM"), FilterCode(m_dept));
    c += CodePrefixFilter(db(), QStringLiteral("S.LB"), FilterCode(m_category));
    return c;
}

// The stock of the warehouses chosen, 全部 being the user's warehouses.
std::optional<SqlCondition> TFormLY102::stockWarehouses() const
{
    return WarehouseFilter(db(), QStringLiteral("CKBM"), FilterCode(m_warehouse), QStringLiteral("where"));
}

void TFormLY102::completeRun()
{
    // The base run fills the table first, and the chosen ranking is then applied to the fresh
    // rows, so a new run keeps the ranking selected.
    TSummaryReport::completeRun();
    RadioGroup1Click();
}

void TFormLY102::RadioGroup1Click()
{
    GridModel &t = table();
    const Ranking r = ranking();
    const QString key = RankingKey(r);
    QVector<RankedRow> rows;
    QVector<int> goodsRows;
    for (int i = 0; i < t.rowCount(); ++i) {
        // Rows for which isRowKept is true take no place in the ranking and get no rank.
        if (t.isRowKept(i)) continue;
        RankedRow row{t.value(i, QStringLiteral("SPBM")).toString(), std::nullopt};
        // The row's SLSL or SLJE value becomes its key. With no ranking the key stays empty and
        // only the code orders the rows.
        if (r != Ranking::None) row.key = NumberValue(t.value(i, key));
        rows << row;
        goodsRows << i;
    }
    // order holds positions in rows, and goodsRows maps each back to a table row. For example,
    // goodsRows {0,2,3} (row 1 kept) with order {2,0,1} gives table rows 3, 0, 2, ranked 1, 2, 3.
    const QVector<int> order = RankingOrder(rows, r);
    QVector<int> rowsInOrder;
    for (int place = 0; place < order.size(); ++place) {
        const int row = goodsRows[order[place]];
        // The ranks of an earlier ranking stay when none is chosen.
        if (r != Ranking::None) t.setValue(row, QStringLiteral("IsMC"), place + 1);
        rowsInOrder << row;
    }
    reorderRows(rowsInOrder);
}
