#pragma once
// The rights of one employee (BM_YG) or one right group (BM_QXZ) as the
// rights editor reads and writes them, the lists it offers, and the copy of
// a group's rights into its employees. No widgets; every write throws
// DbError and is meant to run inside the caller's transaction.
#include "core/db/Db.h"

#include <QString>
#include <QVector>
#include <optional>

enum class RightsOwner { Employee, Group };

// The four rights strings (quoted tokens joined by ",").
struct RightsStrings {
    QString menu;       // QX_CD
    QString bills;      // QX_DJ
    QString warehouses; // QX_CK
    QString others;     // QX_QT
    bool operator==(const RightsStrings &) const = default;
};

// An owner's row as read: its strings and, for an employee, his group.
struct StoredRights {
    RightsStrings strings;
    QString group; // BM_YG.QXZ
};

// One document type of the document page: the code of its rights tokens
// (code + 1..7) and its name.
struct DocumentRightKind {
    QString code; // "RKD"
    QString name; // "采购入库单"
};

// The caption of a menu item as the tree shows it: the text before "(&"
// when "(&" comes after the first character, else the caption itself; a
// separator ("-") gives an empty text.
QString GetMenuCaption(const QString &caption);

// The document types: every catalogued table with a document name (the
// catalogue's order), its code being the table name before the first "_",
// then the opening stock, whose table carries no document name.
QVector<DocumentRightKind> DocumentRightKinds(const Db &db);
// Every enabled warehouse (BM, MC indented by level), whatever the user's own restriction.
QVector<DbRow> WarehouseRightRows(const Db &db);
// Every other right (GG_QX: BM, MC, ZJF) in BM order.
QVector<DbRow> OtherRightRows(const Db &db);

// The employees or the groups (BM, MC) in code order, disabled ones too.
QVector<DbRow> RightOwnerList(const Db &db, RightsOwner owner);
// The enabled groups with their strings in code order, then the row of no
// group (BM empty, MC "未分配权限组", empty strings).
QVector<DbRow> RightGroupChoices(const Db &db);
// The strings of a group row of RightGroupChoices.
RightsStrings RightsOfRow(const DbRow &row);

// The owner's row; nothing when it is gone.
std::optional<StoredRights> ReadStoredRights(const Db &db, RightsOwner owner, const QString &code);

// Writes the strings (and an employee's group) into the owner's row, which
// must still hold what was read: a row changed or deleted elsewhere since
// throws DbError and writes nothing.
void WriteRights(Db &db, RightsOwner owner, const QString &code, const StoredRights &read,
                 const StoredRights &values);

// Copies the group's stored strings into every employee of the group;
// returns how many. A group that is gone throws DbError.
int CopyGroupRightsToMembers(Db &db, const QString &groupCode);

// The strings of the employee row of the code; empty strings when he has
// none (the built-in administrator).
RightsStrings OperatorRights(const Db &db, const QString &operatorCode);
