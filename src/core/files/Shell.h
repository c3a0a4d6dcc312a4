#pragma once
// Starting another program or document through the desktop ("open"), with a
// hook so that tests can see what would have been started.
#include <QString>
#include <functional>

bool ShellOpen(const QString &path);
// The desktop's own calculator program, or empty when none is installed.
QString DesktopCalculator();
// Starts the desktop's screen saver (xdg-screensaver activate). Returns
// the refusal the user is shown when there is none that answers, else
// empty.
QString StartScreenSaver();
void SetShellOpenHook(std::function<bool(const QString &)> hook);
