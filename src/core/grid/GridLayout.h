#pragma once
// The operator's own layout of a grid: titles, widths and visibility per
// column (GG_TB_GS) and the number of frozen columns (GG_TB_LS), stored
// per operator and grid key. Stored rows find their column by field name,
// so a column added or removed (a custom field, a new program column)
// never moves titles or widths onto a neighbour.
#include "core/db/Db.h"

#include <QString>
#include <QVector>
#include <optional>

class GridModel;
class GridView;

struct LayoutRow {
    int xh = 0;           // the column's index when stored
    QString field;        // the column's field; empty in rows stored before fields were kept
    QString defaultTitle; // DisplayName_Old
    QString ownTitle;     // DisplayName_New
    int width = 0;        // DisplayWidth
    bool visible = true;  // AllowDisplay "T"/"F"
};

QVector<LayoutRow> LoadLayoutRows(Db &db, const QString &operatorCode, const QString &gridKey);
std::optional<int> LoadFrozenCount(Db &db, const QString &operatorCode, const QString &gridKey);
// Replaces the operator's stored layout of the grid; no rows removes it.
// Runs inside the caller's transaction.
void StoreLayout(Db &db, const QString &operatorCode, const QString &gridKey, const QVector<LayoutRow> &rows,
                 std::optional<int> frozenCount);

// The column a stored row belongs to, -1 when the grid has none: by field
// name; a row without a field name falls back to its index, and only
// while that column still carries the default title the row was stored with.
int LayoutColumn(const GridModel &model, const LayoutRow &row);

// Labels and formats as SetFieldsFormat, then the operator's layout for
// the key (none: formats only). The column list is accepted and not used.
void ApplyGridLayout(GridView *grid, Db &db, const QString &operatorCode, const QString &gridKey,
                     const QString &columnList = QString());
// On the open account set for the logged-in operator.
void ApplyGridLayout(GridView *grid, const QString &gridKey, const QString &columnList = QString());
