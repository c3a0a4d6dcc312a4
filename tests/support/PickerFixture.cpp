/*
 * Sets up the picker tests by opening a demo account set as the main connection and logging in
 * operator 001 as admin. It also offers helpers that edit and read a GridView by view row.
 */
#include "support/PickerFixture.h"

#include "core/session/SessionState.h"
#include "core/grid/GridModel.h"

PickerFixture::PickerFixture(DbEngine engine)
{
    OpenFreshAccountSet(dm.MainConnection, engine, dir.path(), true);
    ResetSession();
    Session().OperatorCode = QStringLiteral("001");
    Session().LoginName = QStringLiteral("admin");
}

bool TypeInto(GridView *grid, int viewRow, const QString &field, const QVariant &value)
{
    const int column = grid->gridModel()->columnIndex(field);
    // The field's column comes from the grid's own model and is used on the view's model at the
    // view row. The result is whether setData accepted the value.
    return grid->model()->setData(grid->model()->index(viewRow, column), value, Qt::EditRole);
}

int ShownRows(GridView *grid) { return grid->model()->rowCount(); }

QString ShownText(GridView *grid, int viewRow, const QString &field)
{
    // The view row is mapped back to its source row before the value is read.
    return grid->gridModel()->value(grid->sourceRow(viewRow), field).toString();
}
