/*
 * Builds the 库存分析表 on top of TPeriodStatementWindow: period boxes, a three-way 显示类型 group, goods
 * fields, eleven labelled number columns from StockAnalysisNumberFields and a remark. The base
 * class drives the run. This class supplies a row maker built from session decimals and the
 * request's stock flag, asks for the stock comparison only when the range ends on the work date,
 * and after a run appends a totals row and reapplies the display filter. The filter sits on the
 * grid's sort proxy, so changing the display type hides or shows the loaded rows without a new
 * run. 台帐 opens the ledger for the current row's goods code with the last request's warehouse and
 * dates.
 */
#include "reports/stock/TFormKc005.h"

#include "core/grid/GridSortProxy.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MdiChild.h"
#include "core/ui/MenuWindows.h"
#include "core/session/Rights.h"
#include "reports/ledger/TFormCX_TZ.h"
#include "reports/stock/PeriodStatementRows.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolButton>

TFormKc005 *FormKc005 = nullptr;
KG_REGISTER_MENU_CHILD(KC_KCFX, TFormKc005, FormKc005)

TFormKc005::TFormKc005(QWidget *parent, Db &db) : TPeriodStatementWindow(parent, db)
{
    beginReport({.formName = QStringLiteral("FormKc005"),
                 .caption = QStringLiteral("库存分析表"),
                 .goodsTerm = true,
                 .printName = QStringLiteral("KC005"),
                 .dates = ReportDates::MonthStart,
                 .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbTZ"), QStringLiteral("tbDC"),
                             QStringLiteral("tbPrint"), QStringLiteral("tbPrintFormat"),
                             QStringLiteral("tbExit")}});
    connect(toolButton(QStringLiteral("tbTZ")), &QToolButton::clicked, this, &TFormKc005::tbTZClick);
    addPeriodBoxes();

    auto *group = new QGroupBox(QStringLiteral("显示类型"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(6, 2, 6, 2);
    const QStringList captions{QStringLiteral("全部显示"), QStringLiteral("不显示库存数量为零的"),
                               QStringLiteral("仅显示库存数量有差异的")};
    // The button index follows the Shown enum (All, NotZero, Differing), so the captions must stay
    // in that order.
    for (int i = 0; i < 3; ++i) {
        m_shown[i] = new QRadioButton(captions[i], group);
        row->addWidget(m_shown[i]);
        // toggled fires for the button turning off as well as the one turning on; only the latter
        // reapplies the filter, so one click filters once.
        connect(m_shown[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on) RadioGroup1Click();
        });
    }
    // Checking NotZero here emits toggled with on set, so the 不显示库存数量为零的 filter is the default.
    m_shown[int(Shown::NotZero)]->setChecked(true);
    addPanelWidget(group);

    addGoodsFields(50);
    // labels[i] is paired with fields[i] in the loop below, so the two lists must keep the same
    // order and length.
    const QStringList labels{QStringLiteral("期初|数量"),     QStringLiteral("期初|金额"),     QStringLiteral("本期增加|数量"),
                             QStringLiteral("本期增加|金额"), QStringLiteral("本期减少|数量"), QStringLiteral("本期减少|金额"),
                             QStringLiteral("结存|数量"),     QStringLiteral("结存|均价"),     QStringLiteral("结存|金额"),
                             QStringLiteral("当前库存|数量"), QStringLiteral("当前库存|差异")};
    const QStringList fields = StockAnalysisNumberFields();
    for (int i = 0; i < fields.size(); ++i) addField(fields[i], labels[i], true, 10, 0, 8);
    addField(QStringLiteral("BZ"), QStringLiteral("备注"), true, 30, 30, 1);
    finishReport();
}

TFormKc005::TFormKc005(QWidget *parent) : TFormKc005(parent, FormDM->MainConnection) {}

// True only when the request's end date equals the session work date; any other end date skips the
// current stock comparison.
bool TFormKc005::comparesStock(const PeriodRequest &request) const { return request.to == Session().WorkDate; }

TPeriodStatementWindow::RowMaker TFormKc005::rowMaker(const PeriodRequest &request) const
{
    const SessionState &s = Session();
    StockAnalysisOptions o;
    o.compareStock = request.withStock;
    o.priceDecimals = s.PriceDecimals;
    o.qtyDecimals = s.QtyDecimals;
    o.goodsTerm = s.GoodsTerm;
    // The options are captured by value, so the maker uses the session decimals and goods term
    // read when the run started.
    return [o](const PeriodStatement &st) { return StockAnalysisRows(st, o); };
}

void TFormKc005::completeRun()
{
    QStringList sums = StockAnalysisNumberFields();
    // The average price CBJJ is left out because a column total of averages is no average.
    sums.removeAll(QStringLiteral("CBJJ")); // no average over the whole
    // The totals row carries its caption in SPMC and sums every other number field.
    appendTotalsRow(QStringLiteral("合  计"), QStringLiteral("SPMC"), sums, QStringLiteral("SPBM"), TotalsPlace::ByCode);
    // The filter is reapplied so the newly loaded rows, the totals row included, follow the
    // display type already chosen.
    RadioGroup1Click();
}

void TFormKc005::RadioGroup1Click()
{
    GridSortProxy *proxy = grid()->sortProxy();
    QString field;
    if (m_shown[int(Shown::NotZero)]->isChecked()) field = QStringLiteral("JCSL");
    else if (m_shown[int(Shown::Differing)]->isChecked()) field = QStringLiteral("KCCY");
    // 全部显示 leaves the field empty, which clears the filter and shows every row.
    if (field.isEmpty()) {
        proxy->setRowFilter({});
        return;
    }
    // Zeros are empty; the totals row is filtered as well.
    proxy->setRowFilter([field](const GridModel &model, int row) {
        const QVariant v = model.value(row, field);
        // A row passes only when its field is neither null nor zero at 4 decimals, so empty cells
        // are hidden like zeros.
        return !v.isNull() && !Decimal::fromVariant(v, 4).isZero();
    });
}

void TFormKc005::tbTZClick()
{
    const SessionState &s = Session();
    // The check applies only when the session has menu rights and the login is not an
    // administrator; a user without KC_TZ gets a silent return.
    if (!s.MenuRights.isEmpty() && !IsAdminLogin(s.LoginName) && !RightGranted(s.MenuRights, QStringLiteral("KC_TZ")))
        return;
    // The current row is mapped to the source model's row; a negative value means no current row.
    const int row = grid()->currentSourceRow();
    if (row < 0) return;
    const QString goods = table().value(row, QStringLiteral("SPBM")).toString();
    // A row without a goods code opens nothing.
    if (goods.isEmpty()) return;
    TFormCX_TZ *w = ShowChildForm(FormCX_TZ);
    if (!w) return;
    // Pending events are processed so the newly shown ledger window is handled before it receives
    // the goods.
    QApplication::processEvents();
    // The warehouse and dates come from the last request, so the ledger matches the rows shown
    // rather than the boxes' current values.
    w->openWithGoods(lastRequest().warehouse, goods, lastRequest().from, lastRequest().to);
}
