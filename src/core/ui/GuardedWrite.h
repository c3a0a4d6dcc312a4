#pragma once
// A database write as every window does it: one transaction; on failure
// roll back, then show the operation's name + "失败！原因：" + the engine's
// text (or WriteFailureText of any other exception the work throws); on
// success commit, then (when asked) show the name + "成功！".
// The messages come after the transaction, never while it is open.
#include "core/db/Db.h"

#include <functional>

class QWidget;

bool GuardedWrite(Db &db, QWidget *owner, const QString &operation, const std::function<void()> &work,
                  bool announceSuccess = true);
