#pragma once
// The button rows of the windows' toolbars: each button carries the name
// the window and its tests know it by and a caption with its Alt key
// ("保存[&S]"); on the icon bars of the document windows a standard icon
// stands beside the text.
#include <QString>
#include <QStyle>

class QBoxLayout;
class QToolBar;
class QToolButton;
class QWidget;

// A text-only button at the end of a row laid out by a box layout.
QToolButton *AddToolButton(QWidget *parent, QBoxLayout *row, const QString &name, const QString &text);
// A text-only button at the end of a toolbar.
QToolButton *AddToolButton(QToolBar *bar, const QString &name, const QString &text);
// A button at the end of a toolbar with the style's icon beside its text.
QToolButton *AddToolButton(QToolBar *bar, const QString &name, const QString &text, QStyle::StandardPixmap icon);
