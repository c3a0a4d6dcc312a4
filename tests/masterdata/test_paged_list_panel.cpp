// The paged list panel under the supplier and goods pickers and windows, on
// both engines: a read that fails (a new page size, a filter, another tree
// node, another page) says so and leaves the controls on the list still
// shown: page size, filter, node, the page label and the page buttons.
#include "core/codes/CodeTree.h"
#include "core/ui/CodeTreeWidget.h"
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
template <class T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
void click(QWidget *w, const char *name) { child<QAbstractButton>(w, name)->click(); }

void setPageSize(QWidget *w, int size)
{
    auto *edit = child<QLineEdit>(w, "Edit_PageSize");
    edit->setText(QString::number(size));
    emit edit->editingFinished();
}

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
    QString buttons;
    for (const char *name : {"spFirst", "spPrior", "spNext", "spLast"})
        buttons += child<QAbstractButton>(w, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return {child<QLineEdit>(w, "Edit_PageSize")->text(), child<QLineEdit>(w, "Edit_FilterContent")->text(),
            TreeItemCode(child<QTreeWidget>(w, "tv_lb")->currentItem()), child<QLabel>(w, "lbPageTotal")->text(),
            buttons};
}

// Opens a window on the account set, runs the body on it, closes it.
using Open = std::function<void(Db &db, const std::function<void(QWidget *)> &body)>;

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
        for (const Case &c : cases) {
            PickerFixture fx(engine);
            bool ran = false;
            c.open(fx.db(), [&](QWidget *w) {
                ran = true;
                setPageSize(w, 3);
                click(w, "spNext");
                const QStringList good = shownList(w);
                QVERIFY2(good.at(3).startsWith(QStringLiteral("第2页")), c.window);
                fx.db().exec(QStringLiteral("drop table %1").arg(QLatin1String(c.table)));
                auto *filter = child<QLineEdit>(w, "Edit_FilterContent");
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
                    fx.msgs.clear();
                    read();
                    const QString where = QStringLiteral("%1, %2").arg(QLatin1String(c.window), QLatin1String(what));
                    QVERIFY2(fx.msgs.sawText(QStringLiteral("读取失败！")), qPrintable(where));
                    QVERIFY2(shownList(w) == good, qPrintable(where + QStringLiteral(": ")
                                                              + shownList(w).join(QLatin1Char('|'))));
                }
            });
            QVERIFY2(ran, c.window);
        }
    }
};

QTEST_MAIN(TestPagedListPanel)
#include "test_paged_list_panel.moc"
