#pragma once
#include <QString>

// Copies source into a new file target. False when the target exists
// (left untouched), when the source cannot be read completely or the
// target cannot be written completely; a failed copy leaves no target.
// False too for a database file a connection of this process has open:
// such a file is copied through SQLite (CopyLiveSqlite). *why says what
// failed and its cause.
bool CopyNewFile(const QString &source, const QString &target, QString *why = nullptr);
