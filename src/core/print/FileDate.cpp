/*
 * Reads one of a file's timestamps, falling back from birth time to metadata change time, and
 * returns it in local time with the seconds rounded down to an even number.
 */
#include "core/print/FileDate.h"

#include <QFileInfo>

QDateTime GetFileDate(const QString &fileName, FileDateKind kind)
{
    const QFileInfo info(fileName);
    if (!info.exists()) return {};
    QDateTime t;
    switch (kind) {
    case FileDateKind::Created:
        t = info.birthTime();
        if (!t.isValid()) t = info.metadataChangeTime(); // file systems that keep no birth time
        break;
    case FileDateKind::LastWritten: t = info.lastModified(); break;
    case FileDateKind::LastAccessed: t = info.lastRead(); break;
    }
    if (!t.isValid()) return {};
    t = t.toLocalTime();
    const QTime tm = t.time();
    // Milliseconds are dropped as well: 10:15:37 becomes 10:15:36, and 10:15:36 stays as it is.
    t.setTime(QTime(tm.hour(), tm.minute(), tm.second() - tm.second() % 2));
    return t;
}
