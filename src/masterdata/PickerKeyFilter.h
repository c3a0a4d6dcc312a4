#pragma once
// Sees every key press inside one window before its controls do (the
// window's key preview): the handler gets the control with the focus and
// the key, and returns true when it used the key up.
#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

class PickerKeyFilter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QWidget *focus, QKeyEvent *event)>;
    PickerKeyFilter(QWidget *window, Handler handler);
    ~PickerKeyFilter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    Handler m_handler;
};

// True for the "+" key, on the main keyboard or the keypad.
bool IsPlusKey(const QKeyEvent *event);
bool IsEnterKey(const QKeyEvent *event);
