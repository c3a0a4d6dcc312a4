#pragma once
// The input limits of a list window's text columns from the account set's
// own catalogue (CatalogColumnWidths), not from the window.
#include "core/db/Db.h"

class GridModel;

// Gives every text column of the model that the catalogue lists for the
// table its width as input limit.
void ApplyCatalogWidths(GridModel &model, const Db &db, const QString &table);
