// Codes as prefixes, on both engines: a department, category or warehouse
// code holding "_", "%" or "\" selects only the codes that begin with it
// as it stands (employees of a department, goods of a category, the guard
// before a category is deleted, the category and warehouse ranges of the
// reports), and a code ending in 9 selects its sub-codes also in a
// PostgreSQL database whose collation is a language's.
#include "core/db/Db.h"
#include "core/session/SessionState.h"
#include "masterdata/CodeTreeWindows.h"
#include "masterdata/EmployeeList.h"
#include "masterdata/GoodsRows.h"
#include "reports/frame/ReportFilters.h"
#include "support/TestSupport.h"

#include <QUuid>

namespace {
// Codes a user may give a department, a category or a warehouse; "1_" and
// "1%" have no sub-codes, only "11" would match them as wildcards.
const QStringList kCodes = {QStringLiteral("01"),  QStringLiteral("0_"),  QStringLiteral("0_1"), QStringLiteral("0%"),
                            QStringLiteral("0%1"), QStringLiteral("0\\"), QStringLiteral("0\\1"), QStringLiteral("09"),
                            QStringLiteral("091"), QStringLiteral("0:"),  QStringLiteral("0A"),  QStringLiteral("11")};

QStringList beginningWith(const QString &prefix)
{
    QStringList out;
    for (const QString &c : kCodes)
        if (c.startsWith(prefix)) out << c;
    out.sort();
    return out;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The codes of the column in the rows that the condition selects.
QStringList selected(const Db &db, const QString &table, const QString &column, const SqlCondition &condition)
{
    QStringList out;
    for (const DbRow &r : db.rows(QStringLiteral("select %1 from %2 where 1=1").arg(column, table) + condition.sql,
                                  condition.params))
        out << r.values().value(0).toString();
    return sorted(out);
}

// Every code as an employee's department, a goods item's category and a
// warehouse holding that goods item.
void storeCodes(Db &db)
{
    for (int i = 0; i < kCodes.size(); ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("insert into BM_YG(BM,MC,SSBM,QY_FLAG) values(?,?,?,'T')"),
                {QStringLiteral("Y") + n, QStringLiteral("员工") + n, kCodes[i]});
        db.exec(QStringLiteral("insert into BM_SP(BM,MC,LB,QY_FLAG) values(?,?,?,'T')"),
                {QStringLiteral("SP") + n, QStringLiteral("物品") + n, kCodes[i]});
        db.exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE) values(?,?,1,1)"), {kCodes[i], QStringLiteral("SP") + n});
    }
}
} // namespace

class TestCodePrefixes : public QObject {
    Q_OBJECT
private slots:
    void codesAreLiteralPrefixes_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("code");
        for (const auto &[engine, name] : {std::pair{DbEngine::SQLite, "sqlite"}, std::pair{DbEngine::PostgreSQL, "postgres"}})
            for (const char *code : {"0_", "0%", "0\\", "09", "01"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromLatin1(name), QString::fromLatin1(code))))
                    << int(engine) << QString::fromLatin1(code);
    }
    void codesAreLiteralPrefixes()
    {
        KG_ENGINE(engine);
        QFETCH(QString, code);
        ResetSession();
        Session().LoginName = QStringLiteral("admin");
        QTemporaryDir dir;
        Db db(QStringLiteral("prefixes"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        storeCodes(db);
        const QStringList expected = beginningWith(code);

        EmployeeList employees(db);
        employees.load(code);
        QStringList departments;
        for (int r = 0; r < employees.model().rowCount(); ++r)
            departments << employees.model().value(r, QStringLiteral("SSBM")).toString();
        QCOMPARE(sorted(departments), expected);

        for (const bool categorisedOnly : {false, true}) {
            GoodsRows::Query q;
            q.node = code;
            q.enabledOnly = false;
            q.categorisedOnly = categorisedOnly;
            QCOMPARE(selected(db, QStringLiteral("BM_SP"), QStringLiteral("LB"),
                              [&] {
                                  SqlCondition c = GoodsRows::Condition(db, q);
                                  c.sql = QStringLiteral(" and ") + c.sql;
                                  return c;
                              }()),
                     expected);
        }

        // The report ranges: the category of the goods and the warehouse.
        QCOMPARE(selected(db, QStringLiteral("BM_SP"), QStringLiteral("LB"), CodePrefixFilter(db, QStringLiteral("LB"), code)),
                 expected);
        QCOMPARE(selected(db, QStringLiteral("KC_KCDTB"), QStringLiteral("CKBM"),
                          WarehouseFilter(db, QStringLiteral("CKBM"), code)),
                 expected);
    }

    // A category is kept while goods are coded under it, and only then: "1_"
    // and "1%" name no goods though "11" does.
    void emptyCategoryMayGo_data() { AddEngineColumn(); }
    void emptyCategoryMayGo()
    {
        KG_ENGINE(engine);
        ResetSession();
        QTemporaryDir dir;
        Db db(QStringLiteral("category_guard"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        storeCodes(db);
        const CodeUseGuard guard = GoodsCategoryKind().uses;
        QCOMPARE(guard.refusal(db, QStringLiteral("1_")), QString());
        QCOMPARE(guard.refusal(db, QStringLiteral("1%")), QString());
        QCOMPARE(guard.refusal(db, QStringLiteral("0\\\\")), QString());
        for (const char *used : {"11", "1", "0_", "0%", "0\\"})
            QCOMPARE(guard.refusal(db, QString::fromLatin1(used)), QStringLiteral("请先删除该商品类别所属的商品资料！"));
    }

    // A database that collates by a language puts "0:" before "09"; the
    // ranges compare bytes there, and the plain column (which its index
    // serves) where the database collates by bytes already.
    void rangesInALanguageCollation()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        ResetSession();
        Session().LoginName = QStringLiteral("admin");
        const QString name = QStringLiteral("kg_icu_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        {
            Db admin(QStringLiteral("icu_admin"));
            admin.openPostgres(TestPgParams(QStringLiteral("postgres")));
            try {
                admin.exec(QStringLiteral("create database ") + name
                           + QStringLiteral(" template template0 encoding 'UTF8' locale_provider icu icu_locale 'en-US'"));
            } catch (const DbError &e) {
                QSKIP(qPrintable(QStringLiteral("the server makes no ICU database: ") + e.text()));
            }
        }
        Db db(QStringLiteral("icu"));
        db.openPostgres(TestPgParams(name));
        QVERIFY(db.scalar(QStringLiteral("select '0:' < '09'")).toBool()); // the collation this is about
        db.exec(QStringLiteral("create table CODES (C varchar(10) primary key)"));
        for (const QString &c : kCodes) db.exec(QStringLiteral("insert into CODES values(?)"), {c});
        for (const char *code : {"09", "0_", "0", "01"}) {
            const QString c = QString::fromLatin1(code);
            QCOMPARE(selected(db, QStringLiteral("CODES"), QStringLiteral("C"), CodePrefixFilter(db, QStringLiteral("C"), c)),
                     beginningWith(c));
            QCOMPARE(selected(db, QStringLiteral("CODES"), QStringLiteral("C"), WarehouseFilter(db, QStringLiteral("C"), c)),
                     beginningWith(c));
        }
        QVERIFY(db.byteOrder(QStringLiteral("C")).contains(QStringLiteral("collate")));

        Db bytewise(QStringLiteral("bytewise"));
        bytewise.openPostgres(TestPgParams(CreateTestPgDatabase())); // the test server's C.UTF-8
        QCOMPARE(bytewise.byteOrder(QStringLiteral("C")), QStringLiteral("C"));
    }
};

QTEST_MAIN(TestCodePrefixes)
#include "test_code_prefixes.moc"
