#pragma once
// The child windows of the main window: their place in the MDI area and their
// tab on the main window's tab bar. Every child window goes through these
// routines, so that windows and tabs stay in step.
//
// A child window is a plain QWidget. Open it with ShowChildForm, which keeps
// one instance per class in a global pointer (nullptr while it is closed):
//
//     TFormZL_BM *FormZL_BM = nullptr;
//     ...
//     ShowChildForm(FormZL_BM);   // creates it, or brings the open one up
//
// The window is placed to fill the MDI area, gets its own tab, and when it
// closes (its closeEvent accepted) the global is cleared and its tab removed.
// A window may close itself with close(), like any widget.
//
// A window that can hold unsaved data also derives from TChildCloseQuery and
// asks its question there, not in its closeEvent: every close of the window
// asks it first, and the main window asks every child before its exit
// question without closing any of them.
#include <QMdiSubWindow>
#include <QString>
#include <functional>
#include <memory>

class QMdiArea;
class QTabBar;

// The main window's MDI area and tab bar (nullptr while there is no main window).
QMdiArea *MainMdiArea();
QTabBar *MainTabBar();
// Registered by the main window when it is created.
void SetMainWindowParts(QWidget *mainWindow, QMdiArea *area, QTabBar *tabs);

// Modes: "F" fill the MDI area, "C" centred, "L" centred across and at the
// top, "LT" moved to the top left corner with its size kept. Caption flag
// "N" takes the caption bar away; any other flag keeps it.
void PlaceForm(QWidget *form, const QString &mode, const QString &captionFlag);
// A tab for the window ("ts_" + its objectName, its caption as the text).
void AddFormTab(QWidget *form);
// Makes the window's tab the active one and brings the window up.
void ActivateFormTab(QWidget *form);
// Removes the window's tab. When that tab was the active one, its left
// neighbour becomes active and its window comes up; otherwise the active tab
// stays what it was.
void RemoveFormTab(QWidget *form);
// Index of the window's tab, -1 when it has none. The window is found by
// itself, never by its caption (two windows may share a caption).
int FormTabIndex(const QObject *form);
// The window that a tab stands for (nullptr when it has been closed).
QWidget *FormOfTab(int index);
// Tab 0 belongs to the navigation window.
void SetFormOfTab(int index, QWidget *form);
// Brings the window up in the MDI area (restored when it was minimised).
void RestoreMdiForm(QWidget *form);

// Asked before a child window closes: the window asks its own questions
// (unsaved data) and answers whether it may close. It closes nothing, so a
// later refusal elsewhere leaves the window as it was.
class TChildCloseQuery {
public:
    virtual ~TChildCloseQuery() = default;
    virtual bool FormCloseQuery() = 0;
};

// The MDI sub-window that carries a child window.
class TMdiSubWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TMdiSubWindow(QWidget *form, std::function<void()> onClosed);
    // An unmovable window keeps its place: its caption cannot be dragged.
    void setMovable(bool movable) { m_movable = movable; }
    // The navigation window lives in tab 0, which stays when it closes.
    void setOwnsTab(bool owns) { m_state->ownsTab = owns; }
    QWidget *form() const { return m_form; }
    // Closed and waiting to be deleted: no longer an open window.
    bool isClosed() const { return m_state->closed; }
    // Asks the window whether it may close (TChildCloseQuery), closing nothing.
    bool queryClose();
    // The window has agreed already: its next close asks no second question.
    void setCloseAgreed(bool agreed) { m_closeAgreed = agreed; }

protected:
    void closeEvent(QCloseEvent *event) override;
    // A window that closes itself (its own close()) takes its sub-window along.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct CloseState {
        bool closed = false;
        bool ownsTab = true;
        std::function<void()> onClosed;
    };
    QWidget *m_form;
    std::shared_ptr<CloseState> m_state; // outlives the sub-window for the destroyed() path
    bool m_movable = true;
    bool m_inClose = false;
    bool m_closeAgreed = false;
    void finishClose();
};

// The sub-window carrying the form, or nullptr.
TMdiSubWindow *MdiSubWindowOf(const QWidget *form);

// Puts a new window into the MDI area as a child window: placed to fill the
// area, with its own tab. clearGlobal runs when the window closes or is
// destroyed. Returns the sub-window.
TMdiSubWindow *OpenMdiChild(QWidget *form, std::function<void()> clearGlobal);

// Asks every open child window of the area, in order, whether it may close
// (see TChildCloseQuery), closing none; false at the first refusal.
bool QueryChildrenClose(QMdiArea *area);
// Closes every child window of the area after they have agreed, without a
// second question. A window that still refuses stays open, and so do the
// ones not yet closed; returns false then. closeLast (the navigation window)
// is closed after all others.
bool CloseAgreedChildren(QMdiArea *area, const QWidget *closeLast = nullptr);

// While true, activations inside the MDI area leave the tab bar alone (a
// window is being closed and its tab decides what comes up next).
bool MdiTabsBusy();

template <class T>
T *ShowChildForm(T *&global)
{
    if (global) {
        RestoreMdiForm(global);
        ActivateFormTab(global);
        return global;
    }
    if (!MainMdiArea()) return nullptr;
    global = new T();
    OpenMdiChild(global, [&global] { global = nullptr; });
    return global;
}
