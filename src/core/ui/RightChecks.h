#pragma once
// The rights checks of the windows: each returns true when the right is
// DENIED, after saying why (the refusals of core/session/Rights.h).
#include "core/session/Rights.h"

class Db;
class QWidget;

// BillRightRefusal, shown when there is one.
bool CheckBillRight(const QString &billType, const QString &operation);

// MenuItemRefusal, shown when there is one.
bool CheckMenuItemRight(QWidget *window, const QString &item, const QString &windowName);

// Other rights (GG_QX.ZJF codes). Silent without a window; with one, shows
// OtherRightRefusal. Database errors pass to the caller.
bool CheckOtherRight(Db &db, QWidget *window, const QString &code);
// The same on the open account set (FormDM->MainConnection).
bool CheckOtherRight(QWidget *window, const QString &code);
