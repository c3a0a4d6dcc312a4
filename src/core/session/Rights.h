#pragma once
// The four rights strings of the logged-in user (menu items, document
// operations, warehouses, other rights) and the checks every window calls.
// A rights string is a list of quoted tokens joined by ",": 'CG_RKD','LY_CKD'.
// The administrator ("admin" in any letter case) passes every check.
#include "core/db/SqlCondition.h"

#include <QString>
#include <QStringList>

class Db;

// The logged-in user is the built-in administrator.
bool IsAdmin();

// 'token' with embedded quotes doubled, the form stored in a rights string.
QString QuoteRightToken(const QString &token);
// The tokens joined as stored: 'a','b'.
QString MakeRightsString(const QStringList &tokens);
// The tokens of a rights string, quotes undone.
QStringList RightTokens(const QString &rights);
// True when the quoted token occurs in the string: RKD1 is not granted by
// 'RKD10', nor 01 by '0102'. An empty string grants nothing.
bool RightGranted(const QString &rights, const QString &token);

// Document operations and their digits in the document-rights string.
// Returns the refusal when DENIED (caption "提示："), empty when granted. The
// type may be a table name ("RKD_ZB"): only the part before the first "_"
// counts. Operations are "See", "Add", "Delete", "Export", "Print", "OK"
// (audit) and "Not OK" (cancel audit); any other text is refused with
// "权限错误！". Windows check through CheckBillRight (core/ui/RightChecks.h).
QString BillRightRefusal(const QString &billType, const QString &operation);

// Menu items: the refusal when the user may not open the item's window, as
// the main menu disables it (caption "提示："), naming the window; empty when
// granted. Windows check through CheckMenuItemRight (core/ui/RightChecks.h).
QString MenuItemRefusal(const QString &item, const QString &windowName);
// The refusal text of a menu right, naming the window.
QString MenuRightRefusalText(const QString &windowName);

// Other rights (GG_QX.ZJF codes): true when DENIED.
bool OtherRightDenied(const QString &code);
// The refusal when DENIED, naming the right (GG_QX.MC, read from db; caption
// "提示："), empty when granted. Database errors pass to the caller. Windows
// check through CheckOtherRight (core/ui/RightChecks.h).
QString OtherRightRefusal(Db &db, const QString &code);

// The condition that limits `field` to the user's warehouses, to append to
// a where clause: empty for the administrator; " and CKBM in (?,?,?)" with
// the permitted codes and "%" (the code lookups use for 全部) bound; or
// " and 1=2 " (nothing) for a user without any warehouse. `field` and
// `conjunction` are the program's own words, never user text.
SqlCondition GetWarehouseRightSQL(const QString &field, const QString &conjunction);
