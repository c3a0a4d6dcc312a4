#pragma once
// The editing around a supplier grid, shared by the supplier window and the
// supplier picker: new suppliers only under a category without
// sub-categories, with the category's next code.
#include "masterdata/ListEditing.h"

class PagedListPanel;
class SupplierList;

class SupplierEditing : public ListEditing {
    Q_OBJECT
public:
    SupplierEditing(QWidget *window, SupplierList &list, PagedListPanel &panel, const NavigatorButtons &navigator);

    bool refuseNewRows() override;

private:
    int addRow() override;

    SupplierList &m_list;
    PagedListPanel &m_panel;
};
