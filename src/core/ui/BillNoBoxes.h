#pragma once
// The document numbers' messages, shown by the windows: a number another
// workstation took meanwhile, and no document before an earlier day's
// number.
#include "core/codes/BillNo.h"

class QWidget;

// After the commit: tells the user the new number when it changed.
void ShowBillNoChanged(const SavedBillNo &saved, QWidget *owner = nullptr);

// FindNearBillNo's number, its refusal shown in a box.
QString GetNearBillNo(Db &db, const QString &billType, const QString &number, const QString &direction);
QString GetNearBillNo(const QString &billType, const QString &number, const QString &direction); // on FormDM->MainConnection
