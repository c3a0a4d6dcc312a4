// The goods window and the goods picker on the generated account set of
// 100,000 goods (kuguan-prepare --bench), on an SQLite file and on
// PostgreSQL: opening until the first rows show, whatever the page size;
// searches by initials, name and barcode; the in-use test before a delete.
// Each figure stands beside the bare SQL of the same work in the same run.
#include "BenchHarness.h"

#include "core/accountset/BenchmarkAccountSet.h"
#include "core/accountset/SearchIndexes.h"
#include "core/codes/CodeRoutines.h"
#include "core/codes/SearchConditions.h"
#include "core/files/Paths.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "masterdata/GoodsRows.h"
#include "masterdata/TFormChoiceSP.h"
#include "masterdata/TFormZL_SP.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// One figure: `bench: NAME engine=E ours=SECONDS bare=SECONDS ratio=X`.
void figure(const QString &name, const QString &engine, double oursMs, double bareMs)
{
    bench::out() << QStringLiteral("bench: %1 engine=%2 ours=%3 bare=%4 ratio=%5\n")
                        .arg(name, engine)
                        .arg(oursMs / 1000, 0, 'f', 4)
                        .arg(bareMs / 1000, 0, 'f', 4)
                        .arg(bareMs > 0 ? oursMs / bareMs : 0.0, 0, 'f', 2);
    bench::out().flush();
}

// The bare statement run straight, every row read.
int runBare(Db &db, const QString &sql)
{
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    if (!q.exec(sql)) throw DbError(q.lastError().text());
    int rows = 0;
    while (q.next()) ++rows;
    return rows;
}

// The comparison our search writes: case-blind only for text with letter case.
QString like(const Db &db, const QString &text)
{
    return db.isPostgres() && text.toLower() != text.toUpper() ? QStringLiteral(" ilike ") : QStringLiteral(" like ");
}

// The statements a list window runs to show its first rows: the tree's top
// level (and the goods window's uncategorised categories), the first rows
// of the list, and with paging the count.
double bareOpen(Db &db, bool orphans, bool picker, int pageSize)
{
    return bench::medianMs(5, [&] {
        runBare(db, QStringLiteral("select count(*) from BM_SPLB"));
        runBare(db, QStringLiteral("select BM,MC,FL,QY_FLAG from BM_SPLB where FL='*' and QY_FLAG='T' order by BM"));
        if (orphans)
            runBare(db, QStringLiteral("select distinct LB from BM_SP where LB not in (select BM from BM_SPLB) or LB is null"));
        const QString where = picker ? QStringLiteral(" where LB like '%' and QY_FLAG='T'") : QStringLiteral(" where QY_FLAG='T'");
        runBare(db, QStringLiteral("select * from BM_SP%1 order by BM limit %2").arg(where).arg(pageSize > 0 ? pageSize : 100));
        if (pageSize > 0) runBare(db, QStringLiteral("select count(*) from BM_SP") + where);
    });
}

template <class Window> double oursOpen(const std::function<Window *()> &make)
{
    return bench::medianMs(5, [&] {
        Window *w = make();
        w->show();
        QCoreApplication::processEvents(); // the first rows are painted
        delete w;
        QCoreApplication::processEvents();
    });
}

void benchOpen(Db &db, const QString &engine)
{
    for (int pageSize : {0, 20, 1000}) {
        DefaultIni().writeInteger(QStringLiteral("FormZL_SP"), QStringLiteral("PageSize"), pageSize);
        DefaultIni().writeInteger(QStringLiteral("FormChoiceSP"), QStringLiteral("PageSize"), pageSize);
        const QString suffix = pageSize == 0 ? QString() : QStringLiteral("/page%1").arg(pageSize);
        const double window = oursOpen<TFormZL_SP>([&] { return new TFormZL_SP(nullptr, db); });
        figure(QStringLiteral("goods-window-open") + suffix, engine, window, bareOpen(db, true, false, pageSize));
        QStringList list;
        const double picker = oursOpen<TFormChoiceSP>([&] {
            list.clear();
            return new TFormChoiceSP(nullptr, list, db);
        });
        figure(QStringLiteral("goods-picker-open") + suffix, engine, picker, bareOpen(db, false, true, pageSize));
    }
    DefaultIni().writeInteger(QStringLiteral("FormZL_SP"), QStringLiteral("PageSize"), 0);
    DefaultIni().writeInteger(QStringLiteral("FormChoiceSP"), QStringLiteral("PageSize"), 0);
}

void benchSearch(Db &db, const QString &engine, const QString &note)
{
    struct Case {
        QString name, label, text;
    };
    // What users type: initials of a kind of goods, a word of a name, the
    // middle digits of a barcode; and one word over every field.
    const QList<Case> cases = {{QStringLiteral("goods-search/initials"), QStringLiteral("简拼"), QStringLiteral("dxzc")},
                               {QStringLiteral("goods-search/name"), QStringLiteral("名称"), QStringLiteral("轴承")},
                               {QStringLiteral("goods-search/barcode"), QStringLiteral("条码"), QStringLiteral("0001234")},
                               {QStringLiteral("goods-search/all-fields"), QStringLiteral("全部"), QStringLiteral("球阀")}};
    GoodsRows rows(db, GoodsRows::Kind::Window);
    for (const Case &c : cases) {
        for (int pageSize : {0, 20}) {
            GoodsRows::Query q;
            q.filterField = c.label;
            q.filterText = c.text;
            q.pageSize = pageSize;
            int shown = 0;
            const double ours = bench::medianMs(5, [&] {
                rows.load(q);
                shown = rows.model().rowCount();
            });
            QStringList parts;
            for (const QString &col : GoodsSearchColumns(c.label))
                parts << col + like(db, c.text) + QStringLiteral("'%") + c.text + QStringLiteral("%'");
            const QString where = QStringLiteral(" where QY_FLAG='T' and (") + parts.join(QStringLiteral(" or ")) + ')';
            int bareRows = 0;
            // The statement we run, written out with its values.
            const QString page = QStringLiteral("select * from BM_SP") + where + QStringLiteral(" order by ")
                                 + db.unindexedOrder(QStringLiteral("BM"))
                                 + db.limitClause(pageSize > 0 ? pageSize : GoodsRows::kFetchRows);
            const double bare = bench::medianMs(5, [&] {
                bareRows = runBare(db, page);
                if (pageSize > 0) runBare(db, QStringLiteral("select count(*) from BM_SP") + where);
            });
            const QString name = c.name + (pageSize > 0 ? QStringLiteral("/page%1").arg(pageSize) : QString()) + note;
            figure(name, engine, ours, bare);
            if (shown != bareRows) bench::out() << "  !! rows differ: " << shown << " vs " << bareRows << "\n";
        }
    }
}

// Document lines and stock, so that the in-use test has tables worth
// searching: every goods item in stock in one warehouse, and receipt and
// issue lines.
void addLines(Db &db, const BenchmarkAccountSet &set)
{
    const QStringList &goods = set.goodsCodes();
    DbTransaction tx(db);
    const auto insert = [&](const QString &table, const QString &columns, int count,
                            const std::function<QVariantList(int)> &row) {
        constexpr int per = 300;
        for (int start = 0; start < count; start += per) {
            QStringList marks;
            QVariantList params;
            for (int i = start; i < std::min(count, start + per); ++i) {
                const QVariantList r = row(i);
                marks << QLatin1Char('(') + QStringList(r.size(), QStringLiteral("?")).join(QLatin1Char(',')) + ')';
                params += r;
            }
            db.exec(QStringLiteral("insert into %1(%2) values %3").arg(table, columns, marks.join(QLatin1Char(','))), params);
        }
    };
    // The last goods item is left out everywhere: it is the free one.
    const int n = goods.size() - 1;
    insert(QStringLiteral("KC_KCDTB"), QStringLiteral("CKBM,SPBM,KCSL"), n,
           [&](int i) { return QVariantList{QStringLiteral("01"), goods[i], 10}; });
    for (const QString &table : {QStringLiteral("RKD_MX"), QStringLiteral("CKD_MX")})
        insert(table, QStringLiteral("ID,XH,SPBM,SL"), 200000, [&](int i) {
            return QVariantList{QStringLiteral("D%1").arg(i / 10, 8, 10, QLatin1Char('0')), i % 10 + 1, goods[(i * 7) % n], 1};
        });
    tx.commit();
    db.exec(QStringLiteral("analyze"));
}

void benchInUse(Db &db, const QString &engine, const BenchmarkAccountSet &set)
{
    const QStringList tables = [&] {
        QStringList t;
        for (const DbRow &r : db.rows(QStringLiteral("select distinct TableName from GG_TB_MX where MC='SPBM' order by TableName")))
            t << r.values().value(0).toString();
        return t;
    }();
    const struct {
        QString name, code;
    } cases[] = {{QStringLiteral("goods-in-use"), set.goodsCodes().last()},            // free: every table asked
                 {QStringLiteral("goods-in-use/used"), set.goodsCodes().at(set.goodsCodes().size() / 2)}};
    for (const auto &c : cases) {
        QString usedIn;
        const double ours = bench::medianMs(7, [&] { usedIn = CodeUsedIn(db, QStringLiteral("SPBM"), c.code); });
        const double bare = bench::medianMs(7, [&] {
            for (const QString &t : tables)
                if (runBare(db, QStringLiteral("select 1 from %1 where SPBM='%2' limit 1").arg(t, c.code)) > 0) break;
        });
        figure(c.name, engine, ours, bare);
        bench::out() << "  " << c.code << ": " << (usedIn.isEmpty() ? QStringLiteral("free") : usedIn) << " ("
                     << tables.size() << " catalogued tables)\n";
    }
}

void runEngine(Db &db, const QString &engine)
{
    QElapsedTimer t;
    t.start();
    BenchmarkAccountSet set(db);
    set.create();
    addLines(db, set);
    bench::out() << engine << ": benchmark account set of " << set.goodsCodes().size() << " goods in "
                 << set.leafCategories().size() << " categories, with stock and 400,000 lines, in " << t.elapsed()
                 << " ms" << (HasSearchIndexes(db) ? " (trigram indexes)" : "") << "\n";
    benchOpen(db, engine);
    benchSearch(db, engine, QString());
    benchInUse(db, engine, set);
    if (HasSearchIndexes(db)) {
        // The same searches where the server cannot give trigram indexes.
        for (const QString &c : GoodsSearchIndexColumns())
            db.exec(QStringLiteral("drop index ix_bm_sp_trgm_") + c.toLower());
        benchSearch(db, engine, QStringLiteral("/no-trigram"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("KUGUAN_HOME", home.path().toUtf8());
    ResetProgramDir();
    OpenConfigFiles();
    ResetSession();
    Session().OperatorCode = QStringLiteral("000");
    Session().LoginName = QStringLiteral("admin");

    {
        Db db(QStringLiteral("bench_goods_sqlite"));
        db.openSqlite(home.path() + QStringLiteral("/bench.db"), true);
        runEngine(db, QStringLiteral("sqlite"));
    }
    if (bench::postgresAvailable()) {
        const QString name = bench::createPgDatabase();
        {
            Db db(QStringLiteral("bench_goods_pg"));
            db.openPostgres(bench::pgParams(name));
            runEngine(db, QStringLiteral("postgres"));
        }
        bench::dropPgDatabase(name);
    } else {
        bench::out() << "postgres  skipped (no KUGUAN_TEST_PGPORT; bench/run_bench.sh starts a server)\n";
    }
    return 0;
}
