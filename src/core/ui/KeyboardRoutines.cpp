/*
 * Implements the editing windows' keyboard rules. WindowKeyHandler, as an application-wide event
 * filter, sees each key press aimed inside its window, looks it up as a hot key, runs the action,
 * and then lets EnterToTab decide whether the key is used up. SendKeys synthesises key chords on
 * the focused control. The property that MarkNoEnterToTab sets is the only state EnterToTab reads
 * from the controls.
 */
#include "core/ui/KeyboardRoutines.h"

#include "core/session/SessionState.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
constexpr const char *kNoEnterToTab = "noEnterToTab";

bool insideGrid(QWidget *control, QWidget *window)
{
    // Walks up from the control to the window; any item view on the way means the control belongs
    // to a grid.
    for (QWidget *w = control; w && w != window; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView *>(w)) return true;
    return false;
}

bool canTakeFocus(QWidget *w, QWidget *window)
{
    // A candidate must lie inside the window, accept Tab focus, be enabled and visible within the
    // window, and have no focus proxy.
    return w && w != window && window->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
           && w->isVisibleTo(window) && !w->focusProxy();
}

void focusNext(QWidget *window, QWidget *from)
{
    QWidget *w = from;
    // The guard bounds the walk in case the focus chain never returns to the start; reaching the
    // start again, or null, ends it with the focus unchanged.
    for (int guard = 0; guard < 10000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == from) return;
        if (canTakeFocus(w, window)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
} // namespace

void MarkNoEnterToTab(QWidget *control) { control->setProperty(kNoEnterToTab, true); }

bool EnterToTab(QWidget *window, QWidget *activeControl, int key, int hotKeyNo, Qt::KeyboardModifiers modifiers)
{
    // A recognised hot key is used up before any test on the key itself.
    if (hotKeyNo > 0) return true;
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (modifiers & Qt::ControlModifier) return false;
    if (!activeControl || insideGrid(activeControl, window)) return false;
    // The mark counts on the control or on any of its holders up to the window, so marking a
    // container covers its children.
    for (QWidget *w = activeControl; w && w != window; w = w->parentWidget())
        if (w->property(kNoEnterToTab).toBool()) return false;
    focusNext(window, activeControl);
    return true;
}

void SendKeys(int key1, int key2, int key3, int key4)
{
    const int keys[] = {key1, key2, key3, key4};
    Qt::KeyboardModifiers mods;
    auto modifierOf = [](int k) -> Qt::KeyboardModifiers {
        switch (k) {
        case Qt::Key_Shift: return Qt::ShiftModifier;
        case Qt::Key_Control: return Qt::ControlModifier;
        case Qt::Key_Alt: return Qt::AltModifier;
        default: return Qt::NoModifier;
        }
    };
    for (int k : keys) {
        if (!k) continue;
        // Modifiers accumulate as they are pressed, so each later key carries those sent before
        // it: Ctrl then S sends S with Ctrl held.
        mods |= modifierOf(k);
        QWidget *target = QApplication::focusWidget();
        // The focus is read again for each event, since a key such as Tab may move it; with no
        // focus, the remaining events, releases included, are dropped.
        if (!target) return;
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QCoreApplication::sendEvent(target, &press);
    }
    for (int k : keys) {
        if (!k) continue;
        // Each release drops its own modifier before it is sent, so the release of Ctrl itself
        // carries no Ctrl.
        mods &= ~modifierOf(k);
        QWidget *target = QApplication::focusWidget();
        if (!target) return;
        QKeyEvent release(QEvent::KeyRelease, k, mods);
        QCoreApplication::sendEvent(target, &release);
    }
}

WindowKeyHandler::WindowKeyHandler(QWidget *window, Action action)
    : QObject(window), m_window(window), m_action(std::move(action))
{
    // Filtering the whole application sees key presses before the window's controls do; the
    // window, as parent, deletes the handler, whose destructor removes the filter.
    qApp->installEventFilter(this);
}

WindowKeyHandler::~WindowKeyHandler() { qApp->removeEventFilter(this); }

bool WindowKeyHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return false;
    auto target = qobject_cast<QWidget *>(watched);
    // Once per key: at the control that receives it first, inside this window.
    if (!target || (target != m_window && !m_window->isAncestorOf(target))) return false;
    QWidget *focus = QApplication::focusWidget();
    if (focus && target != focus) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Looked up on every key press inside the window, so Session().HotKeyNo follows each key.
    const int action = FindHotKey(key, m_table);
    if (action > 0 && m_action) m_action(action);
    // Without a focused control, the target counts as the active one; returning true keeps the key
    // from its target.
    return EnterToTab(m_window, focus ? focus : target, key->key(), action, key->modifiers());
}
