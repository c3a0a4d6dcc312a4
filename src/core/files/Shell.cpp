#include "core/files/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {
std::function<bool(const QString &)> &hookRef()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}
} // namespace

void SetShellOpenHook(std::function<bool(const QString &)> hook) { hookRef() = std::move(hook); }

bool ShellOpen(const QString &path)
{
    if (hookRef()) return hookRef()(path);
    const QFileInfo fi(path);
    if (fi.isFile() && fi.isExecutable()) return QProcess::startDetached(path, {});
    if (path.contains(QLatin1String("://"))) return QDesktopServices::openUrl(QUrl(path));
    // The desktop opener would report a start even for a missing file.
    if (!fi.exists()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString DesktopCalculator()
{
    for (const char *name : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) return path;
    }
    return {};
}

QString StartScreenSaver()
{
    const QString refusal = QStringLiteral("本机没有可以启动的屏幕保护程序。");
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-screensaver"));
    if (tool.isEmpty()) return refusal;
    QProcess process;
    process.start(tool, {QStringLiteral("activate")});
    // The tool asks the desktop's saver and ends at once; a start that the
    // desktop does not answer ends with a failure code.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return refusal;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? QString() : refusal;
}
