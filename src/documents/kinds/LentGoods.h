#pragma once
// The loans of the store: audited issues with a return period, listed by
// issue date and department, by default only those not yet returned and
// due within some days of the work date.
#include "core/db/Db.h"

#include <QDate>

struct LentGoodsFilter {
    QDate from, to;       // issue dates, both days included
    QString department;   // a department code (its sub-departments too); "%" or empty: all
    bool onlyOut = true;  // not yet returned and due by the work date + days
    QString days;         // the typed number of days; not a whole number: no due limit
    QDate workDate;
};

// The issues (CKD_ZB rows) ordered by date and number.
QVector<DbRow> LentGoodsList(const Db &db, const LentGoodsFilter &filter);
