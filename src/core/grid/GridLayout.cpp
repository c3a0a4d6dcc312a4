/*
 * Reads, writes and applies an operator's stored grid layout. The rows in GG_TB_GS and the frozen
 * count in GG_TB_LS are kept per operator and grid key, and StoreLayout deletes and rewrites both.
 * ApplyGridLayout first formats the columns. It then maps each stored row to its column through
 * LayoutColumn and copies over width, visibility and title. Finally the view syncs its columns and
 * takes the frozen count.
 */
#include "core/grid/GridLayout.h"

#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/grid/FieldFormat.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"

QVector<LayoutRow> LoadLayoutRows(Db &db, const QString &operatorCode, const QString &gridKey)
{
    QVector<LayoutRow> rows;
    const auto found = db.rows(QStringLiteral("select * from GG_TB_GS where CZYBM=? and BBName=? order by XH"),
                               {operatorCode, gridKey});
    for (const DbRow &r : found) {
        LayoutRow row;
        row.xh = r.value(QStringLiteral("XH")).toInt();
        row.field = r.text(QStringLiteral("FieldName")).trimmed();
        row.defaultTitle = r.text(QStringLiteral("DisplayName_Old"));
        row.ownTitle = r.text(QStringLiteral("DisplayName_New"));
        row.width = r.value(QStringLiteral("DisplayWidth")).toInt();
        // A column is visible only when the trimmed text is "T", in any case. Any other text, or
        // null, hides the column.
        row.visible = r.text(QStringLiteral("AllowDisplay")).trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
        rows << row;
    }
    return rows;
}

std::optional<int> LoadFrozenCount(Db &db, const QString &operatorCode, const QString &gridKey)
{
    const QVariant v = db.scalar(QStringLiteral("select LS from GG_TB_LS where CZYBM=? and BBName=?"),
                                 {operatorCode, gridKey});
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

void StoreLayout(Db &db, const QString &operatorCode, const QString &gridKey, const QVector<LayoutRow> &rows,
                 std::optional<int> frozenCount)
{
    db.exec(QStringLiteral("delete from GG_TB_GS where CZYBM=? and BBName=?"), {operatorCode, gridKey});
    for (const LayoutRow &r : rows)
        db.exec(QStringLiteral("insert into GG_TB_GS(CZYBM,BBName,XH,FieldName,DisplayName_Old,DisplayName_New,"
                               "DisplayWidth,AllowDisplay) values(?,?,?,?,?,?,?,?)"),
                {operatorCode, gridKey, r.xh, r.field, r.defaultTitle,
                 r.ownTitle.isEmpty() ? QVariant() : QVariant(r.ownTitle), r.width,
                 r.visible ? QStringLiteral("T") : QStringLiteral("F")});
    db.exec(QStringLiteral("delete from GG_TB_LS where CZYBM=? and BBName=?"), {operatorCode, gridKey});
    if (frozenCount)
        db.exec(QStringLiteral("insert into GG_TB_LS(CZYBM,BBName,LS) values(?,?,?)"),
                {operatorCode, gridKey, *frozenCount});
}

int LayoutColumn(const GridModel &model, const LayoutRow &row)
{
    if (!row.field.isEmpty()) return model.columnIndex(row.field);
    if (row.xh < 0 || row.xh >= model.columnCount()) return -1;
    const GridColumn &c = model.column(row.xh);
    // A row stored with no default title matches by its index alone.
    if (!row.defaultTitle.isEmpty() && row.defaultTitle != c.title) return -1;
    return row.xh;
}

void ApplyGridLayout(GridView *grid, Db &db, const QString &operatorCode, const QString &gridKey,
                     const QString &)
{
    GridModel *model = grid->gridModel();
    if (!model) return;
    FormatColumns(*model, LoadDecimalGroups(db), true);
    if (!gridKey.isEmpty()) {
        // Default titles first: a stored row recognises its column by them.
        const auto rows = LoadLayoutRows(db, operatorCode, gridKey);
        for (const LayoutRow &r : rows) {
            const int c = LayoutColumn(*model, r);
            if (c < 0) continue;
            GridColumn &col = model->columnRef(c);
            // A width of 0 or less keeps the column's current width. An own title made only of
            // blanks keeps the current title.
            if (r.width > 0) col.width = r.width;
            col.visible = r.visible;
            if (!r.ownTitle.trimmed().isEmpty()) col.title = r.ownTitle;
        }
    }
    // Painting is held off while the columns are synced and frozen, and resumes once both steps
    // are done.
    grid->setUpdatesEnabled(false);
    grid->syncColumns();
    // A count of 0, or a count that reaches the column count, is ignored and the view's frozen
    // columns stay as they were. For example, a grid of 3 columns accepts only 1 or 2.
    if (const auto ls = LoadFrozenCount(db, operatorCode, gridKey); ls && *ls > 0 && *ls < model->columnCount())
        grid->setFrozenColumns(*ls);
    grid->setUpdatesEnabled(true);
}

void ApplyGridLayout(GridView *grid, const QString &gridKey, const QString &columnList)
{
    ApplyGridLayout(grid, FormDM->MainConnection, Session().OperatorCode, gridKey, columnList);
}
