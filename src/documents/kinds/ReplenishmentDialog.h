#pragma once
// The replenishment request as the other windows open it: the issue's
// 补货 button, the stock list's 补货 command and the document opener.
//
//     const QString last = OpenReplenishmentDialog(this, remembered);
//     // remember `last` for the next opening
//
// Runs TFormLY_BHD modally on the number (empty: no request shown until
// one is typed or 新增 is pressed; a number no request has: a new request
// under it) and returns the number of the request shown when it closed,
// empty when none is (also after that request was deleted, so that a
// remembered number never names a deleted request, and when it was never
// saved, so that a remembered number is never one another operator may
// take).
#include <QString>

class Db;
class QWidget;

QString OpenReplenishmentDialog(QWidget *owner, const QString &number, Db *db = nullptr);
