#pragma once
// The small lists about one goods item: its stock per warehouse
// (库存分布, TFormKc006, with a footer total) and the suppliers that
// delivered it (供货商, TFormCX_GHS). Each reads once when made.
#include "core/db/Db.h"
#include "core/grid/GridModel.h"

#include <QDialog>

class GridView;

enum class GoodsListKind { StockDistribution, Suppliers };

class TFormGoodsList : public QDialog {
    Q_OBJECT
public:
    TFormGoodsList(QWidget *owner, Db &db, GoodsListKind kind, const QString &goodsName, const QString &goodsCode);
    TFormGoodsList(QWidget *owner, GoodsListKind kind, const QString &goodsName, const QString &goodsCode);

    GridModel &table() { return m_table; }
    GridView *grid() const { return m_grid; }

private:
    GridModel m_table;
    GridView *m_grid = nullptr;
};
