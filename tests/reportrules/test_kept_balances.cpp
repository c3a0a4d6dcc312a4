// The stock sums kept per month and in all (core/accountset/KeptBalances.h)
// and the period statements read from them, on both engines:
//
// - after a random mix of audits, cancels, audits again, back-dated
//   documents, re-priced lines, and documents moved, edited and deleted by
//   plain statements, every kept row is what the audited lines, summed
//   again here line by line, make it;
// - the statements read from the kept sums are, row for row and figure for
//   figure, those read from every line, for random ranges (inside months
//   and across them), warehouses, categories and codes differing in letter
//   case only;
// - the statements of every warehouse read the sums over every warehouse,
//   those of chosen warehouses and sets of the version before them the
//   sums per warehouse;
// - a set made before the kept sums, or before those over every
//   warehouse, gets them, summed from its documents, from its upgrade, and
//   reads the same statements before and after; one of their version whose
//   triggers are gone gets them when opened;
// - the check itself sees kept sums that fell behind;
// - on PostgreSQL an update that changes nothing the sums read reads
//   nothing to sum;
// - on PostgreSQL a month read in pieces side by side within a report's
//   read snapshot gives the statement of that moment.
#include "core/accountset/AccountSetUpgrade.h"
#include "core/accountset/KeptBalances.h"
#include "core/db/ColumnQuantiles.h"
#include "core/db/DbAddress.h"
#include "core/db/ReadSnapshot.h"
#include "core/kinds/StockMovements.h"
#include "reports/stock/PeriodStatementRows.h"
#include "stock/CostReallocation.h"
#include "stock/StockPosting.h"
#include "support/DecimalTestOutput.h"
#include "core/db/TableShape.h"
#include "support/KeptBalanceCheck.h"
#include "support/ReportFixture.h"
#include "support/StockDocuments.h"

#include <QRandomGenerator>

namespace {
// Two codes differ in letter case only: the statements show them as one.
const QStringList kGoods{QStringLiteral("KB01"), QStringLiteral("KB02"), QStringLiteral("KB03"), QStringLiteral("kb03")};
const QStringList kWarehouses{QStringLiteral("0101"), QStringLiteral("0102"), QStringLiteral("02"), QStringLiteral("03")};
const QStringList kChosen{QStringLiteral("%"), QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("02")};
const QDate kFirst(2033, 1, 1), kLast(2034, 12, 31); // years without the demo's documents

PostingSettings settings()
{
    PostingSettings s;
    s.allowNegativeStock = true;
    s.priceDecimals = 2;
    return s;
}

QDate dayIn(QRandomGenerator &rng) { return kFirst.addDays(rng.bounded(int(kFirst.daysTo(kLast)) + 1)); }
QDateTime timeOn(QRandomGenerator &rng) { return QDateTime(dayIn(rng), QTime(8 + rng.bounded(10), rng.bounded(60))); }

struct Doc {
    QString code, id;
};

class Mix {
public:
    Mix(ReportFixture &f, quint32 seed) : m_f(f), m_rng(seed)
    {
        for (const StockMovement &m : StockMovements())
            if (!m_codes.contains(m.code)) m_codes << m.code;
    }

    // One random step.
    void step()
    {
        const int pick = m_docs.isEmpty() ? 0 : m_rng.bounded(100);
        if (pick < 35) return add();
        const Doc d = m_docs[m_rng.bounded(m_docs.size())];
        const bool audited = AuditFlag(db(), d.code, d.id) == QLatin1String("T");
        if (pick < 50) return post(d, audited ? PostDirection::Cancel : PostDirection::Audit);
        if (pick < 58 && audited) return reprice(d);
        if (pick < 66 && d.code != OpeningStockCode()) return exec(QStringLiteral("update %1_ZB set RQ=? where ID=?"), d, {timeOn(m_rng), d.id});
        if (pick < 72) return moveWarehouse(d);
        if (pick < 80) return editLine(d);
        if (pick < 85) return addLine(d);
        if (pick < 90) return renumber(d);
        if (pick < 95) return exec(QStringLiteral("update %1_ZB set SH=? where ID=?"), d, {audited ? QStringLiteral("F") : QStringLiteral("T"), d.id});
        remove(d);
    }

private:
    Db &db() { return m_f.db(); }

    void add()
    {
        const QString code = m_codes[m_rng.bounded(m_codes.size())];
        const QString id = QStringLiteral("K%1").arg(++m_serial, 4, 10, QLatin1Char('0'));
        // Opening stock starts the first year only: the second year's
        // balance starts before every record.
        const QDate day = code == OpeningStockCode() ? kFirst : dayIn(m_rng);
        // Now and then goods seen on a few documents only: some lie wholly
        // before a range or after it.
        const QStringList goods =
            m_rng.bounded(4) == 0 ? QStringList{QStringLiteral("KS%1").arg(m_rng.bounded(12), 2, 10, QLatin1Char('0'))} : kGoods;
        InsertRandomDocument(db(), m_rng, code, id, {{QStringLiteral("RQ"), QDateTime(day, QTime(9, 0))}}, kWarehouses, goods);
        m_docs.append({code, id});
        if (m_rng.bounded(8) != 0) post(m_docs.last(), PostDirection::Audit);
    }

    void post(const Doc &d, PostDirection direction)
    {
        // A refusal (a guarded cancel) leaves everything as it was.
        PostDocument(db(), d.code, d.id, direction, QStringLiteral("管理员"), {}, settings());
    }

    void reprice(const Doc &d)
    {
        const QString goods = db().scalar(QStringLiteral("select SPBM from %1_MX where ID=?").arg(d.code), {d.id}).toString();
        if (goods.isEmpty()) return;
        ReallocateCost(db(), d.code, d.id, goods, Decimal(50 + int(m_rng.bounded(500))).divided(Decimal(100), 2), 2);
    }

    void exec(const QString &sql, const Doc &d, const QVariantList &params) { db().exec(sql.arg(d.code), params); }

    void moveWarehouse(const Doc &d)
    {
        const QString column = d.code != QLatin1String("DBD") ? QStringLiteral("CKBM")
            : m_rng.bounded(2)                                 ? QStringLiteral("DCCKBM")
                                                               : QStringLiteral("DRCKBM");
        db().exec(QStringLiteral("update %1_ZB set %2=? where ID=?").arg(d.code, column),
                  {kWarehouses[m_rng.bounded(kWarehouses.size())], d.id});
    }

    QVector<int> lines(const Doc &d)
    {
        QVector<int> xh;
        for (const DbRow &r : db().rows(QStringLiteral("select XH from %1_MX where ID=? order by XH").arg(d.code), {d.id}))
            xh << r.value(QStringLiteral("XH")).toInt();
        return xh;
    }

    // A line's quantity, amount or goods changed, or the line deleted.
    void editLine(const Doc &d)
    {
        const QVector<int> xh = lines(d);
        if (xh.isEmpty()) return;
        const int line = xh[m_rng.bounded(xh.size())];
        switch (m_rng.bounded(4)) {
        case 0:
            db().exec(QStringLiteral("update %1_MX set SL=? where ID=? and XH=?").arg(d.code),
                      {Decimal(1 + int(m_rng.bounded(30))).toVariant(), d.id, line});
            break;
        case 1:
            db().exec(QStringLiteral("update %1_MX set JE=? where ID=? and XH=?").arg(d.code),
                      {RandomCents(m_rng, 300).toVariant(), d.id, line});
            break;
        case 2:
            db().exec(QStringLiteral("update %1_MX set SPBM=? where ID=? and XH=?").arg(d.code),
                      {kGoods[m_rng.bounded(kGoods.size())], d.id, line});
            break;
        default:
            db().exec(QStringLiteral("delete from %1_MX where ID=? and XH=?").arg(d.code), {d.id, line});
        }
    }

    void addLine(const Doc &d)
    {
        const QVector<int> xh = lines(d);
        const Decimal quantity(1 + int(m_rng.bounded(9))), amount = RandomCents(m_rng, 100);
        db().exec(QStringLiteral("insert into %1_MX(ID,XH,SPBM,SL,DJ,JE) values(?,?,?,?,?,?)").arg(d.code),
                  {d.id, xh.isEmpty() ? 1 : xh.last() + 1, kGoods[m_rng.bounded(kGoods.size())], quantity.toVariant(),
                   amount.divided(quantity, 4).toVariant(), amount.toVariant()});
    }

    // The document under a new number: header and lines one after the other.
    void renumber(const Doc &d)
    {
        const QString id = QStringLiteral("K%1").arg(++m_serial, 4, 10, QLatin1Char('0'));
        const bool headerFirst = m_rng.bounded(2);
        for (int i = 0; i < 2; ++i)
            db().exec(QStringLiteral("update %1_%2 set ID=? where ID=?")
                          .arg(d.code, (i == 0) == headerFirst ? QStringLiteral("ZB") : QStringLiteral("MX")),
                      {id, d.id});
        for (Doc &kept : m_docs)
            if (kept.code == d.code && kept.id == d.id) kept.id = id;
    }

    void remove(const Doc &d)
    {
        const bool linesFirst = m_rng.bounded(2);
        for (int i = 0; i < 2; ++i)
            db().exec(QStringLiteral("delete from %1_%2 where ID=?")
                          .arg(d.code, (i == 0) == linesFirst ? QStringLiteral("MX") : QStringLiteral("ZB")),
                      {d.id});
        m_docs.removeIf([&](const Doc &o) { return o.code == d.code && o.id == d.id; });
    }

    ReportFixture &m_f;
    QRandomGenerator m_rng;
    QStringList m_codes;
    QVector<Doc> m_docs;
    int m_serial = 0;
};

// Every row of both statements, every figure as text.
QStringList shown(const PeriodStatement &st, bool withStock)
{
    QStringList out;
    const auto add = [&out](const char *which, const QVector<DbRow> &rows) {
        for (const DbRow &r : rows) {
            QStringList values;
            for (const QVariant &v : r.values()) values << v.toString();
            out << QString::fromLatin1(which) + values.join(u'|');
        }
    };
    StockAnalysisOptions o;
    o.compareStock = withStock;
    add("库存分析表 ", StockAnalysisRows(st, o));
    add("数量 ", ChangeStatementRows(st, false));
    add("金额 ", ChangeStatementRows(st, true));
    return out;
}

// Both statements' rows; a refused range ("日期范围不能跨年度！") as its refusal.
QStringList shownOf(const Db &db, const PeriodRequest &request)
{
    QString refusal;
    const auto st = ReadPeriodStatement(db, request, &refusal);
    return st ? shown(*st, request.withStock) : QStringList{refusal};
}

// The statement from the kept sums against the one from every line.
void compareWithDocuments(ReportFixture &f, PeriodRequest request)
{
    const QByteArray where = (request.from.toString(Qt::ISODate) + QStringLiteral("..") + request.to.toString(Qt::ISODate)
                              + QStringLiteral(" ") + request.warehouse + QStringLiteral(" ") + request.category)
                                 .toUtf8();
    QString refusal;
    request.documentsOnly = false;
    const auto kept = ReadPeriodStatement(f.db(), request, &refusal);
    request.documentsOnly = true;
    const auto lines = ReadPeriodStatement(f.db(), request, &refusal);
    QVERIFY2(bool(kept) == bool(lines), where.constData());
    if (!kept) return;
    const QStringList a = shown(*kept, request.withStock), b = shown(*lines, request.withStock);
    QStringList differ;
    for (const QString &r : a)
        if (!b.contains(r)) differ << QStringLiteral("kept:  ") + r;
    for (const QString &r : b)
        if (!a.contains(r)) differ << QStringLiteral("lines: ") + r;
    QVERIFY2(a == b, qPrintable(QString::fromUtf8(where) + u'\n' + differ.join(u'\n')));
}

void verifyKept(const Db &db, const char *when)
{
    const QStringList differ = KeptBalanceDifferences(db);
    QVERIFY2(differ.isEmpty(), qPrintable(QString::fromLatin1(when) + QStringLiteral(":\n") + differ.join(u'\n')));
}

// Random ranges: whole months, cut months, one day, a year, the end after
// every document.
PeriodRequest randomRequest(QRandomGenerator &rng)
{
    QDate from = dayIn(rng).addDays(-20), to;
    switch (rng.bounded(4)) {
    case 0: // whole months
        from = QDate(from.year(), from.month(), 1);
        to = from.addMonths(1 + rng.bounded(3)).addDays(-1);
        break;
    case 1:
        to = from;
        break;
    case 2:
        to = kLast.addDays(rng.bounded(40));
        break;
    default:
        to = from.addDays(rng.bounded(400));
    }
    PeriodRequest r{from, to, kChosen[rng.bounded(kChosen.size())]};
    r.category = rng.bounded(3) == 0 ? QStringLiteral("02") : QStringLiteral("%");
    r.withStock = rng.bounded(2) == 0;
    return r;
}

void addGoods(ReportFixture &f)
{
    f.goods(kGoods[0], QStringLiteral("汇总甲"), QStringLiteral("01"));
    f.goods(kGoods[1], QStringLiteral("汇总乙"), QStringLiteral("02"));
    f.goods(kGoods[2], QStringLiteral("汇总丙"), QStringLiteral("02"));
}

DbEngine engineOf(const QString &name) { return name == QLatin1String("postgres") ? DbEngine::PostgreSQL : DbEngine::SQLite; }
} // namespace

class TestKeptBalances : public QObject {
    Q_OBJECT
private slots:
    void randomMix_data() { AddRandomProofRows(); }
    void randomMix()
    {
        QFETCH(QString, engine);
        QFETCH(int, seed);
        if (engineOf(engine) == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        ReportFixture f(engineOf(engine));
        addGoods(f);
        QVERIFY(KeepsBalances(f.db()));
        Mix mix(f, quint32(seed));
        for (int n = 1; n <= 240; ++n) {
            mix.step();
            if (n % 20 == 0) verifyKept(f.db(), "after a run of changes");
            if (QTest::currentTestFailed()) return;
        }
        QVERIFY(KeptBalanceRows(f.db()) > 0);
        QRandomGenerator rng(quint32(seed) * 7919u);
        for (int n = 0; n < 24; ++n) {
            compareWithDocuments(f, randomRequest(rng));
            if (QTest::currentTestFailed()) return;
        }
    }

    // A set of the version before the kept sums (no tables, no triggers)
    // reads its statements from the lines, one of the version before the
    // sums over every warehouse from the sums per warehouse, which its
    // triggers keep; the upgrade sums its documents into what it lacks,
    // and the triggers keep them all from then on.
    void upgradeSumsTheDocuments_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("version");
        for (const char *e : {"sqlite", "postgres"})
            for (int v : {kKeptBalancesVersion - 1, kKeptGoodsBalancesVersion - 1})
                QTest::addRow("%s version %d", e, v) << QString::fromLatin1(e) << v;
    }
    void upgradeSumsTheDocuments()
    {
        QFETCH(QString, engine);
        QFETCH(int, version);
        if (engineOf(engine) == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        ReportFixture f(engineOf(engine));
        addGoods(f);
        Mix mix(f, 11);
        for (int n = 0; n < 60; ++n) mix.step();
        {
            DbTransaction tx(f.db());
            DropKeptBalanceTriggers(f.db());
            const QStringList gone = version < kKeptBalancesVersion ? KeptBalanceTables()
                                                                   : QStringList{KeptGoodsMonthTable(), KeptGoodsTotalTable()};
            for (const QString &t : gone) f.db().exec(QStringLiteral("drop table ") + t);
            if (version >= kKeptBalancesVersion) CreateKeptBalanceTriggers(f.db());
            f.db().exec(QStringLiteral("update GG_SCHEMA set VERSION=?"), {version});
            tx.commit();
        }
        QCOMPARE(KeepsBalances(f.db()), version >= kKeptBalancesVersion);
        QVERIFY(!KeepsGoodsBalances(f.db()));
        // The triggers of the version before keep what it has.
        for (int n = 0; n < 20; ++n) mix.step();
        if (version >= kKeptBalancesVersion) verifyKept(f.db(), "at the version before");
        QRandomGenerator rng(5);
        QVector<PeriodRequest> requests;
        QVector<QStringList> before;
        for (int n = 0; n < 6; ++n) {
            requests << randomRequest(rng);
            before << shownOf(f.db(), requests.last());
        }

        const SchemaUpgrade r = UpgradeAccountSet(f.db());
        QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
        QCOMPARE(r.reached, kAccountSetSchemaVersion);
        QVERIFY(KeepsBalances(f.db()));
        QVERIFY(KeepsGoodsBalances(f.db()));
        QVERIFY(KeptBalanceRows(f.db()) > 0);
        verifyKept(f.db(), "after the upgrade");
        for (int n = 0; n < requests.size(); ++n)
            QCOMPARE(shownOf(f.db(), requests[n]), before[n]);
        for (int n = 0; n < 40; ++n) mix.step();
        verifyKept(f.db(), "after changes since the upgrade");
    }

    // A set of the version before keeps the triggers it was made with; its
    // upgrade makes them anew, as a new set has them. Here the set's
    // triggers stand in for those of an older build: same names, doing
    // nothing, so that only triggers made anew keep the sums after it.
    void upgradeRemakesTheTriggers_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addRow("sqlite") << QStringLiteral("sqlite");
        QTest::addRow("postgres") << QStringLiteral("postgres");
    }
    void upgradeRemakesTheTriggers()
    {
        QFETCH(QString, engine);
        const DbEngine e = engineOf(engine);
        if (e == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        ReportFixture f(e);
        addGoods(f);
        Mix mix(f, 31);
        for (int n = 0; n < 30; ++n) mix.step();
        {
            DbTransaction tx(f.db());
            if (e == DbEngine::PostgreSQL)
                f.db().exec(QStringLiteral("create function kg_older_trigger() returns trigger language plpgsql as "
                                           "$body$ begin return null; end $body$"));
            int standIns = 0;
            for (const KeptKind &kind : KeptKinds())
                for (const QString &table : {kind.headerTable(), kind.lineTable()})
                    for (const QString &name : ReadTriggerNames(f.db(), table)) {
                        if (e == DbEngine::PostgreSQL) {
                            f.db().exec(QStringLiteral("drop trigger %1 on %2").arg(name, table));
                            f.db().exec(QStringLiteral("create trigger %1 after update on %2 for each statement "
                                                       "execute function kg_older_trigger()")
                                            .arg(name, table));
                        } else {
                            f.db().exec(QStringLiteral("drop trigger ") + name);
                            f.db().exec(QStringLiteral("create trigger %1 after update on %2 begin select 1; end").arg(name, table));
                        }
                        ++standIns;
                    }
            QVERIFY(standIns > 0);
            f.db().exec(QStringLiteral("update GG_SCHEMA set VERSION=?"), {kAccountSetSchemaVersion - 1});
            tx.commit();
        }
        QVERIFY(KeepsBalances(f.db()));
        const SchemaUpgrade r = UpgradeAccountSet(f.db());
        QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
        QCOMPARE(r.reached, kAccountSetSchemaVersion);
        for (int n = 0; n < 40; ++n) mix.step();
        verifyKept(f.db(), "after changes since the upgrade");
    }

    // A set of the current version whose triggers are gone gets them, and
    // its sums, when it is opened.
    void openingMakesMissingTriggers_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addRow("sqlite") << QStringLiteral("sqlite");
        QTest::addRow("postgres") << QStringLiteral("postgres");
    }
    void openingMakesMissingTriggers()
    {
        QFETCH(QString, engine);
        if (engineOf(engine) == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        ReportFixture f(engineOf(engine));
        addGoods(f);
        Mix mix(f, 23);
        DropKeptBalanceTriggers(f.db());
        for (int n = 0; n < 40; ++n) mix.step();
        QVERIFY(!KeepsBalances(f.db()));
        QVERIFY(!KeptBalanceDifferences(f.db()).isEmpty());
        const SchemaUpgrade r = UpgradeAccountSet(f.db());
        QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
        QCOMPARE(r.reached, kAccountSetSchemaVersion);
        QVERIFY(KeepsBalances(f.db()));
        verifyKept(f.db(), "after the opening");
        for (int n = 0; n < 20; ++n) mix.step();
        verifyKept(f.db(), "after changes since");
    }

    // Which sums a statement reads, told by sums made wrong on purpose: a
    // statement that reads them differs from the one read from every line.
    // Those over every warehouse serve the statements of every warehouse
    // alone, and only in a set of their version.
    void statementsOfEveryWarehouseReadTheirOwnSums_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("spoilt");
        QTest::addColumn<bool>("differs");
        const int current = kAccountSetSchemaVersion, before = kKeptGoodsBalancesVersion - 1;
        const QString goodsMonths = KeptGoodsMonthTable(), goodsTotals = KeptGoodsTotalTable();
        const QString months = KeptMonthTable(), totals = KeptTotalTable();
        struct Case {
            const char *name;
            const char *warehouse;
            int version;
            QString spoilt;
            bool differs;
        };
        const Case cases[] = {
            {"every warehouse, goods months", "%", current, goodsMonths, true},
            {"every warehouse, goods totals", "%", current, goodsTotals, true},
            {"every warehouse, months per warehouse", "%", current, months, false},
            {"every warehouse, totals per warehouse", "%", current, totals, false},
            {"chosen warehouse, goods months", "01", current, goodsMonths, false},
            {"chosen warehouse, goods totals", "01", current, goodsTotals, false},
            {"chosen warehouse, months per warehouse", "01", current, months, true},
            {"version before, goods months", "%", before, goodsMonths, false},
            {"version before, goods totals", "%", before, goodsTotals, false},
            {"version before, months per warehouse", "%", before, months, true},
        };
        for (const char *e : {"sqlite", "postgres"})
            for (const Case &c : cases)
                QTest::addRow("%s %s", e, c.name)
                    << QString::fromLatin1(e) << QString::fromLatin1(c.warehouse) << c.version << c.spoilt << c.differs;
    }
    void statementsOfEveryWarehouseReadTheirOwnSums()
    {
        QFETCH(QString, engine);
        QFETCH(QString, warehouse);
        QFETCH(int, version);
        QFETCH(QString, spoilt);
        QFETCH(bool, differs);
        if (engineOf(engine) == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        ReportFixture f(engineOf(engine));
        addGoods(f);
        Mix mix(f, 31);
        for (int n = 0; n < 80; ++n) mix.step();
        verifyKept(f.db(), "before the sums are spoilt");
        // The months read whole and those read backward from the totals.
        const QVector<PeriodRequest> requests{PeriodRequest{QDate(2033, 3, 1), QDate(2033, 5, 31), warehouse},
                                              PeriodRequest{QDate(2034, 11, 1), QDate(2034, 12, 31), warehouse}};
        f.db().exec(QStringLiteral("update GG_SCHEMA set VERSION=?"), {version});
        f.db().exec(QStringLiteral("update %1 set SL=SL+1,JE=JE+1").arg(spoilt));
        bool anyDiffers = false;
        for (PeriodRequest request : requests) {
            request.documentsOnly = false;
            const QStringList kept = shownOf(f.db(), request);
            request.documentsOnly = true;
            const QStringList lines = shownOf(f.db(), request);
            QVERIFY(!lines.isEmpty());
            anyDiffers = anyDiffers || kept != lines;
        }
        QCOMPARE(anyDiffers, differs);
    }

    // On PostgreSQL the statements of every warehouse read a month's sums in
    // pieces of the codes, side by side on further connections joined to
    // the report's read snapshot: row for row the statement read from every
    // line at that moment, a change committed meanwhile seen by no piece.
    void monthsReadInPiecesSideBySide()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        ReportFixture f(DbEngine::PostgreSQL);
        // Codes enough for the server's statistics to cut them.
        QVector<QStringList> received, issued;
        for (int i = 0; i < 300; ++i) {
            const QString code = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
            received << QStringList{code, QString::number(5 + i % 7), QStringLiteral("%1.25").arg(10 + i % 13)};
            if (i % 3 == 0) issued << QStringList{code, QStringLiteral("2"), QStringLiteral("4.50")};
        }
        const auto on = [](int month, int day) { return QDateTime(QDate(2033, month, day), QTime(9, 0)); };
        const QString warehouse = QStringLiteral("CKBM");
        f.document(QStringLiteral("RKD"), QStringLiteral("P1"), on(3, 10), {{warehouse, QStringLiteral("0101")}}, received);
        f.document(QStringLiteral("RKD"), QStringLiteral("P2"), on(4, 10), {{warehouse, QStringLiteral("02")}}, received);
        f.document(QStringLiteral("CKD"), QStringLiteral("P3"), on(4, 20), {{warehouse, QStringLiteral("0101")}}, issued);
        f.document(QStringLiteral("RKD"), QStringLiteral("P4"), on(6, 5), {{warehouse, QStringLiteral("03")}}, received);
        verifyKept(f.db(), "after the documents");
        f.db().exec(QStringLiteral("analyze ") + KeptGoodsMonthTable());
        QVERIFY(!ColumnQuantiles(f.db(), KeptGoodsMonthTable(), QStringLiteral("SPBM"), 2).isEmpty());
        Db late(QStringLiteral("late writer"));
        OpenAt(late, AddressOf(f.db()));
        // The month itself, months around it, and one whose opening it is.
        const QVector<PeriodRequest> requests{PeriodRequest{QDate(2033, 4, 1), QDate(2033, 4, 30)},
                                              PeriodRequest{QDate(2033, 3, 1), QDate(2033, 5, 31)},
                                              PeriodRequest{QDate(2033, 6, 1), QDate(2033, 6, 30)}};
        for (PeriodRequest request : requests) {
            request.documentsOnly = true;
            const QStringList lines = shownOf(f.db(), request);
            request.documentsOnly = false;
            BeginReadSnapshot(f.db());
            late.exec(QStringLiteral("update RKD_MX set SL=SL+1,JE=JE+1 where ID='P2'"));
            const QStringList kept = shownOf(f.db(), request);
            EndReadSnapshot(f.db());
            QCOMPARE(kept, lines);
            QVERIFY(shownOf(f.db(), request) != lines); // the change, seen once the read has ended
        }
        verifyKept(f.db(), "after the late changes");
    }

    // PostgreSQL runs the statements once per statement over all its rows:
    // an update that changes nothing they read (another column, or their
    // own values written back, or the lines numbered anew)
    // reads nothing to sum it to nothing, not the other table of the
    // documents; one that changes what they read still keeps the sums.
    void updatesChangingNothingSummedReadNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("joined"); // the other table of the kind, which the statements read
        QTest::addColumn<bool>("summed");
        const QString lines = QStringLiteral("RKD_MX"), headers = QStringLiteral("RKD_ZB");
        QTest::addRow("lines, another column") << lines << QStringLiteral("DEF2='x'") << headers << false;
        QTest::addRow("lines, their own values") << lines << QStringLiteral("SL=SL,JE=JE,SPBM=SPBM,ID=ID") << headers << false;
        QTest::addRow("lines, numbered anew") << lines << QStringLiteral("XH=XH+10") << headers << false;
        QTest::addRow("lines, a quantity") << lines << QStringLiteral("SL=SL+1") << headers << true;
        QTest::addRow("headers, another column") << headers << QStringLiteral("BZ='x'") << lines << false;
        QTest::addRow("headers, their own values") << headers << QStringLiteral("RQ=RQ,SH=SH,CKBM=CKBM") << lines << false;
        QTest::addRow("headers, a warehouse") << headers << QStringLiteral("CKBM='03'") << lines << true;
    }
    void updatesChangingNothingSummedReadNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, set);
        QFETCH(QString, joined);
        QFETCH(bool, summed);
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        ReportFixture f(DbEngine::PostgreSQL);
        addGoods(f);
        for (const QString &id : {QStringLiteral("R1"), QStringLiteral("R2")}) {
            InsertDocument(f.db(), QStringLiteral("RKD"), id,
                           {{QStringLiteral("RQ"), QDateTime(kFirst, QTime(9, 0))}, {QStringLiteral("CKBM"), QStringLiteral("02")}},
                           {Line(kGoods[0], "2", "3"), Line(kGoods[1], "5", "1.5")});
            QVERIFY(PostDocument(f.db(), QStringLiteral("RKD"), id, PostDirection::Audit, QStringLiteral("管理员"), {},
                                 settings())
                        .ok());
        }
        verifyKept(f.db(), "after the audits");
        const QString kept = QStringLiteral("select string_agg(concat_ws('|',SPBM,CKBM,SL,JE,BS),';' order by SPBM,CKBM) "
                                            "from KC_LJHZ");
        const QString before = f.db().scalar(kept).toString();
        // What this transaction has read of a table so far.
        const auto reads = [&](const QString &name) {
            return f.db()
                .scalar(QStringLiteral("select coalesce(seq_scan,0)+coalesce(idx_scan,0) from pg_stat_xact_user_tables "
                                       "where relname=?"),
                        {name.toLower()})
                .toInt();
        };
        DbTransaction tx(f.db());
        const int readBefore = reads(joined);
        f.db().exec(QStringLiteral("update %1 set %2").arg(table, set));
        QCOMPARE(reads(joined) > readBefore, summed);
        tx.commit();
        verifyKept(f.db(), "after the update");
        QCOMPARE(f.db().scalar(kept).toString() != before, summed);
    }

    // Without its triggers a posting leaves the kept sums behind, and the
    // check says where.
    void checkSeesSumsFallenBehind()
    {
        ReportFixture f(DbEngine::SQLite);
        addGoods(f);
        DropKeptBalanceTriggers(f.db());
        InsertDocument(f.db(), QStringLiteral("RKD"), QStringLiteral("R1"),
                       {{QStringLiteral("RQ"), QDateTime(kFirst, QTime(9, 0))}, {QStringLiteral("CKBM"), QStringLiteral("02")}},
                       {Line(kGoods[0], "2", "3")});
        QVERIFY(PostDocument(f.db(), QStringLiteral("RKD"), QStringLiteral("R1"), PostDirection::Audit, QStringLiteral("管理员"), {},
                             settings())
                    .ok());
        const QStringList differ = KeptBalanceDifferences(f.db());
        QCOMPARE(differ, QStringList({QStringLiteral("KC_YDHZ 2033-01|KB01|2|02: kept SL 0 JE 0 BS 0, documents SL 2.0000 JE 6.00 BS 1"),
                                      QStringLiteral("KC_LJHZ KB01|02: kept SL 0 JE 0 BS 0, documents SL 2.0000 JE 6.00 BS 1"),
                                      QStringLiteral("KC_SPYD 2033-01|KB01|2: kept SL 0 JE 0 BS 0, documents SL 2.0000 JE 6.00 BS 1"),
                                      QStringLiteral("KC_SPLJ KB01: kept SL 0 JE 0 BS 0, documents SL 2.0000 JE 6.00 BS 1")}));
        // Nor does the statement read the sums of a set without the triggers.
        QVERIFY(!KeepsBalances(f.db()));
    }
};

QTEST_MAIN(TestKeptBalances)
#include "test_kept_balances.moc"
