// The goods window and the goods picker on the generated account set of
// 100,000 goods (kuguan-prepare --bench), on an SQLite file and on
// PostgreSQL: opening until the first rows show, whatever the page size;
// searches by initials, name and barcode; the in-use test before a delete.
// Each figure stands beside the bare SQL of the same work in the same run.
#include "BenchHarness.h"

#include "core/accountset/BenchmarkAccountSet.h"
#include "core/accountset/KeptBalances.h"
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

// The bare statement run straight, every row read.
int runBare(Db &db, const QString &sql)
{
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    if (!q.exec(sql)) bench::fail(QStringLiteral("bare statement failed: ") + q.lastError().text());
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
void bareOpen(Db &db, bool orphans, bool picker, int pageSize)
{
    runBare(db, QStringLiteral("select count(*) from BM_SPLB"));
    runBare(db, QStringLiteral("select BM,MC,FL,QY_FLAG from BM_SPLB where FL='*' and QY_FLAG='T' order by BM"));
    if (orphans)
        runBare(db, QStringLiteral("select distinct LB from BM_SP where LB not in (select BM from BM_SPLB) or LB is null"));
    const QString where = picker ? QStringLiteral(" where LB like '%' and QY_FLAG='T'") : QStringLiteral(" where QY_FLAG='T'");
    runBare(db, QStringLiteral("select * from BM_SP") + where + QStringLiteral(" order by BM")
                    + db.limitClause(pageSize > 0 ? pageSize : GoodsRows::kFetchRows));
    if (pageSize > 0) runBare(db, QStringLiteral("select count(*) from BM_SP") + where);
}

// The window made, shown and painted with its first rows, then closed.
template <class Window> void oursOpen(const std::function<Window *()> &make)
{
    Window *w = make();
    w->show();
    QCoreApplication::processEvents();
    delete w;
    QCoreApplication::processEvents();
}

void benchOpen(Db &db)
{
    for (int pageSize : {0, 20, 1000}) {
        const QString suffix = pageSize == 0 ? QString() : QStringLiteral("-page%1").arg(pageSize);
        const QString window = QStringLiteral("goods-window-open") + suffix;
        const QString picker = QStringLiteral("goods-picker-open") + suffix;
        DefaultIni().writeInteger(QStringLiteral("FormZL_SP"), QStringLiteral("PageSize"), pageSize);
        DefaultIni().writeInteger(QStringLiteral("FormChoiceSP"), QStringLiteral("PageSize"), pageSize);
        if (bench::selected(window))
            bench::figure(window, db,
                          bench::compare(
                              5, [&] { oursOpen<TFormZL_SP>([&] { return new TFormZL_SP(nullptr, db); }); },
                              [&] { bareOpen(db, true, false, pageSize); }));
        if (bench::selected(picker)) {
            QStringList list;
            bench::figure(picker, db,
                          bench::compare(
                              5,
                              [&] {
                                  oursOpen<TFormChoiceSP>([&] {
                                      list.clear();
                                      return new TFormChoiceSP(nullptr, list, db);
                                  });
                              },
                              [&] { bareOpen(db, false, true, pageSize); }));
        }
    }
    DefaultIni().writeInteger(QStringLiteral("FormZL_SP"), QStringLiteral("PageSize"), 0);
    DefaultIni().writeInteger(QStringLiteral("FormChoiceSP"), QStringLiteral("PageSize"), 0);
}

// What users type: initials of a kind of goods, a word of a name, the
// middle digits of a barcode; and one word over every field.
struct SearchCase {
    QString name, label, text;
};
const QList<SearchCase> &searchCases()
{
    static const QList<SearchCase> cases = {
        {QStringLiteral("goods-search-initials"), QStringLiteral("简拼"), QStringLiteral("dxzc")},
        {QStringLiteral("goods-search-name"), QStringLiteral("名称"), QStringLiteral("轴承")},
        {QStringLiteral("goods-search-barcode"), QStringLiteral("条码"), QStringLiteral("0001234")},
        {QStringLiteral("goods-search-anyfield"), QStringLiteral("全部"), QStringLiteral("球阀")}};
    return cases;
}

void benchSearch(Db &db, const QString &suffix)
{
    GoodsRows rows(db, GoodsRows::Kind::Window);
    for (const SearchCase &c : searchCases()) {
        for (int pageSize : {0, 20}) {
            const QString name = c.name + (pageSize > 0 ? QStringLiteral("-page%1").arg(pageSize) : QString()) + suffix;
            if (!bench::selected(name)) continue;
            GoodsRows::Query q;
            q.filterField = c.label;
            q.filterText = c.text;
            q.pageSize = pageSize;
            QStringList parts;
            for (const QString &col : GoodsSearchColumns(c.label))
                parts << col + like(db, c.text) + QStringLiteral("'%") + c.text + QStringLiteral("%'");
            const QString where = QStringLiteral(" where QY_FLAG='T' and (") + parts.join(QStringLiteral(" or ")) + ')';
            // The statement we run, written out with its values.
            const QString page = QStringLiteral("select * from BM_SP") + where + QStringLiteral(" order by ")
                                 + db.unindexedOrder(QStringLiteral("BM"))
                                 + db.limitClause(pageSize > 0 ? pageSize : GoodsRows::kFetchRows);
            int shown = 0, bareRows = 0;
            const bench::Timing t = bench::compare(
                5,
                [&] {
                    rows.load(q);
                    shown = rows.model().rowCount();
                },
                [&] {
                    bareRows = runBare(db, page);
                    // A page that is not full needs no count, in both.
                    if (pageSize > 0 && bareRows == pageSize) runBare(db, QStringLiteral("select count(*) from BM_SP") + where);
                });
            if (shown != bareRows) bench::fail(QStringLiteral("%1: %2 rows against %3").arg(name).arg(shown).arg(bareRows));
            bench::figure(name, db, t);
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
    // The lines loaded as a restore loads them: the kept stock sums summed
    // once afterwards, not by a trigger per line (SQLite) or per statement.
    WithKeptBalancesRebuilt(db, [&] {
        for (const QString &table : {QStringLiteral("RKD_MX"), QStringLiteral("CKD_MX")})
            insert(table, QStringLiteral("ID,XH,SPBM,SL"), 200000, [&](int i) {
                return QVariantList{QStringLiteral("D%1").arg(i / 10, 8, 10, QLatin1Char('0')), i % 10 + 1, goods[(i * 7) % n], 1};
            });
    });
    tx.commit();
    db.exec(QStringLiteral("analyze"));
}

void benchInUse(Db &db, const BenchmarkAccountSet &set)
{
    QStringList tables;
    for (const DbRow &r : db.rows(QStringLiteral("select distinct TableName from GG_TB_MX where MC='SPBM' order by TableName")))
        tables << r.values().value(0).toString();
    const struct {
        QString name, code;
        bool used;
    } cases[] = {{QStringLiteral("goods-in-use"), set.goodsCodes().last(), false}, // free: every table asked
                 {QStringLiteral("goods-in-use-used"), set.goodsCodes().at(set.goodsCodes().size() / 2), true}};
    for (const auto &c : cases) {
        if (!bench::selected(c.name)) continue;
        QString usedIn;
        bool bareUsed = false;
        const bench::Timing t = bench::compare(
            7, [&] { usedIn = CodeUsedIn(db, QStringLiteral("SPBM"), c.code); },
            [&] {
                bareUsed = false;
                for (const QString &table : tables)
                    if (runBare(db, QStringLiteral("select 1 from ") + table + QStringLiteral(" where SPBM='") + c.code
                                        + QStringLiteral("'") + db.limitClause(1))
                        > 0) {
                        bareUsed = true;
                        break;
                    }
            });
        if (usedIn.isEmpty() == c.used || bareUsed != c.used)
            bench::fail(QStringLiteral("%1: the code %2 was not found as expected").arg(c.name, c.code));
        bench::figure(c.name, db, t);
        bench::note(QStringLiteral("%1 %2: %3 (%4 catalogued tables)")
                        .arg(c.name, c.code, usedIn.isEmpty() ? QStringLiteral("free") : usedIn)
                        .arg(tables.size()));
    }
}

QStringList allFigures()
{
    QStringList f;
    for (const QString &w : {QStringLiteral("goods-window-open"), QStringLiteral("goods-picker-open")})
        f << w << w + QStringLiteral("-page20") << w + QStringLiteral("-page1000");
    for (const QString &suffix : {QString(), QStringLiteral("-notrigram")})
        for (const SearchCase &c : searchCases()) f << c.name + suffix << c.name + QStringLiteral("-page20") + suffix;
    f << QStringLiteral("goods-in-use") << QStringLiteral("goods-in-use-used");
    return f;
}

void runEngine(Db &db)
{
    QElapsedTimer t;
    t.start();
    // Master data only: the stock and lines this program searches follow.
    BenchmarkSize size;
    size.documentLines = 0;
    BenchmarkAccountSet set(db, size);
    set.create();
    addLines(db, set);
    bench::note(QStringLiteral("%1: benchmark account set of %2 goods in %3 categories, with stock and 400,000 lines, "
                               "in %4 ms%5")
                    .arg(bench::engineName(db))
                    .arg(set.goodsCodes().size())
                    .arg(set.leafCategories().size())
                    .arg(t.elapsed())
                    .arg(HasSearchIndexes(db) ? QStringLiteral(" (trigram indexes)") : QString()));
    benchOpen(db);
    benchSearch(db, QString());
    benchInUse(db, set);
    QStringList withoutIndexes;
    for (const SearchCase &c : searchCases())
        withoutIndexes << c.name + QStringLiteral("-notrigram") << c.name + QStringLiteral("-page20-notrigram");
    if (HasSearchIndexes(db) && bench::anySelected(withoutIndexes)) {
        // The same searches where the server cannot give trigram indexes.
        for (const QString &c : GoodsSearchIndexColumns())
            db.exec(QStringLiteral("drop index ix_bm_sp_trgm_") + c.toLower());
        benchSearch(db, QStringLiteral("-notrigram"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::start(argc, argv, allFigures())) return 0;
    QTemporaryDir home;
    qputenv("KUGUAN_HOME", home.path().toUtf8());
    ResetProgramDir();
    OpenConfigFiles();
    ResetSession();
    Session().OperatorCode = QStringLiteral("000");
    Session().LoginName = QStringLiteral("admin");
    bench::forEachEngine([](Db &db) { runEngine(db); });
    return 0;
}
