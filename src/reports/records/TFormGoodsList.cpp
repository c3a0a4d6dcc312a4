/*
 * Builds a read-only dialog over a GridView: the kind picks the object name, title, columns,
 * statement, stretching column and size, then the rows are read once. A failed read shows an error
 * box, and the dialog is still built. The stock list then gets an SL total in its footer before
 * the columns are synced.
 */
#include "reports/records/TFormGoodsList.h"

#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MsgBox.h"
#include "reports/records/GoodsRecords.h"

#include <QVBoxLayout>

TFormGoodsList::TFormGoodsList(QWidget *owner, Db &db, GoodsListKind kind, const QString &goodsName,
                               const QString &goodsCode)
    : QDialog(owner)
{
    const SessionState &s = Session();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_grid);
    m_table.setResultSet(false);
    SqlCondition st;
    if (kind == GoodsListKind::StockDistribution) {
        setObjectName(QStringLiteral("FormKc006"));
        setWindowTitle(s.GoodsTerm + QStringLiteral("库存分布(") + s.GoodsTerm + u':' + goodsName + u')');
        // BM stays in the model hidden, so each row keeps its warehouse code.
        m_table.setColumns({GridColumn::text(QStringLiteral("BM")).asHidden(),
                            GridColumn::text(QStringLiteral("MC"), QStringLiteral("仓库")).withWidth(200),
                            GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量"), 2).withWidth(110)});
        st = StockDistributionStatement(goodsCode);
        m_grid->setFillColumn(QStringLiteral("MC"));
        resize(360, 320);
    } else {
        setObjectName(QStringLiteral("FormCX_GHS"));
        setWindowTitle(QStringLiteral("供货商 - ") + goodsName);
        m_table.setColumns({GridColumn::text(QStringLiteral("GHSBM"), QStringLiteral("供货商编码")).withWidth(110),
                            GridColumn::text(QStringLiteral("GHSMC"), QStringLiteral("供货商名称")).withWidth(300)});
        st = GoodsSuppliersStatement(goodsCode);
        m_grid->setFillColumn(QStringLiteral("GHSMC"));
        resize(460, 320);
    }
    m_grid->setGridModel(&m_table);
    try {
        // Only DbError is caught; the dialog is still built after the message.
        m_table.loadRows(db.rows(st.sql, st.params));
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("读取数据失败！"), e.text());
    }
    // Only the stock list gets a footer, on SL, with 合 计 under MC.
    if (kind == GoodsListKind::StockDistribution) {
        m_grid->setFooter(QString(), QStringLiteral("SL"));
        m_grid->setFooterText(QStringLiteral("MC"), QStringLiteral("合 计"));
    }
    // Comes last, after columns, model and footer are all in place.
    m_grid->syncColumns();
}

// Reads through the main connection of FormDM.
TFormGoodsList::TFormGoodsList(QWidget *owner, GoodsListKind kind, const QString &goodsName, const QString &goodsCode)
    : TFormGoodsList(owner, FormDM->MainConnection, kind, goodsName, goodsCode)
{
}
