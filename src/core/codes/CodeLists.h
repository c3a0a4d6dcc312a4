#pragma once
// Lists of codes for drop-downs and lookups: the first column of a statement
// as a pick list (into a combo box: core/ui/ComboBoxFill.h), and the
// warehouse, department and operator lists with names indented by tree level
// and an optional "全部" row.
#include "core/db/Db.h"

#include <QStringList>
#include <QVector>

// Clear the target and add the first column of every row that is not
// empty, in the statement's order.
void FillPickList(const Db &db, const QString &sql, QStringList &pickList, const QVariantList &params = {});

// The caller's statement; for the administrator one more row (never saved)
// BM = OperatorCode, MC = OperatorName, so that he can be chosen too.
QVector<DbRow> OpenOperatorList(const Db &db, const QString &sql, const QVariantList &params = {});

// Enabled warehouses in code order with MZ the plain name. Unless mode is
// "QX" only the user's warehouses. Sets Session().DefaultCK to the first one
// when it is empty. Then as IndentTreeList.
QVector<DbRow> OpenWarehouseList(const Db &db, const QString &mode = {});
// Enabled departments (BM_BM) as IndentTreeList.
QVector<DbRow> OpenDeptList(const Db &db, const QString &mode = {});
// MC prefixed with four blanks per level CC; mode "ALL" adds the row
// BM "%", MC "全部", which sorts first by BM.
void IndentTreeList(QVector<DbRow> &rows, const QString &mode);
QVector<DbRow> IndentTreeList(const Db &db, const QString &sql, const QString &mode, const QVariantList &params = {});

// A copy of the row with one column changed (added when missing).
DbRow WithValue(const DbRow &row, const QString &name, const QVariant &value);
