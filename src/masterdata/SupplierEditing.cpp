/*
 * Ties the shared list editing to a supplier list and to the panel's selected category. Before new
 * rows are added, it asks the list whether that node accepts them, and each added row takes the
 * node's code as its category.
 */
#include "masterdata/SupplierEditing.h"

#include "core/ui/MsgBox.h"
#include "masterdata/PagedListPanel.h"
#include "masterdata/SupplierList.h"

SupplierEditing::SupplierEditing(QWidget *window, SupplierList &list, PagedListPanel &panel,
                                 const NavigatorButtons &navigator)
    : ListEditing(window, panel.grid(), navigator, list), m_list(list), m_panel(panel)
{
}

bool SupplierEditing::refuseNewRows()
{
    // At the root, the message uses the root caption; the sub-category test runs only below the
    // root.
    const bool isRoot = m_panel.nodeIsRoot();
    const QString caption = isRoot ? m_panel.rootCaption() : m_panel.nodeCaption();
    const QString refusal = SupplierList::InsertRefusal(isRoot, !isRoot && m_panel.nodeHasChildren(), caption);
    if (refusal.isEmpty()) return false;
    // A non-empty refusal is shown, and returning true stops the insert.
    MsgBox(m_window, refusal, QStringLiteral("提示："), MsgIcon::Warning);
    return true;
}

int SupplierEditing::addRow() { return m_list.addRow(m_panel.nodeCode()); }
