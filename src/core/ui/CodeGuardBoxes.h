#pragma once
// The list windows' guards of codes, with their messages: a code typed
// twice, a code still in use.
#include "core/db/Db.h"

class QWidget;

// True (after "该编码已存在!") when the table has the code (CodeInTable).
bool CodeExists(QWidget *owner, const Db &db, const QString &table, const QString &code);
// True (after CodeUsedText naming the table) when a table whose catalogue
// lists column holds value in it (CodeUsedIn).
bool IsCodeUsed(const Db &db, const QString &column, const QString &value, const QString &caption);
