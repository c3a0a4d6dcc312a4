/*
 * Reads and writes the four rights strings of one BM_YG or BM_QXZ row, with tableOf choosing the
 * table, and builds the candidate lists the rights editor offers. WriteRights is a conditional
 * update. It sets the new values only where every string, and an employee's QXZ, still equals what
 * was read, and it treats any result other than exactly one row changed as a conflict.
 * CopyGroupRightsToMembers reads the group's row afresh before copying it.
 */
#include "maintenance/RightsStore.h"

#include "core/codes/CodeLists.h"

namespace {
QString tableOf(RightsOwner owner)
{
    return owner == RightsOwner::Employee ? QStringLiteral("BM_YG") : QStringLiteral("BM_QXZ");
}

RightsStrings stringsOf(const DbRow &row)
{
    // The field order must match RightsStrings: menu, bills, warehouses, others.
    return {row.text(QStringLiteral("QX_CD")), row.text(QStringLiteral("QX_DJ")), row.text(QStringLiteral("QX_CK")),
            row.text(QStringLiteral("QX_QT"))};
}

// A null column compares as the empty text it stands for.
const char *const kStringColumns[] = {"QX_CD", "QX_DJ", "QX_CK", "QX_QT"};
} // namespace

QString GetMenuCaption(const QString &caption)
{
    if (caption == QLatin1String("-")) return {};
    const qsizetype at = caption.indexOf(QLatin1String("(&"));
    // at > 0 keeps a caption that starts with "(&" whole; for example, "打印(&P)" gives "打印".
    return at > 0 ? caption.left(at) : caption;
}

QVector<DocumentRightKind> DocumentRightKinds(const Db &db)
{
    QVector<DocumentRightKind> kinds;
    const QString opening = QStringLiteral("QCKCD");
    for (const DbRow &r : db.rows(QStringLiteral("select TableName,BillName from GG_TB_ZB where BillName<>'' order by ID"))) {
        // The code is the table name before its first "_"; for example, "RKD_ZB" gives "RKD", and
        // a name with no "_" is its own code.
        const QString code = r.text(QStringLiteral("TableName")).section(u'_', 0, 0);
        // The opening stock is skipped in the loop, so it appears exactly once, last, under its
        // fixed name.
        if (code.isEmpty() || code == opening) continue;
        kinds.append({code, r.text(QStringLiteral("BillName"))});
    }
    kinds.append({opening, QStringLiteral("期初库存单")});
    return kinds;
}

QVector<DbRow> WarehouseRightRows(const Db &db) { return OpenWarehouseList(db, QStringLiteral("QX")); }

QVector<DbRow> OtherRightRows(const Db &db) { return db.rows(QStringLiteral("select * from GG_QX order by BM")); }

QVector<DbRow> RightOwnerList(const Db &db, RightsOwner owner)
{
    // The table name comes only from tableOf, so the formatted SQL names one of two tables.
    return db.rows(QStringLiteral("select BM,MC from %1 order by BM").arg(tableOf(owner)));
}

QVector<DbRow> RightGroupChoices(const Db &db)
{
    QVector<DbRow> rows =
        db.rows(QStringLiteral("select BM,MC,QX_CD,QX_DJ,QX_CK,QX_QT from BM_QXZ where QY_FLAG='T' order by BM"));
    DbRow none;
    none.append(QStringLiteral("BM"), QString());
    none.append(QStringLiteral("MC"), QStringLiteral("未分配权限组"));
    // The no-group row gets empty text in all four string columns, so RightsOfRow gives four empty
    // strings for it.
    for (const char *c : kStringColumns) none.append(QString::fromLatin1(c), QString());
    rows.append(none);
    return rows;
}

RightsStrings RightsOfRow(const DbRow &row) { return stringsOf(row); }

std::optional<StoredRights> ReadStoredRights(const Db &db, RightsOwner owner, const QString &code)
{
    const auto row = db.firstRow(QStringLiteral("select * from %1 where BM=?").arg(tableOf(owner)), {code});
    if (!row) return std::nullopt;
    StoredRights stored{stringsOf(*row), {}};
    // Only an employee row carries QXZ; a group's StoredRights keeps an empty group.
    if (owner == RightsOwner::Employee) stored.group = row->text(QStringLiteral("QXZ"));
    return stored;
}

namespace {
// An empty text bound as '' (a null QString would go as NULL and match nothing).
QString nonNull(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }
} // namespace

void WriteRights(Db &db, RightsOwner owner, const QString &code, const StoredRights &read, const StoredRights &values)
{
    const bool employee = owner == RightsOwner::Employee;
    QString sql = QStringLiteral("update %1 set QX_CD=?,QX_DJ=?,QX_CK=?,QX_QT=?").arg(tableOf(owner));
    // The new values are bound through nonNull, so an empty string is stored as '' rather than
    // NULL.
    QVariantList params{nonNull(values.strings.menu), nonNull(values.strings.bills),
                        nonNull(values.strings.warehouses), nonNull(values.strings.others)};
    if (employee) {
        sql += QStringLiteral(",QXZ=?");
        params << nonNull(values.group);
    }
    // The row must still hold what the window shows as its starting point:
    // rights granted meanwhile from another workstation are not overwritten
    // unseen.
    sql += QStringLiteral(" where BM=?");
    params << code;
    const QStringList before{read.strings.menu, read.strings.bills, read.strings.warehouses, read.strings.others};
    for (int i = 0; i < 4; ++i) {
        // coalesce makes a stored NULL equal the empty text it was read as; for example, a NULL
        // QX_CK read as "" matches the bound ''.
        sql += QStringLiteral(" and coalesce(%1,'')=?").arg(QString::fromLatin1(kStringColumns[i]));
        params << nonNull(before.at(i));
    }
    if (employee) {
        sql += QStringLiteral(" and coalesce(QXZ,'')=?");
        params << nonNull(read.group);
    }
    // No row changed means the row was changed or deleted since it was read, and nothing has been
    // written.
    if (db.exec(sql, params).numRowsAffected() != 1)
        throw DbError(QStringLiteral("[") + code
                      + QStringLiteral("]的权限已被其他用户修改或删除，本次保存没有写入任何修改，请重新选择后再设置！"));
}

int CopyGroupRightsToMembers(Db &db, const QString &groupCode)
{
    const auto group = ReadStoredRights(db, RightsOwner::Group, groupCode);
    if (!group) throw DbError(QStringLiteral("权限组[") + groupCode + QStringLiteral("]已被其他用户删除！"));
    const RightsStrings &s = group->strings;
    // Every employee whose QXZ is the group code is overwritten, whatever his current strings; the
    // count returned is the rows changed.
    return db.exec(QStringLiteral("update BM_YG set QX_CD=?,QX_DJ=?,QX_CK=?,QX_QT=? where QXZ=?"),
                   {s.menu, s.bills, s.warehouses, s.others, groupCode})
        .numRowsAffected();
}

RightsStrings OperatorRights(const Db &db, const QString &operatorCode)
{
    const auto stored = ReadStoredRights(db, RightsOwner::Employee, operatorCode);
    // A missing employee row gives four empty strings, the same as no rights at all.
    return stored ? stored->strings : RightsStrings{};
}
