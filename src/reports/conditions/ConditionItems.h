#pragma once
// The items a user may put conditions on (GG_CXXM, read only): the items of
// one report key, or the items a result's fields find among the "PUBLIC"
// ones; and the values a look-up item offers.
#include "core/db/Db.h"

#include <QPair>
#include <QString>
#include <QVector>

struct ConditionItem {
    QString key;       // BB
    int xh = 0;        // XH
    QString caption;   // XM, goods term applied
    QString kind;      // LX: Lookup1..Lookup4, choice1, choice2, numeric, string, date
    QString table;     // Z1: the master table of Lookup2..Lookup4
    QString valueList; // Z2: the fixed list of Lookup1 ("01-男;02-女;")
    QString column;    // ZD: the column the condition applies to

    // "1".."4" for the look-up kinds, empty otherwise.
    QString lookupKind() const;
};

// The key the dialog uses when it is given none.
inline const QString kPublicConditionKey = QStringLiteral("PUBLIC");

// The items of a report key in XH order, every "物品" in the captions
// replaced by the goods term ("货品" for the "PUBLIC" items).
QVector<ConditionItem> LoadConditionItems(const Db &db, const QString &key, const QString &goodsTerm);

// A result field: its name and the label its column shows.
using ConditionField = QPair<QString, QString>;
// Items for the fields of a caller's result, in field order: a field becomes
// an item when its label occurs in the caption of a "PUBLIC" item (the
// first such item gives kind, table, list and column; the field's own name
// stands for an empty column); a field labelled "单位" never does.
QVector<ConditionItem> ConditionItemsForFields(const Db &db, const QVector<ConditionField> &fields,
                                               const QString &goodsTerm);

// One value a look-up item offers.
struct ConditionChoice {
    QString code; // BM
    QString name; // MC as shown (indented by level for kind 4)
};

// The entries of a fixed list "code-name;code-name;": split at the first
// "-"; a last entry without ";" is not offered.
QVector<ConditionChoice> ParseValueList(const QString &list);

// The values of a look-up item (GetData): the fixed list for kind 1; the
// enabled rows of its table in code order for kinds 2 to 4 (warehouses
// limited to the user's), kind 4 indented by four blanks a level. A table
// name that is no plain identifier offers nothing.
QVector<ConditionChoice> ConditionChoices(const Db &db, const ConditionItem &item);
