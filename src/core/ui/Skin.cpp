#include "core/ui/Skin.h"

#include "core/session/SessionState.h"

#include <QApplication>
#include <QFile>

// Does nothing without a widget application; SoftType 2 takes skin2.qss, any other value
// skin1.qss, and an unreadable file leaves the current style sheet.
void ApplySkin()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app) return;
    QFile f(QStringLiteral(":/skins/skin%1.qss").arg(Session().SoftType == 2 ? 2 : 1));
    if (f.open(QIODevice::ReadOnly)) app->setStyleSheet(QString::fromUtf8(f.readAll()));
}
