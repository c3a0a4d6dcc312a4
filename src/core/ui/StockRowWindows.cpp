#include "core/ui/StockRowWindows.h"

// The stock list's registry, a single instance created on first use.
StockRowWindows &StockRowWindowRegistry()
{
    static StockRowWindows windows;
    return windows;
}
