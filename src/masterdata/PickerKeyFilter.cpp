/*
 * Sees key presses for the whole application, so they reach it before the window's controls do.
 * Each press aimed at the window or one of its descendants goes to the handler once. The filter is
 * removed when it is destroyed, which happens with the window that parents it.
 */
#include "masterdata/PickerKeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

PickerKeyFilter::PickerKeyFilter(QWidget *window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

PickerKeyFilter::~PickerKeyFilter() { qApp->removeEventFilter(this); }

bool PickerKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return false;
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || (target != m_window && !m_window->isAncestorOf(target))) return false;
    // Once per key: at the control that receives it first.
    QWidget *focus = QApplication::focusWidget();
    // Without this check, a press that a control ignores and passes up to its parents would reach
    // the handler again at each parent.
    if (focus && target != focus) return false;
    return m_handler(focus ? focus : target, static_cast<QKeyEvent *>(event));
}

bool IsPlusKey(const QKeyEvent *event) { return event->key() == Qt::Key_Plus || event->text() == QLatin1String("+"); }

bool IsEnterKey(const QKeyEvent *event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }
