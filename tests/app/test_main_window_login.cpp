// The main window with the real user-switch, lock-screen and options dialogs
// on the demo account set of either engine: the switch refreshes the menu
// rights and the operator panel; the lock screen obeys its right; the options
// take effect at once.
#include "app/FormMain.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "support/TestSupport.h"

#include "app/FormNavigator.h"

#include <QAction>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QPointer>
#include <QToolButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// Fills the dialog that is about to run modally and presses its button.
void answerModal(const QString &loginName, const QString &password, const QString &button, QString *seen)
{
    // The zero-delay single shot runs the lambda from inside the modal dialog's own event loop,
    // after the coming call has opened it. Called straight away, it would find no active modal
    // widget. Captures are by value because answerModal returns before the timer fires; only the
    // string behind seen must still exist then.
    QTimer::singleShot(0, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        // If no dialog is up when the timer fires, seen stays empty and the caller's QCOMPARE on
        // the class name reports it.
        if (!modal) return;
        *seen = modal->metaObject()->className();
        // The login-name box is looked up as optional, because the lock screen is answered with an
        // empty name. The password box and the named button must exist.
        if (auto *name = modal->findChild<QLineEdit *>(QStringLiteral("Edit_LoginName"))) name->setText(loginName);
        modal->findChild<QLineEdit *>(QStringLiteral("Edit_Password"))->setText(password);
        // The button's own handler ends the dialog. The callers then check that no modal widget
        // remains.
        modal->findChild<QPushButton *>(button)->click();
    });
}
} // namespace

// Each test builds its own TFormMain on the stack over a fresh account set in m_dir. init and
// cleanup bracket every test function.
class TestMainWindowLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<TempHome> m_home;
    // Reset in cleanup before m_home, so the data module and its connection go while the temporary
    // home still exists.
    std::unique_ptr<TFormDM> m_dm;
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        // The session is global. Resetting it here undoes the operator switch of an earlier test,
        // so each test starts as the administrator.
        ResetSession();
        SessionState &s = Session();
        s.SoftTitle = QStringLiteral("库管物资管理系统");
        s.SoftEdition = QStringLiteral("标准版");
        s.LoginName = QStringLiteral("admin");
        // The lock-screen test unlocks with this same password, so the two must agree.
        s.LoginPassword = QStringLiteral("917");
        s.OperatorCode = QStringLiteral("000");
        s.OperatorName = QStringLiteral("管理员");
        s.ComputerName = QStringLiteral("ws01");
    }

    void cleanup()
    {
        m_dm.reset();
        m_home.reset();
    }

    // AddEngineColumn gives the test one data row per engine, so the switch is checked on each of
    // them.
    void userSwitchThroughTheMenu_data() { AddEngineColumn(); }
    void userSwitchThroughTheMenu()
    {
        KG_ENGINE(engine);
        m_dm = std::make_unique<TFormDM>();
        OpenFreshAccountSet(m_dm->MainConnection, engine, m_dir.path(), true);
        LoadSystemSettings();
        TFormMain w;
        w.ShowNavigator();
        w.show();
        // The baseline: the administrator has LY_CKD enabled. Finding it disabled later shows that
        // the switch replaced the rights.
        QVERIFY(w.menuAction(QStringLiteral("LY_CKD"))->isEnabled());
        MsgRecorder rec;
        QString seen;
        // The answer must be armed before MenuItemClick, because that call blocks inside the
        // dialog's exec() until the button is pressed.
        answerModal(QStringLiteral("LN"), QStringLiteral("123"), QStringLiteral("BitBtn1"), &seen);
        w.MenuItemClick(QStringLiteral("XT_ReLogin"));
        QCOMPARE(seen, QStringLiteral("TFormReLogin"));
        QCOMPARE(Session().OperatorName, QStringLiteral("李娜"));
        // Status panel 1 carries the operator, so the switch must rewrite it as well as the
        // session.
        QCOMPARE(w.statusPanelText(1), QStringLiteral("操作员:李娜"));
        // Her rights now rule the menu.
        QVERIFY(w.menuAction(QStringLiteral("CG_RKD"))->isEnabled());
        QVERIFY(!w.menuAction(QStringLiteral("LY_CKD"))->isEnabled());
        // The new operator lacks the user-switch right too, so its own menu item is now off.
        QVERIFY(!w.menuAction(QStringLiteral("XT_ReLogin"))->isEnabled());
        // Without the lock-screen right the shortcut does nothing.
        seen.clear();
        w.shortcutAction(QStringLiteral("Action_LockScreen"))->trigger();
        // No modal widget and no recorded message: without the right, the shortcut neither locks
        // nor warns.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(rec.count(), 0);
    }

    // Saved options reach the caption, the attribute captions, the goods
    // term and the navigation page without a restart.
    void optionsTakeEffectWithoutRestart_data() { AddEngineColumn(); }
    void optionsTakeEffectWithoutRestart()
    {
        KG_ENGINE(engine);
        m_dm = std::make_unique<TFormDM>();
        OpenFreshAccountSet(m_dm->MainConnection, engine, m_dir.path(), true);
        LoadSystemSettings();
        TFormMain w;
        w.ShowNavigator();
        w.show();
        // A QPointer nulls itself when the old navigator is deleted, which the end of the test
        // relies on.
        QPointer<TFormNavigator> navigator = FormNavigator;
        MsgRecorder rec;
        QString seen;
        // Capturing by reference is sound here because the timer fires inside MenuItemClick, while
        // w, seen and rec still live.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) return;
            seen = QString::fromLatin1(modal->metaObject()->className());
            // selectAll followed by an input-method commit replaces the box's text by the same
            // event path as typing, unlike setText.
            auto commit = [&](const char *box, const QString &text) {
                auto *e = modal->findChild<QLineEdit *>(QString::fromLatin1(box));
                e->selectAll();
                QInputMethodEvent typed;
                typed.setCommitString(text);
                QApplication::sendEvent(e, &typed);
            };
            commit("DBEdit_DWMC", QStringLiteral("新名称有限公司"));
            commit("DBEdit_SX01", QStringLiteral("颜色"));
            modal->findChild<QComboBox *>(QStringLiteral("DBComboBox_GoodsName"))->setCurrentText(QStringLiteral("材料"));
            // Save comes before exit. The save reports "保存成功！", which rec keeps as its last text.
            modal->findChild<QToolButton *>(QStringLiteral("tbSave"))->click();
            modal->findChild<QToolButton *>(QStringLiteral("tbExit"))->click();
        });
        w.MenuItemClick(QStringLiteral("XT_Option"));
        QCOMPARE(seen, QStringLiteral("TFormZT_Option"));
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功！"));
        // QVERIFY2 prints the actual caption when the ending does not match.
        QVERIFY2(w.windowTitle().endsWith(QStringLiteral(" － 新名称有限公司专用")), qPrintable(w.windowTitle()));
        QCOMPARE(Session().UnitFullName, QStringLiteral("新名称有限公司"));
        QCOMPARE(Session().AttrName1, QStringLiteral("颜色"));
        QCOMPARE(Session().GoodsTerm, QStringLiteral("材料"));
        // The tool tip is the goods term followed by "资料", so "材料" gives "材料资料".
        QCOMPARE(w.toolAction(QStringLiteral("TB_SPZL"))->toolTip(), QStringLiteral("材料资料"));
        // Deferred deletes are flushed so a navigator removed by deleteLater is really gone. The
        // QPointer is then null, while FormNavigator points to a rebuilt window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!navigator);
        QVERIFY(FormNavigator);
    }

    // Unlike the other two tests, this one runs on SQLite only, loads no settings and shows no
    // navigator.
    void lockScreenUnlocksWithThePassword()
    {
        m_dm = std::make_unique<TFormDM>();
        OpenFreshAccountSet(m_dm->MainConnection, DbEngine::SQLite, m_dir.path(), false);
        TFormMain w;
        w.show();
        QString seen;
        // The empty name matches the optional login-name lookup in answerModal.
        answerModal(QString(), QStringLiteral("917"), QStringLiteral("btOK"), &seen);
        w.shortcutAction(QStringLiteral("Action_LockScreen"))->trigger();
        QCOMPARE(seen, QStringLiteral("TFormLockScreen"));
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestMainWindowLogin)
#include "test_main_window_login.moc"
