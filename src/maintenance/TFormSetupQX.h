#pragma once
// The rights editor (操作权限设置): the four rights strings of one employee
// or one right group as check boxes on four pages (菜单: the main menu as a
// tree; 单据: seven operations per document type; 仓库; 其它), an
// employee's group, the copy of a group's rights into its employees, and
// the group list (权限组). The rules and SQL live in RightsStore and
// RightsPages. Ticks live in the window until 保存; choosing another
// employee or group, or the other mode, drops them without asking. On
// closing, the logged-in user's own rights are read again and the main
// menu follows them.
//
// The employee window's rights button runs the menu item XT_QX
// (RunMenuItem), which opens this window under the user's menu right.
#include "core/db/Db.h"
#include "maintenance/RightsPages.h"
#include "maintenance/RightsStore.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TFormSetupQX;
}
class QTreeWidgetItem;
class TMyTreeView;

class TFormSetupQX : public QWidget {
    Q_OBJECT
public:
    explicit TFormSetupQX(QWidget *parent = nullptr);
    TFormSetupQX(QWidget *parent, Db &db);
    ~TFormSetupQX() override;

    RightsOwner mode() const { return m_mode; }
    // The code of the chosen employee or group, empty when none.
    QString selectedCode() const { return m_code; }
    RightsPages &pages() { return m_pages; }
    TMyTreeView *menuTree() const;
    // The strings as the check boxes stand now.
    RightsStrings shownRights() const;
    // The node of the employee or group of the code in the left tree.
    QTreeWidgetItem *ownerNode(const QString &code) const;
    // The menu tree's node of a menu item.
    QTreeWidgetItem *menuNode(const QString &item) const;

public slots:
    void RadioGroup1Click();
    void tvChange(QTreeWidgetItem *node);
    // A group chosen by the user in the drop-down (its row index).
    void DBLookupComboboxEh_QXZKeyValueChanged(int index);
    void btSelectALLClick(bool ticked);
    void tbSaveClick();
    void tbQXZClick();
    void btUpdateClick();
    void tbExitClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void GetYG();
    void GetQXZ();
    void fillOwnerTree(RightsOwner owner);
    void openGroupList();
    void ShowQX();
    void buildMenuTree();
    void showGroupOf(const QString &group);
    QString chosenGroup() const;
    void FormClose();

    std::unique_ptr<Ui::TFormSetupQX> ui;
    Db &m_db;
    RightsPages m_pages;
    RightsOwner m_mode = RightsOwner::Employee;
    QString m_code;                 // the chosen employee or group
    std::optional<StoredRights> m_read; // its row as read (or last saved)
    RightsStrings m_cached;         // the strings shown: as read, or a chosen group's
    QVector<DbRow> m_groups;        // the drop-down's groups, 未分配权限组 last
    bool m_rebuilding = false;      // the left tree is being filled: no selection
    bool m_closed = false;
};

extern TFormSetupQX *FormSetupQX;
