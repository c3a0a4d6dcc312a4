#pragma once
// Keyboard habits shared by the editing windows: Enter moves to the next
// control, a recognised hot key runs its action and types nothing, and a
// window can synthesise a key chord.
#include "core/ui/HotKeys.h"

#include <QObject>
#include <functional>

class QWidget;

// Enter in this control stays with it (a multi-line box, a barcode box that
// acts on Enter itself) instead of moving to the next control.
void MarkNoEnterToTab(QWidget *control);

// Decides what a key press does after the hot-key look-up. Returns true
// when the key is used up: a recognised hot key (hotKeyNo > 0) types
// nothing; Enter in any control but a grid or a marked one moves the focus
// to the next control of the window. Otherwise the key passes (false), also
// Ctrl+Enter, which types a line break where a control takes one.
bool EnterToTab(QWidget *window, QWidget *activeControl, int key, int hotKeyNo,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Presses every non-zero key (Qt key codes) in order, then releases them in
// the same order, on the control that has the focus. Shift and Tab moves
// the focus back one control.
void SendKeys(int key1, int key2 = 0, int key3 = 0, int key4 = 0);

// Watches every key press inside one window before its controls see it:
// looks the key up in the window's hot keys (setting Session().HotKeyNo),
// runs the action through the callback, and applies EnterToTab.
class WindowKeyHandler : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(int actionNo)>;
    WindowKeyHandler(QWidget *window, Action action);
    ~WindowKeyHandler() override;
    void setHotKeys(const HotKeyTable &table) { m_table = table; }
    const HotKeyTable &hotKeys() const { return m_table; }
    // For EditHotKeys, which reads the window's table again after editing.
    HotKeyTable &hotKeys() { return m_table; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    Action m_action;
    HotKeyTable m_table;
};
