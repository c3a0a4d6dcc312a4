#pragma once
// The ordered upgrade steps of the account-set schema. A step is a version
// number, what it does, and its work; the work runs in the step's own
// transaction and is idempotent (it checks what is there), so that a step
// run again (an interrupted upgrade, a set restored from an older backup)
// changes nothing twice.
//
// A change of the catalogue (a table, a column, an index) that sets made
// earlier must get adds a step at the end of the list with the next version
// and raises kAccountSetSchemaVersion (core/accountset/SchemaVersion.h) to it.
#include "core/accountset/SchemaVersion.h"

#include <span>

struct SchemaStep {
    int version;            // the set's version once the step is done
    const char *what;       // what the step does (UTF-8), kept in GG_SCHEMA.SM
    void (*apply)(Db &db);  // throws DbError
};

// The steps in order: versions 1, 2, ... up to kAccountSetSchemaVersion.
std::span<const SchemaStep> SchemaSteps();
