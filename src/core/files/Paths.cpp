/*
 * Works out the program folder once and caches it until ResetProgramDir. KUGUAN_HOME wins if set,
 * else the executable's folder, else the working folder when no application object exists yet.
 */
#include "core/files/Paths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &cached()
{
    static QString dir;
    return dir;
}
} // namespace

QString ProgramDir()
{
    QString &dir = cached();
    if (dir.isEmpty()) {
        const QString home = qEnvironmentVariable("KUGUAN_HOME");
        if (!home.isEmpty()) dir = QDir(home).absolutePath();
        else if (QCoreApplication::instance()) dir = QCoreApplication::applicationDirPath();
        else dir = QDir::currentPath();
        if (!dir.endsWith('/')) dir += '/';
    }
    return dir;
}

QString DataDir() { return ProgramDir() + QStringLiteral("data/"); }

void ResetProgramDir() { cached().clear(); }
