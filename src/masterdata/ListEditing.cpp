/*
 * Drives a list window's save, the question before a reload, row insert and delete and the
 * initials rebuild, leaving the rows themselves to CodeListRules. The save and the rebuild first
 * post the open cell, then test the right, then stop at the first incomplete row.
 */
#include "masterdata/ListEditing.h"

#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/ui/MsgBox.h"
#include "masterdata/CodeListRules.h"
#include "masterdata/ListNavigator.h"

ListEditing::ListEditing(QWidget *window, GridView *grid, const NavigatorButtons &navigator, CodeListRules &rules,
                         RightCheck saveRight)
    : QObject(window), m_window(window), m_grid(grid), m_rules(rules), m_saveRight(std::move(saveRight))
{
    ConnectNavigator(
        navigator, m_grid, [this] { RunGuarded(m_window, [this] { insertRow(); }); },
        [this] { RunGuarded(m_window, [this] { deleteRow(); }); });
}

bool ListEditing::denied(const QString &failure)
{
    try {
        // With no right check set nothing is denied; a check that throws counts as denied, after
        // its error is shown under the failure title.
        return m_saveRight && m_saveRight();
    } catch (const DbError &e) {
        ErrorBox(m_window, failure, e.text());
        return true;
    }
}

bool ListEditing::refuseIncompleteRow()
{
    return ShowMissingValue(m_window, m_grid, m_rules.findMissing(ShownRowOrder(m_grid, m_rules.model())));
}

bool ListEditing::save(bool silent)
{
    // The open cell's text reaches the cache, through its checks, before the rows are walked, so
    // the walk and the save see it.
    m_grid->postPendingEdit();
    if (denied(QStringLiteral("保存失败！")) || refuseIncompleteRow()) return false;
    const QString error = m_rules.save();
    if (!error.isEmpty()) {
        ErrorBox(m_window, QStringLiteral("保存失败！"), error);
        return false;
    }
    if (!silent) MsgBox(m_window, QStringLiteral("保存成功！"));
    return true;
}

bool ListEditing::saveBeforeReload()
{
    if (!HasUnsavedData(m_grid)) return true;
    // No drops the rows; Yes keeps them only when they could be saved.
    if (!AskYesNo(QStringLiteral("数据没有保存，现在保存吗？"), QStringLiteral("提示："), true)) return true;
    return save(false);
}

void ListEditing::insertRow()
{
    if (refuseNewRows()) return;
    const int row = addRow();
    // The new row's name column MC takes the cursor, so typing starts with the name.
    m_grid->setCurrentCell(row, QStringLiteral("MC"));
    m_grid->setFocus();
}

void ListEditing::deleteRow()
{
    // The current row as the model counts it; below zero when there is none, and then nothing is
    // removed.
    const int row = m_grid->currentSourceRow();
    if (row >= 0) m_rules.removeRow(row);
}

void ListEditing::rebuildInitials()
{
    m_grid->postPendingEdit();
    // The rebuild writes the whole cache like a save: the same right and the
    // same stop at an incomplete row.
    if (denied(QStringLiteral("生成简拼失败！")) || refuseIncompleteRow()) return;
    m_rules.rebuildInitials(m_grid);
}
