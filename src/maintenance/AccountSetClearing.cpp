/*
 * Implements the maintenance operations on Db, each in a DbTransaction committed only at the end.
 * Table lists come from the catalogue tables GG_TB_ZB and GG_TB_MX. Table names are passed through
 * RequireTableName before being spliced into SQL, and the deletes in ClearYear and ClearTables run
 * inside WithKeptBalancesRebuilt. The anonymous helpers tell dated headers from line tables with a
 * dated header, and that decides how ClearYear deletes from each table.
 */
#include "maintenance/AccountSetClearing.h"

#include "core/accountset/KeptBalances.h"
#include "core/accountset/PgServer.h"
#include "core/db/SqlIdentifier.h"
#include "stock/YearEndCarryForward.h"

#include <QDate>

namespace {
bool hasColumn(const Db &db, const QString &table, const QString &column)
{
    // Column names are matched case-insensitively, so "rq" counts as RQ.
    return db.columnNames(table).contains(column, Qt::CaseInsensitive);
}

// The header table of a line table ("RKD_MX" -> "RKD_ZB") when it is there
// and dated; empty otherwise.
QString datedHeaderOf(const Db &db, const QString &lineTable)
{
    if (!lineTable.endsWith(QLatin1String("_MX"), Qt::CaseInsensitive)) return {};
    // Worked example: "RKD_MX".left(6 - 3) is "RKD", plus "_ZB" gives "RKD_ZB"; that header counts
    // only if it exists and has an RQ column.
    const QString header = lineTable.left(lineTable.size() - 3) + QStringLiteral("_ZB");
    return db.tableExists(header) && hasColumn(db, header, QStringLiteral("RQ")) ? header : QString();
}

bool isDatedHeader(const Db &db, const QString &table)
{
    return table.endsWith(QLatin1String("_ZB"), Qt::CaseInsensitive) && hasColumn(db, table, QStringLiteral("RQ"));
}
} // namespace

// Only the PostgreSQL server process is reported; SQLite has none, hence 0.
int OwnSessionPid(const Db &db) { return db.isPostgres() ? PgBackendPid(db) : 0; }

void RefuseWhileOthersConnected(const Db &db, const QList<int> &ownPids)
{
    // On SQLite nothing is checked at all.
    if (db.isPostgres()) PgRefuseWhileInUse(db, db.handle().databaseName(), ownPids);
}

QString YearClearingRefusal(const Db &db, int year)
{
    // Opening-stock documents are searched from this date up to one year later.
    const QDate opening = CarryForwardDate(year);
    // Half the last decimal place: an SQLite residue is no stock.
    const bool stock =
        db.scalar(QStringLiteral("select count(*) from KC_KCDTB where abs(KCSL)>=0.00005 or abs(KCJE)>=0.005")).toInt() > 0;
    if (!stock) return {};
    const int openings = db.scalar(QStringLiteral("select count(*) from QCKCD_ZB where RQ>=? and RQ<?"),
                                   {opening, opening.addYears(1)})
                             .toInt();
    // One opening document in that span is enough to allow the clearing.
    if (openings > 0) return {};
    return QStringLiteral("[%1]年的期初库存单还没有生成，清理后库存将失去来源单据！\n请先进行[第二步：帐套结转]。").arg(year + 1);
}

void ClearYear(Db &db, int year)
{
    const QDate cutOff = CarryForwardDate(year);
    DbTransaction tx(db);
    QStringList tables, headers;
    // Catalogue tables come in ID order, so each table list keeps a stable order.
    for (const DbRow &r : db.rows(QStringLiteral("select TableName from GG_TB_ZB where IsEnd='T' order by ID"))) {
        const QString table = r.text(QStringLiteral("TableName"));
        RequireTableName(table);
        // Tables the catalogue names but the account set lacks are skipped silently.
        if (!db.tableExists(table)) continue;
        // Headers last: their lines are found through them.
        (isDatedHeader(db, table) ? headers : tables) << table;
    }
    // The stock sums are summed anew from the documents left.
    WithKeptBalancesRebuilt(db, [&] {
        for (const QString &table : std::as_const(tables)) {
            // A line table with a dated header loses only the lines of documents dated before the
            // cut-off; any other table, including headers without RQ, is emptied completely.
            const QString header = datedHeaderOf(db, table);
            if (header.isEmpty())
                db.exec(QStringLiteral("delete from ") + table);
            else
                db.exec(QStringLiteral("delete from %1 where ID in (select ID from %2 where RQ<?)").arg(table, header), {cutOff});
        }
        for (const QString &table : std::as_const(headers))
            db.exec(QStringLiteral("delete from ") + table + QStringLiteral(" where RQ<?"), {cutOff});
        // The opening stock of the new year stays.
        db.exec(QStringLiteral("delete from QCKCD_MX where ID in (select ID from QCKCD_ZB where RQ<?)"), {cutOff});
        db.exec(QStringLiteral("delete from QCKCD_ZB where RQ<?"), {cutOff});
    });
    // Nothing is committed unless every delete and the balance rebuild succeed.
    tx.commit();
}

void ClearTables(Db &db, const QStringList &tables, const std::function<void(int, int)> &progress)
{
    QStringList offered;
    // The marker '5' is compared as text; other rows count as offered for clearing.
    for (const DbRow &r : db.rows(QStringLiteral("select TableName from GG_TB_ZB where IsType<>'5'")))
        offered << r.text(QStringLiteral("TableName"));
    // Matching is case-insensitive, and every name is checked before the transaction opens.
    for (const QString &t : tables)
        if (!offered.contains(t, Qt::CaseInsensitive))
            throw DbError(QStringLiteral("数据表[") + t + QStringLiteral("]不能清理"));
    DbTransaction tx(db);
    int done = 0;
    // The stock sums follow the documents left.
    WithKeptBalancesRebuilt(db, [&] {
        for (const QString &t : tables) {
            RequireTableName(t);
            db.exec(QStringLiteral("delete from ") + t);
            // With three tables, progress receives (1,3), (2,3) and (3,3); an empty function is
            // never called.
            if (progress) progress(++done, int(tables.size()));
        }
    });
    tx.commit();
}

QStringList GoodsUseTables(const Db &db)
{
    QStringList tables;
    // Catalogue names are kept only when their lower-cased form is among the existing tables.
    const QString sql = QStringLiteral("select distinct TableName from GG_TB_MX where MC='SPBM' and lower(TableName) in (")
        + db.existingTablesSql() + QStringLiteral(") order by TableName");
    for (const DbRow &r : db.rows(sql)) {
        const QString t = r.text(QStringLiteral("TableName"));
        // "_MX" may appear anywhere in the name; KC_KCDTB is the one table taken without it.
        if (t.contains(QLatin1String("_MX"), Qt::CaseInsensitive) || t.compare(QLatin1String("KC_KCDTB"), Qt::CaseInsensitive) == 0)
            tables << t;
    }
    return tables;
}

int DeleteUnusedDisabledGoods(Db &db)
{
    DbTransaction tx(db);
    QString unused = QStringLiteral("select BM from BM_SP S where QY_FLAG='F'");
    for (const QString &t : GoodsUseTables(db)) {
        RequireTableName(t);
        // One NOT EXISTS test per table; with no such tables, every disabled goods counts as
        // unused.
        unused += QStringLiteral(" and not exists(select 1 from %1 U where U.SPBM=S.BM)").arg(t);
    }
    QStringList codes;
    // Codes are collected before any delete, so the deletes never change the result being read.
    for (const DbRow &r : db.rows(unused)) codes << r.text(QStringLiteral("BM"));
    for (const QString &code : std::as_const(codes)) {
        // Each goods loses its BM_SP row, its label rows and its pictures together.
        db.exec(QStringLiteral("delete from BM_SP where BM=?"), {code});
        db.exec(QStringLiteral("delete from SP_BQDY where SPBM=?"), {code});
        db.exec(QStringLiteral("delete from SP_PIC where SPBM=?"), {code});
    }
    tx.commit();
    return int(codes.size());
}
