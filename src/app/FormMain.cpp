/*
 * The main window builds its menu bar, shortcut actions, toolbar, tab bar and status bar from the
 * tables MainMenuItems, MainShortcutActions and MainToolButtons, and routes every menu action,
 * button, shortcut and navigation code through MenuItemClick. MenuItemClick looks the item up,
 * checks a guarded item's menu action is enabled, then opens the item's registered window via
 * FindMenuWindow or hands it to runCommand. The global FormMain and the menu-item runner are set
 * in the constructor and cleared in the destructor. m_closing, set once closing starts, makes the
 * tab and MDI activation handlers ignore signals while windows are torn down. Closing runs through
 * closeEvent, which asks the children and the user before FormClose stops the clock, closes the
 * children and closes the database.
 */
#include "app/FormMain.h"

#include "app/FormNavigator.h"
#include "app/MainMenuTable.h"
#include "core/session/DataModule.h"
#include "core/accountset/LocalServer.h"
#include "core/ui/MdiChild.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/files/Paths.h"
#include "core/ui/MenuRights.h"
#include "core/ui/SoftwareTooOld.h"
#include "core/session/SessionState.h"
#include "core/files/Shell.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

// Set by the constructor; the destructor clears it only while it still points at that window.
TFormMain *FormMain = nullptr;

namespace {
// Linear search by name over the menu table; returns a pointer into the table, the first match for
// a repeated name, and nullptr for an unknown name.
const MainMenuItem *findItem(const QString &name)
{
    for (const MainMenuItem &it : MainMenuItems())
        if (name == QLatin1String(it.name)) return &it;
    return nullptr;
}

// The table captions and hints are UTF-8 byte strings; this turns them into QString.
QString u(const char *s) { return QString::fromUtf8(s); }
} // namespace

QString ApplicationTitle()
{
    const SessionState &s = Session();
    // A title "A" with edition "B" gives "A[B]".
    return s.SoftTitle + '[' + s.SoftEdition + ']';
}


TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    // The runner lets code outside this window run a menu item by name, through the same rights
    // check as a click.
    FormMain = this;
    SetMenuItemRunner([this](const QString &item) { MenuItemClick(item); });

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_panelTop = new QWidget(central);
    m_panelTop->setObjectName(QStringLiteral("PanelTop"));
    auto *top = new QVBoxLayout(m_panelTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    m_toolBar1 = new QToolBar(m_panelTop);
    m_toolBar1->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar2 = new QToolBar(m_panelTop);
    m_toolBar2->setObjectName(QStringLiteral("ToolBar2"));
    m_pc = new QTabBar(m_panelTop);
    m_pc->setObjectName(QStringLiteral("Pc"));
    top->addWidget(m_toolBar1);
    top->addWidget(m_toolBar2);
    top->addWidget(m_pc);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(m_panelTop);
    // Stretch 1 gives the MDI area all the height left below the top panel.
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);

    // buildMenu must run before buildToolBar, because each button mirrors the enabled state of its
    // menu action, which it finds in m_items.
    buildMenu();
    buildToolBar();
    buildTabBar();
    buildStatusBar();
    SetMainWindowParts(this, m_mdi, m_pc);
    // The filter on the MDI area records its viewport size in the session on each resize (see
    // eventFilter).
    m_mdi->installEventFilter(this);

    // Keeps the tab bar on the tab of the activated child. The blocker stops PcChange from running
    // and restoring that same form a second time.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        if (!sub || MdiTabsBusy() || m_closing) return;
        auto *t = qobject_cast<TMdiSubWindow *>(sub);
        if (!t) return;
        const int index = FormTabIndex(t->form());
        if (index >= 0 && index != m_pc->currentIndex()) {
            const QSignalBlocker block(m_pc);
            m_pc->setCurrentIndex(index);
        }
    });

    // Refreshes the clock panel once a second; the direct call fills it at once instead of after
    // the first second.
    m_timer3 = new QTimer(this);
    m_timer3->setObjectName(QStringLiteral("Timer3"));
    m_timer3->setInterval(1000);
    connect(m_timer3, &QTimer::timeout, this, &TFormMain::Timer3Timer);
    m_timer3->start();
    Timer3Timer();

    // Rights are applied only now, after every menu action and toolbar button exists.
    ShowLoginInfo();
    RefreshMenuRights();
    ShowGoodsTerm();
}

void TFormMain::ShowGoodsTerm()
{
    // Only when the goods-window button exists; a goods term "X" gives the hint "X资料".
    if (QAction *a = m_toolActions.value(QStringLiteral("TB_SPZL")))
        a->setToolTip(Session().GoodsTerm + QStringLiteral("资料"));
}

TFormMain::~TFormMain()
{
    // Marks closing first so that activation and tab signals raised while children are destroyed
    // are ignored.
    m_closing = true;
    if (FormMain == this) {
        FormMain = nullptr;
        SetMenuItemRunner({});
    }
}

void TFormMain::buildMenu()
{
    // The menu bar sits inside ToolBar1; with the native menu bar turned off it stays drawn in the
    // window on every platform.
    auto *bar = new QMenuBar(m_toolBar1);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    bar->setNativeMenuBar(false);
    m_toolBar1->addWidget(bar);
    // Maps each menu row's name to its QMenu so later rows can attach to their parent; it relies
    // on every parent being listed before its children, because menus.value gives nullptr
    // otherwise.
    QHash<QString, QMenu *> menus;
    for (const MainMenuItem &it : MainMenuItems()) {
        const QString name = QString::fromLatin1(it.name);
        const QString caption = u(it.caption);
        QAction *action = nullptr;
        if (it.kind == MenuKind::Top || it.kind == MenuKind::Submenu) {
            QMenu *menu = it.kind == MenuKind::Top ? bar->addMenu(caption)
                                                   : menus.value(QString::fromLatin1(it.parent))->addMenu(caption);
            menu->setObjectName(name + QStringLiteral("_Menu"));
            menus.insert(name, menu);
            action = menu->menuAction();
        } else {
            QString text = caption;
            // The shortcut is shown in the menu; the key itself belongs to
            // the shortcut actions below, so that it is never ambiguous.
            if (*it.shortcut) text += '\t' + QString::fromLatin1(it.shortcut);
            action = menus.value(QString::fromLatin1(it.parent))->addAction(text);
            connect(action, &QAction::triggered, this, [this, name] { MenuItemClick(name); });
        }
        action->setObjectName(name);
        // Every row is kept, menus included; MenuItemClick and the toolbar read enabled states
        // from here.
        m_items.insert(name, action);
    }
    // Each shortcut action belongs to the window with WindowShortcut context, so its key works
    // whichever child has focus, and it runs its menu item through MenuItemClick and thus through
    // its right.
    for (const ShortcutActionItem &sa : MainShortcutActions()) {
        auto *action = new QAction(this);
        const QString name = QString::fromLatin1(sa.name);
        const QString item = QString::fromLatin1(sa.menuItem);
        action->setObjectName(name);
        action->setShortcut(QKeySequence(QString::fromLatin1(sa.shortcut)));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, item] { MenuItemClick(item); });
        addAction(action);
        m_shortcutActions.insert(name, action);
    }
}

void TFormMain::buildToolBar()
{
    m_toolBar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolButtonItem &tb : MainToolButtons()) {
        const QString name = QString::fromLatin1(tb.name);
        const QString item = QString::fromLatin1(tb.menuItem);
        QAction *action = m_toolBar2->addAction(u(tb.hint));
        action->setObjectName(name);
        action->setToolTip(u(tb.hint));
        // TB_Exit goes through close() and so through the whole closeEvent path; a button whose
        // item name is empty is connected to nothing.
        if (name == QLatin1String("TB_Exit")) connect(action, &QAction::triggered, this, &QWidget::close);
        else if (name == QLatin1String("TB_PrinterSetup"))
            // Every print asks for its printer and paper in the print dialog;
            // the button says where, instead of doing nothing.
            connect(action, &QAction::triggered, this, [this] {
                MsgBox(this, QStringLiteral("打印机和纸张在打印时弹出的[打印]窗口中选择。"), QStringLiteral("提示"),
                       MsgIcon::Information, MB_OK);
            });
        else if (!item.isEmpty())
            connect(action, &QAction::triggered, this, [this, item] { MenuItemClick(item); });
        // A button whose item is guarded by its right is greyed whenever
        // the menu item is (rights, a refused account set), so it never
        // offers what the menu withholds; the calculator and the manual run
        // without a right and stay.
        const MainMenuItem *entry = findItem(item);
        // The enabledChanged connection keeps the button in step later: when XT_Backup's action is
        // disabled, its button greys as well.
        if (QAction *menuItem = m_items.value(item); menuItem && entry && entry->testsRight) {
            action->setEnabled(menuItem->isEnabled());
            connect(menuItem, &QAction::enabledChanged, action, &QAction::setEnabled);
        }
        m_toolActions.insert(name, action);
    }
}

void TFormMain::buildTabBar()
{
    // Tab 0 is the fixed navigation tab; it has no form until ShowNavigator opens one.
    m_pc->setDocumentMode(true);
    m_pc->setDrawBase(false);
    m_pc->setExpanding(false);
    m_pc->addTab(QStringLiteral("导航窗口"));
    SetFormOfTab(0, nullptr);
    connect(m_pc, &QTabBar::currentChanged, this, &TFormMain::PcChange);
    // The filter catches left-button releases on the tab bar for PcMouseUp.
    m_pc->installEventFilter(this);
}

void TFormMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Panels 0 to 3 get minimum widths; panel 4, the clock, has none and takes stretch 1, so it
    // fills the rest of the bar.
    const int widths[5] = {220, 160, 200, 60, 0};
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (widths[i]) m_panels[i]->setMinimumWidth(widths[i]);
        bar->addWidget(m_panels[i], i == 4 ? 1 : 0);
    }
}

QString TFormMain::statusPanelText(int panel) const
{
    // A panel outside 0 to 4 gives an empty string.
    return panel >= 0 && panel < 5 ? m_panels[panel]->text() : QString();
}

QString TFormMain::ClockText(const QDateTime &now)
{
    // Qt's dayOfWeek gives 1 for Monday through 7 for Sunday; modulo 7 turns Sunday into 0, so
    // Sunday picks 日 and Monday picks 一.
    static const QString days = QStringLiteral("日一二三四五六");
    return QStringLiteral("当前时间:") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" 星期")
        + days.at(now.date().dayOfWeek() % 7);
}

void TFormMain::Timer3Timer() { m_panels[4]->setText(ClockText(QDateTime::currentDateTime())); }

void TFormMain::FormCaption()
{
    // The title, a space, the version mark, a separator, the organisation's full name and a fixed
    // suffix.
    setWindowTitle(ApplicationTitle() + ' ' + QString::fromLatin1(kSoftVersion) + QStringLiteral(" － ")
                   + Session().UnitFullName + QStringLiteral("专用"));
}

void TFormMain::ShowLoginInfo()
{
    const SessionState &s = Session();
    FormCaption();
    m_panels[0]->setText(QStringLiteral("帐套名称：") + s.CurrentZTName);
    m_panels[1]->setText(QStringLiteral("操作员：") + s.OperatorName);
    m_panels[2]->setText(QStringLiteral("机器号：") + s.ComputerName);
    // Every call logs an entry, so the constructor and each account-set change or restore log it
    // again.
    WriteLog(QStringLiteral("进入系统"));
}

void TFormMain::RefreshMenuRights()
{
    // Every item below a top-level menu, submenus included, follows its own
    // right; the top-level menus themselves are never disabled.
    for (const MainMenuItem &it : MainMenuItems())
        if (it.kind == MenuKind::Top) ApplyMenuRights(m_items.value(QString::fromLatin1(it.name)), Session().MenuRights);
}

int TFormMain::openChildCount() const
{
    // Sub windows that are not TMdiSubWindow always count; a TMdiSubWindow counts unless it
    // reports it is closed, so hidden children count too.
    int n = 0;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        auto *t = qobject_cast<TMdiSubWindow *>(sub);
        if (!t || !t->isClosed()) ++n;
    }
    return n;
}

void TFormMain::ShowNavigator()
{
    // Closing the navigator's sub window runs its callback, which clears the global; a navigator
    // outside the MDI area is deleted directly. The pointer is cleared in both cases.
    if (FormNavigator) {
        if (QMdiSubWindow *sub = MdiSubWindowOf(FormNavigator)) sub->close();
        else delete FormNavigator;
        FormNavigator = nullptr;
    }
    // Every child is hidden so only the new navigator shows; the blocker keeps PcChange from
    // restoring a form while tab 0 is selected.
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) sub->hide();
    {
        const QSignalBlocker block(m_pc);
        m_pc->setCurrentIndex(0);
    }
    auto *nav = new TFormNavigator();
    FormNavigator = nav;
    connect(nav, &TFormNavigator::showFormRequested, this, &TFormMain::WindowCodeClick);
    // The callback clears the global whenever the sub window goes, so a stale pointer never
    // outlives it.
    auto *sub = new TMdiSubWindow(nav, [] { FormNavigator = nullptr; });
    sub->setOwnsTab(false);
    sub->setMovable(false);
    // Title bar, system menu and close button only, with no minimise or maximise buttons.
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                        | Qt::WindowCloseButtonHint);
    m_mdi->addSubWindow(sub);
    PlaceForm(nav, QStringLiteral("F"), QStringLiteral("H"));
    SetFormOfTab(0, nav);
    sub->show();
    m_mdi->setActiveSubWindow(sub);
}

void TFormMain::PcChange(int index)
{
    if (MdiTabsBusy() || m_closing) return;
    // A tab with no form, such as tab 0 after the navigator closed, restores nothing.
    if (QWidget *form = FormOfTab(index)) RestoreMdiForm(form);
}

void TFormMain::PcMouseUp()
{
    // Clicking tab 0 while it is already current raises no currentChanged, so the release is what
    // reopens a closed navigator.
    if (m_pc->currentIndex() == 0 && !FormNavigator) ShowNavigator();
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pc && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) PcMouseUp();
    } else if (watched == m_mdi && event->type() == QEvent::Resize) {
        // Records the viewport size, the main window size and the top panel height in the session;
        // the event is still passed on.
        SessionState &s = Session();
        s.MdiWidth = m_mdi->viewport()->width();
        s.MdiHeight = m_mdi->viewport()->height();
        s.MainClientWidth = width();
        s.MainClientHeight = height();
        s.TopPanelHeight = m_panelTop->height();
    }
    return QMainWindow::eventFilter(watched, event);
}

int TFormMain::openWindow(const QString &item)
{
    const MenuWindowOpener opener = FindMenuWindow(item);
    if (!opener) return -1;
    return opener(this);
}

bool TFormMain::refuseSwitch(const QString &message) const
{
    // The navigation window counts as one child.
    if (openChildCount() < 2) return false;
    MsgBox(const_cast<TFormMain *>(this), message, QStringLiteral("提示"), MsgIcon::Warning, MB_OK);
    return true;
}

void TFormMain::WindowCodeClick(int code)
{
    // Unlisted codes map to an empty name and are ignored.
    const QString item = MenuItemOfWindowCode(code);
    if (!item.isEmpty()) MenuItemClick(item);
}

void TFormMain::MenuItemClick(const QString &item)
{
    const MainMenuItem *it = findItem(item);
    // Menus and unknown names do nothing. The rights test uses the menu action's enabled state, so
    // buttons, shortcuts and navigation links obey the same rights as the menu.
    if (!it || it->kind == MenuKind::Top || it->kind == MenuKind::Submenu) return;
    if (it->testsRight && !m_items.value(item)->isEnabled()) return;
    SessionState &s = Session();

    // For a child window only the "no window" result (-1) matters.
    if (it->kind == MenuKind::Child) {
        if (openWindow(item) < 0) ShowNotProvided(item);
        return;
    }
    if (it->kind == MenuKind::Dialog) {
        // The goods term is kept from before the dialog so a change can be noticed afterwards;
        // when it changed, the button hint and a fresh navigator follow it.
        const QString termBefore = s.GoodsTerm;
        const int result = openWindow(item);
        if (result < 0) {
            ShowNotProvided(item);
            return;
        }
        if (item == QLatin1String("XT_Option")) {
            if (!LoadSystemSettings()) ShowSoftwareTooOld();
            RefreshMenuRights();
            FormCaption();
            if (s.GoodsTerm != termBefore) {
                ShowGoodsTerm();
                ShowNavigator();
            }
        } else if (item == QLatin1String("XT_Restore")) {
            // Cleared first so that only this reload can set it. When set, XT_Backup is disabled,
            // which also makes FormCloseQuery quit without any question, and the window closes.
            s.LoginRefused = false;
            if (!LoadSystemSettings()) ShowSoftwareTooOld();
            // Data marked by a later program is not worked on.
            if (s.LoginRefused) {
                m_items.value(QStringLiteral("XT_Backup"))->setEnabled(false);
                close();
                return;
            }
            ShowLoginInfo();
            RefreshMenuRights();
        } else if (item == QLatin1String("XT_UpdateDB")) {
            if (!LoadSystemSettings()) ShowSoftwareTooOld();
        }
        return;
    }
    // Any other kind is one of the built-in commands.
    runCommand(item);
}

QString NotProvidedText(const QString &item)
{
    const MainMenuItem *it = findItem(item);
    QString caption = it ? u(it->caption) : item;
    // Drops an accelerator mark: a caption "备份(&B)" becomes "备份", giving "[备份]功能尚未提供！".
    caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return QStringLiteral("[") + caption + QStringLiteral("]功能尚未提供！");
}

void TFormMain::ShowNotProvided(const QString &item)
{
    MsgBox(this, NotProvidedText(item), QStringLiteral("提示"), MsgIcon::Information, MB_OK);
}

void TFormMain::runCommand(const QString &item)
{
    SessionState &s = Session();
    if (item == QLatin1String("XT_ChangeZT")) {
        if (refuseSwitch(QStringLiteral("[切换帐套]前，请先关闭所有已打开的窗口!"))) return;
        // Result 2 means the account set changed and settings are reloaded; result 1 closes the
        // program with backup disabled, and a refused login after the reload turns 2 into 1. Other
        // results change nothing.
        int result = openWindow(item);
        if (result < 0) ShowNotProvided(item);
        else if (result == 2) {
            s.LoginRefused = false;
            if (!LoadSystemSettings()) ShowSoftwareTooOld();
            // An account set marked by a later program is not worked on.
            if (s.LoginRefused) result = 1;
        }
        if (result == 2) {
            ShowLoginInfo();
            RefreshMenuRights();
        } else if (result == 1) {
            m_items.value(QStringLiteral("XT_Backup"))->setEnabled(false);
            close();
        }
    } else if (item == QLatin1String("XT_ReLogin")) {
        if (refuseSwitch(QStringLiteral("[切换用户]前，请先关闭所有已打开的窗口!"))) return;
        const int result = openWindow(item);
        if (result < 0) ShowNotProvided(item);
        else if (result == QDialog::Accepted) {
            RefreshMenuRights();
            m_panels[1]->setText(QStringLiteral("操作员:") + s.OperatorName);
        }
    } else if (item == QLatin1String("XT_UpdateSoft")) {
        if (AskYesNo(QStringLiteral("升级前必须选关闭软件。\r\r您确信要升级吗？"))) {
            // FormClose starts the updater when this is set; if the close is then refused, the
            // flag stays set for a later close.
            m_updateConfirmed = true;
            close();
        }
    } else if (item == QLatin1String("XT_Protect")) {
        const QString refusal = StartScreenSaver();
        // An empty string means the screen saver started; anything else is shown as the reason.
        if (!refusal.isEmpty()) MsgBox(this, refusal, QStringLiteral("提示："), MsgIcon::Information, MB_OK);
    } else if (item == QLatin1String("FZ_JSQ")) {
        // A calculator placed beside the program, else the desktop's own.
        if (!ShellOpen(ProgramDir() + QStringLiteral("Calc.exe"))) {
            const QString calculator = DesktopCalculator();
            if (!calculator.isEmpty()) ShellOpen(calculator);
        }
    } else if (item == QLatin1String("Help_Help")) {
        // For example, title "A" and edition "B" open ProgramDir + "A操作手册-B.doc".
        ShellOpen(ProgramDir() + s.SoftTitle + QStringLiteral("操作手册-") + s.SoftEdition + QStringLiteral(".doc"));
    }
}

bool TFormMain::FormCloseQuery()
{
    // Every child window may refuse first (unsaved data and the like); it is
    // only asked, not closed, so that a No here or to the exit question
    // leaves every window as it was.
    if (!QueryChildrenClose(m_mdi)) return false;
    // With XT_Backup disabled (a refused account set, a switch ending in result 1) the program
    // quits without asking anything.
    if (!m_items.value(QStringLiteral("XT_Backup"))->isEnabled()) return true;
    const SessionState &s = Session();
    // Local means DBType 0, or a database server on this machine; only then is a backup offered,
    // with Cancel and a default of No. Otherwise a plain confirmation defaults to Yes.
    const bool local = s.DBType == 0
        || (FormDM && IsServerThisMachine(FormDM->MainConnection, s.ComputerName));
    if (local) {
        const int answer = MsgBox(this, QStringLiteral("退出时备份数据吗(是-备份；否-不备份；取消-不退出)?"),
                                  QStringLiteral("提示"), MsgIcon::Question, MB_Yes | MB_No | MB_Cancel, MB_No);
        if (answer == MB_Cancel) return false;
        if (answer == MB_Yes) MenuItemClick(QStringLiteral("XT_Backup"));
        return true;
    }
    return MsgBox(this, QStringLiteral("您确认要退出系统吗?"), QStringLiteral("提示"), MsgIcon::Question,
                  MB_Yes | MB_No, MB_Yes)
        == MB_Yes;
}

void TFormMain::FormClose()
{
    // The order matters: signals from closing children are ignored from here on, the log entry is
    // written before the database closes, and the updater starts only after the database is
    // closed.
    m_closing = true;
    m_timer3->stop();
    CloseAgreedChildren(m_mdi, FormNavigator);
    WriteLog(QStringLiteral("退出系统(后台)"));
    CloseDatabase();
    if (m_updateConfirmed) ShellOpen(ProgramDir() + QStringLiteral("AutoUpdate.exe"));
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // Once closing has begun, any further close event is accepted without asking again.
    if (m_closing) {
        event->accept();
        return;
    }
    // A window that refuses only in its own closeEvent keeps the program open.
    if (!FormCloseQuery() || !CloseAgreedChildren(m_mdi, FormNavigator)) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}
