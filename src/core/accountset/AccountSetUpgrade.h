#pragma once
// An account set made by an earlier program lacks the columns the catalogue
// has gained since (the issue return's ID_CKD): they are added when the set
// is opened, so that no statement meets a missing column.
#include "core/db/Db.h"

// Adds, in one transaction, every nullable column of the catalogue that an
// existing table of the set lacks, with the catalogue's type and plain
// default. Key columns and missing tables are left alone. Idempotent;
// throws DbError (nothing added) when the connection may not alter a table.
void AddMissingCatalogColumns(Db &db);
