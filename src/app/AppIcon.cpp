/*
 * Builds the window icon from the embedded PNG of each drawn size, loading the resource first.
 */
#include "app/AppIcon.h"

static void initIconResources() { Q_INIT_RESOURCE(icon); }

QIcon KuguanIcon()
{
    initIconResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icon/kuguan-%1.png").arg(size), QSize(size, size));
    return icon;
}
