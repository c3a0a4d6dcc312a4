// The main window under a real (offscreen) window system: the menu and its
// rights, the toolbar and shortcuts running the same handlers, the child
// windows and their tabs, the switch refusals, and the exit questions.
#include "app/FormMain.h"
#include "app/FormNavigator.h"
#include "app/MainMenuTable.h"
#include "core/session/DataModule.h"
#include "core/accountset/LocalServer.h"
#include "core/ui/MdiChild.h"
#include "core/ui/MenuWindows.h"
#include "core/files/Paths.h"
#include "core/session/SessionState.h"
#include "core/files/Shell.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMdiArea>
#include <QScopeGuard>
#include <QTabBar>
#include <QTimer>

namespace {
// A child window class per menu item, so that each has its own instance.
template <int N>
class TestChild : public QWidget {
public:
    // Object name and caption carry N, so each instantiation is told apart by name. The tab text
    // checked in singleInstancePerWindow ("窗口1") comes from this caption.
    TestChild()
    {
        setObjectName(QStringLiteral("FormTest%1").arg(N));
        setWindowTitle(QStringLiteral("窗口%1").arg(N));
    }
    // Static per instantiation: TestChild<1>::refuseClose vetoes only FormTest1's class. init
    // resets only the <1> flag, the one tests set.
    static inline bool refuseClose = false;

protected:
    // Ignoring the event vetoes both a direct close and the close the main window makes during
    // exit. lateRefusalKeepsProgramOpen relies on the second.
    void closeEvent(QCloseEvent *e) override
    {
        if (refuseClose) e->ignore();
        else e->accept();
    }
};
// A window with unsaved data: it asks before it closes, through the close
// query, and counts its questions and its closes.
class DataChild : public QWidget, public TChildCloseQuery {
public:
    DataChild()
    {
        setObjectName(QStringLiteral("FormData"));
        setWindowTitle(QStringLiteral("有数据的窗口"));
    }
    ~DataChild() override { ++destroyed; }
    // Counts before asking, so a test can tell whether the exit path and the window's own close
    // each asked. The answer comes from whatever the MsgRecorder has queued for AskYesNo.
    bool FormCloseQuery() override
    {
        ++asked;
        return AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"));
    }
    // The counters are static so they outlive the widget. destroyed, bumped in the destructor,
    // lets a test prove the widget was not deleted after a refused exit. init zeroes all three.
    static inline int asked = 0;
    static inline int closed = 0;
    static inline int destroyed = 0;
    static inline bool refuseInCloseEvent = false;

protected:
    // closed counts only accepted closes. After an exit that was turned down it must still read 0.
    void closeEvent(QCloseEvent *e) override
    {
        if (refuseInCloseEvent) {
            e->ignore();
            return;
        }
        ++closed;
        e->accept();
    }
};
// Tests expect ShowChildForm to fill this pointer on first open, and the pointer to read null
// again once the window has closed.
DataChild *FormData = nullptr;

// One global per instantiation. singleInstancePerWindow expects the same pointer back when the
// item is chosen a second time.
TestChild<1> *FormTest1 = nullptr;
TestChild<2> *FormTest2 = nullptr;
TestChild<3> *FormTest3 = nullptr;
TestChild<4> *FormTest4 = nullptr;

// Results and calls of the dialogs the tests stand in for.
QStringList dialogCalls;
int reLoginResult = QDialog::Accepted;
int changeZtResult = 0;
std::function<void()> optionAction;

void registerTestWindows()
{
    RegisterMenuWindow(QStringLiteral("CG_RKD"), [](QWidget *) { ShowChildForm(FormTest1); return 0; });
    RegisterMenuWindow(QStringLiteral("LY_CKD"), [](QWidget *) { ShowChildForm(FormTest2); return 0; });
    RegisterMenuWindow(QStringLiteral("KC_DBD"), [](QWidget *) { ShowChildForm(FormTest3); return 0; });
    RegisterMenuWindow(QStringLiteral("ZL_BM"), [](QWidget *) { ShowChildForm(FormTest4); return 0; });
    RegisterMenuWindow(QStringLiteral("KC_BSD"), [](QWidget *) { ShowChildForm(FormData); return 0; });
    // Changes operator and rights before returning. userSwitchRefreshesRights can then see whether
    // the main window rereads them after an accepted switch.
    RegisterMenuWindow(QStringLiteral("XT_ReLogin"), [](QWidget *) {
        dialogCalls << QStringLiteral("XT_ReLogin");
        Session().OperatorName = QStringLiteral("李四");
        Session().MenuRights = QStringLiteral("'LY_CKD'");
        return reLoginResult;
    });
    // accountSetSwitchResults traces two results: 2 leaves the window open with a refreshed
    // account set panel, and 1 closes the window at once. 0 is used where only the call matters.
    RegisterMenuWindow(QStringLiteral("XT_ChangeZT"), [](QWidget *) {
        dialogCalls << QStringLiteral("XT_ChangeZT");
        return changeZtResult;
    });
    RegisterMenuWindow(QStringLiteral("XT_Backup"), [](QWidget *) {
        dialogCalls << QStringLiteral("XT_Backup");
        return int(QDialog::Accepted);
    });
    RegisterMenuWindow(QStringLiteral("XT_LockScreen"), [](QWidget *) {
        dialogCalls << QStringLiteral("XT_LockScreen");
        return int(QDialog::Accepted);
    });
    // Runs optionAction while the "dialog" is open, so a test can change settings rows as if the
    // user had saved options. The main window then reacts to the Accepted result.
    RegisterMenuWindow(QStringLiteral("XT_Option"), [](QWidget *) {
        dialogCalls << QStringLiteral("XT_Option");
        if (optionAction) optionAction();
        return int(QDialog::Accepted);
    });
}

// Creates only the log and settings tables the main window reads and writes at start. Settings row
// 1 supplies the caption's unit name, the goods term and the version; the columns not inserted
// stay null.
void createCoreTables(Db &db)
{
    db.exec(QStringLiteral("create table GG_LOG (ID integer primary key, BM varchar(20), MC varchar(30), "
                           "LOGIN_TIME timestamp, CONTENT varchar(50), COMPUTER_NAME varchar(100), "
                           "COMPUTER_IP varchar(50))"));
    db.exec(QStringLiteral("create table GG_XTBL (ID integer primary key, DWMC varchar(100), DWJC varchar(50), "
                           "DZ varchar(100), DH varchar(50), ALLOW_FKC varchar(1), GOODS_NAME varchar(20), "
                           "DEFAULT_GHS varchar(20), SoftVersion varchar(20))"));
    // The four values bind in order to the four placeholders: unit name, short name, goods term,
    // version.
    db.exec(QStringLiteral("insert into GG_XTBL(ID,DWMC,DWJC,GOODS_NAME,SoftVersion) values(1,?,?,?,?)"),
            {QStringLiteral("示范单位有限公司"), QStringLiteral("示范"), QStringLiteral("物品"),
             QStringLiteral("Ver15.0613")});
}

// Ordered by the integer primary key, which SQLite fills in ascending order on insert. Entries
// therefore compare in the order they were written.
QStringList logContents(Db &db)
{
    QStringList out;
    for (const DbRow &r : db.rows(QStringLiteral("select CONTENT from GG_LOG order by ID")))
        out << r.text(QStringLiteral("CONTENT"));
    return out;
}

QMdiSubWindow *activeSub(TFormMain &w) { return w.mdiArea()->activeSubWindow(); }
// qobject_cast yields null when nothing is active or the active subwindow is not a TMdiSubWindow,
// so a null result means "no active form".
QWidget *activeForm(TFormMain &w)
{
    auto *sub = qobject_cast<TMdiSubWindow *>(activeSub(w));
    return sub ? sub->form() : nullptr;
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TempHome> m_home;
    // Rebuilt in init and dropped in cleanup, so each test gets its own data module and
    // connection.
    std::unique_ptr<TFormDM> m_dm;
    // Lives as long as the test object. Every test's database is opened inside it and removed with
    // it.
    QTemporaryDir m_dir;

    // Fills the session fields the main window reads at construction. Admin logins (matched
    // case-insensitively, per the "AdMin" row) get code "000". Rights are a comma list of
    // single-quoted item names; admin rows pass none.
    void login(const QString &name, const QString &menuRights)
    {
        SessionState &s = Session();
        s.LoginName = name;
        s.OperatorCode = IsAdminLogin(name) ? QStringLiteral("000") : QStringLiteral("0101");
        s.OperatorName = IsAdminLogin(name) ? QStringLiteral("管理员") : QStringLiteral("张三");
        s.MenuRights = menuRights;
    }

private slots:
    void initTestCase()
    {
        // The program's own windows register themselves at start.
        for (const char *item : {"XT_ReLogin", "XT_LockScreen", "Help_About", "Help_Rjyl"})
            QVERIFY2(HasMenuWindow(QString::fromLatin1(item)), item);
        registerTestWindows();
    }

    // Order matters here. The session is reset and filled before the database opens, and
    // LoadSystemSettings runs only after the tables and row exist, since it reads them. Hooks are
    // cleared so no lambda from an earlier test, capturing its locals by reference, can run.
    void init()
    {
        m_home = std::make_unique<TempHome>();
        ResetSession();
        SessionState &s = Session();
        s.SoftType = 1;
        s.SoftTitle = QStringLiteral("库管物资管理系统");
        s.SoftEdition = QStringLiteral("标准版");
        s.VendorWebHost = QStringLiteral("relay.kuguan.invalid");
        s.CurrentZTName = QStringLiteral("演示帐套");
        s.ComputerName = QStringLiteral("ws01");
        s.ComputerIP = QStringLiteral("10.0.0.8");
        m_dm = std::make_unique<TFormDM>();
        OpenFreshDb(m_dm->MainConnection, DbEngine::SQLite, m_dir.path());
        createCoreTables(m_dm->MainConnection);
        LoadSystemSettings();
        dialogCalls.clear();
        reLoginResult = QDialog::Accepted;
        changeZtResult = 0;
        optionAction = nullptr;
        TestChild<1>::refuseClose = false;
        DataChild::asked = DataChild::closed = DataChild::destroyed = 0;
        DataChild::refuseInCloseEvent = false;
        SetServerMachineHook({});
        SetShellOpenHook({});
    }

    // Hooks are cleared before the data module goes, because a hook may capture the test object or
    // locals of the finished test.
    void cleanup()
    {
        SetShellOpenHook({});
        SetServerMachineHook({});
        m_dm.reset();
        m_home.reset();
    }

    // Constructing the window alone must build the caption from session and settings row, fill
    // five status panels (panel 3 empty, panel 4 the clock), write the one entry log line, and
    // name the tab bar and other children.
    void captionStatusAndLog()
    {
        login(QStringLiteral("admin"), {});
        TFormMain w;
        QCOMPARE(w.windowTitle(), QStringLiteral("库管物资管理系统[标准版] Ver15.0613 － 示范单位有限公司专用"));
        QCOMPARE(w.statusPanelText(0), QStringLiteral("帐套名称：演示帐套"));
        QCOMPARE(w.statusPanelText(1), QStringLiteral("操作员：管理员"));
        QCOMPARE(w.statusPanelText(2), QStringLiteral("机器号：ws01"));
        QVERIFY(w.statusPanelText(3).isEmpty());
        QVERIFY(w.statusPanelText(4).startsWith(QStringLiteral("当前时间:")));
        QCOMPARE(logContents(m_dm->MainConnection), QStringList{QStringLiteral("进入系统")});
        QCOMPARE(w.toolAction(QStringLiteral("TB_SPZL"))->toolTip(), QStringLiteral("物品资料"));
        QCOMPARE(w.tabBar()->count(), 1);
        QCOMPARE(w.tabBar()->tabText(0), QStringLiteral("导航窗口"));
        QCOMPARE(w.tabBar()->objectName(), QStringLiteral("Pc"));
        QVERIFY(w.findChild<QObject *>(QStringLiteral("Timer3")));
        QVERIFY(w.findChild<QObject *>(QStringLiteral("StatusBar1")));
        QVERIFY(w.findChild<QObject *>(QStringLiteral("ToolBar2")));
    }

    // Three weekdays, with single-digit fields padded to two digits, midnight, and the last second
    // of a day. Each expected text is the prefix, date, time, then the weekday name.
    void clockText_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        QTest::newRow("sunday") << QDateTime(QDate(2026, 12, 13), QTime(8, 5, 9))
                                << QStringLiteral("当前时间:2026-12-13 08:05:09 星期日");
        QTest::newRow("monday") << QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59))
                                << QStringLiteral("当前时间:2026-12-14 23:59:59 星期一");
        QTest::newRow("saturday") << QDateTime(QDate(2026, 12, 12), QTime(0, 0, 0))
                                  << QStringLiteral("当前时间:2026-12-12 00:00:00 星期六");
    }
    void clockText()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        QCOMPARE(TFormMain::ClockText(now), text);
    }

    // Every menu table entry must exist as a QAction named after it. startsWith is used because
    // the text may carry a tab and shortcut suffix.
    void menuHasEveryItemAndShortcut()
    {
        login(QStringLiteral("admin"), {});
        TFormMain w;
        for (const MainMenuItem &it : MainMenuItems()) {
            QAction *a = w.findChild<QAction *>(QString::fromLatin1(it.name));
            QVERIFY2(a, it.name);
            QVERIFY2(a->text().startsWith(QString::fromUtf8(it.caption)), it.name);
        }
        // The five shortcuts live on separate actions from the menu items.
        const QList<QPair<QString, QString>> keys = {{QStringLiteral("Action_RKD"), QStringLiteral("Ctrl+Alt+R")},
                                                    {QStringLiteral("Action_XSD"), QStringLiteral("Ctrl+Alt+C")},
                                                    {QStringLiteral("Action_XTD"), QStringLiteral("Ctrl+Alt+T")},
                                                    {QStringLiteral("Action_DBD"), QStringLiteral("Ctrl+Alt+D")},
                                                    {QStringLiteral("Action_LockScreen"), QStringLiteral("Ctrl+Alt+L")}};
        for (const auto &k : keys)
            QCOMPARE(w.shortcutAction(k.first)->shortcut(), QKeySequence(k.second));
        // The menu shows the key but does not bind it a second time.
        QVERIFY(w.menuAction(QStringLiteral("CG_RKD"))->text().endsWith(QStringLiteral("\tCtrl+Alt+R")));
        // Qt treats two actions bound to one key in the same window as an ambiguous shortcut and
        // fires neither. So only the menu text shows the key.
        QVERIFY(w.menuAction(QStringLiteral("CG_RKD"))->shortcut().isEmpty());
    }

    // The "quotes keep tokens apart" row grants CG_RKD1 and XCG_RKD but must not enable CG_RKD: a
    // right matches only a whole quoted name. The empty row must grant nothing, not even options
    // or the system log.
    void menuRights_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        QTest::newRow("admin any case") << QStringLiteral("AdMin") << QString()
                                        << QStringList{"CG_RKD", "XT_QCJZ", "ZT_SPKC", "XT_Backup", "Help_About"}
                                        << QStringList{};
        QTest::newRow("listed items only")
            << QStringLiteral("zhang") << QStringLiteral("'CG_RKD','ZT_SPKC'")
            << QStringList{"CG_RKD", "ZT_SPKC"} << QStringList{"LY_CKD", "XT_QCJZ", "XT_Backup", "Help_About"};
        QTest::newRow("quotes keep tokens apart")
            << QStringLiteral("zhang") << QStringLiteral("'CG_RKD1','XCG_RKD'") << QStringList{}
            << QStringList{"CG_RKD"};
        QTest::newRow("empty grants nothing") << QStringLiteral("zhang") << QString() << QStringList{}
                                              << QStringList{"CG_RKD", "XT_Option", "FZ_SystemLog"};
    }
    void menuRights()
    {
        QFETCH(QString, login);
        QFETCH(QString, rights);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        this->login(login, rights);
        TFormMain w;
        for (const QString &name : enabled) QVERIFY2(w.menuAction(name)->isEnabled(), qPrintable(name));
        for (const QString &name : disabled) QVERIFY2(!w.menuAction(name)->isEnabled(), qPrintable(name));
        // Top-level menus stay enabled whatever the rights, so a user with none can still open
        // them.
        for (const char *top : {"XT", "ZL", "YW", "BB", "ZC", "FZ", "Help"})
            QVERIFY(w.menuAction(QString::fromLatin1(top))->isEnabled());
    }

    // A toolbar button is greyed as its menu item is, at login and after the
    // rights change; the calculator and the manual, which run without a
    // right, stay usable.
    void toolButtonsFollowTheirMenuItems_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        QTest::newRow("admin") << QStringLiteral("admin") << QString()
                               << QStringList{"TB_RKD", "TB_CKD", "TB_DB", "TB_KCCX", "TB_Backup", "TB_Calculate"}
                               << QStringList{};
        QTest::newRow("granted items only")
            << QStringLiteral("zhang") << QStringLiteral("'CG_RKD','KC_KCCX'")
            << QStringList{"TB_RKD", "TB_KCCX", "TB_Calculate", "TB_Help", "TB_PrinterSetup", "TB_Exit"}
            << QStringList{"TB_CKD", "TB_DB", "TB_ZC", "TB_WXD", "TB_SPZL", "TB_Backup"};
        QTest::newRow("no rights")
            << QStringLiteral("zhang") << QString() << QStringList{"TB_Calculate", "TB_Help", "TB_Exit"}
            << QStringList{"TB_RKD", "TB_CKD", "TB_DB", "TB_ZC", "TB_WXD", "TB_KCCX", "TB_SPZL", "TB_Backup"};
    }
    // Second phase: admin rows switch to LY_CKD only, the others to KC_DBD only. After
    // RefreshMenuRights the RKD button is off in both, CKD is on only after the admin row, and DB
    // only after the others. The calculator needs no right.
    void toolButtonsFollowTheirMenuItems()
    {
        QFETCH(QString, login);
        QFETCH(QString, rights);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        this->login(login, rights);
        TFormMain w;
        for (const QString &name : enabled) QVERIFY2(w.toolAction(name)->isEnabled(), qPrintable(name));
        for (const QString &name : disabled) QVERIFY2(!w.toolAction(name)->isEnabled(), qPrintable(name));
        // The rights change (a user switch, the rights editor): the buttons follow.
        const bool wasAdmin = IsAdminLogin(login);
        this->login(QStringLiteral("zhang"), wasAdmin ? QStringLiteral("'LY_CKD'") : QStringLiteral("'KC_DBD'"));
        w.RefreshMenuRights();
        QCOMPARE(w.toolAction(QStringLiteral("TB_RKD"))->isEnabled(), false);
        QCOMPARE(w.toolAction(QStringLiteral("TB_CKD"))->isEnabled(), wasAdmin);
        QCOMPARE(w.toolAction(QStringLiteral("TB_DB"))->isEnabled(), !wasAdmin);
        QVERIFY(w.toolAction(QStringLiteral("TB_Calculate"))->isEnabled());
    }

    // Menu, toolbar, shortcut and navigation link all run the one handler,
    // which refuses when the item is not granted.
    void everyRouteObeysTheRight_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("granted");
        for (const char *route : {"menu", "toolbar", "shortcut", "key", "link"}) {
            QTest::newRow(QByteArray(route).append(" granted").constData()) << QString::fromLatin1(route) << true;
            QTest::newRow(QByteArray(route).append(" refused").constData()) << QString::fromLatin1(route) << false;
        }
    }
    // The user holds CG_RKD when granted and only LY_CKD when refused. The window is shown and
    // made active because QTest::keyClick reaches a shortcut only in the active window. When
    // refused, no window opens and only the navigation tab remains.
    void everyRouteObeysTheRight()
    {
        QFETCH(QString, route);
        QFETCH(bool, granted);
        login(QStringLiteral("zhang"), granted ? QStringLiteral("'CG_RKD'") : QStringLiteral("'LY_CKD'"));
        TFormMain w;
        w.ShowNavigator();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        if (route == QLatin1String("menu")) w.MenuItemClick(QStringLiteral("CG_RKD"));
        else if (route == QLatin1String("toolbar")) w.toolAction(QStringLiteral("TB_RKD"))->trigger();
        else if (route == QLatin1String("shortcut")) w.shortcutAction(QStringLiteral("Action_RKD"))->trigger();
        else if (route == QLatin1String("key")) QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
        else FormNavigator->followLink(QUrl(QStringLiteral("ShowForm1102")));
        QCOMPARE(FormTest1 != nullptr, granted);
        QCOMPARE(w.tabBar()->count(), granted ? 2 : 1);
        if (FormTest1) FormTest1->close();
        // Closing must clear the global so the next row starts without a window.
        QVERIFY(!FormTest1);
    }

    // An item whose window is not part of the program yet says so, by every
    // route; an item the user may not use and an unknown name stay silent.
    void unregisteredItemSaysSo_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("text");
        QTest::newRow("child window") << QStringLiteral("menu:CG_JJFX") << QStringLiteral("[物品进价分析表]功能尚未提供！");
        QTest::newRow("dialog") << QStringLiteral("menu:XT_JZ") << QStringLiteral("[年终结转]功能尚未提供！");
        QTest::newRow("accelerator left out")
            << QStringLiteral("menu:CX_FindDJ") << QStringLiteral("[业务单据查找]功能尚未提供！");
        QTest::newRow("toolbar") << QStringLiteral("tool:TB_KCCX") << QStringLiteral("[物品库存明细表]功能尚未提供！");
        QTest::newRow("navigation link")
            << QStringLiteral("link:ShowForm4103") << QStringLiteral("[帐套升级]功能尚未提供！");
        QTest::newRow("printer setup")
            << QStringLiteral("tool:TB_PrinterSetup") << QStringLiteral("打印机和纸张在打印时弹出的[打印]窗口中选择。");
    }
    // The opener for the row's item is saved and replaced by an empty one, so the item counts as
    // unregistered. For the printer setup row nothing is removed; the guard just writes back the
    // opener it found.
    void unregisteredItemSaysSo()
    {
        QFETCH(QString, route);
        QFETCH(QString, text);
        login(QStringLiteral("admin"), {});
        TFormMain w;
        w.ShowNavigator();
        MsgRecorder rec;
        // Every toolbar button has its window by now: the stock list's is
        // taken away for the toolbar's row, the price analysis's for the
        // child window's, the year end's for the dialog's, the database
        // upgrade's for the link's, the document search's for the accelerator's.
        const QString taken = route == QLatin1String("tool:TB_KCCX")         ? QStringLiteral("KC_KCCX")
                              : route == QLatin1String("menu:XT_JZ")          ? QStringLiteral("XT_JZ")
                              : route == QLatin1String("link:ShowForm4103")   ? QStringLiteral("XT_UpdateDB")
                              : route == QLatin1String("menu:CX_FindDJ")      ? QStringLiteral("CX_FindDJ")
                                                                              : QStringLiteral("CG_JJFX");
        const MenuWindowOpener opener = FindMenuWindow(taken);
        if (route == QLatin1String("tool:TB_KCCX") || route == QLatin1String("menu:CG_JJFX")
            || route == QLatin1String("menu:XT_JZ") || route == QLatin1String("link:ShowForm4103")
            || route == QLatin1String("menu:CX_FindDJ"))
            RegisterMenuWindow(taken, {});
        // QCOMPARE returns from the test on failure, so a scope guard is the one place the opener
        // is sure to be restored for later tests.
        const auto restore = qScopeGuard([&] { RegisterMenuWindow(taken, opener); });
        const QString target = route.section(QLatin1Char(':'), 1);
        if (route.startsWith(QLatin1String("menu"))) w.menuAction(target)->trigger();
        else if (route.startsWith(QLatin1String("tool"))) w.toolAction(target)->trigger();
        else FormNavigator->followLink(QUrl(target));
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.lastText(), text);
        QCOMPARE(rec.lastCaption(), QStringLiteral("提示"));
        // Only the navigation window may be open: the refused item must not leave an empty child
        // behind.
        QCOMPARE(w.openChildCount(), 1); // the navigation window only
        QCOMPARE(w.tabBar()->count(), 1);
    }

    // Neither a refused item nor an unknown name may show any message or open any window. The
    // window is never shown here.
    void unknownOrRefusedItemStaysSilent()
    {
        login(QStringLiteral("zhang"), QStringLiteral("'CG_RKD'"));
        TFormMain w;
        MsgRecorder rec;
        w.MenuItemClick(QStringLiteral("KC_PDD")); // not granted
        w.MenuItemClick(QStringLiteral("NO_SUCH_ITEM"));
        QCOMPARE(rec.count(), 0);
        QCOMPARE(w.openChildCount(), 0);
    }

    // Choosing CG_RKD again must reuse FormTest1, not create a second one. That gives three tabs:
    // navigation, CG_RKD, LY_CKD. Tab 1 belongs to FormTest1, so its text is FormTest1's caption.
    void singleInstancePerWindow()
    {
        login(QStringLiteral("admin"), {});
        TFormMain w;
        w.ShowNavigator();
        w.MenuItemClick(QStringLiteral("CG_RKD"));
        TestChild<1> *first = FormTest1;
        w.MenuItemClick(QStringLiteral("LY_CKD"));
        w.MenuItemClick(QStringLiteral("CG_RKD"));
        QCOMPARE(FormTest1, first);
        QCOMPARE(w.tabBar()->count(), 3);
        QCOMPARE(w.openChildCount(), 3);
        // Bringing it up again makes its tab the active one.
        QCOMPARE(w.tabBar()->currentIndex(), FormTabIndex(first));
        QCOMPARE(activeForm(w), static_cast<QWidget *>(first));
        QCOMPARE(w.tabBar()->tabText(1), QStringLiteral("窗口1"));
    }

    // Traces which tab becomes current as windows close. Tab indices follow open order after the
    // navigation tab at 0.
    void tabsFollowWindows()
    {
        login(QStringLiteral("admin"), {});
        TFormMain w;
        w.ShowNavigator();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTabBar *pc = w.tabBar();
        w.MenuItemClick(QStringLiteral("CG_RKD"));
        w.MenuItemClick(QStringLiteral("LY_CKD"));
        w.MenuItemClick(QStringLiteral("KC_DBD"));
        QCOMPARE(pc->count(), 4);
        QCOMPARE(pc->currentIndex(), 3);
        QCOMPARE(activeForm(w), static_cast<QWidget *>(FormTest3));

        // The active window closes: its left neighbour becomes active.
        FormTest3->close();
        QVERIFY(!FormTest3);
        QCOMPARE(pc->count(), 3);
        QCOMPARE(pc->currentIndex(), 2);
        QCOMPARE(activeForm(w), static_cast<QWidget *>(FormTest2));

        // Selecting a tab brings its window up.
        pc->setCurrentIndex(1);
        QCOMPARE(activeForm(w), static_cast<QWidget *>(FormTest1));

        // A window right of the active one closes: the active one stays.
        QMdiSubWindow *sub2 = MdiSubWindowOf(FormTest2);
        sub2->close();
        QVERIFY(!FormTest2);
        QCOMPARE(pc->currentIndex(), 1);
        QCOMPARE(activeForm(w), static_cast<QWidget *>(FormTest1));

        // A window left of the active one closes: the active one stays.
        w.MenuItemClick(QStringLiteral("KC_DBD"));
        QCOMPARE(pc->currentIndex(), 2);
        // Closing the tab left of the active one moves FormTest3 from index 2 to 1 while it stays
        // the active form.
        MdiSubWindowOf(FormTest1)->close();
        QCOMPARE(pc->count(), 2);
        QCOMPARE(pc->currentIndex(), 1);
        QCOMPARE(FormOfTab(1), static_cast<QWidget *>(FormTest3));
        QCOMPARE(activeForm(w), static_cast<QWidget *>(FormTest3));

        // The last child closes: tab 0 and the navigation window come up.
        FormTest3->close();
        QCOMPARE(pc->count(), 1);
        QCOMPARE(pc->currentIndex(), 0);
        QCOMPARE(activeForm(w), static_cast<QWidget *>(FormNavigator));
        // Flushes deferred deletes so openChildCount sees only live windows, not subwindows still
        // waiting for deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.openChildCount(), 1);
    }

    // The window is never waited on. ShowNavigator after two children hides them and selects tab
    // 0. Each close must then leave tab 0 current, not index -1 and not a surviving child.
    void closingWhileNavigatorIsActive()
    {
        login(QStringLiteral("admin"), {});
        TFormMain w;
        w.show();
        w.MenuItemClick(QStringLiteral("CG_RKD"));
        w.MenuItemClick(QStringLiteral("LY_CKD"));
        // The navigation page hides the children and takes tab 0.
        w.ShowNavigator();
        QCOMPARE(w.tabBar()->currentIndex(), 0);
        QVERIFY(MdiSubWindowOf(FormTest1)->isHidden());
        // Closing children now never selects a tab below 0 nor another child.
        FormTest2->close();
        QCOMPARE(w.tabBar()->currentIndex(), 0);
        QVERIFY(MdiSubWindowOf(FormTest1)->isHidden());
        FormTest1->close();
        QCOMPARE(w.tabBar()->currentIndex(), 0);
        QCOMPARE(w.tabBar()->count(), 1);
    }

    // Both children share one caption, so a lookup by caption would find the wrong tab. The tests
    // expect tab lookups by widget.
    void tabFoundByWindowNotCaption()
    {
        login(QStringLiteral("admin"), {});
        TFormMain w;
        w.show();
        w.MenuItemClick(QStringLiteral("CG_RKD"));
        w.MenuItemClick(QStringLiteral("LY_CKD"));
        FormTest1->setWindowTitle(QStringLiteral("同名窗口"));
        FormTest2->setWindowTitle(QStringLiteral("同名窗口"));
        QCOMPARE(w.tabBar()->tabText(1), QStringLiteral("同名窗口"));
        ActivateFormTab(FormTest1);
        QCOMPARE(w.tabBar()->currentIndex(), 1);
        QCOMPARE(activeForm(w), static_cast<QWidget *>(FormTest1));
        // A window that refuses to close keeps its tab.
        TestChild<1>::refuseClose = true;
        MdiSubWindowOf(FormTest1)->close();
        QVERIFY(FormTest1);
        QCOMPARE(FormTabIndex(FormTest1), 1);
        TestChild<1>::refuseClose = false;
        MdiSubWindowOf(FormTest2)->close();
        QCOMPARE(w.tabBar()->currentIndex(), 1);
        QCOMPARE(FormTabIndex(FormTest1), 1);
    }

    // Windows placed to fill the area follow it when the main window is shown
    // or resized after they were opened.
    void childWindowsFillTheArea()
    {
        login(QStringLiteral("admin"), {});
        TFormMain w;
        w.ShowNavigator();
        w.MenuItemClick(QStringLiteral("CG_RKD"));
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect area = w.mdiArea()->viewport()->rect();
        QCOMPARE(MdiSubWindowOf(FormNavigator)->geometry(), area);
        QCOMPARE(MdiSubWindowOf(FormTest1)->geometry(), area);
        // The second comparison runs right after resizing, with no explicit wait.
        w.resize(1100, 760);
        QCOMPARE(MdiSubWindowOf(FormTest1)->geometry(), w.mdiArea()->viewport()->rect());
    }

    // Closing the navigation subwindow deletes the navigator but keeps tab 0. Tab 0 is already
    // current, so setCurrentIndex(0) would change nothing; the test clicks the tab, which must
    // build a new navigator.
    void navigatorClosedAndReopenedByTabZero()
    {
        login(QStringLiteral("admin"), {});
        TFormMain w;
        w.ShowNavigator();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        MdiSubWindowOf(FormNavigator)->close();
        QVERIFY(!FormNavigator);
        QCOMPARE(w.tabBar()->count(), 1); // the tab stays
        const QPoint tab0 = w.tabBar()->tabRect(0).center();
        QTest::mouseClick(w.tabBar(), Qt::LeftButton, {}, tab0);
        QVERIFY(FormNavigator);
        QCOMPARE(FormOfTab(0), static_cast<QWidget *>(FormNavigator));
    }

    void switchRefusedWithTwoWindows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message");
        QTest::newRow("user") << QStringLiteral("XT_ReLogin")
                              << QStringLiteral("[切换用户]前，请先关闭所有已打开的窗口!");
        QTest::newRow("account set") << QStringLiteral("XT_ChangeZT")
                                     << QStringLiteral("[切换帐套]前，请先关闭所有已打开的窗口!");
    }
    // Navigation plus one child make two windows, so the switch is refused with a warning and the
    // dialog never runs. After the child closes, the navigation page alone is allowed, and the
    // dialog runs once.
    void switchRefusedWithTwoWindows()
    {
        QFETCH(QString, item);
        QFETCH(QString, message);
        login(QStringLiteral("admin"), {});
        TFormMain w;
        w.ShowNavigator();
        w.MenuItemClick(QStringLiteral("CG_RKD"));
        MsgRecorder rec;
        w.MenuItemClick(item);
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.lastText(), message);
        QCOMPARE(rec.lastCaption(), QStringLiteral("提示"));
        QCOMPARE(rec.seen().last().icon, MsgIcon::Warning);
        QVERIFY(dialogCalls.isEmpty());
        // The navigation page alone counts as one window: allowed.
        FormTest1->close();
        rec.clear();
        changeZtResult = 0;
        w.MenuItemClick(item);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(dialogCalls, QStringList{item});
    }

    // An accepted switch must reread operator and rights: panel 1 shows the new name, CG_RKD goes
    // off and LY_CKD on. After the cancelled switch the session grants CG_RKD again, but the
    // window must not pick it up.
    void userSwitchRefreshesRights()
    {
        login(QStringLiteral("zhang"), QStringLiteral("'CG_RKD','XT_ReLogin'"));
        TFormMain w;
        w.ShowNavigator();
        w.MenuItemClick(QStringLiteral("XT_ReLogin"));
        QCOMPARE(dialogCalls, QStringList{QStringLiteral("XT_ReLogin")});
        QCOMPARE(w.statusPanelText(1), QStringLiteral("操作员:李四"));
        QVERIFY(!w.menuAction(QStringLiteral("CG_RKD"))->isEnabled());
        QVERIFY(w.menuAction(QStringLiteral("LY_CKD"))->isEnabled());
        // A cancelled switch changes nothing on the window.
        reLoginResult = QDialog::Rejected;
        Session().MenuRights = QStringLiteral("'XT_ReLogin','CG_RKD'");
        w.MenuItemClick(QStringLiteral("XT_ReLogin"));
        QVERIFY(!w.menuAction(QStringLiteral("CG_RKD"))->isEnabled());
    }

    // Each case builds its own window in a scope, so the first is destroyed before the second
    // exists. Result 2 refreshes panel 0 from the session. Result 1 hides the window with no
    // message, although admin holds the backup right, and leaves the backup item disabled.
    void accountSetSwitchResults()
    {
        login(QStringLiteral("admin"), {});
        {
            TFormMain w;
            changeZtResult = 2;
            Session().CurrentZTName = QStringLiteral("第二帐套");
            w.MenuItemClick(QStringLiteral("XT_ChangeZT"));
            QCOMPARE(w.statusPanelText(0), QStringLiteral("帐套名称：第二帐套"));
        }
        {
            // Result 1: the window closes at once, without the backup question.
            TFormMain w;
            w.show();
            MsgRecorder rec;
            changeZtResult = 1;
            w.MenuItemClick(QStringLiteral("XT_ChangeZT"));
            QVERIFY(!w.isVisible());
            QCOMPARE(rec.count(), 0);
            QVERIFY(!w.menuAction(QStringLiteral("XT_Backup"))->isEnabled());
        }
    }

    // The shortcut runs the lock dialog only while the right is held. After rights are cleared and
    // refreshed, the trigger does nothing and dialogCalls keeps one entry.
    void lockScreenShortcut()
    {
        login(QStringLiteral("zhang"), QStringLiteral("'XT_LockScreen'"));
        TFormMain w;
        w.shortcutAction(QStringLiteral("Action_LockScreen"))->trigger();
        QCOMPARE(dialogCalls, QStringList{QStringLiteral("XT_LockScreen")});
        Session().MenuRights.clear();
        w.RefreshMenuRights();
        w.shortcutAction(QStringLiteral("Action_LockScreen"))->trigger();
        QCOMPARE(dialogCalls.size(), 1);
    }

    // A new unit name must refresh the caption but keep the same navigator. A new goods term must
    // replace the navigator and update Session().GoodsTerm. The QPointer turns null once the old
    // navigator's deferred deletion has been flushed.
    void optionsReloadNavigatorOnlyOnNewGoodsTerm()
    {
        login(QStringLiteral("admin"), {});
        TFormMain w;
        w.ShowNavigator();
        QPointer<TFormNavigator> before = FormNavigator;
        optionAction = [this] {
            m_dm->MainConnection.exec(QStringLiteral("update GG_XTBL set DWMC=?"), {QStringLiteral("新单位")});
        };
        w.MenuItemClick(QStringLiteral("XT_Option"));
        QCOMPARE(w.windowTitle(), QStringLiteral("库管物资管理系统[标准版] Ver15.0613 － 新单位专用"));
        QVERIFY(before);
        QCOMPARE(FormNavigator, before.data());
        optionAction = [this] {
            m_dm->MainConnection.exec(QStringLiteral("update GG_XTBL set GOODS_NAME=?"), {QStringLiteral("物料")});
        };
        w.MenuItemClick(QStringLiteral("XT_Option"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!before);
        QVERIFY(FormNavigator);
        QCOMPARE(Session().GoodsTerm, QStringLiteral("物料"));
    }

    // dbType 0 or 1 and serverHere (fed through the hook) choose the question. answer 0 queues
    // nothing, and an empty question means none is expected. Traced: with the backup right and
    // dbType 0, or with the server on this machine, the backup question defaults to No, Yes backs
    // up and Cancel stays open. With the server elsewhere a plain confirmation defaults to Yes and
    // No stays open. Without the right nothing is asked.
    void exitQuestions_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("dbType");
        QTest::addColumn<bool>("serverHere");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("backedUp");
        const QString backup = QStringLiteral("退出时备份数据吗(是-备份；否-不备份；取消-不退出)?");
        const QString confirm = QStringLiteral("您确认要退出系统吗?");
        const QString withBackup = QStringLiteral("'XT_Backup'");
        QTest::newRow("no backup right") << QString() << 0 << true << 0 << QString() << 0 << true << false;
        QTest::newRow("sqlite yes") << withBackup << 0 << true << int(MB_Yes) << backup << int(MB_No) << true << true;
        QTest::newRow("sqlite no") << withBackup << 0 << true << int(MB_No) << backup << int(MB_No) << true << false;
        QTest::newRow("sqlite cancel") << withBackup << 0 << true << int(MB_Cancel) << backup << int(MB_No) << false
                                       << false;
        QTest::newRow("server here") << withBackup << 1 << true << int(MB_No) << backup << int(MB_No) << true << false;
        QTest::newRow("server elsewhere yes")
            << withBackup << 1 << false << int(MB_Yes) << confirm << int(MB_Yes) << true << false;
        QTest::newRow("server elsewhere no")
            << withBackup << 1 << false << int(MB_No) << confirm << int(MB_Yes) << false << false;
    }
    // A completed exit must close the connection and delete the navigator. A refused one keeps the
    // connection open and writes no exit line, so the log holds only the entry.
    void exitQuestions()
    {
        QFETCH(QString, rights);
        QFETCH(int, dbType);
        QFETCH(bool, serverHere);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(int, defaultButton);
        QFETCH(bool, closes);
        QFETCH(bool, backedUp);
        login(QStringLiteral("zhang"), rights);
        Session().DBType = dbType;
        SetServerMachineHook([serverHere] { return serverHere; });
        TFormMain w;
        w.ShowNavigator();
        w.show();
        MsgRecorder rec;
        if (answer) rec.answer(answer);
        w.close();
        if (question.isEmpty()) {
            QCOMPARE(rec.count(), 0);
        } else {
            QCOMPARE(rec.count(), 1);
            QCOMPARE(rec.lastText(), question);
            QCOMPARE(rec.lastCaption(), QStringLiteral("提示"));
            QCOMPARE(rec.seen().last().icon, MsgIcon::Question);
            QCOMPARE(rec.seen().last().defaultButton, defaultButton);
        }
        QCOMPARE(!w.isVisible(), closes);
        QCOMPARE(dialogCalls.contains(QStringLiteral("XT_Backup")), backedUp);
        if (closes) {
            QVERIFY(!m_dm->MainConnection.isOpen());
            QVERIFY(!FormNavigator);
        } else {
            QVERIFY(m_dm->MainConnection.isOpen());
            QCOMPARE(logContents(m_dm->MainConnection), QStringList{QStringLiteral("进入系统")});
        }
    }

    // The hook captures locals by reference and runs during exit, after the database should be
    // closed. It records the path and whether the connection was closed, and returns true as a
    // successful start.
    void exitWritesLogThenClosesDatabase()
    {
        login(QStringLiteral("zhang"), {});
        // The path is saved first because the connection is closed by the time the log is read.
        const QString dbPath = m_dm->MainConnection.handle().databaseName();
        TFormMain w;
        w.show();
        // Watch the log at the moment the database is closed: read it in the
        // updater start, which comes after closing.
        bool dbClosedWhenUpdaterStarts = false;
        QString started;
        SetShellOpenHook([&](const QString &path) {
            started = path;
            dbClosedWhenUpdaterStarts = !m_dm->MainConnection.isOpen();
            return true;
        });
        // Rights change after construction, so RefreshMenuRights must run before the item is
        // enabled.
        Session().MenuRights = QStringLiteral("'XT_UpdateSoft'");
        w.RefreshMenuRights();
        MsgRecorder rec;
        rec.answer(MB_Yes);
        w.MenuItemClick(QStringLiteral("XT_UpdateSoft"));
        QCOMPARE(rec.seen().first().text, QStringLiteral("升级前必须选关闭软件。\r\r您确信要升级吗？"));
        QCOMPARE(rec.seen().first().defaultButton, int(MB_No));
        QVERIFY(!w.isVisible());
        QVERIFY(w.updateConfirmed());
        QCOMPARE(started, ProgramDir() + QStringLiteral("AutoUpdate.exe"));
        QVERIFY(dbClosedWhenUpdaterStarts);
        // The log got the exit before the database closed.
        m_dm->MainConnection.openSqlite(dbPath);
        // Reopening the file shows the exit line was written before closing: entry line, then the
        // background exit line.
        QCOMPARE(logContents(m_dm->MainConnection),
                 (QStringList{QStringLiteral("进入系统"), QStringLiteral("退出系统(后台)")}));
    }

    // Minimising a child hides its form; that is no closing: the window, its
    // tab and its unsaved data stay, and the tab brings it back.
    void minimisedChildStaysOpen()
    {
        login(QStringLiteral("admin"), {});
        TFormMain w;
        w.ShowNavigator();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTabBar *pc = w.tabBar();
        w.MenuItemClick(QStringLiteral("CG_RKD"));
        QMdiSubWindow *sub = MdiSubWindowOf(FormTest1);
        QVERIFY(sub);
        sub->showMinimized();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(FormTest1);
        QCOMPARE(MdiSubWindowOf(FormTest1), sub);
        QCOMPARE(pc->count(), 2);
        QCOMPARE(w.openChildCount(), 2);

        pc->setCurrentIndex(0);
        pc->setCurrentIndex(1);
        QVERIFY(!sub->isMinimized());
        QVERIFY(FormTest1->isVisible());
        QCOMPARE(activeForm(w), static_cast<QWidget *>(FormTest1));
        FormTest1->close();
        QVERIFY(!FormTest1);
        QCOMPARE(pc->count(), 1);
    }

    // The windows are asked before the exit question and none is closed
    // before every answer is in: a No anywhere leaves every window, its tab
    // and its data as they were; once agreed, no window asks twice.
    void exitAsksWindowsBeforeClosingAny_data()
    {
        QTest::addColumn<int>("dataAnswer");
        QTest::addColumn<int>("exitAnswer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("window says no") << int(MB_No) << 0 << false;
        QTest::newRow("exit cancelled") << int(MB_Yes) << int(MB_Cancel) << false;
        QTest::newRow("exit agreed") << int(MB_Yes) << int(MB_No) << true;
    }
    // zhang holds the backup right and dbType is 0, so the exit question is the backup one.
    // Answers are queued in the order the questions must come: the data window first, then exit.
    // QPointers detect whether either subwindow was deleted.
    void exitAsksWindowsBeforeClosingAny()
    {
        QFETCH(int, dataAnswer);
        QFETCH(int, exitAnswer);
        QFETCH(bool, closes);
        login(QStringLiteral("zhang"), QStringLiteral("'XT_Backup','CG_RKD','KC_BSD'"));
        Session().DBType = 0;
        TFormMain w;
        w.ShowNavigator();
        w.show();
        w.MenuItemClick(QStringLiteral("CG_RKD"));
        w.MenuItemClick(QStringLiteral("KC_BSD"));
        QVERIFY(FormTest1 && FormData);
        QPointer<QMdiSubWindow> sub1 = MdiSubWindowOf(FormTest1), subData = MdiSubWindowOf(FormData);
        const int activeTab = w.tabBar()->currentIndex();
        MsgRecorder rec;
        rec.answer(dataAnswer);
        if (exitAnswer) rec.answer(exitAnswer);
        w.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QStringList questions;
        for (const MsgRequest &m : rec.seen()) questions << m.text;
        QStringList expected{QStringLiteral("数据还没有保存，您确信要退出吗？")};
        if (exitAnswer) expected << QStringLiteral("退出时备份数据吗(是-备份；否-不备份；取消-不退出)?");
        QCOMPARE(questions, expected);
        // The window asked during exit must not be asked again when it is then actually closed.
        QCOMPARE(DataChild::asked, 1); // agreed once: closing asks no second time
        QCOMPARE(!w.isVisible(), closes);
        if (closes) {
            QCOMPARE(DataChild::closed, 1);
            QVERIFY(!FormTest1 && !FormData);
            QVERIFY(!m_dm->MainConnection.isOpen());
            return;
        }
        // Nothing closed, nothing hidden, the same tab active.
        QCOMPARE(DataChild::closed, 0);
        QCOMPARE(DataChild::destroyed, 0);
        QVERIFY(FormTest1 && FormData && sub1 && subData);
        QVERIFY(FormTest1->isVisible() && FormData->isVisible());
        QCOMPARE(w.tabBar()->count(), 3);
        QCOMPARE(w.tabBar()->currentIndex(), activeTab);
        QVERIFY(FormNavigator);
        QVERIFY(m_dm->MainConnection.isOpen());
        // The window's own close still asks.
        rec.answer(MB_Yes);
        FormData->close();
        QCOMPARE(DataChild::asked, 2);
        QVERIFY(!FormData);
    }

    // The data window's No ends the exit before the exit question, so only one message is seen.
    // The second attempt queues two answers, one for the window and one for the exit question, and
    // the program closes.
    void childRefusalKeepsProgramOpen()
    {
        login(QStringLiteral("admin"), {});
        TFormMain w;
        w.ShowNavigator();
        w.show();
        w.MenuItemClick(QStringLiteral("KC_BSD"));
        MsgRecorder rec;
        rec.answer(MB_No);
        w.close();
        QVERIFY(w.isVisible());
        QCOMPARE(rec.count(), 1); // no exit question before every child agreed
        QVERIFY(FormData);
        rec.answer(MB_Yes);
        rec.answer(MB_No);
        w.close();
        QVERIFY(!w.isVisible());
        QVERIFY(!FormData);
    }

    // A window that refuses only in its own closeEvent, after the exit
    // question, still keeps the program open: nothing it holds is lost.
    void lateRefusalKeepsProgramOpen()
    {
        login(QStringLiteral("admin"), {});
        TFormMain w;
        w.ShowNavigator();
        w.show();
        w.MenuItemClick(QStringLiteral("CG_RKD"));
        w.MenuItemClick(QStringLiteral("KC_BSD"));
        TestChild<1>::refuseClose = true;
        MsgRecorder rec;
        rec.answer(MB_Yes);
        rec.answer(MB_No);
        w.close();
        QVERIFY(w.isVisible());
        QVERIFY(FormTest1);
        QVERIFY(m_dm->MainConnection.isOpen());
        TestChild<1>::refuseClose = false;
        rec.answer(MB_Yes);
        rec.answer(MB_No);
        w.close();
        QVERIFY(!w.isVisible());
        QVERIFY(!FormTest1 && !FormData);
    }

    // zhang has no rights, yet the manual and the calculator must start. The hook returns false
    // like a missing file, and no message may follow. The calculator beside the program is tried
    // first; the desktop one is added only when DesktopCalculator returns a path.
    void shellStartsOfHelpAndCalculator()
    {
        login(QStringLiteral("zhang"), {}); // these run without a right
        TFormMain w;
        QStringList started;
        SetShellOpenHook([&](const QString &path) {
            started << path;
            return false; // missing file: nothing is reported
        });
        MsgRecorder rec;
        w.MenuItemClick(QStringLiteral("Help_Help"));
        w.toolAction(QStringLiteral("TB_Calculate"))->trigger();
        // Without a calculator beside the program the desktop's own is tried.
        QStringList expected{ProgramDir() + QStringLiteral("库管物资管理系统操作手册-标准版.doc"),
                             ProgramDir() + QStringLiteral("Calc.exe")};
        if (!DesktopCalculator().isEmpty()) expected << DesktopCalculator();
        QCOMPARE(started, expected);
        QCOMPARE(rec.count(), 0);
    }
};

// QTEST_MAIN supplies main() and, with widgets linked, a QApplication, so real windows can be
// built for every slot.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
