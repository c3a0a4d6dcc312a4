#pragma once
// Table and column names that come from data (the catalogue, custom
// fields, a window's description) reach a statement only after this check:
// a plain identifier of letters, digits and "_" that does not start with a
// digit. Values are never put into statements; they are bound.
#include <QString>

bool IsPlainIdentifier(const QString &name);
// Throws DbError "无效的表名：..." for a table name that is no plain identifier.
void RequireTableName(const QString &name);
// Throws DbError "无效的列名：..." for a column name that is no plain identifier.
void RequireColumnName(const QString &name);
