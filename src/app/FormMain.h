#pragma once
// The main window: an MDI frame with the main menu, the toolbar, the tab bar
// `Pc` (one tab per child window, tab 0 for the navigation page) and the
// status bar. Every menu item, toolbar button, shortcut and navigation link
// runs one handler, MenuItemClick, which obeys the menu rights.
//
// The program start creates it after an accepted login:
//     auto *main = new TFormMain;   // caption, status bar, log entry, rights
//     main->ShowNavigator();
//     main->showMaximized();
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTabBar;
class QTimer;
class QToolBar;
class TFormNavigator;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    // Closes the navigation window if open, hides every child window, selects
    // tab 0 and opens a fresh navigation window there.
    void ShowNavigator();
    // Caption and status panels 0 to 2; writes "进入系统" to the log.
    void ShowLoginInfo();
    // Enables each menu item that the user's menu rights grant.
    void RefreshMenuRights();
    // The caption: application title, version mark, organisation.
    void FormCaption();
    // The goods term in the toolbar's hint of the goods window.
    void ShowGoodsTerm();

    // The handler of a menu item (by its name): tests the item's right unless
    // the item is one of those that run regardless, then opens its window or
    // runs its command. Unknown names do nothing.
    void MenuItemClick(const QString &item);
    // The handler of a navigation-page window code; unlisted codes do nothing.
    void WindowCodeClick(int code);

    QAction *menuAction(const QString &item) const { return m_items.value(item); }
    QAction *toolAction(const QString &name) const { return m_toolActions.value(name); }
    QAction *shortcutAction(const QString &name) const { return m_shortcutActions.value(name); }
    QMdiArea *mdiArea() const { return m_mdi; }
    QTabBar *tabBar() const { return m_pc; }
    QString statusPanelText(int panel) const;
    // Open MDI children, the navigation window included.
    int openChildCount() const;
    // "Tag 88": the software upgrade was confirmed; the updater starts after closing.
    bool updateConfirmed() const { return m_updateConfirmed; }

    // The clock panel's text for a moment (local time, weekday from 日一二三四五六).
    static QString ClockText(const QDateTime &now);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void buildToolBar();
    void buildTabBar();
    void buildStatusBar();
    void Timer3Timer();
    void PcChange(int index);
    void PcMouseUp();
    // Runs the registered window of an item; returns its result, or -1 when
    // no window is registered for it.
    int openWindow(const QString &item);
    void runCommand(const QString &item);
    // Tells the user that the item's window is not part of the program yet.
    void ShowNotProvided(const QString &item);
    bool refuseSwitch(const QString &message) const;
    bool FormCloseQuery();
    void FormClose();

    QMdiArea *m_mdi = nullptr;
    QTabBar *m_pc = nullptr;
    QWidget *m_panelTop = nullptr;
    QToolBar *m_toolBar1 = nullptr;
    QToolBar *m_toolBar2 = nullptr;
    QTimer *m_timer3 = nullptr;
    QLabel *m_panels[5] = {};
    QHash<QString, QAction *> m_items;
    QHash<QString, QAction *> m_toolActions;
    QHash<QString, QAction *> m_shortcutActions;
    bool m_updateConfirmed = false;
    bool m_closing = false;
};

// The single main window (nullptr before the login and after closing).
extern TFormMain *FormMain;

// The message of an item whose window is not part of the program yet:
// "[" + its caption without the accelerator + "]功能尚未提供！".
QString NotProvidedText(const QString &item);

// The application title: SoftTitle + "[" + SoftEdition + "]".
QString ApplicationTitle();
