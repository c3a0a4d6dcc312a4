// Compiled with the core's include root only: the core sees its own headers.
#include "core/db/Db.h"
#include "core/session/SessionState.h"

int layerProbeCoreSeesCore() { return 0; }
