#pragma once
// Paging by key: the next page of a list is the rows after the last row
// shown in the list's order, not "every row after the first n" (OFFSET),
// which a row added or removed before that point shifts, so that a row is
// listed twice or never.
//
//     SqlCondition s{"select ... where K.CKBM=?", {code}};
//     if (!last.isEmpty()) s += RowsAfter(db, {"S.LB", "S.BM"}, last); // after the last row read
//     s.sql += " order by S.LB,S.BM" + db.limitClause(100);
#include "core/db/SqlCondition.h"

#include <QStringList>
#include <QVariantList>

class Db;

// " and (...)": the rows that come after `last` in an ascending order by
// `columns`, whose last column is unique among rows equal in the others.
// Nulls sort where the engine puts them in such an order (SQLite first,
// PostgreSQL last), so the order itself stays as it was and its indexes serve it.
SqlCondition RowsAfter(const Db &db, const QStringList &columns, const QVariantList &last);
