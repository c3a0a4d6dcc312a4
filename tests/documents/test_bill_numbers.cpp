// Document numbers: the daily serial per operator and type, the re-check at
// save that keeps two workstations from saving the same number, the serial
// that only grows, and stepping between documents.
#include "core/ui/BillNoBoxes.h"
#include "core/session/DataModule.h"
#include "core/db/Db.h"
#include "core/session/SessionState.h"
#include "support/TestSupport.h"

#include <QSemaphore>
#include <QThread>

namespace {
const QDate kDay(2026, 12, 12);
const QString kPrefix = QStringLiteral("261212010220"); // yymmdd, operator 0102, second set on SQLite

void loginAs(const QString &op = QStringLiteral("0102"), const QString &infix = QStringLiteral("20"),
             const QString &login = QStringLiteral("li"), const QString &name = QStringLiteral("李明"))
{
    ResetSession();
    SessionState &s = Session();
    s.WorkDate = kDay;
    s.OperatorCode = op;
    s.OperatorName = name;
    s.LoginName = login;
    s.BillNoInfix = infix;
}

QString no(int serial, const QString &prefix = kPrefix)
{
    return prefix + QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
}

// A whole formal account set: GG_LSH, GG_QX and the document tables as the
// program creates them.
void openNumberingDb(Db &db, DbEngine engine, const QString &dir) { OpenFreshAccountSet(db, engine, dir, false); }

int storedSerial(Db &db, const QString &op = QStringLiteral("0102"), const QString &type = QStringLiteral("RKD"))
{
    return db.scalar(QStringLiteral("select LSH from GG_LSH where YGBM=? and DJLX=?"), {op, type}).toInt();
}

// What a document window does at the first save of a new document.
SavedBillNo saveDocument(Db &db, const QString &number, const QString &type = QStringLiteral("RKD"))
{
    DbTransaction tx(db);
    const SavedBillNo saved = SaveBillNo(db, type, number);
    db.exec(QStringLiteral("insert into ") + type + QStringLiteral("_ZB(ID,RQ) values(?,?)"),
            {saved.number, QDateTime(kDay, QTime(9, 0))});
    tx.commit();
    return saved;
}

void addHeader(Db &db, const QString &table, const QString &id, const QString &warehouse = QStringLiteral("01"),
               const QString &maker = QStringLiteral("李明"))
{
    const QString whField = table == QLatin1String("DBD_ZB") ? QStringLiteral("DCCKBM") : QStringLiteral("CKBM");
    db.exec(QStringLiteral("insert into ") + table + QStringLiteral("(ID,") + whField + QStringLiteral(",ZDR) values(?,?,?)"),
            {id, warehouse, maker});
}
} // namespace

class TestBillNumbers : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ResetSession(); }

    void firstNumberOfDay_data() { AddEngineColumn(); }
    void firstNumberOfDay()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("n1"));
        openNumberingDb(db, engine, dir.path());
        loginAs();
        QCOMPARE(BillNoPrefix(), kPrefix);
        QCOMPARE(GetNewBillNo(db, QStringLiteral("RKD")), no(1));
        // Nothing is reserved: drawing again gives the same number.
        QCOMPARE(GetNewBillNo(db, QStringLiteral("RKD")), no(1));
        const auto row = db.firstRow(QStringLiteral("select * from GG_LSH"));
        QVERIFY(row.has_value());
        QCOMPARE(row->text(QStringLiteral("YGBM")), QStringLiteral("0102"));
        QCOMPARE(row->text(QStringLiteral("DJLX")), QStringLiteral("RKD"));
        QCOMPARE(row->text(QStringLiteral("RQ")), QStringLiteral("20261212"));
        QCOMPARE(row->value(QStringLiteral("LSH")).toInt(), 0);
        // The administrator numbers as "000".
        loginAs(QStringLiteral("000"), QStringLiteral("11"), QStringLiteral("admin"), QStringLiteral("管理员"));
        QCOMPARE(GetNewBillNo(db, QStringLiteral("CKD")), QStringLiteral("261212000110001"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_LSH")).toInt(), 2);
    }

    void savedSerialGivesTheNext_data() { AddEngineColumn(); }
    void savedSerialGivesTheNext()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("n2"));
        openNumberingDb(db, engine, dir.path());
        loginAs();
        GetNewBillNo(db, QStringLiteral("RKD"));
        QCOMPARE(saveDocument(db, no(7)).number, no(7));
        QCOMPARE(storedSerial(db), 7);
        QCOMPARE(GetNewBillNo(db, QStringLiteral("RKD")), no(8));
        // A number not ending in four digits leaves the serial alone.
        QCOMPARE(saveDocument(db, kPrefix + QStringLiteral("ABCD")).number, kPrefix + QStringLiteral("ABCD"));
        QCOMPARE(storedSerial(db), 7);
        // A lower serial never overwrites a higher one.
        QCOMPARE(saveDocument(db, no(3)).number, no(3));
        QCOMPARE(storedSerial(db), 7);
        QCOMPARE(GetNewBillNo(db, QStringLiteral("RKD")), no(8));
        // A remembered number of another day, saved again after its document
        // was deleted, keeps its number and leaves today's serial alone.
        const QString yesterdays = QStringLiteral("261211010220") + QStringLiteral("0050");
        QCOMPARE(saveDocument(db, yesterdays).number, yesterdays);
        QCOMPARE(storedSerial(db), 7);
        QCOMPARE(GetNewBillNo(db, QStringLiteral("RKD")), no(8));
        // Other types and operators keep their own serials.
        QCOMPARE(GetNewBillNo(db, QStringLiteral("CKD")), no(1));
        loginAs(QStringLiteral("0103"));
        QCOMPARE(GetNewBillNo(db, QStringLiteral("RKD")), no(1, QStringLiteral("261212010320")));
    }

    void newDayTakesOverTheRow_data() { AddEngineColumn(); }
    void newDayTakesOverTheRow()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("n3"));
        openNumberingDb(db, engine, dir.path());
        db.exec(QStringLiteral("insert into GG_LSH(YGBM,DJLX,RQ,LSH) values('0102','RKD','20261211',5)"));
        loginAs();
        QCOMPARE(GetNewBillNo(db, QStringLiteral("RKD")), no(1));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_LSH")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("select RQ from GG_LSH")).toString(), QStringLiteral("20261212"));
        QCOMPARE(storedSerial(db), 0);
        // A save on a day whose row was never drawn also starts the day.
        db.exec(QStringLiteral("update GG_LSH set RQ='20261211', LSH=9"));
        QCOMPARE(saveDocument(db, no(1)).number, no(1));
        QCOMPARE(db.scalar(QStringLiteral("select RQ from GG_LSH")).toString(), QStringLiteral("20261212"));
        QCOMPARE(storedSerial(db), 1);
    }

    // The widest operator code and a three- or four-character infix (the
    // tenth or hundredth account set) still make numbers the document
    // tables hold.
    void longNumbersFit_data() { AddEngineColumn(); }
    void longNumbersFit()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("n4"));
        openNumberingDb(db, engine, dir.path());
        for (const auto &[op, infix] : {std::pair{QStringLiteral("0102"), QStringLiteral("101")},
                                        std::pair{QStringLiteral("A23456789012"), QStringLiteral("1001")}}) {
            loginAs(op, infix);
            const QString drawn = GetNewBillNo(db, QStringLiteral("RKD"));
            QCOMPARE(drawn, QStringLiteral("261212") + op + infix + QStringLiteral("0001"));
            QVERIFY(drawn.size() > 16);
            QCOMPARE(saveDocument(db, drawn).number, drawn);
            QCOMPARE(db.scalar(QStringLiteral("select ID from RKD_ZB where ID=?"), {drawn}).toString(), drawn);
            QCOMPARE(storedSerial(db, op), 1);
        }
    }

    // Two workstations of one operator draw the same number; the second save
    // moves on to the next free serial and says so after its commit.
    void secondSaveTakesTheNextNumber_data() { AddEngineColumn(); }
    void secondSaveTakesTheNextNumber()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db a(QStringLiteral("wsA"));
        openNumberingDb(a, engine, dir.path());
        Db b(QStringLiteral("wsB"));
        if (engine == DbEngine::PostgreSQL) b.openPostgres(TestPgParams(a.handle().databaseName()));
        else b.openSqlite(a.handle().databaseName());
        loginAs(QStringLiteral("000"), QStringLiteral("11"), QStringLiteral("admin"), QStringLiteral("管理员"));

        const QString drawnA = GetNewBillNo(a, QStringLiteral("RKD"));
        const QString drawnB = GetNewBillNo(b, QStringLiteral("RKD"));
        QCOMPARE(drawnA, drawnB);
        MsgRecorder msgs;
        const SavedBillNo first = saveDocument(a, drawnA);
        QVERIFY(!first.changed());
        const SavedBillNo second = saveDocument(b, drawnB);
        QVERIFY(second.changed());
        QCOMPARE(second.requested, drawnB);
        QCOMPARE(second.number, QStringLiteral("261212000110002"));
        QCOMPARE(msgs.count(), 0); // nothing shown while the transaction was open
        QCOMPARE(BillNoChangedText(first), QString());
        QCOMPARE(BillNoChangedText(second),
                 QStringLiteral("单据号[261212000110001]已被其他用户使用，本单据已保存为[261212000110002]！"));
        QCOMPARE(msgs.count(), 0);
        ShowBillNoChanged(first);
        QCOMPARE(msgs.count(), 0);
        ShowBillNoChanged(second);
        QCOMPARE(msgs.lastText(),
                 QStringLiteral("单据号[261212000110001]已被其他用户使用，本单据已保存为[261212000110002]！"));
        QCOMPARE(storedSerial(a, QStringLiteral("000")), 2);
        QCOMPARE(GetNewBillNo(a, QStringLiteral("RKD")), QStringLiteral("261212000110003"));
    }

    // A taken number skips past every saved serial of its prefix, also past
    // ones saved without the stored serial knowing (older data, imports).
    void takenNumberSkipsEveryUsedSerial_data() { AddEngineColumn(); }
    void takenNumberSkipsEveryUsedSerial()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("n5"));
        openNumberingDb(db, engine, dir.path());
        loginAs();
        GetNewBillNo(db, QStringLiteral("RKD"));
        for (int s : {1, 2, 5}) addHeader(db, QStringLiteral("RKD_ZB"), no(s));
        addHeader(db, QStringLiteral("RKD_ZB"), kPrefix + QStringLiteral("00X9"));
        addHeader(db, QStringLiteral("RKD_ZB"), kPrefix + QStringLiteral("00099")); // longer: another prefix
        QCOMPARE(saveDocument(db, no(2)).number, no(6));
        QCOMPARE(storedSerial(db), 6);
        // The stored serial counts as used too.
        db.exec(QStringLiteral("update GG_LSH set LSH=20"));
        QCOMPARE(saveDocument(db, no(1)).number, no(21));
        // A free number below the stored serial is kept.
        QCOMPARE(saveDocument(db, no(3)).number, no(3));
        QCOMPARE(storedSerial(db), 21);
    }

    // A drawn number that a saved document already has (another operator
    // saved a request under this operator's number) is skipped, past every
    // used serial of the prefix, so 新增 never opens someone else's
    // document; drawing stores nothing, and the save moves the serial.
    void drawnNumberSkipsUsedNumbers_data() { AddEngineColumn(); }
    void drawnNumberSkipsUsedNumbers()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("n7"));
        openNumberingDb(db, engine, dir.path());
        loginAs();
        QCOMPARE(GetNewBillNo(db, QStringLiteral("BHD")), no(1));
        addHeader(db, QStringLiteral("BHD_ZB"), no(1), QStringLiteral("01"), QStringLiteral("王芳"));
        QCOMPARE(GetNewBillNo(db, QStringLiteral("BHD")), no(2));
        for (int s : {2, 5}) addHeader(db, QStringLiteral("BHD_ZB"), no(s), QStringLiteral("01"), QStringLiteral("王芳"));
        QCOMPARE(GetNewBillNo(db, QStringLiteral("BHD")), no(6));
        QCOMPARE(storedSerial(db, QStringLiteral("0102"), QStringLiteral("BHD")), 0);
        QCOMPARE(saveDocument(db, no(6), QStringLiteral("BHD")).number, no(6));
        QCOMPARE(storedSerial(db, QStringLiteral("0102"), QStringLiteral("BHD")), 6);
        QCOMPARE(GetNewBillNo(db, QStringLiteral("BHD")), no(7));
        // Above a stored serial too: the one after it is taken, so the next
        // after every used serial.
        addHeader(db, QStringLiteral("BHD_ZB"), no(7), QStringLiteral("01"), QStringLiteral("王芳"));
        addHeader(db, QStringLiteral("BHD_ZB"), no(9), QStringLiteral("01"), QStringLiteral("王芳"));
        QCOMPARE(GetNewBillNo(db, QStringLiteral("BHD")), no(10));
        // Another operator's prefix is not this one's.
        loginAs(QStringLiteral("0103"));
        QCOMPARE(GetNewBillNo(db, QStringLiteral("BHD")), no(1, QStringLiteral("261212010320")));
    }

    void serialsUsedUp_data() { AddEngineColumn(); }
    void serialsUsedUp()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("n6"));
        openNumberingDb(db, engine, dir.path());
        loginAs();
        addHeader(db, QStringLiteral("RKD_ZB"), no(9999));
        QVERIFY_THROWS_EXCEPTION(DbError, saveDocument(db, no(9999)));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from RKD_ZB")).toInt(), 1);
        // After serial 9999 the drawn number wraps to serial 0000, which no
        // save may take either.
        db.exec(QStringLiteral("delete from GG_LSH"));
        db.exec(QStringLiteral("insert into GG_LSH(YGBM,DJLX,RQ,LSH) values('0102','RKD',?,9999)"), {TodayStr()});
        QVERIFY(GetNewBillNo(db, QStringLiteral("RKD")).endsWith(QStringLiteral("0000")));
        QVERIFY_THROWS_EXCEPTION(DbError, saveDocument(db, GetNewBillNo(db, QStringLiteral("RKD"))));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from RKD_ZB")).toInt(), 1);
        // Outside a save transaction the number is not settled at all.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveBillNo(db, QStringLiteral("RKD"), no(1)));
        // A type that is no code never reaches the SQL.
        DbTransaction tx(db);
        QVERIFY_THROWS_EXCEPTION(DbError, SaveBillNo(db, QStringLiteral("RKD_ZB; drop table GG_LSH"), no(1)));
    }

    void nearNumbers_data() { AddEngineColumn(); }
    void nearNumbers()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("n7"));
        openNumberingDb(db, engine, dir.path());
        const QString yesterday = QStringLiteral("261211010220");
        addHeader(db, QStringLiteral("RKD_ZB"), no(1, yesterday), QStringLiteral("01"));
        addHeader(db, QStringLiteral("RKD_ZB"), no(2, yesterday), QStringLiteral("02"), QStringLiteral("王强"));
        addHeader(db, QStringLiteral("RKD_ZB"), no(1), QStringLiteral("02"));
        addHeader(db, QStringLiteral("RKD_ZB"), no(2), QStringLiteral("01"), QStringLiteral("王强"));
        addHeader(db, QStringLiteral("RKD_ZB"), no(3), QStringLiteral("01"));
        MsgRecorder msgs;

        // All documents and warehouses.
        loginAs();
        Session().OtherRights = QStringLiteral("'SEE_ALL_DJ'");
        Session().WarehouseRights = QStringLiteral("'01','02'");
        QCOMPARE(GetNearBillNo(db, QStringLiteral("RKD"), no(3), QStringLiteral("prior")), no(2));
        QCOMPARE(GetNearBillNo(db, QStringLiteral("RKD"), no(1), QStringLiteral("prior")), no(2, yesterday));
        QCOMPARE(GetNearBillNo(db, QStringLiteral("RKD"), no(2, yesterday), QStringLiteral("next")), no(1));
        QCOMPARE(GetNearBillNo(db, QStringLiteral("RKD"), QString(), QStringLiteral("next")), QString());

        // Only his own documents without SEE_ALL_DJ.
        Session().OtherRights.clear();
        QCOMPARE(GetNearBillNo(db, QStringLiteral("RKD"), no(3), QStringLiteral("prior")), no(1));
        QCOMPARE(GetNearBillNo(db, QStringLiteral("RKD"), no(1), QStringLiteral("prior")), no(1, yesterday));
        // Only his warehouses.
        Session().WarehouseRights = QStringLiteral("'01'");
        QCOMPARE(GetNearBillNo(db, QStringLiteral("RKD"), no(3), QStringLiteral("prior")), no(1, yesterday));
        QCOMPARE(msgs.count(), 0);

        // None found. From the newest own number of today: serial + 1.
        QCOMPARE(GetNearBillNo(db, QStringLiteral("RKD"), no(3), QStringLiteral("next")), no(4));
        // From an earlier day: today's first number.
        Session().WarehouseRights = QStringLiteral("'09'");
        QCOMPARE(GetNearBillNo(db, QStringLiteral("RKD"), no(1, yesterday), QStringLiteral("next")), no(1));
        // "prior" from an earlier day with nothing before it: a refusal, the number unchanged.
        const NearBillNo near = FindNearBillNo(db, QStringLiteral("RKD"), no(1, yesterday), QStringLiteral("prior"));
        QCOMPARE(near.number, no(1, yesterday));
        QCOMPARE(near.refusal, QStringLiteral("不好意思，前面已经没有单据了！"));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(FindNearBillNo(db, QStringLiteral("RKD"), no(3), QStringLiteral("next")).refusal, QString());
        // The window's routine shows it.
        QCOMPARE(GetNearBillNo(db, QStringLiteral("RKD"), no(1, yesterday), QStringLiteral("prior")), no(1, yesterday));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("不好意思，前面已经没有单据了！"));
        QCOMPARE(msgs.lastCaption(), QStringLiteral("提示"));
        // Today's serials wrap.
        QCOMPARE(GetNearBillNo(db, QStringLiteral("RKD"), no(1), QStringLiteral("prior")), no(9999));
        QCOMPARE(GetNearBillNo(db, QStringLiteral("RKD"), no(9999), QStringLiteral("next")), no(1));
        QCOMPARE(GetNearBillNo(db, QStringLiteral("RKD"), no(5), QStringLiteral("prior")), no(4));
        QCOMPARE(GetNearBillNo(db, QStringLiteral("RKD"), kPrefix + QStringLiteral("AB"), QStringLiteral("next")), no(1));
        QCOMPARE(msgs.count(), 1);

        // A transfer is limited by its issuing warehouse.
        addHeader(db, QStringLiteral("DBD_ZB"), no(1), QStringLiteral("01"));
        addHeader(db, QStringLiteral("DBD_ZB"), no(2), QStringLiteral("02"));
        Session().WarehouseRights = QStringLiteral("'02'");
        QCOMPARE(GetNearBillNo(db, QStringLiteral("DBD"), no(3), QStringLiteral("prior")), no(2));
        Session().WarehouseRights = QStringLiteral("'01'");
        QCOMPARE(GetNearBillNo(db, QStringLiteral("DBD"), no(3), QStringLiteral("prior")), no(1));

        // Repair orders have no maker column: no maker restriction, no failure.
        db.exec(QStringLiteral("insert into WXD_ZB(ID) values(?)"), {no(4)});
        QCOMPARE(GetNearBillNo(db, QStringLiteral("WXD"), no(9), QStringLiteral("prior")), no(4));

        // The administrator sees everything.
        loginAs(QStringLiteral("000"), QStringLiteral("20"), QStringLiteral("ADMIN"), QStringLiteral("管理员"));
        QCOMPARE(GetNearBillNo(db, QStringLiteral("RKD"), no(3), QStringLiteral("prior")), no(2));
    }

    // Two connections save for the same operator, type and day at the same
    // time: the second waits for the first and ends with the next number.
    void concurrentSavesOnPostgres()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        QTemporaryDir dir;
        QString database;
        {
            Db setup(QStringLiteral("setup"));
            openNumberingDb(setup, DbEngine::PostgreSQL, dir.path());
            database = setup.handle().databaseName();
        }
        loginAs(QStringLiteral("000"), QStringLiteral("11"), QStringLiteral("admin"), QStringLiteral("管理员"));

        Db probe(QStringLiteral("probe"));
        probe.openPostgres(TestPgParams(database));
        // Steps: both draw; A saves and holds its transaction open; B starts
        // its save; once B waits for A, A commits. A failing thread still
        // releases the steps the others wait for, so nothing hangs.
        QSemaphore drawnA, drawnB, aHoldsLock, bSaving, aMayCommit;
        QString numberA, numberB, errorA, errorB, drawA, drawB;
        QAtomicInt pidB = 0;

        QThread *ta = QThread::create([&] {
            try {
                Db a(QStringLiteral("threadA"));
                a.openPostgres(TestPgParams(database));
                drawA = GetNewBillNo(a, QStringLiteral("RKD"));
                drawnA.release();
                drawnB.acquire();
                DbTransaction tx(a);
                const SavedBillNo saved = SaveBillNo(a, QStringLiteral("RKD"), drawA);
                a.exec(QStringLiteral("insert into RKD_ZB(ID) values(?)"), {saved.number});
                aHoldsLock.release();
                aMayCommit.acquire();
                tx.commit();
                numberA = saved.number;
            } catch (const DbError &e) {
                errorA = e.text();
            }
            drawnA.release();
            aHoldsLock.release();
        });
        QThread *tb = QThread::create([&] {
            try {
                Db b(QStringLiteral("threadB"));
                b.openPostgres(TestPgParams(database));
                pidB = b.scalar(QStringLiteral("select pg_backend_pid()")).toInt();
                drawnA.acquire();
                drawB = GetNewBillNo(b, QStringLiteral("RKD"));
                drawnB.release();
                aHoldsLock.acquire();
                bSaving.release();
                DbTransaction tx(b);
                const SavedBillNo saved = SaveBillNo(b, QStringLiteral("RKD"), drawB);
                b.exec(QStringLiteral("insert into RKD_ZB(ID) values(?)"), {saved.number});
                tx.commit();
                numberB = saved.number;
            } catch (const DbError &e) {
                errorB = e.text();
            }
            drawnB.release();
            bSaving.release();
        });
        ta->start();
        tb->start();
        bSaving.acquire();
        // Let A commit only once B waits for A's lock (or has ended).
        bool waiting = false;
        for (int i = 0; i < 600 && !waiting && !tb->isFinished(); ++i) {
            waiting = probe.scalar(QStringLiteral("select count(*) from pg_stat_activity where pid=? and wait_event_type='Lock'"),
                                   {int(pidB)}).toInt() > 0;
            if (!waiting) QThread::msleep(50);
        }
        aMayCommit.release();
        ta->wait();
        tb->wait();
        delete ta;
        delete tb;
        QVERIFY2(errorA.isEmpty(), qPrintable(errorA));
        QVERIFY2(errorB.isEmpty(), qPrintable(errorB));
        QCOMPARE(drawA, QStringLiteral("261212000110001"));
        QCOMPARE(drawB, drawA); // both proposed the same number
        QVERIFY(waiting);
        QCOMPARE(numberA, QStringLiteral("261212000110001"));
        QCOMPARE(numberB, QStringLiteral("261212000110002"));
        QCOMPARE(storedSerial(probe, QStringLiteral("000")), 2);
    }

    // Many saves from two connections at once: every one succeeds, no number twice.
    void manyConcurrentSavesOnPostgres()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        QTemporaryDir dir;
        QString database;
        {
            Db setup(QStringLiteral("setup2"));
            openNumberingDb(setup, DbEngine::PostgreSQL, dir.path());
            database = setup.handle().databaseName();
        }
        loginAs(QStringLiteral("000"), QStringLiteral("11"), QStringLiteral("admin"), QStringLiteral("管理员"));
        constexpr int kEach = 25;
        QStringList errors[2];
        QList<QThread *> threads;
        for (int t = 0; t < 2; ++t) {
            threads << QThread::create([&, t] {
                try {
                    Db db(QStringLiteral("many%1").arg(t));
                    db.openPostgres(TestPgParams(database));
                    for (int i = 0; i < kEach; ++i) saveDocument(db, GetNewBillNo(db, QStringLiteral("RKD")));
                } catch (const DbError &e) {
                    errors[t] << e.text();
                }
            });
            threads.last()->start();
        }
        for (QThread *t : threads) {
            t->wait();
            delete t;
        }
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable((errors[0] + errors[1]).join(u'\n')));
        Db check(QStringLiteral("check"));
        check.openPostgres(TestPgParams(database));
        QCOMPARE(check.scalar(QStringLiteral("select count(distinct ID) from RKD_ZB")).toInt(), 2 * kEach);
        QCOMPARE(storedSerial(check, QStringLiteral("000")), 2 * kEach);
    }
};

QTEST_GUILESS_MAIN(TestBillNumbers)
#include "test_bill_numbers.moc"
