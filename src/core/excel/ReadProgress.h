#pragma once
// How far the reading of a spreadsheet file has come: done of total steps,
// called from the reading thread. A window that shows it runs the reading
// under RunWithProgress (core/ui/ProgressRunner.h) and passes the steps on.
#include <functional>

using ReadProgress = std::function<void(int done, int total)>;
