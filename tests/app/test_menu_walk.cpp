// Every item of the main menu opened as the administrator on the demo
// account set of either engine, as the user opens it: each window must be
// there and open without a message. Modal dialogs are closed as soon as
// they run; child windows are closed after each item.
#include "app/FormMain.h"
#include "app/FormNavigator.h"
#include "app/MainMenuTable.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/files/Shell.h"
#include "core/ui/MdiChild.h"
#include "core/ui/MenuWindows.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {
// Items whose windows are still being built. Each shows the message that
// its window is not provided; every other item that shows it fails the
// test. Take an item off when its window arrives (the test says so).
const QStringList kStillMissing = {
};

// Items whose own work is a question (answered No here).
const QHash<QString, QString> kOwnQuestions = {
    {QStringLiteral("XT_UpdateSoft"), QStringLiteral("升级前必须选关闭软件。\r\r您确信要升级吗？")},
};

// Items that start another program instead of opening a window of ours.
const QStringList kOutsidePrograms = {QStringLiteral("XT_Protect")};

// True while the test closes what an item opened: a window's question
// before it closes ("数据还没有保存……") is answered Yes then and is no
// message of the opening.
bool g_closing = false;

// Records every message of the opening (answered with its default button)
// and answers Yes to the questions of the closing.
class MessageWatch {
public:
    MessageWatch()
    {
        SetMsgHook([this](const MsgRequest &m) {
            if (g_closing) return (m.buttons & MB_Yes) ? int(MB_Yes) : int(MB_OK);
            seen << m;
            return m.defaultButton ? m.defaultButton : int(MB_OK);
        });
    }
    ~MessageWatch() { SetMsgHook({}); }
    QList<MsgRequest> seen;
};

// Closes every modal dialog as soon as it runs, the lock screen included
// (done() passes by the refusals of reject() and closeEvent()).
class ModalCloser : public QObject {
public:
    ModalCloser()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                g_closing = true;
                d->done(QDialog::Rejected);
                g_closing = false;
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

void closeChildren(TFormMain &w)
{
    g_closing = true;
    for (QMdiSubWindow *sub : w.mdiArea()->subWindowList())
        if (!FormNavigator || MdiSubWindowOf(FormNavigator) != sub) sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_closing = false;
}

struct WalkResult {
    QStringList failures; // "item: message" for every message but the allowed ones
    QStringList provided; // items on kStillMissing whose window is there
    int walked = 0;
};

// Runs every item of the menu, as its click does, and closes what it opened.
WalkResult walkMenu(TFormMain &w)
{
    WalkResult r;
    ModalCloser closer;
    for (const MainMenuItem &it : MainMenuItems()) {
        const QString item = QString::fromLatin1(it.name);
        if (it.kind == MenuKind::Top || it.kind == MenuKind::Submenu || kOutsidePrograms.contains(item)) continue;
        if (!w.menuAction(item)->isEnabled()) {
            r.failures << item + QStringLiteral(": disabled for the administrator");
            continue;
        }
        MessageWatch watch;
        w.MenuItemClick(item);
        QCoreApplication::processEvents();
        ++r.walked;
        const bool missingAllowed = kStillMissing.contains(item);
        bool saidMissing = false;
        for (const MsgRequest &m : watch.seen) {
            if (missingAllowed && m.text == NotProvidedText(item)) saidMissing = true;
            else if (kOwnQuestions.value(item) == m.text) continue;
            else r.failures << item + QStringLiteral(": ") + m.text;
        }
        if (missingAllowed && !saidMissing) r.provided << item;
        if (FormMain != &w || !w.isVisible()) {
            r.failures << item + QStringLiteral(": the main window closed");
            break;
        }
        closeChildren(w);
        if (w.openChildCount() > 1) r.failures << item + QStringLiteral(": its window did not close");
    }
    return r;
}
} // namespace

class TestMenuWalk : public QObject {
    Q_OBJECT
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<TFormDM> m_dm;
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        PrepareDemoHome(m_home->path()); // the list of account sets the switch shows
        OpenConfigFiles();
        ResetSession();
        SessionState &s = Session();
        s.SoftTitle = QStringLiteral("库管物资管理系统");
        s.SoftEdition = QStringLiteral("标准版");
        s.LoginName = QStringLiteral("admin");
        s.LoginPassword = QStringLiteral("917");
        s.OperatorCode = QStringLiteral("000");
        s.OperatorName = QStringLiteral("管理员");
        s.ComputerName = QStringLiteral("ws01");
        s.CurrentZTName = QStringLiteral("演示帐套");
        s.WorkDate = QDate::currentDate();
        SetShellOpenHook([](const QString &) { return true; });
    }

    void cleanup()
    {
        SetShellOpenHook({});
        m_dm.reset();
        m_home.reset();
    }

    void everyItemOpensWithoutAMessage_data() { AddEngineColumn(); }
    void everyItemOpensWithoutAMessage()
    {
        KG_ENGINE(engine);
        m_dm = std::make_unique<TFormDM>();
        OpenFreshAccountSet(m_dm->MainConnection, engine, m_dir.path(), true);
        QVERIFY(LoadSystemSettings());
        TFormMain w;
        w.ShowNavigator();
        w.show();
        const WalkResult r = walkMenu(w);
        QVERIFY(r.walked > 60);
        QVERIFY2(r.failures.isEmpty(), qPrintable(r.failures.join(QLatin1Char('\n'))));
        QVERIFY2(r.provided.isEmpty(),
                 qPrintable(QStringLiteral("these windows are there now; take them off kStillMissing: ")
                            + r.provided.join(QLatin1Char(' '))));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The walk fails on a window that goes missing: an item off the list
    // whose window is taken away says so, and that is caught.
    void missingWindowIsCaught()
    {
        const QString item = QStringLiteral("ZL_CK");
        QVERIFY(!kStillMissing.contains(item));
        QVERIFY(HasMenuWindow(item));
        m_dm = std::make_unique<TFormDM>();
        OpenFreshAccountSet(m_dm->MainConnection, DbEngine::SQLite, m_dir.path(), true);
        LoadSystemSettings();
        TFormMain w;
        w.ShowNavigator();
        w.show();
        const MenuWindowOpener opener = FindMenuWindow(item);
        RegisterMenuWindow(item, {});
        const WalkResult r = walkMenu(w);
        RegisterMenuWindow(item, opener);
        QCOMPARE(r.failures, QStringList{QStringLiteral("ZL_CK: [仓库资料]功能尚未提供！")});
    }
};

QTEST_MAIN(TestMenuWalk)
#include "test_menu_walk.moc"
