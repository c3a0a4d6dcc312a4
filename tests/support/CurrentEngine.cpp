#include "support/CoreTestSupport.h"

// A macro-free fetch so that tests can call it from any slot; QSKIP needs
// to run in the test function itself, so callers check PostgresAvailable().
DbEngine CurrentEngine()
{
    QFETCH(int, engine);
    return DbEngine(engine);
}
