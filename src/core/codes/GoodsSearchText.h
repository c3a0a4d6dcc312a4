#pragma once
// One search text per goods item: BM_SP.SSWB holds the fields a search over
// every field ("全部") reads, joined by a separator nobody types, so that
// such a search is one "like" over one column (and on PostgreSQL one
// trigram index) instead of one per field. The database keeps it in step
// itself (triggers on both engines), whichever statement writes the goods.
//
// A typed text without wildcards ("%", "_") and without the separator is
// found in the joined text exactly where it is found in one of the fields:
// a match cannot reach over a separator. Other texts search field by field.
#include "core/db/Db.h"

#include <QStringList>

// The goods columns joined, in order (the fields of "全部").
QStringList GoodsSearchTextColumns();
QString GoodsSearchTextColumn(); // "SSWB"

// The joined text of a goods row as SQL, over columns named with `prefix`
// ("new." inside a trigger).
QString GoodsSearchTextSql(const Db &db, const QString &prefix = QString());

// Whether `text` may be searched in the joined text in place of the fields.
bool SearchableAsOneText(const QString &text);

// True when BM_SP has the search text (a table of an older shape has not).
bool HasGoodsSearchText(const Db &db);

// The objects that keep it in step: the triggers of either engine (on
// BM_SP) and PostgreSQL's trigger function. A backup holds them; a
// restore makes its own.
QStringList GoodsSearchTextTriggers();
QString GoodsSearchTextFunction();

// Where BM_SP has the column: creates the triggers that keep it in step
// (when missing) and fills the text of every row that lacks it or holds
// another. Changes nothing run again. In the caller's transaction; throws
// DbError.
void EnsureGoodsSearchText(Db &db);
