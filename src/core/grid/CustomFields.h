#pragma once
// The custom line fields of the account set (GG_ZD, DEF1..DEF5): added to
// a grid at run time, hidden until the operator's layout shows them.
#include "core/db/Db.h"

#include <QString>
#include <QVector>

class GridView;

struct CustomField {
    int xh = 0;
    QString name;   // MC, the field name
    bool numeric = false; // LX "数值型"; otherwise "字符型" text
    int width = 0;  // KD: text width, or the precision of a number
    int decimals = 0; // XSW
    QString label;  // SM
};

// The fields in XH order; a field whose name CustomFieldNameRefusal refuses
// (it would go into statements) is left out.
QVector<CustomField> LoadCustomFields(Db &db);

// Adds a hidden column per custom field to the grid's model; with the flag
// "0" the columns are editable (blue titles), otherwise read-only. A field
// the grid already has is left as it is.
void AddCustomFields(GridView *grid, Db &db, const QString &readOnlyFlag);
void AddCustomFields(GridView *grid, const QString &readOnlyFlag); // on the open account set
