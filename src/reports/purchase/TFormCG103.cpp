/*
 * Price analysis window: a field box and a text box search the goods list, and for the goods item
 * the base class makes current, the receipt lines are read through linesStatement, built by
 * PriceAnalysisStatement over the two date edits. Typing restarts a single-shot timer, so
 * searchGoods runs once a pause of kSearchPauseMs follows the last change. Changing the field
 * clears the text and searches at once. listPrint titles the printout with the current goods
 * item's name and attributes.
 */
#include "reports/purchase/TFormCG103.h"

#include "core/codes/SearchConditions.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/ComboBoxFill.h"
#include "core/ui/MenuWindows.h"
#include "reports/frame/ReportFilters.h"
#include "reports/purchase/PriceAnalysis.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimer>

TFormCG103 *FormCG103 = nullptr;
KG_REGISTER_MENU_CHILD(CG_JJFX, TFormCG103, FormCG103)

namespace {
// Typing pauses this long before the goods are searched again.
constexpr int kSearchPauseMs = 300;
} // namespace

TFormCG103::TFormCG103(QWidget *parent, Db &db) : TGoodsLinesReport(parent, db)
{
    beginReport({.formName = QStringLiteral("FormCG103"),
                 .caption = QStringLiteral("进价分析表"),
                 .goodsTerm = true,
                 .dates = ReportDates::YearStart,
                 .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbDC"), QStringLiteral("tbPrint"),
                             QStringLiteral("tbExit")}});
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("ComboBox_FilterItems"));
    FillGoodsFields(m_field);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Edit_FilterContent"));
    m_text->setMinimumWidth(140);
    addPanelWidget(m_field, QStringLiteral("过滤："));
    addPanelWidget(m_text);
    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(kSearchPauseMs);
    connect(m_pause, &QTimer::timeout, this, &TFormCG103::searchGoods);
    // start() on a running timer restarts it: three keys 100 ms apart give one search 300 ms after
    // the third.
    connect(m_text, &QLineEdit::textChanged, m_pause, qOverload<>(&QTimer::start));
    // clear() sends textChanged and so starts the timer, but searchGoods stops it at once, so only
    // one search runs.
    connect(m_field, &QComboBox::currentIndexChanged, this, [this] {
        m_text->clear();
        searchGoods();
    });

    const SessionState &s = Session();
    // The field names match the columns that PriceAnalysisStatement selects: ID, RQ, CKMC, GHSMC,
    // SL, DJ, JE.
    QVector<GridColumn> lines{GridColumn::text(QStringLiteral("ID"), QStringLiteral("单据号码")).withWidth(130),
                              LineDateColumn(QStringLiteral("RQ"), QStringLiteral("单据日期")),
                              GridColumn::text(QStringLiteral("CKMC"), QStringLiteral("仓库")).withWidth(100),
                              GridColumn::text(QStringLiteral("GHSMC"), QStringLiteral("供货商")).withWidth(200),
                              GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量"), s.QtyDecimals).withWidth(80),
                              GridColumn::decimal(QStringLiteral("DJ"), QStringLiteral("单价"), s.PriceDecimals).withWidth(80),
                              GridColumn::decimal(QStringLiteral("JE"), QStringLiteral("金额"), 2).withWidth(90)};
    setGoodsList(GoodsListColumns(), lines);
    finishReport();
    // Runs after finishReport so the goods grid exists, filling the list before any text is typed.
    searchGoods();
}

TFormCG103::TFormCG103(QWidget *parent) : TFormCG103(parent, FormDM->MainConnection) {}

void TFormCG103::searchGoods()
{
    // Stops a pending timer so a direct call is not followed by a second search.
    m_pause->stop();
    readGuarded([&] { goods().loadRows(SearchGoods(db(), m_field->currentText(), m_text->text())); });
    if (goods().rowCount() > 0) goodsGrid()->setCurrentIndex(goodsGrid()->model()->index(0, 0));
}

SqlCondition TFormCG103::linesStatement(const QString &goodsCode) const
{
    return PriceAnalysisStatement(db(), goodsCode, dateFrom()->date(), dateTo()->date());
}

ListPrintSpec TFormCG103::listPrint() const
{
    const SessionState &s = Session();
    const auto text = [this](const char *field) { return currentGoods(QString::fromLatin1(field)).toString(); };
    ListPrintSpec p;
    // The title reads as the window title, a dash and the goods item's MC.
    p.title = windowTitle() + u'-' + text("MC");
    p.header = s.AttrName1 + u':' + text("SX01") + QStringLiteral("  ") + s.AttrName2 + u':' + text("SX02")
             + QStringLiteral("  货位编号:") + text("HWBH");
    p.titleAlign = 1;
    p.landscape = true;
    return p;
}
