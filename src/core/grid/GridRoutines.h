#pragma once
// The small routines the list and document windows call on their grids.
#include "core/grid/GridModel.h"

#include <QString>

class GridView;
class QWidget;

// Blue-titled (editable) columns become read-only, or editable again.
void SetEditColumnsReadOnly(GridView *grid, bool readOnly);

// Controls marked with MarkDisabledWhenAudited (edits, combo boxes, memos,
// buttons, date pickers) are enabled or disabled together.
void MarkDisabledWhenAudited(QWidget *control);
void EnableEditControls(QWidget *window, bool enabled);

// Footer row: "合计(记录:n)" under the count field, sums under every
// number column whose name occurs in the sum list.
void SetGridFooter(GridView *grid, const QString &countField, const QString &sumFields);

// Title-click sorting: ascending, then descending, then ascending again.
void SortByTitle(GridView *grid, int column);

// Adds a column to a result set filled by the program. Types: 1 text of
// the given size, 3 integer, 8 number with 4 decimals, 9 date, 11
// date-time (size 10 shows the date only). The display width counts
// characters. Any other type adds nothing
// and returns false.
bool AddDataField(GridModel &model, const QString &name, const QString &label, bool visible, int displayWidth,
                  int size, int type);

// True when the grid holds edits not yet saved; an open cell editor is
// taken into the model first.
bool HasUnsavedData(GridView *grid);
bool HasUnsavedData(const GridModel *model);

// Installs the window's check of typed numbers on the number columns.
void SetBCDOnSetText(GridModel &model, GridModel::SetTextHandler handler);
// The check the document and picker windows install: SetNumberText with the
// column's decimals, naming the column by its title when it refuses.
GridModel::SetTextHandler CheckNumeric();
