#pragma once
// Columns that hold passwords: the administrator's (GG_XTBL.AdminPassword),
// the employees' (BM_YG.MM), the server logins of the list database
// (GG_ZT.UserPass) and any other whose name says password. Nothing that
// prints or shows data by a name coming from a template reads them.
#include <QString>

bool IsSecretColumn(const QString &column);
