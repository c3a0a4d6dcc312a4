#pragma once
// Starting another program or document through the desktop ("open"), with a
// hook so that tests can see what would have been started.
#include <QString>
#include <functional>

bool ShellOpen(const QString &path);
// The desktop's own calculator program, or empty when none is installed.
QString DesktopCalculator();
void SetShellOpenHook(std::function<bool(const QString &)> hook);
