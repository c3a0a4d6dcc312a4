/*
 * Registers the core and data resources on the first call; later calls return at once.
 */
#include "core/files/Resources.h"

#include <QtGlobal>

static void initCore() { Q_INIT_RESOURCE(core); }
static void initData() { Q_INIT_RESOURCE(data); }

void InitCoreResources()
{
    static bool done = false;
    if (done) return;
    done = true;
    initCore();
    initData();
}
