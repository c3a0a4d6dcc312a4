#pragma once
// The supplier window (供货商资料): the supplier categories on the left with
// their command nodes, the suppliers of the selected category in a cached
// grid with filter and paging, disabled suppliers shown on request (so they
// can be enabled again), editing under the supplier rules, save, import,
// export, print, the initials rebuild and the column setup.
#include "core/ui/MdiChild.h"
#include "masterdata/SupplierList.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TFormZL_GHS;
}
class GridView;
class PagedListPanel;
class QKeyEvent;
class SupplierEditing;

class TFormZL_GHS : public QWidget, public TChildCloseQuery {
    Q_OBJECT
public:
    TFormZL_GHS(QWidget *parent, Db &db);
    explicit TFormZL_GHS(QWidget *parent = nullptr);
    ~TFormZL_GHS() override;

    SupplierList &list() { return m_list; }
    PagedListPanel &panel() { return *m_panel; }
    GridView *grid() const;

    // Walks the rows for a missing code or category, then writes; false when
    // refused or failed (after the message).
    bool save();
    bool FormCloseQuery() override;

public slots:
    // Reloads the list from the tree node, filter and page shown; false when
    // the user wanted unsaved rows kept and their save failed.
    bool ShowGhsInfo();
    void tbImportClick();
    void tbDCClick();
    void tbPrintClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void commandNode(const QString &command);
    bool handleKey(QWidget *focus, QKeyEvent *event);

    std::unique_ptr<Ui::TFormZL_GHS> ui;
    Db &m_db;
    SupplierList m_list;
    PagedListPanel *m_panel = nullptr;
    SupplierEditing *m_editing = nullptr;
};

extern TFormZL_GHS *FormZL_GHS;
