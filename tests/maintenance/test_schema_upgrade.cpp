// The schema version of account sets and the upgrade steps on both engines:
// a new set is of the current version, the steps change nothing when they
// run again, a failing step leaves the set at the last step done, a set is
// never remade at the cost of a column's values, and a change of the
// catalogue comes with a step. A set made by any version the program
// shipped, upgraded, is a set made new today with the rows it held; one
// killed half-way through its upgrade is whole at the version it had.
#include "core/accountset/AccountSetCatalog.h"
#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/AccountSetUpgrade.h"
#include "core/files/Resources.h"
#include "support/OlderSchema.h"
#include "support/TestSupport.h"

#include "core/accountset/CatalogSync.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
bool secondStepFails = true;

const SchemaStep kTrialSteps[] = {
    {1, "建立甲表", [](Db &db) { db.exec(QStringLiteral("create table TRIAL_A (ID integer not null primary key)")); }},
    {2, "建立乙表",
     [](Db &db) {
         db.exec(QStringLiteral("create table TRIAL_B (ID integer not null primary key)"));
         if (secondStepFails) throw DbError(QStringLiteral("试验的失败"));
     }},
};

// The upgrade killed as kill -9 would: in the step of that version, before
// its work or after it (before the step's commit).
int killedVersion = 0;
bool killedAfterWork = false;
void killedStep(Db &db)
{
    if (killedAfterWork) SchemaSteps()[size_t(killedVersion - 1)].apply(db);
    ::kill(::getpid(), SIGKILL);
}

// Runs the upgrade in a child process that the step of that version kills;
// returns whether it died so.
bool upgradeKilledAt(const Db &db, int version, bool afterWork)
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            std::vector<SchemaStep> steps(SchemaSteps().begin(), SchemaSteps().end());
            killedVersion = version;
            killedAfterWork = afterWork;
            steps[size_t(version - 1)].apply = killedStep;
            Db own(QStringLiteral("killed_upgrade"));
            OpenSecondConnection(own, db);
            UpgradeAccountSet(own, steps);
        } catch (...) {
        }
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

QStringList tablesWithRows(const SetContents &c)
{
    QStringList out;
    for (auto it = c.rows.cbegin(); it != c.rows.cend(); ++it)
        if (!it.value().isEmpty()) out << it.key();
    return out;
}

QStringList backupsBeside(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.bak")}, QDir::Files, QDir::Name);
}

// What the catalogue makes: tables in use, columns, indexes.
QString catalogueDigest()
{
    const AccountSetCatalog &cat = AccountSetCatalog::Standard();
    QStringList lines;
    for (const CatalogTable &t : cat.tablesInUse())
        for (const CatalogColumn &c : cat.columnsOf(t.tableName))
            lines << QStringList{c.tableName, c.mc, c.lx, QString::number(c.kd), QString::number(c.xsw),
                                 c.allowNull ? QStringLiteral("T") : QStringLiteral("F"), c.mr}
                         .join(QLatin1Char('|'))
                         .toUpper();
    for (const CatalogIndex &ix : cat.indexes)
        lines << (ix.name + QLatin1Char('|') + ix.tableName + QLatin1Char('|') + ix.columns.join(QLatin1Char(','))).toUpper();
    lines.sort();
    return QString::fromLatin1(QCryptographicHash::hash(lines.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex());
}
} // namespace

class TestSchemaUpgrade : public QObject {
    Q_OBJECT
    // The shape and the catalogue copy of a set made new today, per engine.
    struct NewSet {
        QStringList shape, copy;
    };
    QMap<DbEngine, NewSet> m_new;
    const NewSet &newSet(DbEngine engine)
    {
        if (!m_new.contains(engine)) {
            QTemporaryDir dir;
            Db today(QStringLiteral("today"));
            OpenFreshDb(today, engine, dir.path());
            CreateAccountSet(today, true);
            m_new.insert(engine, {WholeShape(today), CatalogueCopy(today)});
        }
        return m_new[engine];
    }

private slots:
    void initTestCase() { InitCoreResources(); }

    // Sets made earlier get a catalogue change only through a step: whoever
    // changes the catalogue adds one and raises the version.
    void catalogueChangeComesWithAStep()
    {
        QCOMPARE(kAccountSetSchemaVersion, 6);
        QVERIFY2(catalogueDigest() == QStringLiteral("8c3a28b050c63bd7db204f38e106078d5f7a4ebe"),
                 qPrintable(QStringLiteral("the catalogue changed (digest %1): add an upgrade step in SchemaSteps.cpp, "
                                           "raise kAccountSetSchemaVersion and record the digest and version here")
                                .arg(catalogueDigest())));
    }

    void newSetIsOfTheCurrentVersion_data() { AddEngineColumn(); }
    void newSetIsOfTheCurrentVersion()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("new_set"));
        OpenFreshAccountSet(db, engine, dir.path());
        QCOMPARE(ReadSchemaVersion(db), kAccountSetSchemaVersion);
        QCOMPARE(db.scalar(QStringLiteral("select SM from GG_SCHEMA")).toString(), QStringLiteral("新建帐套"));
        const QStringList shape = SchemaShape(db);
        const SchemaUpgrade r = UpgradeAccountSet(db);
        QCOMPARE(r.found, kAccountSetSchemaVersion);
        QCOMPARE(r.reached, kAccountSetSchemaVersion);
        QVERIFY(r.refusal.isEmpty() && r.failure.isEmpty() && r.backupFile.isEmpty());
        QCOMPARE(SchemaShape(db), shape);
        QVERIFY(backupsBeside(dir.path()).isEmpty());
    }

    // Every step, run again on the set it has brought up, changes nothing:
    // not the tables, not a row, not the set's copy of the catalogue. The
    // remade sheet keeps its size columns' values.
    void stepsRunAgainChangeNothing_data() { AddEngineColumn(); }
    void stepsRunAgainChangeNothing()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("again"));
        OpenFreshAccountSet(db, engine, dir.path());
        AddSizeColumns(db, 2);
        db.exec(QStringLiteral("insert into PDD_FB(CKBM,XH,SPBM,CMFB,C1,C2) values('01',1,'01001','S/M',4,5)"));
        MakeVersionZeroSet(db);
        const SetContents before = ReadContents(db);
        QVERIFY(before.columns.value(QStringLiteral("pdd_fb")).contains(QStringLiteral("c2")));

        const SchemaUpgrade r = UpgradeAccountSet(db);
        QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
        QCOMPARE(r.found, 0);
        QCOMPARE(r.reached, kAccountSetSchemaVersion);
        QCOMPARE(RowsOver(db, before.columns), before.rows);
        QCOMPARE(db.scalar(QStringLiteral("select C2 from PDD_FB where XH=1")).toInt(), 5);
        QCOMPARE(QFileInfo(r.backupFile).exists(), engine == DbEngine::SQLite);

        const SetContents upgraded = ReadContents(db);
        const QStringList shape = SchemaShape(db);
        const QStringList catalogue = CatalogueCopy(db);
        for (const SchemaStep &step : SchemaSteps()) {
            DbTransaction tx(db);
            step.apply(db);
            tx.commit();
            QCOMPARE(SchemaShape(db), shape);
            QCOMPARE(ReadContents(db).rows, upgraded.rows);
            QCOMPARE(CatalogueCopy(db), catalogue);
        }
    }

    // A failing step takes back all it did; the steps before it stay done,
    // and the next opening goes on from there.
    void failedStepLeavesTheLastStepDone_data() { AddEngineColumn(); }
    void failedStepLeavesTheLastStepDone()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("failing"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        db.exec(QStringLiteral("drop table GG_SCHEMA"));
        secondStepFails = true;
        SchemaUpgrade r = UpgradeAccountSet(db, kTrialSteps);
        QCOMPARE(r.found, 0);
        QCOMPARE(r.reached, 1);
        QCOMPARE(r.failure, QStringLiteral("建立乙表：试验的失败"));
        QVERIFY(db.tableExists(QStringLiteral("TRIAL_A")));
        QVERIFY(!db.tableExists(QStringLiteral("TRIAL_B")));
        QCOMPARE(ReadSchemaVersion(db), 1);

        secondStepFails = false;
        r = UpgradeAccountSet(db, kTrialSteps);
        QCOMPARE(r.found, 1);
        QCOMPARE(r.reached, 2);
        QVERIFY(r.failure.isEmpty());
        QVERIFY(db.tableExists(QStringLiteral("TRIAL_B")));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_SCHEMA")).toInt(), 2);
        // The file is copied before each upgrade, as it was then.
        const QStringList copies = backupsBeside(dir.path());
        if (engine == DbEngine::SQLite) {
            QCOMPARE(copies.size(), 2);
            QVERIFY(copies[0].contains(QStringLiteral(".schema0-")) && copies[1].contains(QStringLiteral(".schema1-")));
        } else {
            QVERIFY(copies.isEmpty());
        }
    }

    // A set made by each schema version the program shipped (from the
    // catalogue frozen for it), with a row in every table, upgraded, has
    // exactly the tables, columns, indexes and triggers of a set made new
    // today, every row it held, and the same copy of the catalogue.
    void upgradedSetIsANewSet_data()
    {
        QTest::addColumn<QString>("engineName");
        QTest::addColumn<QString>("label");
        for (const char *e : {"sqlite", "postgres"})
            for (const QString &label : FrozenCatalogueLabels())
                QTest::newRow(qPrintable(QString::fromLatin1(e) + QLatin1Char(' ') + label))
                    << QString::fromLatin1(e) << label;
    }
    void upgradedSetIsANewSet()
    {
        QFETCH(QString, engineName);
        QFETCH(QString, label);
        const DbEngine engine = engineName == QLatin1String("postgres") ? DbEngine::PostgreSQL : DbEngine::SQLite;
        if (engine == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        QTemporaryDir dir;
        Db db(QStringLiteral("older"));
        OpenFreshDb(db, engine, dir.path());
        CreateFrozenSet(db, label);
        QCOMPARE(ReadSchemaVersion(db), FrozenVersion(label));
        SetContents before = ReadContents(db);
        before.columns.remove(QStringLiteral("gg_schema"));
        before.rows.remove(QStringLiteral("gg_schema"));
        QCOMPARE(tablesWithRows(before), QStringList(before.columns.keys()));

        const SchemaUpgrade r = UpgradeAccountSet(db);
        QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
        QCOMPARE(r.reached, kAccountSetSchemaVersion);
        const QString shape = LinesDiffering(newSet(engine).shape, WholeShape(db));
        QVERIFY2(shape.isEmpty(), qPrintable(QStringLiteral("the upgraded set differs from a new one:\n") + shape));
        const QString copy = LinesDiffering(newSet(engine).copy, CatalogueCopy(db));
        QVERIFY2(copy.isEmpty(), qPrintable(QStringLiteral("the upgraded set's catalogue copy differs:\n") + copy));
        QCOMPARE(RowsOver(db, before.columns), before.rows);
    }

    // PostgreSQL: the goods rows a set held before its upgrade get room on
    // their pages too, not only those written afterwards: a new price of
    // any of them is written on its own page.
    void upgradedGoodsRowsHaveRoom()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        QTemporaryDir dir;
        Db db(QStringLiteral("room"));
        OpenFreshDb(db, DbEngine::PostgreSQL, dir.path());
        CreateFrozenSet(db, QStringLiteral("v2"));
        db.exec(QStringLiteral("insert into BM_SP(BM,MC,JP,SX01,DJ,QY_FLAG) select 'RM'||lpad(cast(n as text),5,'0'), "
                               "'不锈钢六角螺栓'||n, 'BXGLJLS'||n, 'M8×'||n, 2.5, 'T' from generate_series(1,3000) as g(n)"));
        const SchemaUpgrade r = UpgradeAccountSet(db);
        QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
        const QString pages = QStringLiteral("select string_agg(BM||' '||(ctid::text::point)[0], ',' order by BM) from BM_SP "
                                             "where BM like 'RM%' and mod(cast(substr(BM,3) as integer),4)=0");
        const QString before = db.scalar(pages).toString();
        QVERIFY(!before.isEmpty());
        db.exec(QStringLiteral("update BM_SP set DJ=3.25 where BM like 'RM%' and mod(cast(substr(BM,3) as integer),4)=0"));
        QCOMPARE(db.scalar(pages).toString(), before);
    }

    // A step that changes one column is one line, and brings both the
    // table and the set's copy of the catalogue to it; run again it
    // changes nothing. Values wider than the old column then fit.
    void oneTableStepWidensAColumn_data() { AddEngineColumn(); }
    void oneTableStepWidensAColumn()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("widen"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        AccountSetCatalog wider = AccountSetCatalog::Standard();
        for (CatalogColumn &c : wider.columns)
            if (c.tableName == QLatin1String("GG_LOG") && c.mc.compare(QLatin1String("CONTENT"), Qt::CaseInsensitive) == 0)
                c.kd += 20;
        const CatalogColumn *was = AccountSetCatalog::Standard().column(QStringLiteral("GG_LOG"), QStringLiteral("CONTENT"));
        QVERIFY(was && was->lx == QLatin1String("varchar"));
        const int rows = db.scalar(QStringLiteral("select count(*) from GG_LOG")).toInt();
        db.exec(QStringLiteral("insert into GG_LOG(CONTENT) values(?)"), {QString(was->kd, QLatin1Char('x'))});
        const QStringList index = WholeShape(db).filter(QStringLiteral("gg_log index"));
        for (int round = 0; round < 2; ++round) {
            DbTransaction tx(db);
            BringTableToCatalog(db, wider, QStringLiteral("GG_LOG"));
            tx.commit();
        }
        db.exec(QStringLiteral("insert into GG_LOG(CONTENT) values(?)"), {QString(was->kd + 20, QLatin1Char('y'))});
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_LOG")).toInt(), rows + 2);
        QCOMPARE(db.scalar(QStringLiteral("select KD from GG_TB_MX where TableName='GG_LOG' and MC='CONTENT'")).toInt(),
                 was->kd + 20);
        QCOMPARE(WholeShape(db).filter(QStringLiteral("gg_log index")), index);
    }

    // Killed as kill -9 kills, before a step's work or after it (before its
    // commit), the set reopens at the version it had before that step,
    // with its tables as they were and every row; the next upgrade ends
    // it as a new set.
    void killedUpgradeLeavesTheSetWhole_data()
    {
        QTest::addColumn<QString>("engineName");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("afterWork");
        for (const char *e : {"sqlite", "postgres"})
            for (int v = 1; v <= kAccountSetSchemaVersion; ++v)
                for (bool after : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1 step %2 %3").arg(QString::fromLatin1(e)).arg(v)
                                                 .arg(after ? QStringLiteral("after its work") : QStringLiteral("at its start"))))
                        << QString::fromLatin1(e) << v << after;
    }
    void killedUpgradeLeavesTheSetWhole()
    {
        QFETCH(QString, engineName);
        QFETCH(int, version);
        QFETCH(bool, afterWork);
        const DbEngine engine = engineName == QLatin1String("postgres") ? DbEngine::PostgreSQL : DbEngine::SQLite;
        if (engine == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        QTemporaryDir dir;
        Db db(QStringLiteral("killed"));
        OpenFreshDb(db, engine, dir.path());
        CreateFrozenSet(db, QStringLiteral("v0-1"));
        // What the set is at the version before the killed step.
        if (version > 1) {
            const SchemaUpgrade r = UpgradeAccountSet(db, SchemaSteps().first(size_t(version - 1)));
            QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
        }
        const SetContents before = ReadContents(db);
        const QStringList shape = WholeShape(db);
        const QStringList copy = CatalogueCopy(db);

        QVERIFY(upgradeKilledAt(db, version, afterWork));

        Db again(QStringLiteral("again"));
        OpenSecondConnection(again, db);
        QCOMPARE(ReadSchemaVersion(again), version - 1);
        QCOMPARE(LinesDiffering(shape, WholeShape(again)), QString());
        QCOMPARE(LinesDiffering(copy, CatalogueCopy(again)), QString());
        QCOMPARE(RowsOver(again, before.columns), before.rows);

        const SchemaUpgrade r = UpgradeAccountSet(again);
        QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
        QCOMPARE(r.found, version - 1);
        QCOMPARE(r.reached, kAccountSetSchemaVersion);
        QCOMPARE(LinesDiffering(newSet(engine).shape, WholeShape(again)), QString());
        SetContents kept = before;
        kept.columns.remove(QStringLiteral("gg_schema"));
        kept.rows.remove(QStringLiteral("gg_schema"));
        QCOMPARE(RowsOver(again, kept.columns), kept.rows);
    }

    // A column the catalogue does not know keeps its table from being remade:
    // the upgrade fails and the set keeps its values.
    void unknownColumnIsNeverDropped_data() { AddEngineColumn(); }
    void unknownColumnIsNeverDropped()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("unknown"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        MakeVersionZeroSet(db);
        db.exec(QStringLiteral("alter table PDD_FB add ZZ varchar(10) null"));
        db.exec(QStringLiteral("insert into PDD_FB(CKBM,XH,ZZ) values('01',1,'保留')"));
        const QStringList shape = SchemaShape(db);
        const SchemaUpgrade r = UpgradeAccountSet(db);
        QCOMPARE(r.reached, 0);
        QVERIFY2(r.failure.contains(QStringLiteral("ZZ"), Qt::CaseInsensitive), qPrintable(r.failure));
        QCOMPARE(SchemaShape(db), shape);
        QCOMPARE(db.scalar(QStringLiteral("select ZZ from PDD_FB")).toString(), QStringLiteral("保留"));
    }
};

QTEST_MAIN(TestSchemaUpgrade)
#include "test_schema_upgrade.moc"
