#include "core/ui/SharedWindows.h"

// A single registry shared by the whole program, created on first use.
SharedWindows &SharedWindowRegistry()
{
    static SharedWindows windows;
    return windows;
}
