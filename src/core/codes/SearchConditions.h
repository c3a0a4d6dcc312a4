#pragma once
// Search fields of the partner and goods lists and the conditions they give.
// A search matches the typed text anywhere in the column, ignoring letter
// case on both engines; the text is always a bound value.
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"

#include <QStringList>
#include <QVector>

// Field labels of a partner list: type 0 plain, 1 with 卡号 and 状态, 2 with 生日
// (into a box: core/ui/ComboBoxFill.h).
QStringList PartnerFieldLabels(int type);
// No brackets around the result: callers wrap it in " and (" ... ")".
SqlCondition GetPartnerWhere(const Db &db, const QString &label, const QString &text, const QString &alias, int type);

// Field labels of the goods lists, with the attribute captions of the session.
QStringList GoodsFieldLabels();
SqlCondition GetGoodsWhere(const Db &db, const QString &label, const QString &text, const QString &alias);
// The goods columns a label searches ("全部" gives all of them).
QStringList GoodsSearchColumns(const QString &label);

// The goods a text typed or scanned into a document names: its barcode or
// its code exactly (CodeEqualsSql) or its initials in part, letter case
// ignored. In brackets; alias as for GetGoodsWhere.
SqlCondition GoodsCodeOrInitials(const Db &db, const QString &text, const QString &alias);

// Reopening search of the goods pickers: at most 50 goods in code order.
QVector<DbRow> SearchGoods(const Db &db, const QString &label, const QString &text);

// " where " + the condition, one leading "and" (any letter case) removed;
// empty for an empty condition.
QString MakeWhere(const QString &condition);
// Removes the table aliases "Z." and "M." where they qualify a column name:
// at the start of a word and outside quoted text, so typed values such as
// 'M.2 固态盘' or 'XYZ.5' stay as they are.
QString RemoveAliases(const QString &text);
