/*
 * Builds the line navigator as a margin-free row of six auto-raised tool buttons, each with a
 * standard style icon and a tooltip, and hands each button to its member of the caller's
 * NavigatorButtons for connecting.
 */
#include "documents/LineNavigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

QWidget *MakeLineNavigator(QWidget *parent, NavigatorButtons *buttons)
{
    auto *navigator = new QWidget(parent);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto *navLayout = new QHBoxLayout(navigator);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(1);
    // Each entry pairs an object name, icon and tooltip with the NavigatorButtons member that
    // receives the button; the table order is the on-screen order.
    const struct {
        const char *name;
        QStyle::StandardPixmap icon;
        const char16_t *tip;
        QAbstractButton *NavigatorButtons::*slot;
    } navButtons[] = {{"nbFirst", QStyle::SP_MediaSkipBackward, u"第一行", &NavigatorButtons::first},
                      {"nbPrior", QStyle::SP_MediaSeekBackward, u"上一行", &NavigatorButtons::prior},
                      {"nbNext", QStyle::SP_MediaSeekForward, u"下一行", &NavigatorButtons::next},
                      {"nbLast", QStyle::SP_MediaSkipForward, u"最后一行", &NavigatorButtons::last},
                      {"nbInsert", QStyle::SP_FileDialogNewFolder, u"插入一行", &NavigatorButtons::insert},
                      {"nbDelete", QStyle::SP_DialogDiscardButton, u"删除当前行", &NavigatorButtons::remove}};
    for (const auto &n : navButtons) {
        auto *b = new QToolButton(navigator);
        b->setObjectName(QString::fromLatin1(n.name));
        // Icons come from the parent's style, so parent must not be null.
        b->setIcon(parent->style()->standardIcon(n.icon));
        b->setToolTip(QString::fromUtf16(n.tip));
        b->setAutoRaise(true);
        navLayout->addWidget(b);
        buttons->*n.slot = b;
    }
    return navigator;
}
