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

// Writes the return of a loan as a new unaudited issue return: the loan's
// warehouse, department, handler and its recipient as the returner, and
// every line with its number, quantity, price and amount; the totals are
// the loan's; the return names the loan (ID_CKD) for its audit. One transaction; throws DbError (nothing written) when the
// loan is gone or the number is taken.
void WriteLoanReturn(Db &db, const QString &issueNo, const QString &returnNo, const QString &maker, const QDate &date);
