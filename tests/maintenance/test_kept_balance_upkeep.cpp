// The work that writes many document rows at once keeps the stock sums of
// the account set (core/accountset/KeptBalances.h) what the documents make
// them, on both engines: the year clearing, the clearing of chosen tables,
// the import of document tables (and of the sums' own tables, whose files
// count for nothing), the line tables made anew for a custom field's new
// type, and a restore from a backup whose sums were wrong.
// Afterwards the triggers are there again: a document audited then is
// summed too. On PostgreSQL others work on beside an import.
#include "core/accountset/AccountSetBackup.h"
#include "core/accountset/AccountSetCatalog.h"
#include "core/accountset/CustomColumns.h"
#include "core/accountset/KeptBalances.h"
#include "core/accountset/TableTransfer.h"
#include "maintenance/AccountSetClearing.h"
#include "support/KeptBalanceCheck.h"
#include "support/TableReads.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QUuid>
#include <functional>
#include <thread>

namespace {
// An audited document of the kind at the warehouse, written as a plain
// statement writes it (the triggers sum it).
void audited(Db &db, const QString &kind, const QString &id, const QDate &day, const QString &goods, int quantity)
{
    const QString warehouse = kind == QLatin1String("DBD") ? QStringLiteral("DCCKBM") : QStringLiteral("CKBM");
    db.exec(QStringLiteral("insert into %1_ZB(ID,RQ,%2,SH) values(?,?,?,?)").arg(kind, warehouse),
            {id, QDateTime(day, QTime(9, 0)), QStringLiteral("01"), QStringLiteral("T")});
    if (kind == QLatin1String("DBD"))
        db.exec(QStringLiteral("update DBD_ZB set DRCKBM=? where ID=?"), {QStringLiteral("02"), id});
    for (int xh = 1; xh <= 2; ++xh)
        db.exec(QStringLiteral("insert into %1_MX(ID,XH,SPBM,SL,DJ,JE) values(?,?,?,?,?,?)").arg(kind),
                {id, xh, goods + QString::number(xh), quantity * xh, 1.25, quantity * xh * 1.25});
}

// Documents of two years, the second opened by opening stock.
void documents(Db &db)
{
    int n = 0;
    for (const QString &kind : {QStringLiteral("RKD"), QStringLiteral("CKD"), QStringLiteral("DBD"), QStringLiteral("BSD")})
        for (int month = 1; month <= 12; month += 5)
            for (int year : {2033, 2034}) {
                ++n;
                audited(db, kind, QStringLiteral("U%1").arg(n), QDate(year, month, 3), QStringLiteral("UG"), n);
            }
    audited(db, QStringLiteral("QCKCD"), QStringLiteral("Q2034"), QDate(2034, 1, 1), QStringLiteral("UG"), 5);
}

void verifyKept(Db &db, const char *when)
{
    const QStringList differ = KeptBalanceDifferences(db);
    QVERIFY2(differ.isEmpty(), qPrintable(QString::fromLatin1(when) + QStringLiteral(":\n") + differ.join(u'\n')));
    QVERIFY2(KeptBalanceRows(db) > 0, when);
    // The triggers sum what comes after.
    static int after = 0;
    audited(db, QStringLiteral("RKD"), QStringLiteral("AFTER%1").arg(++after), QDate(2034, 6, 9), QStringLiteral("UH"), 3);
    const QStringList later = KeptBalanceDifferences(db);
    QVERIFY2(later.isEmpty(), qPrintable(QString::fromLatin1(when) + QStringLiteral(", then a document:\n") + later.join(u'\n')));
    QVERIFY(KeepsBalances(db));
}

struct Case {
    const char *name;
    std::function<void(Db &db, const QString &dir)> work;
};

QVector<Case> cases()
{
    return {
        {"year clearing", [](Db &db, const QString &) { ClearYear(db, 2033); }},
        {"table clearing",
         [](Db &db, const QString &) { ClearTables(db, {QStringLiteral("CKD_MX"), QStringLiteral("DBD_ZB")}); }},
        {"import",
         [](Db &db, const QString &dir) {
             const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
             const QStringList tables{QStringLiteral("RKD_ZB"), QStringLiteral("RKD_MX"), KeptMonthTable(), KeptGoodsMonthTable()};
             // The files of the sums' tables do not fit the documents.
             db.exec(QStringLiteral("update KC_YDHZ set SL=SL+1"));
             db.exec(QStringLiteral("update KC_SPYD set JE=JE+1"));
             ExportTables(db, catalog, dir, tables, TableFileType::Dat);
             // The documents gone: the import brings them back and sums them.
             db.exec(QStringLiteral("delete from RKD_MX"));
             db.exec(QStringLiteral("delete from RKD_ZB"));
             ImportTables(db, catalog, dir, tables, TableFileType::Dat, true);
         }},
        {"custom columns",
         [](Db &db, const QString &) {
             // SQLite makes the line tables anew in the new type.
             const CustomColumnsOutcome out =
                 RecreateCustomColumns(db, {{QStringLiteral("DEF1"), QStringLiteral("数值型"), 12, 2}});
             QVERIFY2(out.refusal.isEmpty(), qPrintable(out.refusal));
         }},
        {"restore",
         [](Db &db, const QString &dir) {
             // The backup holds sums that do not fit its documents.
             db.exec(QStringLiteral("update KC_YDHZ set SL=SL+1"));
             db.exec(QStringLiteral("delete from KC_LJHZ where SPBM=?"), {QStringLiteral("UG1")});
             db.exec(QStringLiteral("update KC_SPYD set SL=SL+1"));
             db.exec(QStringLiteral("delete from KC_SPLJ where SPBM=?"), {QStringLiteral("UG2")});
             const AccountSetLocation where = LocationOf(db);
             const QString file = dir + QStringLiteral("/kept.bak");
             BackupAccountSet(where, file);
             PreparedRestore prepared = PrepareRestore(where, file);
             CompleteRestore(db, where, prepared);
         }},
    };
}
} // namespace

class TestKeptBalanceUpkeep : public QObject {
    Q_OBJECT
private slots:
    void bulkWork_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("which");
        for (const char *engine : {"sqlite", "postgres"})
            for (int i = 0; i < cases().size(); ++i)
                QTest::addRow("%s %s", engine, cases()[i].name) << QString::fromLatin1(engine) << i;
    }
    void bulkWork()
    {
        QFETCH(QString, engine);
        QFETCH(int, which);
        const DbEngine e = engine == QLatin1String("postgres") ? DbEngine::PostgreSQL : DbEngine::SQLite;
        if (e == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        QTemporaryDir dir;
        Db db(QStringLiteral("upkeep"));
        OpenFreshAccountSet(db, e, dir.path(), false);
        documents(db);
        verifyKept(db, "before");
        cases()[which].work(db, dir.path());
        verifyKept(db, cases()[which].name);
    }

    // The load of a document table sums its lines once, in its
    // transaction, and runs none of the triggers (SQLite would run them per
    // row, PostgreSQL per statement, adding every line emptied and loaded
    // onto the sums): a file of 40 lines costs no more than one of 4, and
    // the sums come out what the documents make them, the triggers there
    // again for what comes after.
    void importSumsOnceNotPerLine_data() { AddEngineColumn(); }
    void importSumsOnceNotPerLine()
    {
        KG_ENGINE(engine);
        QVector<qint64> runs;
        for (int lines : {4, 40}) {
            QTemporaryDir dir;
            Db db(QStringLiteral("upkeep_lines"));
            OpenFreshAccountSet(db, engine, dir.path(), false);
            audited(db, QStringLiteral("RKD"), QStringLiteral("L1"), QDate(2034, 3, 1), QStringLiteral("UL"), 1);
            for (int xh = 3; xh <= lines; ++xh)
                db.exec(QStringLiteral("insert into RKD_MX(ID,XH,SPBM,SL,DJ,JE) values('L1',?,?,1,2,2)"),
                        {xh, QStringLiteral("UL%1").arg(xh % 7)});
            const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
            const QStringList tables{QStringLiteral("RKD_MX")};
            ExportTables(db, catalog, dir.path(), tables, TableFileType::Dat);
            db.exec(QStringLiteral("update RKD_MX set SL=SL+1"));
            runs << TriggerRunsDuring(db, QStringLiteral("KCHZ"), [&] {
                ImportTables(db, catalog, dir.path(), tables, TableFileType::Dat, true);
            });
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from RKD_MX")).toInt(), lines);
            verifyKept(db, "import");
        }
        QCOMPARE(runs[0], 0);
        QCOMPARE(runs[1], 0);
    }

    // PostgreSQL: while the import of a kept kind's table is under way (its
    // triggers switched off, its lines summed once in its transaction),
    // another workstation reads the documents and the sums as they were
    // without waiting, and finds the triggers on; its posting of the same
    // goods waits for the commit (the sums' rows are the import's until
    // then) and is then summed onto the new sums.
    void importBesideOtherWorkstations()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        QTemporaryDir dir;
        Db db(QStringLiteral("upkeep_import"));
        OpenFreshAccountSet(db, DbEngine::PostgreSQL, dir.path(), false);
        documents(db);
        const QString database = db.handle().databaseName();
        const auto keptSl = [](const Db &on) { return on.scalar(QStringLiteral("select sum(SL) from KC_YDHZ")).toString(); };
        const QString before = keptSl(db);
        Db other(QStringLiteral("upkeep_reader"));
        OpenSecondConnection(other, db);
        other.exec(QStringLiteral("set lock_timeout='5s'"));

        DbTransaction tx(db);
        WithKeptBalancesForManyRows(db, QStringLiteral("RKD_MX"), [&] { db.exec(QStringLiteral("update RKD_MX set SL=SL+1")); });
        QVERIFY(keptSl(db) != before);
        QCOMPARE(keptSl(other), before);
        QVERIFY(other.scalar(QStringLiteral("select count(*) from RKD_MX")).toInt() > 0);
        QCOMPARE(other.scalar(QStringLiteral("select count(*) from pg_trigger where tgrelid='rkd_mx'::regclass and "
                                             "not tgisinternal and tgenabled<>'O'"))
                     .toInt(),
                 0);

        std::thread poster([database] {
            Db w(QStringLiteral("upkeep_poster"));
            w.openPostgres(TestPgParams(database));
            DbTransaction t(w);
            audited(w, QStringLiteral("CKD"), QStringLiteral("BESIDE"), QDate(2034, 7, 1), QStringLiteral("UG"), 2);
            t.commit();
        });
        // It waits for the import's commit.
        QElapsedTimer waited;
        waited.start();
        int waiting = 0;
        while (waiting == 0 && waited.elapsed() < 10000) {
            waiting = other.scalar(QStringLiteral("select count(*) from pg_stat_activity where datname=? and "
                                                  "wait_event_type='Lock'"),
                                   {database})
                          .toInt();
            if (waiting == 0) QThread::msleep(20);
        }
        QCOMPARE(waiting, 1);
        tx.commit();
        poster.join();
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from CKD_ZB where ID='BESIDE'")).toInt(), 1);
        verifyKept(db, "import beside a posting");
    }

    // PostgreSQL lets only a table's owner switch its triggers: a login
    // that may write the documents but owns nothing imports them all the
    // same, the triggers running, and the sums come out right.
    void importByLoginNotOwningTheTables()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        QTemporaryDir dir;
        Db db(QStringLiteral("upkeep_owner"));
        OpenFreshAccountSet(db, DbEngine::PostgreSQL, dir.path(), false);
        documents(db);
        const QString role = QStringLiteral("kg_writer_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        db.exec(QStringLiteral("create role %1 login").arg(role));
        db.exec(QStringLiteral("grant all on all tables in schema public to %1").arg(role));
        db.exec(QStringLiteral("grant all on all sequences in schema public to %1").arg(role));
        const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
        const QStringList tables{QStringLiteral("RKD_MX")};
        ExportTables(db, catalog, dir.path(), tables, TableFileType::Dat);
        db.exec(QStringLiteral("update RKD_MX set SL=SL+1"));
        {
            Db writer(QStringLiteral("upkeep_writer"));
            PgParams p = TestPgParams(db.handle().databaseName());
            p.user = role;
            writer.openPostgres(p);
            ImportTables(writer, catalog, dir.path(), tables, TableFileType::Dat, true);
            writer.close();
        }
        verifyKept(db, "import by a login owning nothing");
        db.exec(QStringLiteral("drop owned by %1").arg(role));
        db.exec(QStringLiteral("drop role %1").arg(role));
    }
};

QTEST_MAIN(TestKeptBalanceUpkeep)
#include "test_kept_balance_upkeep.moc"
