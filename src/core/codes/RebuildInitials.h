#pragma once
// Rebuilds the pinyin initials of every row of a list and saves the list's
// cached changes in one transaction (the command with its question and
// messages: core/ui/RebuildJP.h).
#include "core/db/Db.h"

#include <functional>
#include <optional>

class QAbstractItemModel;

// Sets column jpColumn of every row, last to first, to the initials of
// column nameColumn, then runs saveChanges (which writes the model's cached
// edits and throws on failure) inside one transaction on db. Returns the
// reason of a failure, nothing when saved. GG_HZ is read afresh once per
// rebuild; the database layer prepares each statement of the save once
// (see Db::exec).
std::optional<QString> RebuildInitials(Db &db, QAbstractItemModel *model, int nameColumn, int jpColumn,
                                       const std::function<void()> &saveChanges);
