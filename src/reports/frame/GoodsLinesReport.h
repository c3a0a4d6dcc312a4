#pragma once
// The document lines of one goods item on the report base: a goods list on
// the left (DBGridEh1, "双击查询"), the lines of the goods item chosen there
// on the right (DBGridEh2). A run (汇总 or a double click on the list)
// reads the lines of the list's current goods item; moving in the list
// does not run again. How the list is filled and which lines are read is
// the window's.
#include "reports/frame/ReportWindow.h"

class TGoodsLinesReport : public TReportWindow {
    Q_OBJECT
public:
    GridView *goodsGrid() const { return m_goodsGrid; }
    GridModel &goods() { return m_goods; }
    // The code of the list's current goods item; empty for an empty list.
    QString currentGoodsCode() const;
    // The list's current goods row, empty for an empty list.
    QVariant currentGoods(const QString &field) const;

protected:
    TGoodsLinesReport(QWidget *parent, Db &db);
    // After beginReport and the filter controls: the goods list with its
    // columns, then the lines' columns.
    void setGoodsList(const QVector<GridColumn> &goodsColumns, const QVector<GridColumn> &lineColumns);
    // The lines of a goods item.
    virtual SqlCondition linesStatement(const QString &goodsCode) const = 0;

    std::optional<QVector<StreamJob>> prepareRun() override;
    bool hasResult() const override { return m_ran; }
    QString goodsCodeField() const override { return QString(); }

private:
    GridModel m_goods;
    GridView *m_goodsGrid = nullptr;
    bool m_ran = false;
};

// The goods columns of the list: BM, MC with the goods term, SX01 to SX03
// with the attribute captions, JLDW, HWBH; hidden, the other searched
// columns (TM, JP, SX04).
QVector<GridColumn> GoodsListColumns();
// A document date shown as "yyyy/MM/dd".
GridColumn LineDateColumn(const QString &field, const QString &title);
