/*
 * Creates named tool buttons in three settings: a box-layout row, a toolbar with text only, or a
 * toolbar with a standard icon beside the text. Each returns the new button, already placed at the
 * end of its row or bar.
 */
#include "core/ui/ToolButtons.h"

#include <QBoxLayout>
#include <QToolBar>
#include <QToolButton>

namespace {
QToolButton *makeButton(QWidget *parent, const QString &name, const QString &text)
{
    // Created with the parent given, so the button is owned by the window or bar from the start.
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    return button;
}
} // namespace

QToolButton *AddToolButton(QWidget *parent, QBoxLayout *row, const QString &name, const QString &text)
{
    QToolButton *button = makeButton(parent, name, text);
    row->addWidget(button);
    return button;
}

QToolButton *AddToolButton(QToolBar *bar, const QString &name, const QString &text)
{
    QToolButton *button = makeButton(bar, name, text);
    bar->addWidget(button);
    return button;
}

QToolButton *AddToolButton(QToolBar *bar, const QString &name, const QString &text, QStyle::StandardPixmap icon)
{
    QToolButton *button = makeButton(bar, name, text);
    // The icon comes from the bar's own style, so it follows whatever style the bar uses.
    button->setIcon(bar->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(button);
    return button;
}
