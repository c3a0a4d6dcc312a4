#pragma once
// The rules of the column-setup dialog: the operator's layout rows of one
// grid, seeded from the grid when none are stored, saved in one
// transaction, and applied to the open grid when the dialog closes.
#include "core/db/Db.h"
#include "core/grid/GridModel.h"

#include <functional>

class GridView;
class QWidget;

class ColumnLayoutSetup {
public:
    // Asks whether the right is denied (showing why when a window is given).
    using RightCheck = std::function<bool(QWidget *window, const QString &code)>;

    ColumnLayoutSetup(Db &db, GridView *grid, const QString &gridKey, const QString &operatorCode);

    // Reads the stored rows, or seeds them from the grid.
    void open();
    GridModel &rows() { return m_rows; }
    int frozenCount() const { return m_frozen; }
    void setFrozenCount(int count) { m_frozen = count; }
    void setRightCheck(RightCheck check) { m_rightDenied = std::move(check); }

    // 保存 and 清空: the first of them checks the right SetupBL.
    bool save(QWidget *window);
    bool clear(QWidget *window);
    // Closing, first step: titles and frozen columns; false keeps the dialog
    // open after warning that too few columns are shown.
    bool closeQuery(QWidget *window);
    // Closing, second step: widths and visibility, for a user with the right.
    void close();

private:
    bool rightPassed(QWidget *window);
    int visibleRows() const;
    int gridColumnOf(int row) const;

    Db &m_db;
    GridView *m_grid;
    QString m_key, m_operator;
    GridModel m_rows;
    int m_frozen = 0;
    bool m_frozenStored = false;
    bool m_passed = false;
    RightCheck m_rightDenied;
};
