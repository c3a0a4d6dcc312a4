// The paged list panel under the supplier and goods pickers and windows, on
// both engines: a read that fails (a new page size, a filter, another tree
// node, another page) says so and leaves the controls on the list still
// shown: page size, filter, node, the page label and the page buttons.
#include "core/codes/CodeTree.h"
#include "core/session/Rights.h"
#include "core/session/SessionState.h"
#include "core/ui/CodeTreeWidget.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/PickerLaunchers.h"
#include "masterdata/TFormChoiceGHS.h"
#include "masterdata/TFormChoiceSP.h"
#include "masterdata/TFormZL_GHS.h"
#include "masterdata/TFormZL_SP.h"
#include "support/PickerFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// Finds a descendant widget by its object name, so the names used below must match the names the
// windows give their controls.
template <class T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
// QAbstractButton::click does nothing on a disabled button, so a click here only triggers a read
// if that page button is enabled.
void click(QWidget *w, const char *name) { child<QAbstractButton>(w, name)->click(); }

// Sets the text first and then emits editingFinished directly. The panel reacts to that signal,
// not to key presses or a change of focus, and its handler reads the text already set.
void setPageSize(QWidget *w, int size)
{
    auto *edit = child<QLineEdit>(w, "Edit_PageSize");
    edit->setText(QString::number(size));
    emit edit->editingFinished();
}

// Searches only the direct children of the first top-level item. If no child has the code, the
// current item stays as it was and no read is triggered.
void selectNode(QWidget *w, const QString &code)
{
    QTreeWidgetItem *root = child<QTreeWidget>(w, "tv_lb")->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        if (TreeItemCode(root->child(i)) == code) child<QTreeWidget>(w, "tv_lb")->setCurrentItem(root->child(i));
}

// What the controls show of the list: page size, filter, tree node, page
// label and which of 首页 上页 下页 尾页 are enabled.
QStringList shownList(QWidget *w)
{
    // Builds one character per button, in the order 首页 上页 下页 尾页, with '1' for enabled. So "1100"
    // would mean 首页 and 上页 are enabled and the other two are not.
    QString buttons;
    for (const char *name : {"spFirst", "spPrior", "spNext", "spLast"})
        buttons += child<QAbstractButton>(w, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    // The order of this list matters: index 3 is the page label that the failure test checks for
    // 第2页.
    return {child<QLineEdit>(w, "Edit_PageSize")->text(), child<QLineEdit>(w, "Edit_FilterContent")->text(),
            TreeItemCode(child<QTreeWidget>(w, "tv_lb")->currentItem()), child<QLabel>(w, "lbPageTotal")->text(),
            buttons};
}

// Opens a window on the account set, runs the body on it, closes it.
using Open = std::function<void(Db &db, const std::function<void(QWidget *)> &body)>;

// The window lives on the stack with no parent, so it closes and is destroyed when the body
// returns. If it never becomes active, the test only warns and still runs the body.
template <class Window> void openWindow(Db &db, const std::function<void(QWidget *)> &body)
{
    Window w(nullptr, db);
    w.show();
    QApplication::setActiveWindow(&w);
    if (!QTest::qWaitForWindowActive(&w)) qWarning("the window did not become active");
    body(&w);
}
} // namespace

class TestPagedListPanel : public QObject {
    Q_OBJECT
private slots:
    void failedReadKeepsTheListShown_data() { AddEngineColumn(); }
    void failedReadKeepsTheListShown()
    {
        // Each case opens its window differently. The picker cases register a WhenShown callback
        // before calling the launcher, so the callback is in place when the dialog is shown. The
        // window cases build the window directly.
        KG_ENGINE(engine);
        struct Case {
            const char *window;
            const char *table; // dropped, so that every read of the list fails
            Open open;
        };
        const QList<Case> cases{
            {"supplier picker", "BM_GHS",
             [](Db &, const std::function<void(QWidget *)> &body) {
                 WhenShown<TFormChoiceGHS>([body](TFormChoiceGHS *dlg) { body(dlg); });
                 QString code, name;
                 ChoiceGHS(code, name);
             }},
            {"goods picker", "BM_SP",
             [](Db &, const std::function<void(QWidget *)> &body) {
                 WhenShown<TFormChoiceSP>([body](TFormChoiceSP *dlg) { body(dlg); });
                 QStringList list;
                 ChoiceSP(list);
             }},
            {"supplier window", "BM_GHS", openWindow<TFormZL_GHS>},
            {"goods window", "BM_SP", openWindow<TFormZL_SP>},
        };
        // Each case gets a fresh fixture, because the body drops a table that the next case needs
        // again.
        for (const Case &c : cases) {
            PickerFixture fx(engine);
            // Set inside the body and checked after open returns. This proves the dialog or window
            // really appeared and the checks ran.
            bool ran = false;
            c.open(fx.db(), [&](QWidget *w) {
                ran = true;
                // Page size 3 and then 下页 give a list on page 2, so the snapshot has a non-default
                // page size, page label and button pattern that a failed read could disturb.
                setPageSize(w, 3);
                click(w, "spNext");
                const QStringList good = shownList(w);
                QVERIFY2(good.at(3).startsWith(QStringLiteral("第2页")), c.window);
                // The table is dropped only after the good snapshot, so every read from here on
                // fails while the controls still show page 2.
                fx.db().exec(QStringLiteral("drop table %1").arg(QLatin1String(c.table)));
                auto *filter = child<QLineEdit>(w, "Edit_FilterContent");
                // Four ways to start a read: a new page size, a filter typed and confirmed with
                // Return, another tree node, and another page.
                const QList<QPair<const char *, std::function<void()>>> reads{
                    {"page size", [&] { setPageSize(w, 2); }},
                    {"filter",
                     [&] {
                         filter->setFocus();
                         QTest::keyClicks(filter, QStringLiteral("x"));
                         QTest::keyClick(filter, Qt::Key_Return);
                     }},
                    {"tree node", [&] { selectNode(w, QStringLiteral("01")); }},
                    {"page", [&] { click(w, "spFirst"); }},
                };
                for (const auto &[what, read] : reads) {
                    // Cleared before each read so that the message check sees only the message
                    // from this read.
                    fx.msgs.clear();
                    read();
                    const QString where = QStringLiteral("%1, %2").arg(QLatin1String(c.window), QLatin1String(what));
                    QVERIFY2(fx.msgs.sawText(QStringLiteral("读取失败！")), qPrintable(where));
                    // On a mismatch, prints the controls' values joined by '|' next to the window
                    // and the kind of read.
                    QVERIFY2(shownList(w) == good, qPrintable(where + QStringLiteral(": ")
                                                              + shownList(w).join(QLatin1Char('|'))));
                }
            });
            QVERIFY2(ran, c.window);
        }
    }

    // The category trees of the windows and pickers: only a category with
    // sub-categories shows the expand arrow, and opening it reads them
    // without selecting it.
    void branchesOpenWhenExpanded_data() { AddEngineColumn(); }
    void branchesOpenWhenExpanded()
    {
        KG_ENGINE(engine);
        struct Case {
            const char *window;
            const char *table;
            Open open;
        };
        const QList<Case> cases{
            {"supplier picker", "BM_GHSLB",
             [](Db &, const std::function<void(QWidget *)> &body) {
                 WhenShown<TFormChoiceGHS>([body](TFormChoiceGHS *dlg) { body(dlg); });
                 QString code, name;
                 ChoiceGHS(code, name);
             }},
            {"goods picker", "BM_SPLB",
             [](Db &, const std::function<void(QWidget *)> &body) {
                 WhenShown<TFormChoiceSP>([body](TFormChoiceSP *dlg) { body(dlg); });
                 QStringList list;
                 ChoiceSP(list);
             }},
            {"supplier window", "BM_GHSLB", openWindow<TFormZL_GHS>},
            {"goods window", "BM_SPLB", openWindow<TFormZL_SP>},
        };
        for (const Case &c : cases) {
            PickerFixture fx(engine);
            const QString table = QLatin1String(c.table);
            // A branch, and a leaf whose only sub-category is disabled: no
            // child these trees show.
            for (const char *row : {"'98','分支','*','T'", "'9801','下级','98','T'", "'99','末级','*','T'",
                                    "'9901','停用','99','F'"})
                fx.db().exec(QStringLiteral("insert into %1(BM,MC,FL,QY_FLAG) values(%2)").arg(table, QLatin1String(row)));
            bool ran = false;
            c.open(fx.db(), [&](QWidget *w) {
                ran = true;
                QTreeWidget *tree = child<QTreeWidget>(w, "tv_lb");
                QTreeWidgetItem *root = tree->topLevelItem(0);
                QTreeWidgetItem *branch = nullptr;
                int leaves = 0;
                for (int i = 0; i < root->childCount(); ++i) {
                    QTreeWidgetItem *item = root->child(i);
                    const QString code = TreeItemCode(item);
                    // Counts only enabled rows whose FL is this code. Category 99 has only the
                    // disabled 9901, so it counts 0 and is treated as a leaf, while 98 counts 1.
                    const int children = fx.count(
                        QStringLiteral("select count(*) from %1 where FL=? and QY_FLAG='T'").arg(table), {code});
                    const QString where = QStringLiteral("%1, %2").arg(QLatin1String(c.window), code);
                    // No top-level category has its sub-categories loaded before it is expanded.
                    QCOMPARE(item->childCount(), 0);
                    // The expand arrow depends only on enabled sub-categories in the table. A
                    // childless item must use DontShowIndicatorWhenChildless, not just hide the
                    // arrow some other way.
                    QVERIFY2(item->childIndicatorPolicy()
                                 == (children > 0 ? QTreeWidgetItem::ShowIndicator
                                                  : QTreeWidgetItem::DontShowIndicatorWhenChildless),
                             qPrintable(where));
                    // The first category with enabled sub-categories becomes the one expanded
                    // below.
                    if (children > 0 && !branch) branch = item;
                    if (children == 0) ++leaves;
                }
                // The rows 98 and 99 inserted above ensure that at least one branch and one leaf
                // exist on every engine.
                QVERIFY2(branch && leaves > 0, c.window);
                const int children = fx.count(
                    QStringLiteral("select count(*) from %1 where FL=? and QY_FLAG='T'").arg(table), {TreeItemCode(branch)});
                // Expanding must load exactly the enabled sub-categories and must leave the root
                // selected. If expanding also selected the branch, the list would read that
                // category.
                branch->setExpanded(true);
                QVERIFY2(branch->childCount() == children, c.window);
                QVERIFY2(tree->currentItem() == root, c.window);
            });
            QVERIFY2(ran, c.window);
        }
    }

    // 新增类别 checks the category window's menu right before it asks: a
    // user without it is told so and nothing is asked or opened.
    void addCategoryNeedsTheRight_data() { AddEngineColumn(); }
    void addCategoryNeedsTheRight()
    {
        KG_ENGINE(engine);
        struct Case {
            const char *window;
            const char *item;
            QString name;
            Open open;
        };
        const QList<Case> cases{
            {"supplier window", "ZL_GHSLB", QStringLiteral("供货商类别"), openWindow<TFormZL_GHS>},
            {"goods window", "ZL_SPLB", QStringLiteral("物品类别"), openWindow<TFormZL_SP>},
        };
        for (const Case &c : cases) {
            PickerFixture fx(engine);
            const QString item = QLatin1String(c.item);
            QStringList ran;
            // Records each menu item the window asks to run instead of opening it, so the test can
            // check whether 新增类别 went ahead.
            SetMenuItemRunner([&](const QString &menuItem) { ran << menuItem; });
            // Runs when each loop pass ends, even if a check returns early. It restores the
            // runner, the admin login and empty menu rights for the next case and for the other
            // tests.
            const auto restore = qScopeGuard([] {
                SetMenuItemRunner({});
                Session().LoginName = QStringLiteral("admin");
                Session().MenuRights.clear();
            });
            c.open(fx.db(), [&](QWidget *w) {
                QTreeWidget *tree = child<QTreeWidget>(w, "tv_lb");
                // The second top-level item is the 新增类别 entry, confirmed by its code.
                QTreeWidgetItem *addNew = tree->topLevelItem(1);
                QCOMPARE(TreeItemCode(addNew), kTreeAddNewCode);
                Session().LoginName = QStringLiteral("user1");
                // user1 gets both list windows' rights but not the category item's right, so only
                // that missing right can cause the refusal.
                Session().MenuRights = MakeRightsString({QStringLiteral("ZL_SPZL"), QStringLiteral("ZL_GHS")});
                fx.msgs.clear();
                // The click signal is emitted directly, which is the signal the window handles,
                // with no mouse event involved.
                emit tree->itemClicked(addNew, 0);
                // Exactly one box appears: the refusal. No confirmation question follows it.
                QVERIFY2(fx.msgs.count() == 1, c.window);
                QCOMPARE(fx.msgs.lastText(), QStringLiteral("对不起，您没有[") + c.name
                                                 + QStringLiteral("]操作权限！\r\r请在[系统维护->权限设置->菜单]中设置！"));
                QCOMPARE(fx.msgs.lastCaption(), QStringLiteral("提示："));
                QVERIFY2(ran.isEmpty(), c.window);

                // With the right the question comes, and Yes runs the item.
                Session().MenuRights = MakeRightsString({QStringLiteral("ZL_SPZL"), QStringLiteral("ZL_GHS"), item});
                fx.msgs.clear();
                // The recorder answers the next box with Yes, so the confirmation question passes
                // and the item runs.
                fx.msgs.answer(MB_Yes);
                emit tree->itemClicked(addNew, 0);
                QCOMPARE(fx.msgs.lastText(), QStringLiteral("您确信要新增类别吗?"));
                // The item runs once and only after the question, and it is the category item that
                // matches this window.
                QCOMPARE(ran, QStringList({item}));
            });
        }
    }
};

QTEST_MAIN(TestPagedListPanel)
#include "test_paged_list_panel.moc"
