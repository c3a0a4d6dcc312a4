#pragma once
// Choice of one supplier among the rows a typed code matched: a read-only
// grid over the caller's rows whose columns fill the window.
#include "core/db/Db.h"
#include "core/grid/GridModel.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormShowGHS;
}
class QKeyEvent;
class GridView;

class TFormShowGHS : public QDialog {
    Q_OBJECT
public:
    explicit TFormShowGHS(QWidget *owner = nullptr);
    ~TFormShowGHS() override;

    // The rows with their column descriptors; the cursor starts on current.
    void setRows(const QVector<DbRow> &rows, const QVector<GridColumn> &columns, int current = 0);
    // The row the cursor is on (an index into the rows given), -1 when none.
    int currentRow() const;
    GridView *grid() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitColumns();
    bool handleKey(QWidget *focus, QKeyEvent *event);

    std::unique_ptr<Ui::TFormShowGHS> ui;
    GridModel m_rows;
    QVector<int> m_shares; // each column's share of the width, 0 for hidden ones
    bool m_fitting = false;
};
