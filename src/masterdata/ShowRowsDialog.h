#pragma once
// Choice of one row among the rows a typed code matched (the goods and the
// supplier choosers of ShowSP and ShowGHS): a read-only grid over the
// caller's rows whose shown columns fill the window; a double-click, Enter
// or "+" confirms, Esc cancels.
#include "core/db/Db.h"
#include "core/grid/GridModel.h"

#include <QDialog>
#include <memory>

namespace Ui {
class ShowRowsDialog;
}
class QKeyEvent;
class GridView;

class ShowRowsDialog : public QDialog {
    Q_OBJECT
public:
    ShowRowsDialog(QWidget *owner, const QString &caption, const QString &name);
    ~ShowRowsDialog() override;

    // The rows with their column descriptors; the cursor starts on current.
    void setRows(const QVector<DbRow> &rows, const QVector<GridColumn> &columns, int current = 0);
    // The row the cursor is on (an index into the rows given), -1 when none.
    int currentRow() const;
    GridView *grid() const;

    // Runs a dialog of the kind over the rows; current is the row the cursor
    // starts and ends on; true when confirmed.
    template <class Dialog>
    static bool Choose(QWidget *owner, const QVector<DbRow> &rows, const QVector<GridColumn> &columns, int &current)
    {
        Dialog form(owner);
        form.setRows(rows, columns, current);
        const bool ok = form.exec() == QDialog::Accepted;
        current = form.currentRow();
        return ok;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitColumns();
    bool handleKey(QWidget *focus, QKeyEvent *event);

    std::unique_ptr<Ui::ShowRowsDialog> ui;
    GridModel m_rows;
    QVector<int> m_shares; // each column's share of the width, 0 for hidden ones
    bool m_fitting = false;
};
