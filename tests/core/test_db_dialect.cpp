// The pieces of the database layer that differ between the engines give
// one answer on both: expressions, what the catalogue says, the locks of a
// write transaction, identity numbering, a column kept by triggers, and a
// table remade with its rows.
#include "core/db/ColumnTypes.h"
#include "core/db/Db.h"
#include "core/db/DerivedColumn.h"
#include "core/db/StatementTrace.h"
#include "core/db/TableRemake.h"
#include "core/db/TableShape.h"
#include "support/CoreTestSupport.h"

#include <functional>

namespace {
// One dialect expression checked on both engines. The expression builds its SQL from the open Db,
// so each engine gets its own spelling, and the single value it selects for row "1" of T_X must
// equal expected. The name only labels the data row.
struct ExpressionCase {
    const char *name;
    std::function<QString(const Db &)> expression; // over T_X's row "1"
    QVariant expected;
};

// The list is a function-local static, so the data function and the test index the same cases.
// Each test row carries just an int index into it, not the case itself.
const QVector<ExpressionCase> &expressionCases()
{
    // Every differs case wraps the condition in a case-when, so both engines answer 0 or 1. Two
    // nulls (N1, N2) count as not differing, a null against 'x' differs either way round, and A
    // against A2 (both 'x') does not differ.
    static const QVector<ExpressionCase> cases = {
        {"day of a date", [](const Db &db) { return db.day(QStringLiteral("RQ")); }, QStringLiteral("2026-03-01")},
        {"year and month", [](const Db &db) { return db.yearMonth(QStringLiteral("RQ")); }, QStringLiteral("2026-03")},
        {"a character by its code",
         [](const Db &db) { return QStringLiteral("'a'||%1||'b'").arg(db.character(31)); },
         QString(QStringLiteral("a") + QChar(0x1f) + QStringLiteral("b"))},
        {"null differs not from null",
         [](const Db &db) { return QStringLiteral("case when %1 then 1 else 0 end").arg(db.differs(QStringLiteral("N1"), QStringLiteral("N2"))); },
         0},
        {"a value differs from null",
         [](const Db &db) { return QStringLiteral("case when %1 then 1 else 0 end").arg(db.differs(QStringLiteral("A"), QStringLiteral("N1"))); },
         1},
        {"null differs from a value",
         [](const Db &db) { return QStringLiteral("case when %1 then 1 else 0 end").arg(db.differs(QStringLiteral("N1"), QStringLiteral("A"))); },
         1},
        {"a value differs not from itself",
         [](const Db &db) { return QStringLiteral("case when %1 then 1 else 0 end").arg(db.differs(QStringLiteral("A"), QStringLiteral("A2"))); },
         0},
        {"two values differ",
         [](const Db &db) { return QStringLiteral("case when %1 then 1 else 0 end").arg(db.differs(QStringLiteral("A"), QStringLiteral("B"))); },
         1},
    };
    return cases;
}

// The ID column's type comes from EngineTypeName's "identity", and IdentityRowKey's text is
// appended straight after it. When that key text is empty, the primary key is instead added as a
// named table constraint, so the key is declared exactly once. For example, T_I with varchar(10)
// gives "create table T_I (ID <type><key>, MC varchar(10)[, constraint T_I_PK primary key (ID)])".
QString identityTable(DbEngine engine, const QString &name, const QString &textType)
{
    const QString rowKey = IdentityRowKey(engine);
    return QStringLiteral("create table %1 (ID %2%3, MC %4%5)")
        .arg(name, EngineTypeName(engine, QStringLiteral("identity"), 0, 0), rowKey, textType,
             rowKey.isEmpty() ? QStringLiteral(", constraint %1_PK primary key (ID)").arg(name) : QString());
}

// Collects the first column of every row as text, in the order the query returns them, so callers
// compare whole ordered lists.
QStringList texts(const Db &db, const QString &sql)
{
    QStringList out;
    for (const DbRow &r : db.rows(sql)) out << r.values().first().toString();
    return out;
}
} // namespace

class TestDbDialect : public QObject {
    Q_OBJECT
private slots:
    // The rows are engine × case, named like "sqlite: day of a date". Each row carries the engine
    // as an int and the case's index.
    void expressions_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("index");
        for (const DbEngine engine : {DbEngine::SQLite, DbEngine::PostgreSQL})
            for (int i = 0; i < expressionCases().size(); ++i)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2")
                                             .arg(engine == DbEngine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgres"),
                                                  QString::fromLatin1(expressionCases()[i].name))))
                    << int(engine) << i;
    }
    void expressions()
    {
        KG_ENGINE(engine);
        QFETCH(int, index);
        const ExpressionCase &c = expressionCases()[index];
        QTemporaryDir dir;
        Db db(QStringLiteral("dialect_expr"));
        OpenFreshDb(db, engine, dir.path());
        // A and A2 both hold 'x' and B holds 'y'. N1 and N2 are left null, which is what the
        // differs cases rely on.
        db.exec(QStringLiteral("create table T_X (BM varchar(10) not null primary key, RQ timestamp, A varchar(10), "
                               "A2 varchar(10), B varchar(10), N1 varchar(10), N2 varchar(10))"));
        // The time is 23:59:59, so a day expression that shifted or rounded the timestamp would
        // give 2026-03-02 instead of 2026-03-01.
        db.exec(QStringLiteral("insert into T_X(BM,RQ,A,A2,B) values('1',?,'x','x','y')"),
                {QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59))});
        // Both sides are compared through toString, so differing value types from the engines meet
        // as text; the integer 1 becomes "1".
        QCOMPARE(db.scalar(QStringLiteral("select %1 from T_X where BM='1'").arg(c.expression(db))).toString(),
                 c.expected.toString());
    }

    // The catalogue's answers: the tables of the database's own (not the
    // engine's), an empty database, a column as the table has it now.
    void catalogue_data() { AddEngineColumn(); }
    void catalogue()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("dialect_catalogue"));
        OpenFreshDb(db, engine, dir.path());
        // A freshly opened database counts as empty, with no tables.
        QVERIFY(db.isEmpty());
        QCOMPARE(db.tableCount(), 0);
        // SQLite keeps the numbering of an autoincrement key in a table of its own.
        db.exec(identityTable(engine, QStringLiteral("T_I"), QStringLiteral("varchar(10)")));
        db.exec(QStringLiteral("insert into T_I(MC) values('a')"));
        QVERIFY(!db.isEmpty());
        QCOMPARE(db.tableCount(), 1);
        // hasColumn matches table and column names whatever their case.
        QVERIFY(db.hasColumn(QStringLiteral("T_I"), QStringLiteral("mc")));
        QVERIFY(db.hasColumn(QStringLiteral("t_i"), QStringLiteral("MC")));
        QVERIFY(!db.hasColumn(QStringLiteral("T_I"), QStringLiteral("MC2")));
        // A table that does not exist answers false rather than throwing.
        QVERIFY(!db.hasColumn(QStringLiteral("T_NONE"), QStringLiteral("MC")));
        db.exec(QStringLiteral("alter table T_I add MC2 varchar(4)"));
        QVERIFY(db.hasColumn(QStringLiteral("T_I"), QStringLiteral("MC2")));
        // The type is read as the engine reports it: SQLite gives back the declared text, and
        // PostgreSQL its own name for the same type.
        QCOMPARE(ReadColumnType(db, QStringLiteral("T_I"), QStringLiteral("mc2")).toLower(),
                 engine == DbEngine::SQLite ? QStringLiteral("varchar(4)") : QStringLiteral("character varying(4)"));
        // A column that does not exist gives an empty string.
        QCOMPARE(ReadColumnType(db, QStringLiteral("T_I"), QStringLiteral("MC3")), QString());
        // Reclaiming space must leave the one table in place.
        db.reclaimSpace();
        QCOMPARE(db.tableCount(), 1);
    }

    // A table filled in a transaction has the planner's statistics of its
    // rows once that commits (PostgreSQL); SQLite is left without any, as
    // a new set is.
    void statisticsOfATableFilledAnew_data() { AddEngineColumn(); }
    void statisticsOfATableFilledAnew()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("dialect_statistics"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_S (ID integer not null)"));
        {
            DbTransaction tx(db);
            // A recursive query fills in 5000 rows in one statement, and the statistics are
            // refreshed before the commit.
            db.exec(QStringLiteral("with recursive N(I) as (select 1 union all select I+1 from N where I<5000) "
                                   "insert into T_S select I from N"));
            db.refreshStatistics(QStringLiteral("T_S"));
            tx.commit();
        }
        if (engine == DbEngine::PostgreSQL) {
            QCOMPARE(db.scalar(QStringLiteral("select reltuples from pg_class where relname='t_s'")).toDouble(), 5000.0);
        } else {
            // On SQLite an ANALYZE would have created sqlite_stat1, so its absence shows that no
            // statistics were gathered.
            QVERIFY(!db.tableExists(QStringLiteral("sqlite_stat1")));
        }
    }

    // Rows copied in with their own numbers: the next row numbered by the
    // table goes on after the largest.
    void identityRestartsAfterCopiedRows_data() { AddEngineColumn(); }
    void identityRestartsAfterCopiedRows()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("dialect_identity"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(identityTable(engine, QStringLiteral("T_I"), QStringLiteral("varchar(10)")));
        // The IDs go in out of order. The last inserted value is 5 and the row count is 3, but the
        // next number must be 8, one past the largest.
        for (int id : {3, 7, 5}) db.exec(QStringLiteral("insert into T_I(ID,MC) values(?,'copied')"), {id});
        RestartIdentity(db, QStringLiteral("T_I"), QStringLiteral("ID"));
        db.exec(QStringLiteral("insert into T_I(MC) values('new')"));
        QCOMPARE(db.scalar(QStringLiteral("select ID from T_I where MC='new'")).toInt(), 8);
    }

    // Inside a write transaction each lock holds against a second
    // workstation until the end of the transaction; on SQLite the write
    // transaction holds the file already, so they send nothing.
    void locksHoldToTheTransactionsEnd_data() { AddEngineColumn(); }
    void locksHoldToTheTransactionsEnd()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("dialect_locks"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_L (BM varchar(10) not null primary key, MC varchar(10))"));
        db.exec(QStringLiteral("insert into T_L(BM,MC) values('1','a')"));
        db.exec(QStringLiteral("insert into T_L(BM,MC) values('2','b')"));

        // The three locks are a plain row lock, a row lock whose query joins T_L with itself and
        // so names T_L as the table to lock, and a whole-table lock against writes.
        const std::function<void(Db &)> locks[] = {
            [](Db &d) { d.lockRows(QStringLiteral("select BM from T_L where BM=?"), {QStringLiteral("1")}); },
            [](Db &d) { d.lockRows(QStringLiteral("select T_L.BM from T_L, T_L T2 where T_L.BM=T2.BM and T_L.BM=?"), {QStringLiteral("1")}, QStringLiteral("T_L")); },
            [](Db &d) { d.lockAgainstWrites(QStringLiteral("T_L")); },
        };
        for (const auto &lock : locks) {
            QStringList sent;
            DbTransaction tx(db);
            // The trace records every statement sent while the lock runs. It is cleared straight
            // after, so the second connection's statements are not counted.
            SetStatementTrace([&sent](const QString &sql) { sent << sql; });
            lock(db);
            SetStatementTrace({});
            if (engine == DbEngine::SQLite) {
                QVERIFY(sent.isEmpty());
                continue;
            }
            // On PostgreSQL each lock is sent as exactly one statement.
            QCOMPARE(sent.size(), 1);
            Db other(QStringLiteral("dialect_locks_other"));
            // The second connection and its transaction are declared after tx, so C++ destroys
            // them first at the end of each pass.
            OpenSecondConnection(other, db);
            DbTransaction otherTx(other);
            // With a one-unit wait limit, the blocked update throws DbError instead of hanging the
            // test until the first transaction ends.
            other.limitLockWait(1);
            QVERIFY_THROWS_EXCEPTION(DbError, other.exec(QStringLiteral("update T_L set MC='c' where BM='1'")));
        }

        // A named lock: a second transaction asking for it waits.
        if (engine == DbEngine::PostgreSQL) {
            DbTransaction tx(db);
            // Both connections ask for the same key, so the second one's request is the one that
            // must fail.
            db.lockNamed(42);
            Db other(QStringLiteral("dialect_named_other"));
            OpenSecondConnection(other, db);
            DbTransaction otherTx(other);
            other.limitLockWait(1);
            QVERIFY_THROWS_EXCEPTION(DbError, other.lockNamed(42));
        }
    }

    // A column kept by triggers follows its row, whichever statement writes
    // it; made again, nothing changes.
    void derivedColumnFollowsItsRow_data() { AddEngineColumn(); }
    void derivedColumnFollowsItsRow()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("dialect_derived"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_D (BM varchar(10) not null primary key, A varchar(10), B varchar(10), "
                               "C varchar(10), AB varchar(30))"));
        // The three names after the source columns are passed through as given; the two TR_ names
        // are for the insert and update triggers.
        const DerivedColumn ab{QStringLiteral("T_D"), QStringLiteral("AB"), {QStringLiteral("A"), QStringLiteral("B")},
                               QStringLiteral("TR_T_D_AB_INS"), QStringLiteral("TR_T_D_AB_UPD"), QStringLiteral("t_d_ab")};
        const QString expression = QStringLiteral("coalesce(new.A,'')||'-'||coalesce(new.B,'')");
        // Running it twice, each time in its own committed transaction, checks that making the
        // triggers again neither fails nor adds more.
        for (int round = 0; round < 2; ++round) {
            DbTransaction tx(db);
            EnsureDerivedColumnTriggers(db, ab, expression);
            tx.commit();
        }
        db.exec(QStringLiteral("insert into T_D(BM,A,B) values('1','x','y')"));
        QCOMPARE(db.scalar(QStringLiteral("select AB from T_D where BM='1'")).toString(), QStringLiteral("x-y"));
        db.exec(QStringLiteral("update T_D set B=null where BM='1'"));
        // With B set to null, coalesce turns it into an empty string, so the value becomes "x-"
        // rather than null.
        QCOMPARE(db.scalar(QStringLiteral("select AB from T_D where BM='1'")).toString(), QStringLiteral("x-"));
        // Another column's change leaves it alone.
        db.exec(QStringLiteral("update T_D set AB='kept' where BM='1'"));
        db.exec(QStringLiteral("update T_D set C='z' where BM='1'"));
        QCOMPARE(db.scalar(QStringLiteral("select AB from T_D where BM='1'")).toString(), QStringLiteral("kept"));
        // SQLite lists two triggers on T_D and PostgreSQL lists one.
        QCOMPARE(ReadTriggerNames(db, QStringLiteral("T_D")).size(), engine == DbEngine::SQLite ? 2 : 1);
    }

    // A table remade in a wider shape keeps every row, its numbering and,
    // on SQLite, its indexes; an added column comes last; values may be
    // mapped on the way. The SQLite definition read back makes the same
    // table under another name.
    void remakeKeepsTheRows_data() { AddEngineColumn(); }
    void remakeKeepsTheRows()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("dialect_remake"));
        OpenFreshDb(db, engine, dir.path());
        // The original MC is varchar(3), holding 'a', 'bb' and 'ccc' with IDs 1 to 3.
        db.exec(identityTable(engine, QStringLiteral("T_R"), QStringLiteral("varchar(3)")));
        db.exec(QStringLiteral("create index IX_T_R_MC on T_R(MC)"));
        for (const char *mc : {"a", "bb", "ccc"}) db.exec(QStringLiteral("insert into T_R(MC) values(?)"), {QString::fromLatin1(mc)});

        // This is called before the transaction opens, as in both remake tests.
        AllowTableRemakes(db);
        DbTransaction tx(db);
        TableRemake r;
        r.table = QStringLiteral("T_R");
        // The remade table is built with the same key shape, but MC is widened to varchar(10).
        r.create = [engine](const QString &name) { return identityTable(engine, name, QStringLiteral("varchar(10)")); };
        r.addedColumns << QStringLiteral("EXTRA varchar(2)");
        r.columns << QStringLiteral("ID") << QStringLiteral("MC");
        // The values are paired with the columns by position: ID is copied as it is and MC goes
        // through upper().
        r.values << QStringLiteral("ID") << QStringLiteral("upper(MC)");
        RemakeTableWithRows(db, r);
        RestartIdentity(db, QStringLiteral("T_R"), QStringLiteral("ID"));
        tx.commit();

        QCOMPARE(texts(db, QStringLiteral("select MC from T_R order by ID")), (QStringList{"A", "BB", "CCC"}));
        QVERIFY(ReadColumnType(db, QStringLiteral("T_R"), QStringLiteral("MC")).endsWith(QLatin1String("(10)")));
        QCOMPARE(db.columnNames(QStringLiteral("T_R")).last().toUpper(), QStringLiteral("EXTRA"));
        // 'dddd' is four characters, too long for the old varchar(3). Its ID of 4 shows the
        // numbering continues after the copied 1 to 3.
        db.exec(QStringLiteral("insert into T_R(MC) values('dddd')"));
        QCOMPARE(db.scalar(QStringLiteral("select ID from T_R where MC='dddd'")).toInt(), 4);
        // Only T_R remains, so no table under another name is left behind by the remake.
        QCOMPARE(db.tableCount(), 1);
        // The index count and the definition read back are checked on SQLite only.
        if (engine == DbEngine::PostgreSQL) return;
        QCOMPARE(ReadIndexShapes(db, QStringLiteral("T_R")).size(), 1);

        // The fourth argument overrides EXTRA's type in the definition text, giving varchar(5)
        // instead of varchar(2).
        const QString copy = SqliteTableDefinition(db, QStringLiteral("T_R"), QStringLiteral("T_R2"),
                                                   {{QStringLiteral("EXTRA"), QStringLiteral("varchar(5)")}});
        db.exec(copy);
        QVector<ColumnShape> made = ReadColumnShapes(db, QStringLiteral("T_R2"));
        const QVector<ColumnShape> had = ReadColumnShapes(db, QStringLiteral("T_R"));
        QCOMPARE(made.size(), had.size());
        QCOMPARE(made.last().type, QStringLiteral("varchar(5)"));
        // Once the one overridden type is put back, every other column shape must match the
        // original.
        made.last().type = had.last().type;
        QCOMPARE(made, had);
    }

    // Rows that the remade table refuses (a new "not null") leave the table
    // as it was once the transaction is rolled back.
    void remakeRefusedLeavesTheTable_data() { AddEngineColumn(); }
    void remakeRefusedLeavesTheTable()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("dialect_refused"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_N (BM varchar(10) not null primary key, MC varchar(10))"));
        // MC is left null in the only row, so the new "not null" rejects it during the copy.
        db.exec(QStringLiteral("insert into T_N(BM) values('1')"));
        AllowTableRemakes(db);
        {
            DbTransaction tx(db);
            TableRemake r;
            r.table = QStringLiteral("T_N");
            r.create = [](const QString &name) {
                return QStringLiteral("create table %1 (BM varchar(10) not null primary key, MC varchar(10) not null)").arg(name);
            };
            r.columns << QStringLiteral("BM") << QStringLiteral("MC");
            // The transaction is never committed, so leaving the block ends it without keeping any
            // change.
            QVERIFY_THROWS_EXCEPTION(DbError, RemakeTableWithRows(db, r));
        }
        QCOMPARE(db.tableCount(), 1);
        QCOMPARE(texts(db, QStringLiteral("select BM from T_N")), QStringList{QStringLiteral("1")});
        // MC still accepts nulls, so the old shape survived as well as the row.
        QVERIFY(!ReadColumnShapes(db, QStringLiteral("T_N")).last().notNull);
    }
};

// Runs with a non-GUI application object, since nothing in these tests draws.
QTEST_GUILESS_MAIN(TestDbDialect)
#include "test_db_dialect.moc"
