#pragma once
// The stock movements kept summed, so that a period statement reads what
// its period holds instead of every line since the data began:
//
//   KC_YDHZ  per month (NY "yyyy-MM"), goods, movement leg (LX, the leg's
//            StockMovement::order) and warehouse: the sums of the audited
//            lines, SL and JE as the lines carry them, BS the number of
//            lines;
//   KC_LJHZ  per goods and warehouse: every month together, each leg with
//            its sign (what the movements add to the stock), BS the lines;
//   KC_SPYD  as KC_YDHZ over every warehouse: per month, goods and leg;
//   KC_SPLJ  as KC_LJHZ over every warehouse: per goods.
//
// The last two serve the statements of every warehouse, the usual case,
// which would otherwise add up the rows of each warehouse on every read.
//
// Both hold the movements of every kind with stock legs but the opening
// stock, which the statements read from its documents. They are derived
// from the documents alone, and the database keeps them so itself:
// triggers on every such kind's header and line tables add what a
// statement brings and take away what it removes, in that statement's own
// transaction, whichever statement writes the documents (an audit or its
// cancel, a back-dated document, a re-priced line, a deleted document, an
// import, the year clearing). A warehouse or goods code that is null
// counts as ''. A row whose lines are all gone stays with BS 0 and zero
// sums until the next rebuild.
//
// On PostgreSQL the triggers run once per statement over the rows it
// changed, and write the rows in key order, so that two postings wait on
// one another instead of deadlocking; on SQLite they run per row.
#include "core/db/Db.h"

#include <QStringList>
#include <QVector>
#include <functional>

// The schema versions from which an account set keeps them (SchemaSteps):
// the sums per warehouse, then those over every warehouse.
inline constexpr int kKeptBalancesVersion = 4;
inline constexpr int kKeptGoodsBalancesVersion = 5;

QString KeptMonthTable();      // "KC_YDHZ"
QString KeptTotalTable();      // "KC_LJHZ"
QString KeptGoodsMonthTable(); // "KC_SPYD"
QString KeptGoodsTotalTable(); // "KC_SPLJ"
// All four, in the order above.
QStringList KeptBalanceTables();
bool IsKeptBalanceTable(const QString &table);

// One stock leg of a kept kind: the header column naming its warehouse,
// its order (LX) and its sign.
struct KeptLeg {
    QString warehouseColumn;
    int order = 0;
    int sign = 1;
};
struct KeptKind {
    QString code;
    QVector<KeptLeg> legs;
    QString headerTable() const { return code + QStringLiteral("_ZB"); }
    QString lineTable() const { return code + QStringLiteral("_MX"); }
};
// The registered kinds with stock legs but the opening stock, in the order
// of their first movement.
QVector<KeptKind> KeptKinds();
// Whether the table is a header or line table of a kept kind.
bool IsKeptKindTable(const QString &table);

// Whether the set keeps them: its schema version has them and their
// triggers are there. A set left below that version by a failed upgrade,
// or one whose triggers are gone, is read from its documents alone.
bool KeepsBalances(const Db &db);
// Whether it keeps the sums over every warehouse too: it keeps the others,
// is of their version and has their tables. A set of the version before
// reads the sums per warehouse.
bool KeepsGoodsBalances(const Db &db);

// The triggers (made where missing, made anew where present) on the tables
// of every kept kind; the tables must exist. They keep the sums over every
// warehouse where their tables are there (a set brought up to the version
// before has none). In the caller's transaction.
void CreateKeptBalanceTriggers(Db &db);
void DropKeptBalanceTriggers(Db &db);
// Whether the kind's tables have all their triggers.
bool HasKeptBalanceTriggers(const Db &db, const KeptKind &kind);
// The tables emptied and filled again from the documents: one grouped
// statement per table, those over every warehouse from those per
// warehouse. In the caller's transaction.
void RebuildKeptBalances(Db &db);
// The sums over every warehouse emptied and filled again from the sums per
// warehouse (one grouped statement each), where their tables are there.
void RebuildKeptGoodsBalances(Db &db);
// The triggers made and the tables rebuilt (the upgrade step, a restore).
void EnsureKeptBalances(Db &db);
// Whether the set is of their version but lacks the triggers (dropped by
// hand, or by a tool that knows nothing of them); then the repair makes
// them and sums the tables anew, in a transaction of its own (outside
// any). The opening of a set does so.
bool KeptBalancesWantRepair(const Db &db);
void RepairKeptBalances(Db &db);
// Work that writes many document rows at once while nobody else uses the
// set (the year clearing, a restore): the triggers dropped for it, then
// made again and the tables rebuilt, all in the caller's transaction, so
// that no row's trigger runs (SQLite runs one per row) and rows a restore
// brings for the tables themselves count for nothing.
void WithKeptBalancesRebuilt(Db &db, const std::function<void()> &work);

// Work that writes many rows of the table (a load of a table file) inside
// the caller's write transaction, others perhaps using the set: where the
// table is a kept kind's, the work runs without its triggers and its lines
// are summed once, in that transaction (a failure or a kill takes it all
// back). SQLite runs the triggers once per row (a million lines, a million
// runs of each): they are dropped for the work and the sums summed anew,
// the transaction holding the file against other writers. PostgreSQL runs
// them once per statement, but adds every line a statement takes away or
// brings onto the sums (a million lines emptied and loaded: about a
// minute): the table's triggers are held for the work and the difference
// between the lines it had and those it has is added once
// (WithKeptBalancesSummedOnce); others' writes to the table wait for the
// commit, postings of other kinds and reports go on. Otherwise (another
// table, a set without them) the work runs as it stands.
void WithKeptBalancesForManyRows(Db &db, const QString &table, const std::function<void()> &work);

// PostgreSQL: work on a kept kind's header or line table with that table's
// triggers held, its changes added onto the sums once afterwards, as one
// update of every row it had to every row it has (core/db/ChangeTriggers.h,
// WithChangeTriggersRunOnce): the lines the work brings back as they were
// add nothing. The other tables' triggers run as ever. In the caller's
// transaction; another table's work runs as it stands.
void WithKeptBalancesSummedOnce(Db &db, const QString &table, const std::function<void()> &work);

// Work that makes a kept kind's table anew, or changes a column the
// triggers name (ID, SH, RQ, a leg's warehouse column; SPBM, SL, JE): the
// triggers dropped for it and made again afterwards, where the set has
// them. SQLite refuses to rename a new table in place of the old while a
// trigger of another table names the old one, and to drop a column a
// trigger names; PostgreSQL drops a table's triggers with it. The rows do
// not change. In the caller's transaction.
void WithoutKeptBalanceTriggers(Db &db, const QString &table, const std::function<void()> &work);

// The objects a backup of a set holds for them, which a restore makes
// anew: each trigger by its table, PostgreSQL's functions by name.
bool IsKeptBalanceTrigger(const QString &table, const QString &trigger);
bool IsKeptBalanceFunction(const QString &function);
