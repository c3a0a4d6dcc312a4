/*
 * Builds a fresh account set on either engine: opens an empty database, creates the tables and
 * initial rows, and adds the demo organisation only when demo is set.
 */
#include "support/CoreTestSupport.h"

#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/DemoData.h"

void OpenFreshAccountSet(Db &db, DbEngine engine, const QString &dir, bool demo)
{
    OpenFreshDb(db, engine, dir);
    CreateAccountSet(db, demo);
    if (demo) ApplyDemoOrganisation(db);
}

void PrepareDemoHome(const QString &home) { PrepareDemo(home); }
