// The schema version of account sets and the upgrade steps on both engines:
// a new set is of the current version, the steps change nothing when they
// run again, a failing step leaves the set at the last step done, a set is
// never remade at the cost of a column's values, and a change of the
// catalogue comes with a step.
#include "core/accountset/AccountSetCatalog.h"
#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/AccountSetUpgrade.h"
#include "core/files/Resources.h"
#include "support/OlderSchema.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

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
private slots:
    void initTestCase() { InitCoreResources(); }

    // Sets made earlier get a catalogue change only through a step: whoever
    // changes the catalogue adds one and raises the version.
    void catalogueChangeComesWithAStep()
    {
        QCOMPARE(kAccountSetSchemaVersion, 2);
        QVERIFY2(catalogueDigest() == QStringLiteral("a73b2bcf2c1f8318acea6f0d3f45ed901a5104c3"),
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
