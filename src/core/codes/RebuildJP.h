#pragma once
// Rebuilds the pinyin initials of every row of a list after a question, and
// saves the list's cached changes in one transaction.
#include "core/db/Db.h"

#include <functional>

class QAbstractItemModel;
class QWidget;

// Asks "您确信要重新生成简拼吗？"; on Yes sets column jpColumn of every row,
// last to first, to the initials of column nameColumn, then runs
// saveChanges (which writes the model's cached edits and throws on failure)
// inside one transaction on db. Reports success or the failure and returns
// true when saved. grid, when given, is not repainted meanwhile.
// GG_HZ is read afresh once per rebuild; the database layer prepares each
// statement of the save once (see Db::exec).
bool RebuildJP(Db &db, QAbstractItemModel *model, int nameColumn, int jpColumn,
               const std::function<void()> &saveChanges, QWidget *grid = nullptr);
