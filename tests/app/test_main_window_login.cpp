// The main window with the real user-switch and lock-screen dialogs on the
// demo account set of either engine: the switch refreshes the menu rights and
// the operator panel; the lock screen obeys its right.
#include "app/FormMain.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// Fills the dialog that is about to run modally and presses its button.
void answerModal(const QString &loginName, const QString &password, const QString &button, QString *seen)
{
    QTimer::singleShot(0, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) return;
        *seen = modal->metaObject()->className();
        if (auto *name = modal->findChild<QLineEdit *>(QStringLiteral("Edit_LoginName"))) name->setText(loginName);
        modal->findChild<QLineEdit *>(QStringLiteral("Edit_Password"))->setText(password);
        modal->findChild<QPushButton *>(button)->click();
    });
}
} // namespace

class TestMainWindowLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<TFormDM> m_dm;
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        ResetSession();
        SessionState &s = Session();
        s.SoftTitle = QStringLiteral("库管物资管理系统");
        s.SoftEdition = QStringLiteral("标准版");
        s.LoginName = QStringLiteral("admin");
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
        QVERIFY(w.menuAction(QStringLiteral("LY_CKD"))->isEnabled());
        MsgRecorder rec;
        QString seen;
        answerModal(QStringLiteral("LN"), QStringLiteral("123"), QStringLiteral("BitBtn1"), &seen);
        w.MenuItemClick(QStringLiteral("XT_ReLogin"));
        QCOMPARE(seen, QStringLiteral("TFormReLogin"));
        QCOMPARE(Session().OperatorName, QStringLiteral("李娜"));
        QCOMPARE(w.statusPanelText(1), QStringLiteral("操作员:李娜"));
        // Her rights now rule the menu.
        QVERIFY(w.menuAction(QStringLiteral("CG_RKD"))->isEnabled());
        QVERIFY(!w.menuAction(QStringLiteral("LY_CKD"))->isEnabled());
        QVERIFY(!w.menuAction(QStringLiteral("XT_ReLogin"))->isEnabled());
        // Without the lock-screen right the shortcut does nothing.
        seen.clear();
        w.shortcutAction(QStringLiteral("Action_LockScreen"))->trigger();
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(rec.count(), 0);
    }

    void lockScreenUnlocksWithThePassword()
    {
        m_dm = std::make_unique<TFormDM>();
        OpenFreshAccountSet(m_dm->MainConnection, DbEngine::SQLite, m_dir.path(), false);
        TFormMain w;
        w.show();
        QString seen;
        answerModal(QString(), QStringLiteral("917"), QStringLiteral("btOK"), &seen);
        w.shortcutAction(QStringLiteral("Action_LockScreen"))->trigger();
        QCOMPARE(seen, QStringLiteral("TFormLockScreen"));
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestMainWindowLogin)
#include "test_main_window_login.moc"
