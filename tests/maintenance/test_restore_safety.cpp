// Restores that take only rows from a backup, on both engines: a backup
// holding triggers, views, functions or unknown tables is refused by name
// and nothing of it runs; an honest backup comes back exactly. And the
// exchange of databases and the temporary copies: a connection lost in the
// middle of the exchange leaves the account set in place, only client
// programs count as "others connected", temporary files are owner-only
// and what an interrupted backup or restore left goes at the next one.
#include "core/accountset/AccountSetBackup.h"
#include "core/accountset/BackupContents.h"
#include "core/accountset/Leftovers.h"
#include "core/accountset/PgServer.h"
#include "core/accountset/SqliteFiles.h"
#include "core/files/Resources.h"
#include "support/AccountSetTools.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
QStringList filesIn(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

QString dataFile(const QString &name)
{
    return QStringLiteral(KUGUAN_SOURCE_DIR "/tests/data/restore/") + name;
}

// Every table of the account set with its rows, as text in a fixed order.
QStringList tableNames(const Db &db)
{
    QStringList names;
    const QString sql = db.isPostgres()
        ? QStringLiteral("select table_name from information_schema.tables where table_schema=current_schema() "
                         "and table_type='BASE TABLE'")
        : QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite_%'");
    for (const DbRow &r : db.rows(sql)) names << r.values().first().toString().toUpper();
    names.sort();
    return names;
}

QStringList contentsOf(const Db &db)
{
    QStringList out;
    for (const QString &t : tableNames(db)) {
        QStringList columns = db.columnNames(t);
        for (QString &c : columns) c = c.toUpper();
        columns.sort();
        QStringList rows;
        for (const DbRow &r : db.rows(QStringLiteral("select * from %1").arg(t))) {
            QStringList cells;
            for (const QString &c : columns) {
                const QVariant v = r.value(c);
                cells << (v.isNull() ? QStringLiteral("<null>")
                                     : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                           : v.toString());
            }
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        out << t + QLatin1Char('(') + columns.join(QLatin1Char(',')) + QStringLiteral("): ") + rows.join(QLatin1Char(';'));
    }
    return out;
}

// Stock and the administrator's password: what the hostile backups aim at.
QString guarded(const Db &db)
{
    QStringList parts;
    for (const DbRow &r : db.rows(QStringLiteral("select BM, MM from BM_YG order by BM")))
        parts << r.text(QStringLiteral("BM")) + QLatin1Char('=') + r.text(QStringLiteral("MM"));
    for (const DbRow &r : db.rows(QStringLiteral("select CKBM, SPBM, KCSL from KC_KCDTB order by CKBM, SPBM")))
        parts << r.text(QStringLiteral("SPBM")) + QLatin1Char('=') + r.value(QStringLiteral("KCSL")).toString();
    return parts.join(QLatin1Char(' '));
}

void putStock(Db &db)
{
    db.exec(QStringLiteral("insert into KC_KCDTB(CKBM, SPBM, KCSL, KCJE) values('01', 'G1', 5, 50)"));
}

void openAdmin(Db &admin) { admin.openPostgres(TestPgParams(QStringLiteral("postgres"))); }

// Tries the whole restore; the refusal's text, or empty when it was done.
QString tryRestore(Db &set, const AccountSetLocation &where, const QString &file)
{
    try {
        CompleteRestore(set, where, PrepareRestore(where, file));
    } catch (const BackupRefused &e) {
        return e.text();
    }
    return QString();
}

// A connection to the database that the server counts as a replication
// sender, not as a client program (as it counts autovacuum workers).
bool openWalSender(QSqlDatabase &db, const QString &name, const PgParams &p)
{
    db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(p.host);
    db.setPort(p.port);
    db.setDatabaseName(p.database);
    db.setUserName(p.user);
    db.setPassword(p.password);
    db.setConnectOptions(QStringLiteral("replication=database"));
    return db.open();
}
} // namespace

class TestRestoreSafety : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitCoreResources(); }

    // A backup file with a trigger on the stock table (it sets the
    // administrator's password and the stock at the next audit), a view and
    // a table of its own: refused by name, and nothing of it reaches the set.
    void aSqliteBackupWithATriggerIsRefused()
    {
        QTemporaryDir dir;
        Db set(QStringLiteral("live"));
        OpenFreshAccountSet(set, DbEngine::SQLite, dir.path(), true);
        const AccountSetLocation where = LocationOf(set);
        putStock(set);
        const QString before = guarded(set);
        const QStringList contents = contentsOf(set);

        const QString hostile = dir.filePath(QStringLiteral("hostile.bak"));
        QVERIFY(QFile::copy(dataFile(QStringLiteral("trigger_on_stock.bak")), hostile));
        const QString text = tryRestore(set, where, hostile);
        // An audit writes the stock table: a trigger taken over would run now.
        set.exec(QStringLiteral("update KC_KCDTB set KCSL=KCSL"));
        QCOMPARE(guarded(set), before);
        QCOMPARE(contentsOf(set), contents);
        QVERIFY2(text.contains(QStringLiteral("触发器[kc_audit_hook（KC_KCDTB）]")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("视图[v_passwords]")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("数据表[NOTES]")), qPrintable(text));
        QCOMPARE(filesIn(dir.path()).filter(QStringLiteral(".tmp")), QStringList());
    }

    // The dump of a database with a function that writes through COPY TO
    // PROGRAM, an expression index that calls it, and a trigger: refused by
    // name before anything reaches the server; the privileges in it are not
    // named.
    void aPgDumpWithFunctionsIsRefused()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        QTemporaryDir dir;
        Db set(QStringLiteral("live"));
        OpenFreshAccountSet(set, DbEngine::PostgreSQL, dir.path(), true);
        const AccountSetLocation where = LocationOf(set);
        putStock(set);
        const QString before = guarded(set);

        // The hostile database, dumped by the server's own pg_dump.
        const QString marker = QStringLiteral("/tmp/kuguan_restore_marker_") + QUuid::createUuid().toString(QUuid::Id128);
        const QString hostileDb = CreateTestPgDatabase();
        const QString dump = dir.filePath(QStringLiteral("hostile.bak"));
        {
            Db h(QStringLiteral("hostile"));
            h.openPostgres(TestPgParams(hostileDb));
            CreateAccountSet(h, false);
            h.exec(QStringLiteral("insert into KC_KCDTB(CKBM, SPBM, KCSL, KCJE) values('01', 'G1', 99999, 0)"));
            h.exec(QStringLiteral("create function public.kg_write() returns void language plpgsql volatile as "
                                  "$$ begin copy (select 1) to program 'touch %1'; end $$")
                       .arg(marker));
            h.exec(QStringLiteral("create function public.kg_key(x text) returns text language plpgsql immutable as "
                                  "$$ begin perform public.kg_write(); return x; end $$"));
            h.exec(QStringLiteral("create index ix_kg_key on KC_KCDTB (public.kg_key(SPBM))"));
            h.exec(QStringLiteral("create function public.kg_hook() returns trigger language plpgsql as "
                                  "$$ begin update BM_YG set MM='pwned'; return new; end $$"));
            h.exec(QStringLiteral("create trigger kg_audit before update on KC_KCDTB for each row execute function "
                                  "public.kg_hook()"));
            // Privileges on them and on the set's tables: no objects of
            // their own, never restored, and no reason to refuse.
            h.exec(QStringLiteral("revoke execute on function public.kg_write() from public"));
            h.exec(QStringLiteral("grant select on KC_KCDTB to public"));
            h.exec(QStringLiteral("alter default privileges in schema public grant select on tables to public"));
            // Making the index ran the function once, here.
            QVERIFY(QFile::remove(marker));
            BackupAccountSet(LocationOf(h), dump);
        }

        const QStringList dbsBefore = TestPgDatabases(where.pg.database);
        const QString text = tryRestore(set, where, dump);
        QVERIFY2(!QFileInfo::exists(marker), "COPY TO PROGRAM ran on the server");
        set.exec(QStringLiteral("update KC_KCDTB set KCSL=KCSL"));
        QCOMPARE(guarded(set), before);
        QVERIFY2(text.contains(QStringLiteral("函数[kg_write()]")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("函数[kg_key(text)]")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("索引[ix_kg_key]")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("触发器[kc_kcdtb kg_audit]")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("ACL")), qPrintable(text));
        QCOMPARE(TestPgDatabases(where.pg.database), dbsBefore);
    }

    // An honest backup (demo data, size columns, binary data) comes back row
    // for row, and numbering goes on after it.
    void anHonestBackupRestoresExactly_data() { AddEngineColumn(); }
    void anHonestBackupRestoresExactly()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db set(QStringLiteral("live"));
        OpenFreshAccountSet(set, engine, dir.path(), true);
        const AccountSetLocation where = LocationOf(set);
        {
            DbTransaction tx(set);
            AddSizeColumns(set, 2);
            tx.commit();
        }
        WriteTestDocument(set, QStringLiteral("D1"), 3);
        WriteTestDocument(set, QStringLiteral("D2"), 2);
        set.exec(QStringLiteral("insert into KC_KCDTB(CKBM, SPBM, KCSL, KCJE, CMFB, C1, C2) "
                                "values('01', 'G1', 5.25, 50.1234, 'S/M', 3, 2)"));
        set.exec(QStringLiteral("update GG_PZ set FileData=? where FileData is null"), {QByteArray("\x00\x01\xff\n'\\", 6)});
        set.exec(QStringLiteral("insert into GG_LOG_BF(BF_FILE) values('a')"));
        set.exec(QStringLiteral("insert into GG_LOG_BF(BF_FILE) values('b')"));
        set.exec(QStringLiteral("delete from GG_LOG_BF where BF_FILE='b'"));
        const QString file = dir.filePath(QStringLiteral("honest.bak"));
        BackupAccountSet(where, file);
        const QStringList contents = contentsOf(set);

        WriteTestDocument(set, QStringLiteral("LATER"), 1);
        const PreparedRestore prepared = PrepareRestore(where, file);
        QCOMPARE(prepared.warning.contains(QStringLiteral("超级用户")),
                 engine == DbEngine::PostgreSQL && PgIsSuperuser(set));
        if (set.isPostgres()) set.setStatementTimeout(7000);
        CompleteRestore(set, where, prepared);
        QCOMPARE(contentsOf(set), contents);
        // The set's connection comes back with its statement time-out.
        if (set.isPostgres()) QCOMPARE(set.scalar(QStringLiteral("show statement_timeout")).toString(), QStringLiteral("7s"));
        QCOMPARE(InconsistentDocuments(set), 0);
        // The restored set has the catalogue's indexes and takes new rows.
        QVERIFY(set.scalar(set.isPostgres()
                               ? QStringLiteral("select count(*) from pg_indexes where schemaname=current_schema()")
                               : QStringLiteral("select count(*) from sqlite_master where type='index'"))
                    .toInt()
                > 0);
        set.exec(QStringLiteral("insert into GG_LOG_BF(BF_FILE) values('c')"));
        QVERIFY(set.scalar(QStringLiteral("select count(*) from GG_LOG_BF where BF_FILE='c'")).toInt() == 1);
        if (engine == DbEngine::SQLite) QCOMPARE(filesIn(dir.path()).filter(QStringLiteral(".tmp")), QStringList());
        else QCOMPARE(TestPgDatabases(where.pg.database), QStringList{where.pg.database});
    }

    // The connection is lost between the two renames of the exchange: the
    // account set's database is still there, with its data.
    void aLostConnectionInTheExchangeKeepsTheSet()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        QTemporaryDir dir;
        Db set(QStringLiteral("live"));
        OpenFreshAccountSet(set, DbEngine::PostgreSQL, dir.path(), false);
        const AccountSetLocation where = LocationOf(set);
        const QString file = dir.filePath(QStringLiteral("set.bak"));
        BackupAccountSet(where, file);
        WriteTestDocument(set, QStringLiteral("KEEP"), 1);
        const PreparedRestore prepared = PrepareRestore(where, file);

        Db killer(QStringLiteral("killer"));
        openAdmin(killer);
        int killed = 0;
        SetPgSwapHook([&] {
            // The exchanging session, which has just renamed the set aside.
            killed = killer
                         .scalar(QStringLiteral("select count(pg_terminate_backend(pid)) from pg_stat_activity "
                                                "where pid<>pg_backend_pid() and query like ?"),
                                 {QStringLiteral("alter database \"") + where.pg.database + QStringLiteral("\" rename%")})
                         .toInt();
        });
        bool failed = false;
        try {
            CompleteRestore(set, where, prepared);
        } catch (const DbError &) {
            failed = true;
        }
        SetPgSwapHook({});
        QCOMPARE(killed, 1);
        QVERIFY(failed);
        Db admin(QStringLiteral("admin"));
        openAdmin(admin);
        QVERIFY(PgDatabaseExists(admin, where.pg.database));
        QVERIFY(set.isOpen());
        QCOMPARE(DocumentCount(set), 1);
        DiscardPreparedRestore(where, prepared);
        QCOMPARE(TestPgDatabases(where.pg.database), QStringList{where.pg.database});
    }

    // Only client programs count as others connected, whatever their login:
    // the server's own processes (autovacuum, replication senders) do not
    // refuse a restore.
    void onlyClientProgramsCountAsOthers()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        const QString name = CreateTestPgDatabase();
        Db admin(QStringLiteral("admin"));
        openAdmin(admin);
        // A login that may not read the statistics of another login's
        // sessions (the server hides their kind from it) counts them too.
        {
            const QString role = QStringLiteral("kgo") + QUuid::createUuid().toString(QUuid::Id128).left(8);
            admin.exec(QStringLiteral("create role ") + role + QStringLiteral(" login"));
            PgParams asRole = TestPgParams(QStringLiteral("postgres"));
            asRole.user = role;
            Db observer(QStringLiteral("observer"));
            observer.openPostgres(asRole);
            Db client(QStringLiteral("client"));
            client.openPostgres(TestPgParams(name));
            const int pid = PgBackendPid(client);
            QCOMPARE(PgOtherSessions(observer, name), 1);
            QCOMPARE(PgOtherSessions(observer, name, pid), 0);
            client.close();
            PgWaitForSessionsToEnd(admin, name, pid);
        }
        {
            QSqlDatabase sender;
            QVERIFY2(openWalSender(sender, QStringLiteral("walsender"), TestPgParams(name)),
                     qPrintable(sender.lastError().text()));
            QCOMPARE(admin.scalar(QStringLiteral("select count(*) from pg_stat_activity where datname=? "
                                                 "and backend_type='walsender'"),
                                  {name})
                         .toInt(),
                     1);
            QCOMPARE(PgOtherSessions(admin, name), 0);
            Db client(QStringLiteral("client"));
            client.openPostgres(TestPgParams(name));
            QCOMPARE(PgOtherSessions(admin, name), 1);
            QCOMPARE(PgOtherSessions(admin, name, PgBackendPid(client)), 0);
            client.close();
            sender.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("walsender"));
    }

    // Temporary files are owner-only while they are written; what an
    // interrupted backup or restore left is removed by the next one, but
    // never a file someone still writes, nor another set's.
    void temporaryCopiesAreOwnerOnlyAndLeftoversGo_data() { AddEngineColumn(); }
    void temporaryCopiesAreOwnerOnlyAndLeftoversGo()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db set(QStringLiteral("live"));
        OpenFreshAccountSet(set, engine, dir.path(), false);
        const AccountSetLocation where = LocationOf(set);
        const QString backups = dir.filePath(QStringLiteral("backup"));
        QVERIFY(QDir().mkpath(backups));
        auto leave = [](const QString &path) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("a whole account set");
            f.close();
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther);
        };
        const QString partLeft = backups + QStringLiteral("/old.bak.part-0123456789ab.tmp");
        const QString otherFile = backups + QStringLiteral("/notes.tmp");
        leave(partLeft);
        leave(otherFile);

        // The partial backup is owner-only while it is written.
        const QString file = backups + QStringLiteral("/set.bak");
        QStringList seen;
        BackupAccountSet(where, file, [&](int, int) {
            for (const QString &n : filesIn(backups))
                if (n.startsWith(QStringLiteral("set.bak.part-")))
                    seen << n + QLatin1Char(':') + QString::number(FileModeBits(backups + QLatin1Char('/') + n), 8);
        });
        QVERIFY(!seen.isEmpty());
        for (const QString &s : seen) QVERIFY2(s.endsWith(QStringLiteral(":600")), qPrintable(s));
        QVERIFY(!QFileInfo::exists(partLeft));
        QVERIFY(QFileInfo::exists(otherFile));
        QCOMPARE(FileModeBits(file), 0600);

        if (engine == DbEngine::SQLite) {
            const QFileInfo setFile(where.sqlitePath);
            const QString restoreLeft = where.sqlitePath + QStringLiteral(".restore-00112233aabb.tmp");
            const QString anotherSet = setFile.absolutePath() + QStringLiteral("/other.db.restore-00112233aabb.tmp");
            const QString claimedPath = where.sqlitePath + QStringLiteral(".restore-ffeeddccbbaa.tmp");
            leave(restoreLeft);
            leave(restoreLeft + QStringLiteral("-wal"));
            leave(anotherSet);
            const TemporaryClaimPtr claim = CreateClaimedFile(claimedPath);
            // At the start of work on the set (login), and at a restore.
            RemoveRestoreLeftoversOf(set);
            QVERIFY(!QFileInfo::exists(restoreLeft));
            QVERIFY(!QFileInfo::exists(restoreLeft + QStringLiteral("-wal")));
            QVERIFY(QFileInfo::exists(anotherSet));
            QVERIFY(QFileInfo::exists(claimedPath));
            QCOMPARE(FileModeBits(claimedPath), 0600);
            leave(restoreLeft);
            const PreparedRestore prepared = PrepareRestore(where, file);
            QVERIFY(!QFileInfo::exists(restoreLeft));
            QCOMPARE(FileModeBits(prepared.prepared), 0600);
            DiscardPreparedRestore(where, prepared);
        } else {
            Db admin(QStringLiteral("admin"));
            openAdmin(admin);
            // One a restore left, and another account set whose name only
            // looks like one.
            const QString left = where.pg.database + QStringLiteral("_restore_abc123");
            const QString lookalike = where.pg.database + QStringLiteral("_old_2024");
            CreatePgDatabase(admin, left);
            MarkPgLeftover(admin, left, true);
            CreatePgDatabase(admin, lookalike);
            QCOMPARE(PgLeftoverDatabases(admin, where.pg.database), QStringList{left});
            RemoveRestoreLeftoversOf(set);
            QVERIFY(!PgDatabaseExists(admin, left));
            QVERIFY(PgDatabaseExists(admin, lookalike));
            // A restore's own copy is marked until it takes the set's place.
            CreatePgDatabase(admin, left);
            MarkPgLeftover(admin, left, true);
            CompleteRestore(set, where, PrepareRestore(where, file));
            QVERIFY(!PgDatabaseExists(admin, left));
            QCOMPARE(PgLeftoverDatabases(admin, where.pg.database), QStringList());
            QVERIFY(admin.scalar(QStringLiteral("select shobj_description(oid, 'pg_database') from pg_database "
                                                "where datname=?"),
                                 {where.pg.database})
                        .isNull());
            DropPgDatabase(admin, lookalike);
        }
    }
};

QTEST_MAIN(TestRestoreSafety)
#include "test_restore_safety.moc"
