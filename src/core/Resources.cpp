/*
 * Registers the core resource bundle once; the static flag makes repeat calls do nothing.
 */
#include "core/Resources.h"

#include <QtGlobal>

static void initCore() { Q_INIT_RESOURCE(core); }

void InitCoreResources()
{
    static bool done = false;
    if (done) return;
    done = true;
    initCore();
}
