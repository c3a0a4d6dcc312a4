#pragma once
// Codes of the code tables: the next free code, the guards against
// duplicate and used codes (with their messages: core/ui/CodeGuardBoxes.h),
// and the name of a code. Codes are compared without letter case, as the
// original engines did.
#include "core/db/Db.h"
#include "core/db/SqlIdentifier.h"

// "column = ?" for a code; codes with letters are matched ignoring case.
QString CodeEqualsSql(const Db &db, const QString &column, const QString &code);

// The next code of a table (empty when none can be made). seed is the code
// of the last row not yet saved, so several new rows get consecutive codes;
// parent and mode choose the rows that count:
//   ""     every row                  "fl"   FL = parent (tree children)
//   "lb"   LB like parent%            "ssbm" SSBM like parent%
//   "lx", "dwlx"  LX / DWLX = parent as a number
//   "ck", "dq", "smz", "cmz", "ssks"  that column = parent
// Children of a tree and goods of a category get parent + serial; the first
// code is first (under "*" or with no parent) or parent + first.
QString GetNewCode(const Db &db, const QString &seed, const QString &parent, const QString &first,
                   const QString &mode, const QString &table);

// The step of GetNewCode after the highest code is known (pure): maximum
// "" means no row; returns "" when no code can be made.
QString NextCode(const QString &maximum, const QString &parent, const QString &first);

// True when the table has the code. Throws DbError "无效的表名：..." for a
// table name that is no plain identifier.
bool CodeInTable(const Db &db, const QString &table, const QString &code);
// MC of the code, empty for an empty code, a missing row or any error.
QString GetNameByCode(const Db &db, const QString &table, const QString &code);
// Whether a table whose catalogue lists column holds value in it: the
// DisplayName of the first table that does (its name when it has none),
// empty when none does.
QString CodeUsedIn(const Db &db, const QString &column, const QString &value);
// "该[caption]在[display]中已使用，不能删除！"
QString CodeUsedText(const QString &caption, const QString &display);
