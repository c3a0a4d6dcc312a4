#pragma once
// The employee window (员工资料): the departments on the left, the
// employees of the selected department and its sub-departments in a cached
// grid with the navigator, save, export, print, the column setup and the
// way to the rights editor.
#include "core/ui/MdiChild.h"
#include "masterdata/EmployeeList.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TFormZL_YG;
}

class GridView;
class QKeyEvent;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFormZL_YG : public QWidget, public TChildCloseQuery {
    Q_OBJECT
public:
    TFormZL_YG(QWidget *parent, Db &db);
    explicit TFormZL_YG(QWidget *parent = nullptr);
    ~TFormZL_YG() override;

    EmployeeList &list() { return m_list; }
    GridView *grid() const { return m_grid; }
    QTreeWidget *tree() const { return m_tree; }

    // Walks the rows for a missing code or login name and for login names
    // that would stand for two people, then writes; false when refused or
    // failed (after the message).
    bool save();
    bool FormCloseQuery() override;

public slots:
    void insertRow();
    void deleteRow();
    void tbDCClick();
    void tbPrintClick();
    // Opens the rights editor through the main menu (its right applies).
    void tbQXClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void nodeChanged(QTreeWidgetItem *item, QTreeWidgetItem *previous);
    bool handleKey(QWidget *focus, QKeyEvent *event);

    std::unique_ptr<Ui::TFormZL_YG> ui;
    Db &m_db;
    EmployeeList m_list;
    QTreeWidget *m_tree = nullptr;
    GridView *m_grid = nullptr;
    QToolButton *m_rights = nullptr;
};

extern TFormZL_YG *FormZL_YG;
