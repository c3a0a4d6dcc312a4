// The login dialog, the user switch and the lock screen driven headless:
// components and captions, keys, the help panel, logging in by clicking,
// the remembered logins, and a lock that only the password opens.
#include "app/FormLockScreen.h"
#include "app/FormLogin.h"
#include "app/FormReLogin.h"
#include "core/session/DataModule.h"
#include "core/session/LoginText.h"
#include "core/files/Paths.h"
#include "core/files/Shell.h"
#include "core/session/SessionState.h"
#include "core/ui/Skin.h"
#include "support/LoginFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
template <class T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c) qWarning("no %s", name);
    return c;
}

// Shows the window and waits until it is the active one, failing if it never gets there; slots
// that send keys or depend on QApplication::focusWidget() call this first so focus and key events
// reach the dialog.
void showActive(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}
} // namespace

// Each slot makes its LoginFixture and MsgRecorder before the dialog, because the dialog
// constructors already read the account sets and remembered logins and may show messages, as
// dialogShowsTheLoginsRefusals and unreadableListLeavesEmptyLists count right after construction.
class TestLoginWindows : public QObject {
    Q_OBJECT
private slots:
    void loginDialogComponents()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("一号"), DbEngine::SQLite, 0);
        fx.addAccountSet(QStringLiteral("二号"), DbEngine::SQLite, 1);
        MsgRecorder msgs;
        TFormLogin dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("库管测试[标准版] Ver15.0613"));
        const QList<QPair<const char *, QString>> labels{
            {"Label_ZT", "帐套名称(F1)："}, {"Label_LoginName", "登录名称(F2)："}, {"Label_Password", "登录密码(F3)："},
            {"Label_Help1", "初次使用：[登录名称]用[admin]，[登录密码]是[917]。"},
            {"Label_Help2", "登录名称：在软件[基础资料->员工资料]中设置。也可直接使用员工编码(或称工号)。"}};
        // Each label is found by object name and compared with its whole caption, including the
        // full-width colon.
        for (const auto &[name, text] : labels) QCOMPARE(child<QLabel>(&dlg, name)->text(), text);
        const QList<QPair<const char *, QString>> buttons{{"btLogin", "登录[&L]"}, {"btAccount", "帐套[&A]"},
                                                          {"btExit", "退出[&E]"}, {"btHelp", "帮助 >>"},
                                                          {"spClearList", "<= 清空列表"}, {"CheckBox_Password", "记住密码"}};
        // QAbstractButton covers the push buttons, the tool button spClearList and the check box,
        // so one loop checks all their captions.
        for (const auto &[name, text] : buttons) QCOMPARE(child<QAbstractButton>(&dlg, name)->text(), text);
        QVERIFY(!child<QLabel>(&dlg, "Image1")->pixmap().isNull());
        // The help panel starts hidden; helpPanel toggles it.
        QVERIFY(child<QWidget>(&dlg, "Panel_Bottom")->isHidden());
        QVERIFY(child<QLabel>(&dlg, "lbMsg")->text().isEmpty());
        auto *pw = child<QLineEdit>(&dlg, "Edit_Password");
        // The password box allows at most 12 characters and echoes them masked.
        QCOMPARE(pw->maxLength(), 12);
        QCOMPARE(pw->echoMode(), QLineEdit::Password);

        auto *zt = child<QComboBox>(&dlg, "ComboBox_ZT");
        QCOMPARE(zt->count(), 2);
        QCOMPARE(zt->currentText(), QStringLiteral("二号")); // the default one
        auto *name = child<QComboBox>(&dlg, "DBLookupComboboxEh_LoginName");
        QVERIFY(name->isEditable());
        QCOMPARE(name->maxVisibleItems(), 12);
        // An empty list offers the administrator with his password remembered.
        QCOMPARE(name->count(), 1);
        // Column 1 of the name list's model holds the display name of the row; row 0 is the
        // administrator row offered when no logins are remembered.
        QCOMPARE(name->model()->index(0, 1).data().toString(), QStringLiteral("管理员"));
        QCOMPARE(name->currentText(), QStringLiteral("admin"));
        // Name, password and the 记住密码 tick are all filled from that offered row before the dialog
        // is shown.
        QCOMPARE(pw->text(), QStringLiteral("917"));
        QVERIFY(child<QCheckBox>(&dlg, "CheckBox_Password")->isChecked());
        QCOMPARE(msgs.count(), 0);
        // The masked displayText is read only after the window is exposed; the three characters of
        // 917 give three stars.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(pw->displayText(), QStringLiteral("***"));
    }

    // The password shows as "*" also under the program's skin, which is in
    // place before the dialog is made.
    void passwordShowsStarsUnderTheSkin()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("一号"), DbEngine::SQLite, 0);
        MsgRecorder msgs;
        ApplySkin();
        {
            // The dialog lives in its own block so it is destroyed before the style sheet is
            // cleared.
            TFormLogin dlg;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QCOMPARE(child<QLineEdit>(&dlg, "Edit_Password")->displayText(), QStringLiteral("***"));
        }
        // Clearing the application style sheet keeps the skin from reaching the slots that run
        // after this one.
        qApp->setStyleSheet(QString());
    }

    // The rows added by AddEngineColumn make loginByClicking run once per row, each with the
    // engine that KG_ENGINE yields, which is passed to addAccountSet.
    void loginByClicking_data() { AddEngineColumn(); }
    void loginByClicking()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), engine);
        DefaultIni().writeString(QStringLiteral("Public"), QStringLiteral("LoginName"), QStringLiteral("zs"));
        MsgRecorder msgs;
        TFormLogin dlg;
        auto *name = child<QComboBox>(&dlg, "DBLookupComboboxEh_LoginName");
        QCOMPARE(name->currentText(), QStringLiteral("zs")); // the last login name
        showActive(dlg);
        child<QLineEdit>(&dlg, "Edit_Password")->setText(QStringLiteral("Ab12"));
        // The click alone logs in: with the password set, no message may appear and the dialog
        // must close as accepted.
        QTest::mouseClick(child<QPushButton>(&dlg, "btLogin"), Qt::LeftButton);
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
        // lbMsg reads 100% once the connection is made; choosingAnotherAccountSetDisconnects shows
        // the per-second shares before that.
        QCOMPARE(child<QLabel>(&dlg, "lbMsg")->text(), QStringLiteral("100%"));
        QCOMPARE(Session().OperatorName, QStringLiteral("张三"));
        QVERIFY(FormDM->MainConnection.isOpen());
        // After an accepted login the main connection stays open for the session while the account
        // list connection is closed by the dialog's close.
        QVERIFY(!FormDM->ZTConnection.isOpen()); // the dialog's close closes the list
    }

    void keys()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        MsgRecorder msgs;
        TFormLogin dlg;
        showActive(dlg);
        auto *zt = child<QComboBox>(&dlg, "ComboBox_ZT");
        auto *name = child<QComboBox>(&dlg, "DBLookupComboboxEh_LoginName");
        auto *pw = child<QLineEdit>(&dlg, "Edit_Password");
        // F1, F2 and F3 match the captions of the three labels and move focus to the account set,
        // the login name and the password.
        QTest::keyClick(&dlg, Qt::Key_F3);
        QCOMPARE(QApplication::focusWidget(), pw);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(QApplication::focusWidget(), zt);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        // The name box is editable, so focus may land on the box itself or on its inner line edit;
        // both are accepted.
        QVERIFY(QApplication::focusWidget() == name || QApplication::focusWidget() == name->lineEdit());
        // Enter moves on instead of logging in.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), pw);
        // Return in the password box also only moves focus, here to the 记住密码 check box; the dialog
        // must still be open with no message.
        QTest::keyClick(pw, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QCheckBox>(&dlg, "CheckBox_Password"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(msgs.count(), 0);
        // On the login button Enter logs in (admin / 917 from the offered row).
        child<QPushButton>(&dlg, "btLogin")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The offered administrator row logs in as operator code 000.
        QCOMPARE(Session().OperatorCode, QStringLiteral("000"));
    }

    void helpPanel()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        MsgRecorder msgs;
        TFormLogin dlg;
        showActive(dlg);
        auto *panel = child<QWidget>(&dlg, "Panel_Bottom");
        auto *help = child<QPushButton>(&dlg, "btHelp");
        // The height and y before the first click are kept so the second click can be checked to
        // restore both exactly.
        const int h0 = dlg.height(), y0 = dlg.y();
        // Opening the panel changes the caption to 帮助 <<, makes the dialog taller and moves it up;
        // a second click must undo all three.
        QTest::mouseClick(help, Qt::LeftButton);
        QVERIFY(panel->isVisible());
        QCOMPARE(help->text(), QStringLiteral("帮助 <<"));
        QVERIFY(dlg.height() > h0);
        QVERIFY(dlg.y() < y0);
        QTest::mouseClick(help, Qt::LeftButton);
        QVERIFY(panel->isHidden());
        QCOMPARE(help->text(), QStringLiteral("帮助 >>"));
        QCOMPARE(dlg.height(), h0);
        QCOMPARE(dlg.y(), y0);
    }

    void thirdWrongPasswordGivesUp()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        MsgRecorder msgs;
        TFormLogin dlg;
        showActive(dlg);
        auto *pw = child<QLineEdit>(&dlg, "Edit_Password");
        auto *login = child<QPushButton>(&dlg, "btLogin");
        // i counts the messages expected so far: each of the first two wrong passwords shows the
        // same message and leaves the dialog open.
        for (int i = 1; i <= 2; ++i) {
            pw->setText(QStringLiteral("bad"));
            QTest::mouseClick(login, Qt::LeftButton);
            QVERIFY(dlg.isVisible());
            QCOMPARE(msgs.count(), i);
            QCOMPARE(msgs.lastText(), QStringLiteral("[登录密码]不正确,请重新填写!"));
        }
        pw->setText(QStringLiteral("bad"));
        QTest::mouseClick(login, Qt::LeftButton);
        // The third wrong password shows no new message, so the count stays at 2; the dialog
        // closes as rejected and no login name is set.
        QCOMPARE(msgs.count(), 2);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(Session().LoginName.isEmpty());
    }

    // The refusals the login hands back are shown by the dialog: the
    // remembered logins that cannot be read, and an account set marked by
    // a later program (its message, then the updater; the dialog gives up).
    void dialogShowsTheLoginsRefusals()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        // Two refusals are set up: the account set's SoftVersion is set above the Ver15.0613 of
        // the window title, and the remembered login table GG_DL is dropped from the list
        // database.
        fx.accountSet().exec(QStringLiteral("update GG_XTBL set SoftVersion=?"), {QStringLiteral("Ver16.0101")});
        fx.listDb().exec(QStringLiteral("drop table GG_DL"));
        QStringList started;
        // The shell hook records each path it is asked to open and reports success, so the updater
        // is not really started.
        SetShellOpenHook([&](const QString &path) {
            started << path;
            return true;
        });
        MsgRecorder msgs;
        TFormLogin dlg;
        // The unreadable GG_DL already gives one warning during construction, with caption 提示：.
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.lastText().startsWith(QStringLiteral("读取登录名称列表失败！原因：")));
        QCOMPARE(msgs.lastCaption(), QStringLiteral("提示："));
        QCOMPARE(msgs.seen().last().icon, MsgIcon::Warning);
        showActive(dlg);
        child<QComboBox>(&dlg, "DBLookupComboboxEh_LoginName")->setEditText(QStringLiteral("admin"));
        child<QLineEdit>(&dlg, "Edit_Password")->setText(QStringLiteral("917"));
        QTest::mouseClick(child<QPushButton>(&dlg, "btLogin"), Qt::LeftButton);
        // The hook is removed right after the click, since its lambda refers to this slot's local
        // list.
        SetShellOpenHook({});
        QCOMPARE(msgs.count(), 2);
        QVERIFY(msgs.lastText().startsWith(QStringLiteral("当前软件版本过低！")));
        QCOMPARE(msgs.lastCaption(), QStringLiteral("升级提示"));
        // The updater that is opened is AutoUpdate.exe in the fixture's home directory, and only
        // it.
        QCOMPARE(started, QStringList{fx.home() + QStringLiteral("AutoUpdate.exe")});
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // The version refusal rejects the dialog and leaves the main connection closed.
        QVERIFY(!FormDM->MainConnection.isOpen());
    }

    void escapeAndExitCancel_data()
    {
        // how selects the way out: 0 is Esc on the focused widget, 1 the 退出 button, 2 closing the
        // window.
        QTest::addColumn<int>("how");
        QTest::newRow("Esc") << 0;
        QTest::newRow("退出") << 1;
        QTest::newRow("window close") << 2;
    }
    void escapeAndExitCancel()
    {
        QFETCH(int, how);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        MsgRecorder msgs;
        TFormLogin dlg;
        showActive(dlg);
        // Connected by a refused attempt; leaving closes the database.
        QTest::mouseClick(child<QPushButton>(&dlg, "btHelp"), Qt::LeftButton);
        child<QLineEdit>(&dlg, "Edit_Password")->setText(QStringLiteral("bad"));
        QTest::mouseClick(child<QPushButton>(&dlg, "btLogin"), Qt::LeftButton);
        // A refused password still leaves the main connection open, so each way out is seen
        // closing it.
        QVERIFY(FormDM->MainConnection.isOpen());
        if (how == 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (how == 1) QTest::mouseClick(child<QPushButton>(&dlg, "btExit"), Qt::LeftButton);
        else dlg.close();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // Whichever way is taken, the dialog is rejected and both the main and the list connection
        // end closed.
        QVERIFY(!FormDM->MainConnection.isOpen());
        QVERIFY(!FormDM->ZTConnection.isOpen());
    }

    void rememberedLoginsRefill()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        // Two logins are remembered: zs with password Ab12 and the tick set, and a second whose
        // name, login and password contain apostrophes and whose tick is off.
        RememberedLogins list(fx.listDb());
        list.remember(RememberedLogins::forLogin(QStringLiteral("0101"), QStringLiteral("张三"), QStringLiteral("zs"),
                                                 QStringLiteral("Ab12"), true));
        list.remember(RememberedLogins::forLogin(QStringLiteral("0103"), QStringLiteral("O'Neil"),
                                                 QStringLiteral("o'neil"), QStringLiteral("q'1"), false));
        MsgRecorder msgs;
        TFormLogin dlg;
        auto *name = child<QComboBox>(&dlg, "DBLookupComboboxEh_LoginName");
        auto *pw = child<QLineEdit>(&dlg, "Edit_Password");
        auto *remember = child<QCheckBox>(&dlg, "CheckBox_Password");
        // The current text is admin although no row holds it, and since no row matches it the
        // password box starts empty.
        QCOMPARE(name->count(), 2); // no offered administrator row once the list has rows
        QCOMPARE(name->currentText(), QStringLiteral("admin"));
        QVERIFY(pw->text().isEmpty());
        // Choosing zs's row fills its remembered password and ticks the box.
        name->setCurrentIndex(0);
        QCOMPARE(name->currentText(), QStringLiteral("zs"));
        QCOMPARE(pw->text(), QStringLiteral("Ab12"));
        QVERIFY(remember->isChecked());
        name->setCurrentIndex(1);
        // The second row stores a password but has no tick, so choosing it leaves the password
        // empty and the box unticked.
        QVERIFY(pw->text().isEmpty());
        QVERIFY(!remember->isChecked());
        // Typing a remembered name in any letter case chooses it too.
        name->setEditText(QStringLiteral("ZS"));
        QCOMPARE(pw->text(), QStringLiteral("Ab12"));
        QVERIFY(remember->isChecked());
        // Typing on past it to a name that is not remembered takes that
        // login's password and tick away: they belong to it alone.
        name->setEditText(QStringLiteral("ZS1"));
        QVERIFY(pw->text().isEmpty());
        QVERIFY(!remember->isChecked());
        // A password the user typed himself stays when the name changes.
        name->setEditText(QStringLiteral("zs"));
        QCOMPARE(pw->text(), QStringLiteral("Ab12"));
        pw->setText(QStringLiteral("own"));
        // After the user typed own, changing to a name that is not remembered keeps that password
        // but still clears the tick.
        name->setEditText(QStringLiteral("zs2"));
        QCOMPARE(pw->text(), QStringLiteral("own"));
        QVERIFY(!remember->isChecked());
    }

    // The login name is taken as typed, in its letter case, also when it
    // matches a remembered name in another case and Enter is pressed on it.
    void typedNameKeepsItsLetterCase()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        RememberedLogins(fx.listDb())
            .remember(RememberedLogins::forLogin(QStringLiteral("0101"), QStringLiteral("张三"), QStringLiteral("zs"),
                                                 QStringLiteral("Ab12"), true));
        MsgRecorder msgs;
        TFormLogin dlg;
        showActive(dlg);
        auto *name = child<QComboBox>(&dlg, "DBLookupComboboxEh_LoginName");
        auto *pw = child<QLineEdit>(&dlg, "Edit_Password");
        name->setFocus();
        // Selecting all the text first makes the typed Zs replace what the box held instead of
        // being added to it.
        name->lineEdit()->selectAll();
        QTest::keyClicks(name->lineEdit(), QStringLiteral("Zs"));
        QCOMPARE(name->currentText(), QStringLiteral("Zs"));
        QTest::keyClick(name->lineEdit(), Qt::Key_Return);
        QCOMPARE(name->currentText(), QStringLiteral("Zs"));
        QCOMPARE(QApplication::focusWidget(), pw);
        QCOMPARE(pw->text(), QStringLiteral("Ab12")); // the remembered login, found without letter case
        QTest::mouseClick(child<QPushButton>(&dlg, "btLogin"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Both the session and the Public/LoginName ini entry keep Zs as typed, not the remembered
        // zs.
        QCOMPARE(Session().LoginName, QStringLiteral("Zs"));
        QCOMPARE(DefaultIni().readString(QStringLiteral("Public"), QStringLiteral("LoginName")), QStringLiteral("Zs"));
        QCOMPARE(msgs.count(), 0);
    }

    // After the list is emptied no remembered password is left in the box.
    void clearListTakesTheRememberedPassword()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        MsgRecorder msgs;
        // Yes is preset, so the confirmation asked by spClearList is accepted.
        msgs.answer(MB_Yes);
        TFormLogin dlg;
        auto *pw = child<QLineEdit>(&dlg, "Edit_Password");
        auto *remember = child<QCheckBox>(&dlg, "CheckBox_Password");
        // With no logins remembered, the offered administrator row fills in 917 with the tick set.
        QCOMPARE(pw->text(), QStringLiteral("917")); // the offered administrator row
        QVERIFY(remember->isChecked());
        QTest::mouseClick(child<QToolButton>(&dlg, "spClearList"), Qt::LeftButton);
        // After clearing, the name stays admin while its password and tick are gone.
        QCOMPARE(child<QComboBox>(&dlg, "DBLookupComboboxEh_LoginName")->currentText(), QStringLiteral("admin"));
        QVERIFY(pw->text().isEmpty());
        QVERIFY(!remember->isChecked());
    }

    // A name without a remembered password starts with 记住密码 unticked.
    void rememberStartsUntickedForAnUnknownName()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        // wang is not in the remembered list, so the dialog shows the name with no password and
        // the tick off.
        DefaultIni().writeString(QStringLiteral("Public"), QStringLiteral("LoginName"), QStringLiteral("wang"));
        MsgRecorder msgs;
        TFormLogin dlg;
        QCOMPARE(child<QComboBox>(&dlg, "DBLookupComboboxEh_LoginName")->currentText(), QStringLiteral("wang"));
        QVERIFY(child<QLineEdit>(&dlg, "Edit_Password")->text().isEmpty());
        QVERIFY(!child<QCheckBox>(&dlg, "CheckBox_Password")->isChecked());
    }

    void clearList_data()
    {
        // answer is the reply MsgRecorder gives to the confirmation, either MB_Yes or MB_No.
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(MB_Yes);
        QTest::newRow("no") << int(MB_No);
    }
    void clearList()
    {
        QFETCH(int, answer);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        RememberedLogins(fx.listDb())
            .remember(RememberedLogins::forLogin(QStringLiteral("0101"), QStringLiteral("张三"), QStringLiteral("zs"),
                                                 QString(), false));
        MsgRecorder msgs;
        msgs.answer(answer);
        TFormLogin dlg;
        QTest::mouseClick(child<QToolButton>(&dlg, "spClearList"), Qt::LeftButton);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("您确信要清空[登录名称]列表吗?"));
        QCOMPARE(msgs.lastCaption(), QStringLiteral("提示："));
        // The confirmation's default button is No, so accepting it without choosing keeps the
        // list.
        QCOMPARE(msgs.seen().last().defaultButton, int(MB_No));
        // left is how many remembered rows should remain: 0 after Yes, 1 after No; the table and
        // the name box must agree on it.
        const int left = answer == MB_Yes ? 0 : 1;
        QCOMPARE(fx.listDb().scalar(QStringLiteral("select count(*) from GG_DL")).toInt(), left);
        QCOMPARE(child<QComboBox>(&dlg, "DBLookupComboboxEh_LoginName")->count(), left);
        // The current name is admin both when the list is emptied and when it is kept.
        QCOMPARE(child<QComboBox>(&dlg, "DBLookupComboboxEh_LoginName")->currentText(), QStringLiteral("admin"));
    }

    void accountButtonRereadsTheList()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("一号"), DbEngine::SQLite);
        MsgRecorder msgs;
        int opened = 0;
        // The account set manager is replaced by a lambda that counts its calls and adds a list
        // row, standing in for the user adding a set.
        TFormLogin::SetAccountSetManager([&](QWidget *owner) {
            ++opened;
            QVERIFY(owner);
            AccountSetEntry e;
            e.mc = QStringLiteral("新帐套");
            e.dbName1 = QStringLiteral("new");
            fx.addListRow(e);
        });
        TFormLogin dlg;
        auto *zt = child<QComboBox>(&dlg, "ComboBox_ZT");
        QCOMPARE(zt->count(), 1);
        // The dialog rereads the account list after the manager returns, so the box grows from 1
        // to 2 entries while 一号 stays selected.
        QTest::mouseClick(child<QPushButton>(&dlg, "btAccount"), Qt::LeftButton);
        // The manager is reset right after the click, since the lambda refers to this slot's
        // locals.
        TFormLogin::SetAccountSetManager({});
        QCOMPARE(opened, 1);
        QCOMPARE(zt->count(), 2);
        QCOMPARE(zt->currentText(), QStringLiteral("一号"));
        QCOMPARE(msgs.count(), 0);
    }

    void unreadableListLeavesEmptyLists()
    {
        // Only a temporary home and a data module are made, with no account list, so reading the
        // account configuration fails.
        TempHome home;
        TFormDM dm;
        MsgRecorder msgs;
        int opened = 0;
        TFormLogin::SetAccountSetManager([&](QWidget *) { ++opened; });
        TFormLogin dlg;
        // That failure shows one message during construction and leaves both combo boxes empty.
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.lastText().startsWith(QStringLiteral("读取帐套配置信息失败！原因：")));
        QCOMPARE(child<QComboBox>(&dlg, "ComboBox_ZT")->count(), 0);
        QCOMPARE(child<QComboBox>(&dlg, "DBLookupComboboxEh_LoginName")->count(), 0);
        // Without the login list the account and clear buttons do nothing.
        QTest::mouseClick(child<QPushButton>(&dlg, "btAccount"), Qt::LeftButton);
        QTest::mouseClick(child<QToolButton>(&dlg, "spClearList"), Qt::LeftButton);
        TFormLogin::SetAccountSetManager({});
        // Neither button reached the manager nor showed a message: the count is still the 1 from
        // construction.
        QCOMPARE(opened, 0);
        QCOMPARE(msgs.count(), 1);
        // Logging in without an account set does nothing either.
        QTest::mouseClick(child<QPushButton>(&dlg, "btLogin"), Qt::LeftButton);
        // Login with no account set shows no message and sets no login name.
        QCOMPARE(msgs.count(), 1);
        QVERIFY(Session().LoginName.isEmpty());
    }

    void choosingAnotherAccountSetDisconnects()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("一号"), DbEngine::SQLite, 1);
        AccountSetEntry missing;
        missing.mc = QStringLiteral("二号");
        // The second row names a database gone that no account set was made for.
        missing.dbName1 = QStringLiteral("gone");
        fx.addListRow(missing);
        MsgRecorder msgs;
        TFormLogin dlg;
        showActive(dlg);
        child<QLineEdit>(&dlg, "Edit_Password")->setText(QStringLiteral("bad"));
        QTest::mouseClick(child<QPushButton>(&dlg, "btLogin"), Qt::LeftButton);
        // The wrong password still leaves the controller connected, and lbMsg shows 100%.
        QVERIFY(dlg.controller().connected());
        QCOMPARE(child<QLabel>(&dlg, "lbMsg")->text(), QStringLiteral("100%"));
        // Each second of a connection shows its share of the time-out.
        dlg.Timer1Timer();
        QCOMPARE(child<QLabel>(&dlg, "lbMsg")->text(), QStringLiteral("7%")); // 1 of 15 s
        dlg.Timer1Timer();
        QCOMPARE(child<QLabel>(&dlg, "lbMsg")->text(), QStringLiteral("13%"));
        // Switching to the second set drops the connection and clears lbMsg.
        child<QComboBox>(&dlg, "ComboBox_ZT")->setCurrentIndex(1);
        QVERIFY(!dlg.controller().connected());
        QVERIFY(child<QLabel>(&dlg, "lbMsg")->text().isEmpty());
        child<QLineEdit>(&dlg, "Edit_Password")->setText(QStringLiteral("917"));
        QTest::mouseClick(child<QPushButton>(&dlg, "btLogin"), Qt::LeftButton);
        // The missing database stops the login with its own message and the dialog stays open.
        QVERIFY(msgs.lastText().startsWith(QStringLiteral("当前所选帐套配置的数据库文件[")));
        QVERIFY(dlg.isVisible());
        // That attempt is not counted as a wrong password; the count stays at the 1 from the
        // earlier bad password.
        QCOMPARE(dlg.controller().wrongPasswords(), 1);
    }

    void userSwitchDialog()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        MsgRecorder msgs;
        LoginController c;
        // The controller is driven without a dialog to log zs in first, so the switch has a
        // current user to replace.
        QVERIFY(c.openLists());
        // The arguments are the account set index, login name, password and the remember flag.
        QCOMPARE(c.login(0, QStringLiteral("zs"), QStringLiteral("Ab12"), false), LoginOutcome::Accepted);

        TFormReLogin dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("用户切换(新用户登录)"));
        QCOMPARE(child<QPushButton>(&dlg, "BitBtn1")->text(), QStringLiteral("确定[&O]"));
        QCOMPARE(child<QPushButton>(&dlg, "BitBtn2")->text(), QStringLiteral("退出[&E]"));
        showActive(dlg);
        auto *name = child<QLineEdit>(&dlg, "Edit_LoginName");
        auto *pw = child<QLineEdit>(&dlg, "Edit_Password");
        name->setText(QStringLiteral("admin"));
        pw->setText(QStringLiteral("x"));
        QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
        QVERIFY(dlg.isVisible());
        // A wrong password keeps the switch dialog open and leaves zs logged in.
        QCOMPARE(msgs.lastText(), QStringLiteral("[登录密码]不正确,请重新填写!"));
        QCOMPARE(Session().LoginName, QStringLiteral("zs"));
        pw->setText(QStringLiteral("917"));
        QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(Session().LoginName, QStringLiteral("admin"));
        // GG_LOG holds two rows after the two accepted logins and one refusal.
        QCOMPARE(FormDM->MainConnection.scalar(QStringLiteral("select count(*) from GG_LOG")).toInt(), 2);

        TFormReLogin cancel;
        showActive(cancel);
        // Leaving by 退出 rejects the dialog and keeps admin as the current user.
        QTest::mouseClick(child<QPushButton>(&cancel, "BitBtn2"), Qt::LeftButton);
        QCOMPARE(cancel.result(), int(QDialog::Rejected));
        QCOMPARE(Session().LoginName, QStringLiteral("admin"));
    }

    void lockScreen()
    {
        // The session is reset and only its password is set, so the lock screen is tested without
        // logging in.
        ResetSession();
        Session().LoginPassword = QStringLiteral("Ab12");
        MsgRecorder msgs;
        TFormLockScreen lock;
        QCOMPARE(lock.windowTitle(), QStringLiteral("屏幕锁定"));
        // Neither the close button nor the system menu is offered on the lock window.
        QVERIFY(!(lock.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(lock.windowFlags() & Qt::WindowSystemMenuHint));
        QCOMPARE(child<QLabel>(&lock, "Label_Info")->text(), QStringLiteral("请输入当前操作员的[登录密码]以解除屏幕锁定!"));
        QCOMPARE(child<QPushButton>(&lock, "btOK")->text(), QStringLiteral("确定[&O]"));
        showActive(lock);
        auto *pw = child<QLineEdit>(&lock, "Edit_Password");
        // Neither Esc nor the window's close nor a rejection opens it.
        QTest::keyClick(pw, Qt::Key_Escape);
        QVERIFY(lock.isVisible());
        // close() returns false and the window stays up; reject() is also ignored.
        QVERIFY(!lock.close());
        QVERIFY(lock.isVisible());
        lock.reject();
        QVERIFY(lock.isVisible());
        QCOMPARE(msgs.count(), 0);
        // The wrong inputs are empty, another letter case, a trailing space and the
        // administrator's 917, so only the exact current password unlocks.
        for (const QString &wrong : {QString(), QStringLiteral("ab12"), QStringLiteral("Ab12 "), QStringLiteral("917")}) {
            pw->setText(wrong);
            QTest::mouseClick(child<QPushButton>(&lock, "btOK"), Qt::LeftButton);
            QVERIFY(lock.isVisible());
            QCOMPARE(msgs.lastText(), QStringLiteral("密码错,请重新填写！"));
            QCOMPARE(msgs.lastCaption(), QStringLiteral("提示："));
            // After each wrong password the message is shown and focus goes back to the password
            // box.
            QCOMPARE(QApplication::focusWidget(), pw);
        }
        pw->setText(QStringLiteral("Ab12"));
        QTest::keyClick(pw, Qt::Key_Return); // Enter presses 确定
        QVERIFY(!lock.isVisible());
        QCOMPARE(lock.result(), int(QDialog::Accepted));
        // Four messages in all, one for each wrong try; the right password adds none.
        QCOMPARE(msgs.count(), 4);
    }
};

// QTEST_MAIN makes the QApplication the widgets need and runs each private slot, feeding rows from
// the matching _data slot; the moc include supplies the Q_OBJECT code.
QTEST_MAIN(TestLoginWindows)
#include "test_login_windows.moc"
