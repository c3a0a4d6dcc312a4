#pragma once
// The command that rebuilds the pinyin initials of a list after a question
// (RebuildInitials), with a busy cursor and its message.
#include "core/db/Db.h"

#include <functional>

class QAbstractItemModel;
class QWidget;

// Asks "您确信要重新生成简拼吗？"; on Yes runs RebuildInitials, then reports
// success or the failure (after the transaction has ended) and returns true
// when saved. grid, when given, is not repainted meanwhile.
bool RebuildJP(Db &db, QAbstractItemModel *model, int nameColumn, int jpColumn,
               const std::function<void()> &saveChanges, QWidget *grid = nullptr);
