#pragma once
// The editing around the grid of an editable master-data list, shared by the
// goods and supplier windows and their pickers: new rows under the rule of
// the list and deletions from the record navigator (DBNavigator1), the save
// with its walk over the rows, the question about unsaved rows before a
// reload and the initials rebuild. It works on the window's grid DBGridEh1.
#include "masterdata/ListNavigator.h"

#include <QObject>
#include <functional>

class CodeListRules;
class GridView;
class QWidget;

class ListEditing : public QObject {
    Q_OBJECT
public:
    // A right tested before any write (the goods picker's SPTZ): true when
    // denied.
    using RightCheck = std::function<bool()>;

    GridView *grid() const { return m_grid; }

    // 保存: posts the open cell, walks the rows, writes them; silent leaves
    // out "保存成功！". False when nothing was saved.
    bool save(bool silent = false);
    // Before a reload: unsaved rows ask "数据没有保存，现在保存吗？" (Yes is the
    // default); Yes saves. False when the save failed (the reload must not
    // drop the rows).
    bool saveBeforeReload();
    // A new row where the list allows one, with the cursor on its name.
    void insertRow();
    void deleteRow();
    void rebuildInitials();
    // Says why no row may be added under the selected node; true when none
    // may.
    virtual bool refuseNewRows() = 0;

protected:
    // The navigator's buttons act on the grid's rows.
    ListEditing(QWidget *window, GridView *grid, const NavigatorButtons &navigator, CodeListRules &rules,
                RightCheck saveRight = {});

    // Appends the list's new row under the selected node; returns it.
    virtual int addRow() = 0;
    // Shows the first row lacking a required value and says so; true when
    // it did.
    virtual bool refuseIncompleteRow();

    QWidget *m_window;
    GridView *m_grid;

private:
    // The right, tested before a write; a failed test is shown after failure.
    bool denied(const QString &failure);

    CodeListRules &m_rules;
    RightCheck m_saveRight;
};
