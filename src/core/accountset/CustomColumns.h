#pragma once
// The custom line columns (GG_ZD: DEF1..DEF5 in a new set) of the four
// tables that carry them, re-created in the type, width and decimals the
// options window gives. Nothing of a value is lost: before any table
// changes, every stored value is checked to convert into its new type (a
// text that is no number, a number too large, a text too long refuse the
// whole run, naming the value); then each table changes in one transaction
// of its own, together with its rows of GG_TB_MX. PostgreSQL converts a
// column in place (alter ... type ... using); SQLite cannot, so the table
// is made anew in the new shape with every row, index and trigger it had.
// No widgets: the refusal comes back as text.
#include "core/db/Db.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

struct CustomColumnSpec {
    QString name;     // GG_ZD.MC
    QString type;     // GG_ZD.LX: "字符型" or "数值型"
    int width = 0;    // KD: the text's characters, or the number's digits
    int decimals = 0; // XSW, numbers only
    bool numeric() const;
};

// The tables with custom columns, in the order they are re-created.
const QStringList &CustomColumnTables();

// Why the name cannot be a custom field's (refused by NewColumnNameRefusal,
// or a column the tables have for their own use); empty when it can. The
// options window's save, the re-creation and the table import of GG_ZD
// all ask this.
QString CustomFieldNameRefusal(const QString &name);

// Why the field cannot be made as given (its name refused as above, an
// unknown type, a width or decimals out of range); empty when it can.
QString CustomColumnSpecRefusal(const CustomColumnSpec &field);

struct CustomColumnsOutcome {
    QString refusal;          // empty: every table was brought to the fields
    QStringList tablesDone;   // re-created before a refusal or failure
};

// Re-creates the fields' columns in every table of CustomColumnTables()
// that exists: a missing column is added, a column of another type, width
// or decimals is converted, a column already as given is left alone; the
// table's GG_TB_MX rows follow. A database failure rolls back the table at
// hand and comes back as the refusal too. progress(done, total) counts tables.
CustomColumnsOutcome RecreateCustomColumns(Db &db, const QVector<CustomColumnSpec> &fields,
                                           const std::function<void(int done, int total)> &progress = {});
