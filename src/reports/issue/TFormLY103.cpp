/*
 * Defines the 領用流向表 window. Its goods list is loaded once from kIssueFlowGoods and filtered in
 * memory by a field box and a text box. For the current goods item it shows the issue lines that
 * IssueFlowStatement reads over the chosen dates. m_filter is loaded from the goods rows once they
 * are read. Edit1Change uses it to set a row filter on the grid's sort proxy and then selects the
 * first row shown.
 */
#include "reports/issue/TFormLY103.h"

#include "core/grid/GridSortProxy.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "reports/issue/IssueFlow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

TFormLY103 *FormLY103 = nullptr;
KG_REGISTER_MENU_CHILD(LY_LXB, TFormLY103, FormLY103)

TFormLY103::TFormLY103(QWidget *parent, Db &db) : TGoodsLinesReport(parent, db)
{
    beginReport({.formName = QStringLiteral("FormLY103"),
                 .caption = QStringLiteral("领用流向表"),
                 .goodsTerm = true,
                 .dates = ReportDates::YearStart,
                 .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbPrint"), QStringLiteral("tbDC"),
                             QStringLiteral("tbExit")}});
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("ComboBox1"));
    m_field->addItems(IssueFlowFilterFields());
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Edit1"));
    m_text->setMinimumWidth(140);
    addPanelWidget(m_field, QStringLiteral("过滤："));
    addPanelWidget(m_text);
    connect(m_text, &QLineEdit::textChanged, this, &TFormLY103::Edit1Change);
    // With text present, changing the field clears the text, and the resulting textChanged
    // refilters. With no text nothing else would signal, so Edit1Change is called directly.
    connect(m_field, &QComboBox::currentIndexChanged, this, [this] {
        if (m_text->text().isEmpty()) Edit1Change();
        else m_text->clear();
    });

    const SessionState &s = Session();
    QVector<GridColumn> lines{LineDateColumn(QStringLiteral("RQ"), QStringLiteral("单据日期")),
                              GridColumn::text(QStringLiteral("ID"), QStringLiteral("单据号码")).withWidth(130),
                              GridColumn::text(QStringLiteral("CKMC"), QStringLiteral("仓库")).withWidth(100),
                              GridColumn::text(QStringLiteral("BMMC"), QStringLiteral("领用部门")).withWidth(110),
                              GridColumn::text(QStringLiteral("JSRMC"), QStringLiteral("领用人")).withWidth(80),
                              GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量"), s.QtyDecimals).withWidth(80),
                              GridColumn::decimal(QStringLiteral("DJ"), QStringLiteral("单价"), s.PriceDecimals).withWidth(80),
                              GridColumn::decimal(QStringLiteral("JE"), QStringLiteral("金额"), 2).withWidth(90)};
    setGoodsList(GoodsListColumns(), lines);
    readGuarded([&] { goods().loadRows(db.rows(kIssueFlowGoods)); });
    // Must follow loadRows: the filter reads the rows now loaded, and its matches are indexed by
    // these rows.
    m_filter.load(goods());
    // The first goods item starts selected when the list is not empty.
    if (goods().rowCount() > 0) goodsGrid()->setCurrentIndex(goodsGrid()->model()->index(0, 0));
    finishReport();
}

TFormLY103::TFormLY103(QWidget *parent) : TFormLY103(parent, FormDM->MainConnection) {}

void TFormLY103::Edit1Change()
{
    GridSortProxy *proxy = goodsGrid()->sortProxy();
    const QString text = m_text->text();
    if (text.isEmpty()) {
        proxy->setRowFilter({});
    } else {
        // matches gives one flag per goods row, in the order the rows were loaded.
        const QVector<bool> shown = m_filter.matches(IssueFlowFilterColumns(m_field->currentText()), text);
        // The lambda keeps its own copy of the flags. A row past their end is hidden, e.g. row 5
        // when there are 5 flags.
        proxy->setRowFilter([shown](const GridModel &, int row) { return row < shown.size() && shown[row]; });
    }
    // After a filter change the selection moves to the first row left, if there is one.
    if (proxy->rowCount() > 0) goodsGrid()->setCurrentIndex(proxy->index(0, 0));
}

SqlCondition TFormLY103::linesStatement(const QString &goodsCode) const
{
    return IssueFlowStatement(db(), goodsCode, dateFrom()->date(), dateTo()->date());
}

ListPrintSpec TFormLY103::listPrint() const
{
    ListPrintSpec p;
    p.title = windowTitle();
    p.titleAlign = 1;
    p.landscape = true;
    return p;
}
