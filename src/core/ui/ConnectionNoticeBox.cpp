#include "core/ui/ConnectionNoticeBox.h"

#include "core/db/ConnectionNotice.h"
#include "core/ui/MsgBox.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>

void ShowConnectionNoticesInBoxes()
{
    // Posted, not shown at once: the notice may come from the report
    // worker's thread or from inside a statement a window is running. A
    // server restart drops every connection, and one box says it for all.
    static std::atomic<bool> pending{false};
    SetConnectionNoticeHook([](const QString &text) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || pending.exchange(true)) return;
        QMetaObject::invokeMethod(
            app,
            [text] {
                pending = false;
                MsgBox(nullptr, text, QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
            },
            Qt::QueuedConnection);
    });
}
