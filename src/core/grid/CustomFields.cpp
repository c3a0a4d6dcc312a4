#include "core/grid/CustomFields.h"

#include "core/accountset/CustomColumns.h"
#include "core/session/DataModule.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"

QVector<CustomField> LoadCustomFields(Db &db)
{
    QVector<CustomField> fields;
    for (const DbRow &r : db.rows(QStringLiteral("select * from GG_ZD order by XH"))) {
        CustomField f;
        f.xh = r.value(QStringLiteral("XH")).toInt();
        f.name = r.text(QStringLiteral("MC")).trimmed();
        f.numeric = r.text(QStringLiteral("LX")).trimmed() == QStringLiteral("数值型");
        f.width = r.value(QStringLiteral("KD")).toInt();
        f.decimals = r.value(QStringLiteral("XSW")).toInt();
        f.label = r.text(QStringLiteral("SM"));
        // The name becomes a column of statements: a field whose name the
        // rule of custom field names refuses (no plain identifier, a name
        // an engine reads as its own) is left out.
        if (CustomFieldNameRefusal(f.name).isEmpty()) fields << f;
    }
    return fields;
}

void AddCustomFields(GridView *grid, Db &db, const QString &readOnlyFlag)
{
    GridModel *model = grid->gridModel();
    if (!model) return;
    const bool editable = readOnlyFlag == QLatin1String("0");
    for (const CustomField &f : LoadCustomFields(db)) {
        if (model->hasColumn(f.name)) continue;
        GridColumn c = f.numeric ? GridColumn::decimal(f.name, f.label, f.decimals)
                                 : GridColumn::text(f.name, f.label, f.width);
        if (c.title.isEmpty()) c.title = f.name;
        c.visible = false;
        c.editable = editable;
        model->addColumn(c);
    }
}

void AddCustomFields(GridView *grid, const QString &readOnlyFlag)
{
    AddCustomFields(grid, FormDM->MainConnection, readOnlyFlag);
}
