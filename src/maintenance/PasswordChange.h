#pragma once
// The logged-in user's own password: the administrator's in GG_XTBL (the
// built-in default while that is empty), an employee's in BM_YG.MM. The
// passwords stay plain text, as the login reads them.
#include <QString>

class Db;

// Checks the boxes and stores the new password; returns the refusal to show
// as a warning, empty when the password was changed. Throws DbError.
QString ChangeOwnPassword(Db &db, const QString &oldPassword, const QString &newPassword,
                          const QString &confirmation);
