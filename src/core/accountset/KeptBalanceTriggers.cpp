// The triggers that keep KC_YDHZ and KC_LJHZ in step with the documents
// (KeptBalances.h), written out for each kept kind from its legs.
//
// Every trigger adds a change as one statement per table: the lines it
// takes away (factor -1) and those it brings (+1), per leg, grouped by the
// table's key, groups whose sums come to nothing left out, and added onto
// the rows there are ("insert ... on conflict do update", the same words on
// both engines). SQLite rounds each new sum to the column's scale, as the
// program writes every number.
#include "core/accountset/KeptBalances.h"

#include "core/db/SqlIdentifier.h"
#include "core/db/TableShape.h"

#include <functional>

namespace {
const QString kInsert = QStringLiteral("I"), kUpdate = QStringLiteral("U"), kDelete = QStringLiteral("D");

QString triggerName(const QString &table, const QString &event)
{
    return QStringLiteral("TR_") + table + QStringLiteral("_KCHZ_") + event;
}

QString functionName(const QString &table) { return table.toLower() + QStringLiteral("_kchz"); }

// Where the change's rows come from: the header's columns through `h`
// ("new.", "H."), the line's through `l`, and the rest of the select (its
// "from" and "where").
struct Source {
    QString h, l, rest;
    int factor = 1;
};

QString cellPart(const Db &db, const KeptLeg &leg, const Source &s)
{
    return QStringLiteral("select %1 as NY,coalesce(%2SPBM,'') as SPBM,%3 as LX,coalesce(%4%5,'') as CKBM,"
                          "%6*coalesce(%2SL,0) as SL,%6*coalesce(%2JE,0) as JE,%6 as BS ")
               .arg(db.yearMonth(s.h + QStringLiteral("RQ")), s.l)
               .arg(leg.order)
               .arg(s.h, leg.warehouseColumn)
               .arg(s.factor)
        + s.rest;
}

QString totalPart(const KeptLeg &leg, const Source &s)
{
    return QStringLiteral("select coalesce(%1SPBM,'') as SPBM,coalesce(%2%3,'') as CKBM,%4*coalesce(%1SL,0) as SL,"
                          "%4*coalesce(%1JE,0) as JE,%5 as BS ")
               .arg(s.l, s.h, leg.warehouseColumn)
               .arg(s.factor * leg.sign)
               .arg(s.factor)
        + s.rest;
}

QString added(const Db &db, const QString &table, const QString &column, int scale)
{
    const QString sum = table + u'.' + column + QStringLiteral("+excluded.") + column;
    return db.isPostgres() ? sum : QStringLiteral("round(%1,%2)").arg(sum).arg(scale);
}

// One statement adding the parts onto the table's rows, in key order.
QString upsert(const Db &db, const QString &table, const QString &key, const QStringList &parts)
{
    QString sql = QStringLiteral("insert into %1(%2,SL,JE,BS) select %2,sum(SL),sum(JE),sum(BS) from (%3) D where 1=1 "
                                 "group by %2 having sum(BS)<>0 or sum(SL)<>0 or sum(JE)<>0")
                      .arg(table, key, parts.join(QStringLiteral(" union all ")));
    if (db.isPostgres()) sql += QStringLiteral(" order by ") + key;
    return sql
        + QStringLiteral(" on conflict(%1) do update set SL=%2,JE=%3,BS=%4.BS+excluded.BS")
              .arg(key, added(db, table, QStringLiteral("SL"), 4), added(db, table, QStringLiteral("JE"), 2), table);
}

// The two statements of a change made of these sources.
QStringList changeStatements(const Db &db, const KeptKind &kind, const QVector<Source> &sources)
{
    QStringList cells, totals;
    for (const Source &s : sources)
        for (const KeptLeg &leg : kind.legs) {
            cells << cellPart(db, leg, s);
            totals << totalPart(leg, s);
        }
    return {upsert(db, KeptMonthTable(), QStringLiteral("NY,SPBM,LX,CKBM"), cells),
            upsert(db, KeptTotalTable(), QStringLiteral("SPBM,CKBM"), totals)};
}

// The header's lines, through the header's row `row` ("new." / "old.").
Source headerRows(const KeptKind &kind, const QString &row, int factor)
{
    return {row, QStringLiteral("L."),
            QStringLiteral("from %1 L where L.ID=%2ID and %2SH='T' and %2RQ is not null").arg(kind.lineTable(), row),
            factor};
}

// The line `row` ("new." / "old."), through its header while audited.
Source lineRow(const KeptKind &kind, const QString &row, int factor)
{
    return {QStringLiteral("H."), row,
            QStringLiteral("from %1 H where H.ID=%2ID and H.SH='T' and H.RQ is not null").arg(kind.headerTable(), row),
            factor};
}

QStringList headerColumns(const KeptKind &kind)
{
    QStringList columns{QStringLiteral("ID"), QStringLiteral("SH"), QStringLiteral("RQ")};
    for (const KeptLeg &leg : kind.legs)
        if (!columns.contains(leg.warehouseColumn)) columns << leg.warehouseColumn;
    return columns;
}

QString changedCondition(const QStringList &columns)
{
    QStringList changed;
    for (const QString &c : columns) changed << QStringLiteral("old.%1 is not new.%1").arg(c);
    return QLatin1Char('(') + changed.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString sqliteTrigger(const QString &name, const QString &event, const QString &when, const QStringList &body)
{
    return QStringLiteral("create trigger %1 after %2%3 begin %4; end")
        .arg(name, event, when.isEmpty() ? QString() : QStringLiteral(" when ") + when, body.join(QStringLiteral("; ")));
}

void createSqlite(Db &db, const KeptKind &kind)
{
    const QString head = kind.headerTable(), line = kind.lineTable();
    const QStringList columns = headerColumns(kind);
    const QStringList lineColumns{QStringLiteral("ID"), QStringLiteral("SPBM"), QStringLiteral("SL"), QStringLiteral("JE")};
    const QString on = QStringLiteral(" on ");
    db.exec(sqliteTrigger(triggerName(head, kInsert), QStringLiteral("insert") + on + head,
                          QStringLiteral("new.SH='T' and new.RQ is not null"),
                          changeStatements(db, kind, {headerRows(kind, QStringLiteral("new."), 1)})));
    db.exec(sqliteTrigger(triggerName(head, kDelete), QStringLiteral("delete") + on + head,
                          QStringLiteral("old.SH='T' and old.RQ is not null"),
                          changeStatements(db, kind, {headerRows(kind, QStringLiteral("old."), -1)})));
    db.exec(sqliteTrigger(triggerName(head, kUpdate), QStringLiteral("update of ") + columns.join(u',') + on + head,
                          QStringLiteral("(old.SH='T' or new.SH='T') and ") + changedCondition(columns),
                          changeStatements(db, kind, {headerRows(kind, QStringLiteral("old."), -1),
                                                      headerRows(kind, QStringLiteral("new."), 1)})));
    db.exec(sqliteTrigger(triggerName(line, kInsert), QStringLiteral("insert") + on + line, QString(),
                          changeStatements(db, kind, {lineRow(kind, QStringLiteral("new."), 1)})));
    db.exec(sqliteTrigger(triggerName(line, kDelete), QStringLiteral("delete") + on + line, QString(),
                          changeStatements(db, kind, {lineRow(kind, QStringLiteral("old."), -1)})));
    db.exec(sqliteTrigger(triggerName(line, kUpdate), QStringLiteral("update of ") + lineColumns.join(u',') + on + line,
                          changedCondition(lineColumns),
                          changeStatements(db, kind, {lineRow(kind, QStringLiteral("old."), -1),
                                                      lineRow(kind, QStringLiteral("new."), 1)})));
}

// PostgreSQL: one function per table, run once per statement over the
// rows the statement changed (its transition tables kg_old and kg_new).
using RowsOf = std::function<Source(const QString &transitionTable, int factor)>;

void createPgFunction(Db &db, const KeptKind &kind, const QString &table, const RowsOf &rows)
{
    const auto branch = [&](const QVector<Source> &sources) {
        return changeStatements(db, kind, sources).join(QStringLiteral("; ")) + QStringLiteral("; ");
    };
    const Source taken = rows(QStringLiteral("kg_old"), -1), brought = rows(QStringLiteral("kg_new"), 1);
    db.exec(QStringLiteral("create or replace function %1() returns trigger language plpgsql as $body$ begin "
                           "if TG_OP='INSERT' then %2elsif TG_OP='DELETE' then %3else %4end if; return null; end $body$")
                .arg(functionName(table), branch({brought}), branch({taken}), branch({taken, brought})));
    const QString function = QStringLiteral(" for each statement execute function ") + functionName(table) + QStringLiteral("()");
    db.exec(QStringLiteral("create or replace trigger %1 after insert on %2 referencing new table as kg_new")
                .arg(triggerName(table, kInsert), table)
            + function);
    db.exec(QStringLiteral("create or replace trigger %1 after update on %2 referencing old table as kg_old new table as kg_new")
                .arg(triggerName(table, kUpdate), table)
            + function);
    db.exec(QStringLiteral("create or replace trigger %1 after delete on %2 referencing old table as kg_old")
                .arg(triggerName(table, kDelete), table)
            + function);
}

void createPostgres(Db &db, const KeptKind &kind)
{
    // The header rows with their lines; the lines with their audited headers.
    createPgFunction(db, kind, kind.headerTable(), [&](const QString &rows, int factor) {
        return Source{QStringLiteral("H."), QStringLiteral("L."),
                      QStringLiteral("from %1 H join %2 L on L.ID=H.ID where H.SH='T' and H.RQ is not null").arg(rows, kind.lineTable()),
                      factor};
    });
    createPgFunction(db, kind, kind.lineTable(), [&](const QString &rows, int factor) {
        return Source{QStringLiteral("H."), QStringLiteral("L."),
                      QStringLiteral("from %1 L join %2 H on H.ID=L.ID where H.SH='T' and H.RQ is not null").arg(rows, kind.headerTable()),
                      factor};
    });
}

QStringList keptKindTables(const KeptKind &kind) { return {kind.headerTable(), kind.lineTable()}; }
} // namespace

void CreateKeptBalanceTriggers(Db &db)
{
    DropKeptBalanceTriggers(db);
    for (const KeptKind &kind : KeptKinds()) {
        // A set made from a catalogue without the kind has nothing of it to keep.
        bool present = true;
        for (const QString &t : keptKindTables(kind)) {
            RequireTableName(t);
            present = present && db.tableExists(t);
        }
        if (!present) continue;
        if (db.isPostgres()) createPostgres(db, kind);
        else createSqlite(db, kind);
    }
}

void DropKeptBalanceTriggers(Db &db)
{
    for (const KeptKind &kind : KeptKinds())
        for (const QString &table : keptKindTables(kind)) {
            RequireTableName(table);
            if (!db.tableExists(table)) continue;
            const QStringList present = ReadTriggerNames(db, table);
            for (const QString &event : {kInsert, kUpdate, kDelete})
                if (present.contains(triggerName(table, event).toLower())) DropTriggerIfPresent(db, table, triggerName(table, event));
            if (db.isPostgres()
                && db.scalar(QStringLiteral("select count(*) from pg_catalog.pg_proc where proname=?"), {functionName(table)}).toInt() > 0)
                db.exec(QStringLiteral("drop function %1()").arg(functionName(table)));
        }
}

bool HasKeptBalanceTriggers(const Db &db, const KeptKind &kind)
{
    for (const QString &table : keptKindTables(kind)) {
        const QStringList present = ReadTriggerNames(db, table);
        for (const QString &event : {kInsert, kUpdate, kDelete})
            if (!present.contains(triggerName(table, event).toLower())) return false;
    }
    return true;
}

bool IsKeptBalanceTrigger(const QString &table, const QString &trigger)
{
    if (!IsKeptKindTable(table)) return false;
    for (const QString &event : {kInsert, kUpdate, kDelete})
        if (trigger.compare(triggerName(table, event), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool IsKeptBalanceFunction(const QString &function)
{
    for (const KeptKind &kind : KeptKinds())
        for (const QString &table : keptKindTables(kind))
            if (function.compare(functionName(table), Qt::CaseInsensitive) == 0) return true;
    return false;
}
