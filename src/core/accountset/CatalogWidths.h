#pragma once
// Column widths of the account set's own catalogue (GG_TB_MX.KD): the input
// limits of the list windows' columns follow the catalogue, not the window
// (core/grid/CatalogInputLimits.h).
#include "core/db/Db.h"

#include <QHash>

// KD of every column of the table, keyed by the column name in upper case;
// rows without a positive width are left out.
QHash<QString, int> CatalogColumnWidths(const Db &db, const QString &table);
