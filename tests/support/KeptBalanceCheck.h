#pragma once
// The kept stock sums (core/accountset/KeptBalances.h) against the
// documents, summed again here line by line in exact decimals.
#include "core/db/Db.h"

#include <QStringList>

// One line per row that differs ("KC_YDHZ 2033-05|G1|2|01: kept SL 3 JE 4
// BS 1, documents SL 5 JE 6 BS 2"); empty when every row agrees. A kept row
// whose lines are all gone (BS 0 and both sums 0) counts as no row. The
// sums over every warehouse are checked where the set has their tables.
QStringList KeptBalanceDifferences(const Db &db);
// The number of kept rows with lines, in all the tables the set has.
int KeptBalanceRows(const Db &db);
