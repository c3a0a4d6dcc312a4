/*
 * Builds code lists for lookups from database rows: a pick list of the non-empty first-column
 * values, and row lists of operators, warehouses and departments. WithValue copies a row with one
 * column replaced or appended. The list builders use it to add extra rows, the administrator's own
 * operator row and the "全部" row, shaped like the query's columns. OpenWarehouseList filters by
 * warehouse rights, may fill the session's DefaultCK, then hands its rows to IndentTreeList for
 * indenting and the optional "全部" row.
 */
#include "core/codes/CodeLists.h"

#include "core/session/Rights.h"
#include "core/session/SessionState.h"

#include <algorithm>

namespace {

QStringList firstColumn(const Db &db, const QString &sql, const QVariantList &params)
{
    QStringList out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        const QString v = q.value(0).toString();
        if (!v.isEmpty()) out << v;
    }
    db.checkFetched(q);
    return out;
}

} // namespace

DbRow WithValue(const DbRow &row, const QString &name, const QVariant &value)
{
    DbRow out;
    bool set = false;
    for (int i = 0; i < row.names().size(); ++i) {
        const QString &n = row.names()[i];
        // Only the first column whose name matches without letter case is replaced; later columns
        // of the same name keep their values, and column order is kept.
        if (!set && n.compare(name, Qt::CaseInsensitive) == 0) {
            out.append(n, value);
            set = true;
        } else {
            out.append(n, row.values()[i]);
        }
    }
    // A missing column is appended after all existing ones.
    if (!set) out.append(name, value);
    return out;
}

void FillPickList(const Db &db, const QString &sql, QStringList &pickList, const QVariantList &params)
{
    pickList.clear();
    pickList = firstColumn(db, sql, params);
}

QVector<DbRow> OpenOperatorList(const Db &db, const QString &sql, const QVariantList &params)
{
    QVector<DbRow> rows = db.rows(sql, params);
    const SessionState &s = Session();
    if (IsAdminLogin(s.LoginName)) {
        DbRow admin;
        // With no rows returned, the administrator row has only BM and MC; otherwise it carries
        // every query column, null except BM and MC.
        const QStringList names = rows.isEmpty() ? QStringList{QStringLiteral("BM"), QStringLiteral("MC")}
                                                 : rows.first().names();
        for (const QString &n : names) admin.append(n, QVariant());
        admin = WithValue(admin, QStringLiteral("BM"), s.OperatorCode);
        admin = WithValue(admin, QStringLiteral("MC"), s.OperatorName);
        rows << admin;
    }
    return rows;
}

void IndentTreeList(QVector<DbRow> &rows, const QString &mode)
{
    for (DbRow &r : rows) {
        // A missing, non-numeric or negative CC gives no indent; CC 2 gives eight blanks before
        // MC.
        const int level = qMax(0, r.value(QStringLiteral("CC")).toInt());
        r = WithValue(r, QStringLiteral("MC"), QString(level * 4, QLatin1Char(' ')) + r.text(QStringLiteral("MC")));
    }
    if (mode.compare(QLatin1String("ALL"), Qt::CaseInsensitive) != 0) return;
    DbRow all;
    const QStringList names =
        rows.isEmpty() ? QStringList{QStringLiteral("BM"), QStringLiteral("MC")} : rows.first().names();
    for (const QString &n : names) all.append(n, QVariant());
    all = WithValue(all, QStringLiteral("BM"), QStringLiteral("%"));
    all = WithValue(all, QStringLiteral("MC"), QStringLiteral("全部"));
    rows << all;
    // A stable sort keeps rows with equal BM in query order; "%" sorts before codes beginning with
    // a digit or letter.
    std::stable_sort(rows.begin(), rows.end(), [](const DbRow &a, const DbRow &b) {
        return a.text(QStringLiteral("BM")) < b.text(QStringLiteral("BM"));
    });
}

QVector<DbRow> IndentTreeList(const Db &db, const QString &sql, const QString &mode, const QVariantList &params)
{
    QVector<DbRow> rows = db.rows(sql, params);
    IndentTreeList(rows, mode);
    return rows;
}

QVector<DbRow> OpenWarehouseList(const Db &db, const QString &mode)
{
    QString sql = QStringLiteral("select BM_CK.*,BM_CK.MC as MZ from BM_CK where QY_FLAG = 'T'");
    QVariantList params;
    if (mode.compare(QLatin1String("QX"), Qt::CaseInsensitive) != 0) {
        const SqlCondition rights = GetWarehouseRightSQL(QStringLiteral("BM"), QStringLiteral("and"));
        sql += rights.sql;
        params += rights.params;
    }
    sql += QStringLiteral(" order by BM");
    QVector<DbRow> rows = db.rows(sql, params);
    SessionState &s = Session();
    // DefaultCK is taken before indenting and before any "全部" row, so it is a real warehouse code,
    // the lowest in code order.
    if (s.DefaultCK.isEmpty() && !rows.isEmpty()) s.DefaultCK = rows.first().text(QStringLiteral("BM"));
    IndentTreeList(rows, mode);
    return rows;
}

QVector<DbRow> OpenDeptList(const Db &db, const QString &mode)
{
    return IndentTreeList(db, QStringLiteral("select * from BM_BM where QY_FLAG = 'T' order by BM"), mode);
}
