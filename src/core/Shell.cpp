/*
 * Opens a path or URL. A set hook replaces all the other handling and its result is returned.
 * Otherwise an executable file is started detached, a string containing "://" opens as a URL, and
 * anything else opens as a local file.
 */
#include "core/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
std::function<bool(const QString &)> &hookRef()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}
} // namespace

// An empty function clears the hook and restores the normal handling.
void SetShellOpenHook(std::function<bool(const QString &)> hook) { hookRef() = std::move(hook); }

bool ShellOpen(const QString &path)
{
    if (hookRef()) return hookRef()(path);
    const QFileInfo fi(path);
    if (fi.isFile() && fi.isExecutable()) return QProcess::startDetached(path, {});
    if (path.contains(QLatin1String("://"))) return QDesktopServices::openUrl(QUrl(path));
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
