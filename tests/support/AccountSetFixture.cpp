#include "support/TestSupport.h"

#include "core/AccountSetCreator.h"
#include "core/DemoData.h"

void OpenFreshAccountSet(Db &db, DbEngine engine, const QString &dir, bool demo)
{
    OpenFreshDb(db, engine, dir);
    CreateAccountSet(db, demo);
    if (demo) ApplyDemoOrganisation(db);
}

void PrepareDemoHome(const QString &home) { PrepareDemo(home); }
