// Pinyin initials of 100,000 goods names and paging of a 100,000-row goods
// list, on an SQLite file and (when the test server's KUGUAN_TEST_PG* are
// set) on PostgreSQL, each beside the bare SQL of the same work.
#include "BenchHarness.h"

#include "core/accountset/AccountSetCreator.h"
#include "core/codes/ListPaging.h"
#include "core/codes/PinyinInitials.h"
#include "core/codes/SearchConditions.h"
#include "core/files/TextCodec.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

constexpr int kGoods = 100000;
constexpr int kPageSize = 20;

// Goods names as an organisation writes them: material, kind, size, now and
// then a rarer (level-2) character, a brand in Latin letters or a number.
QStringList generateNames(int count)
{
    const QStringList materials = {"不锈钢", "高速钢", "硬质合金", "铝合金", "镀锌", "碳钢", "黄铜", "尼龙", "耐高温", "防爆"};
    const QStringList kinds = {"六角螺栓", "螺母", "平垫圈", "麻花钻", "立铣刀", "扳手", "游标卡尺", "劳保手套",
                               "深沟球轴承", "法兰", "截止阀", "弯头", "丝锥", "砂轮", "复印纸", "中性笔"};
    QRandomGenerator rng(20260613);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name = materials[rng.bounded(materials.size())] + kinds[rng.bounded(kinds.size())];
        if (rng.bounded(4) == 0) {
            const char bytes[2] = {char(0xD8 + rng.bounded(32)), char(0xA1 + rng.bounded(94))};
            name += DecodeGbk(QByteArray(bytes, 2));
        }
        switch (rng.bounded(3)) {
        case 0: name += QStringLiteral(" M%1×%2").arg(4 + rng.bounded(20)).arg(10 + rng.bounded(90)); break;
        case 1: name += QStringLiteral(" SKF-%1").arg(6000 + rng.bounded(300)); break;
        default: name += QStringLiteral(" Φ%1mm").arg(5 + rng.bounded(60)); break;
        }
        names << name;
    }
    return names;
}

void fillGoods(Db &db, const QStringList &names)
{
    PinyinInitials jp;
    DbTransaction tx(db);
    constexpr int batch = 200;
    for (int start = 0; start < names.size(); start += batch) {
        QStringList marks;
        QVariantList params;
        for (int i = start; i < qMin(start + batch, int(names.size())); ++i) {
            const QString lb = QStringLiteral("%1").arg(101 + i / 2000, 4, 10, QLatin1Char('0'));
            marks << QStringLiteral("(?,?,?,?,?,?)");
            params << lb + QStringLiteral("%1").arg(i % 2000 + 1, 4, 10, QLatin1Char('0')) << names[i]
                   << QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')) << jp.initials(names[i]) << lb
                   << QStringLiteral("T");
        }
        db.exec(QStringLiteral("insert into BM_SP(BM,MC,TM,JP,LB,QY_FLAG) values ") + marks.join(QLatin1Char(',')), params);
    }
    tx.commit();
    db.exec(db.isPostgres() ? QStringLiteral("analyze BM_SP") : QStringLiteral("analyze"));
}

// Our rebuild of JP (initials computed from the names, GG_HZ consulted for
// what the tables lack, one update per row in one transaction) against the
// same updates with the initials already known.
void benchRebuild(Db &db, const QString &engine, const QStringList &names)
{
    QVector<QPair<QString, QString>> rows; // BM, MC
    for (const DbRow &r : db.rows(QStringLiteral("select BM,MC from BM_SP order by BM")))
        rows.append({r.text("BM"), r.text("MC")});
    QStringList known;
    {
        PinyinInitials jp;
        for (const auto &r : rows) known << jp.initials(r.second);
    }
    const QString update = QStringLiteral("update BM_SP set JP = ? where BM = ?");
    const double ours = bench::medianMs(3, [&] {
        PinyinInitials jp(&db);
        DbTransaction tx(db);
        for (const auto &r : rows) db.exec(update, {jp.initials(r.second), r.first});
        tx.commit();
    });
    const double bare = bench::medianMs(3, [&] {
        QSqlDatabase h = db.handle();
        QSqlQuery q(h);
        h.transaction();
        q.prepare(update);
        for (int i = 0; i < rows.size(); ++i) {
            q.bindValue(0, known[i]);
            q.bindValue(1, rows[i].first);
            q.exec();
        }
        h.commit();
    });
    bench::report(engine, QStringLiteral("rebuild JP of %1 goods").arg(rows.size()), ours, bare);
    Q_UNUSED(names);
}

void benchPaging(Db &db, const QString &engine)
{
    const int lastPage = (kGoods + kPageSize - 1) / kPageSize;
    struct Case {
        QString what;
        int page;
        QString label, text; // search field and typed text, or none
    };
    const QList<Case> cases = {
        {QStringLiteral("page 1 of %1").arg(lastPage), 1, {}, {}},
        {QStringLiteral("page %1 (middle)").arg(lastPage / 2), lastPage / 2, {}, {}},
        {QStringLiteral("page %1 (last)").arg(lastPage), lastPage, {}, {}},
        {QStringLiteral("search 简拼 \"bxg\", page 3"), 3, QStringLiteral("简拼"), QStringLiteral("bxg")},
        {QStringLiteral("search 全部 \"skf-61\", page 2"), 2, QStringLiteral("全部"), QStringLiteral("skf-61")},
    };
    for (const Case &c : cases) {
        PageRequest r;
        r.table = QStringLiteral("BM_SP");
        r.keyField = QStringLiteral("BM");
        r.pageSize = kPageSize;
        r.page = c.page;
        if (!c.label.isEmpty()) r.condition = GetGoodsWhere(db, c.label, c.text, QString());
        int ourRows = 0;
        const double ours = bench::medianMs(5, [&] { ourRows = OpenPage(db, r).rows.size(); });

        // The bare SQL of the same work: the page by offset and the count,
        // the search written out as a literal.
        QString where;
        if (!c.label.isEmpty()) {
            const QString like = db.isPostgres() ? QStringLiteral(" ilike ") : QStringLiteral(" like ");
            QStringList parts;
            for (const QString &col : GoodsSearchColumns(c.label))
                parts << col + like + QStringLiteral("'%") + c.text + QStringLiteral("%'");
            where = QStringLiteral(" where ") + parts.join(QStringLiteral(" or "));
        }
        int bareRows = 0;
        const double bare = bench::medianMs(5, [&] {
            QSqlQuery q(db.handle());
            q.exec(QStringLiteral("select * from BM_SP%1 order by BM limit %2 offset %3")
                       .arg(where).arg(kPageSize).arg(kPageSize * (c.page - 1)));
            bareRows = 0;
            while (q.next()) ++bareRows;
            q.exec(QStringLiteral("select count(*) from BM_SP") + where);
            q.next();
        });
        bench::report(engine, c.what + QStringLiteral(" (%1 rows)").arg(ourRows), ours, bare);
        if (ourRows != bareRows) bench::out() << "  !! row counts differ: " << ourRows << " vs " << bareRows << "\n";
    }
}

void runEngine(Db &db, const QString &engine, const QStringList &names)
{
    CreateAccountSet(db, false);
    QElapsedTimer t;
    t.start();
    fillGoods(db, names);
    bench::out() << engine << "  loaded " << names.size() << " goods in " << t.elapsed() << " ms\n";
    benchPaging(db, engine);
    benchRebuild(db, engine, names);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList names = generateNames(kGoods);

    {
        PinyinInitials jp;
        int letters = 0;
        const double ms = bench::medianMs(5, [&] {
            letters = 0;
            for (const QString &n : names) letters += jp.initials(n).size();
        });
        bench::out() << QStringLiteral("initials of %1 names (built-in tables only): %2 ms, %3 us per name, %4 letters\n")
                            .arg(names.size()).arg(ms, 0, 'f', 1).arg(ms * 1000 / names.size(), 0, 'f', 2).arg(letters);
    }

    QTemporaryDir dir;
    {
        Db db(QStringLiteral("bench_sqlite"));
        db.openSqlite(dir.path() + QStringLiteral("/bench.db"), true);
        runEngine(db, QStringLiteral("sqlite"), names);
    }
    if (bench::postgresAvailable()) {
        const QString name = bench::createPgDatabase();
        {
            Db db(QStringLiteral("bench_pg"));
            db.openPostgres(bench::pgParams(name));
            runEngine(db, QStringLiteral("postgres"), names);
        }
        bench::dropPgDatabase(name);
    } else {
        bench::out() << "postgres  skipped (no KUGUAN_TEST_PGPORT; bench/run_bench.sh starts a server)\n";
    }
    return 0;
}
