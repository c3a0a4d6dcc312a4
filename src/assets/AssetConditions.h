#pragma once
// The conditions an asset list is read by, shared by the clearance check
// and the asset query: date of entry, category, department, increase
// method, location, use states and (the query only) user.
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"

#include <QDate>
#include <QStringList>

struct AssetConditions {
    bool byEntryDate = false;                      // RZRQ from `from` to `to`, both days included
    QDate from, to;
    QString category = QStringLiteral("%");        // the category and those below it
    QString department = QStringLiteral("%");      // the department and those below it
    QString increaseMethod = QStringLiteral("%");  // one increase method
    QString location;                              // contained in CFWZ; empty: none
    QStringList states;                            // use-state codes; none: every state
    QString user;                                  // contained in SYR; empty: none
};

// "1=1" and one term per condition given, every value bound. Texts typed
// for location and user are found without letter case, "%" and "_" kept
// as wildcards as in the lists' searches.
SqlCondition AssetConditionSql(const Db &db, const AssetConditions &c);

// The use-state code of a check-list item "01.在用": its first two characters.
QString UseStateCode(const QString &item);
