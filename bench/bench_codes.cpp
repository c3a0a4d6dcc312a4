// Paging and searching a 100,000-row goods list and rebuilding the pinyin
// initials of its 100,000 goods, on an SQLite file and (when the test
// server's KUGUAN_TEST_PG* are set) on PostgreSQL, each beside the bare SQL
// of the same work.
#include "BenchAccountSetMain.h"
#include "BenchHarness.h"

#include "core/accountset/AccountSetCreator.h"
#include "core/codes/ListPaging.h"
#include "core/codes/PinyinInitials.h"
#include "core/ui/RebuildJP.h"
#include "core/codes/SearchConditions.h"
#include "core/files/TextCodec.h"
#include "core/grid/GridModel.h"
#include "core/ui/MsgBox.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QSqlQuery>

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

// RebuildJP over a grid of all goods (initials computed from the names, GG_HZ
// read afresh, the grid's cached changes saved in one transaction) against
// the same updates through one prepared statement, the initials already
// known. The updates check, as the grid's save does, that each row still
// holds the initials it was read with. Every run starts from empty
// initials, so both write every row.
void benchRebuild(Db &db)
{
    const QString select = QStringLiteral("select BM,MC,JP from BM_SP order by BM");
    QVector<QPair<QString, QString>> known; // BM, initials
    {
        PinyinInitials jp;
        for (const DbRow &r : db.rows(select)) known.append({r.text("BM"), jp.initials(r.text("MC"))});
    }
    GridModel model;
    GridColumn jpColumn = GridColumn::text(QStringLiteral("JP"));
    jpColumn.editable = true;
    model.setColumns({GridColumn::text(QStringLiteral("BM")), GridColumn::text(QStringLiteral("MC")), jpColumn});

    QString lastMessage;
    SetMsgHook([&](const MsgRequest &r) {
        lastMessage = r.text;
        return (r.buttons & MB_Yes) ? int(MB_Yes) : int(MB_OK);
    });
    // Both sides must have written the initials of every row.
    auto check = [&](const Db &on, const char *who) {
        const QVector<DbRow> stored = on.rows(QStringLiteral("select BM,JP from BM_SP order by BM"));
        if (stored.size() != known.size()) bench::fail(QStringLiteral("initials-rebuild: row count changed"));
        for (int i = 0; i < stored.size(); ++i)
            if (stored[i].text("BM") != known[i].first || stored[i].text("JP") != known[i].second)
                bench::fail(QStringLiteral("initials-rebuild: %1 left %2 with \"%3\"")
                                .arg(QLatin1String(who), known[i].first, stored[i].text("JP")));
    };
    // Empty initials in every row, as every run starts from.
    auto reset = [&] {
        db.exec(QStringLiteral("update BM_SP set JP = ''"));
        if (db.isPostgres()) db.exec(QStringLiteral("vacuum BM_SP"));
    };
    auto ours = [&] {
        if (!RebuildJP(db, &model, 1, 2, [&] { model.applyUpdates(db, QStringLiteral("BM_SP"), {QStringLiteral("BM")}); }))
            bench::fail(QStringLiteral("initials-rebuild: ") + lastMessage);
        model.commitCache();
    };
    auto bare = [&](Db &on) {
        QSqlDatabase h = on.handle();
        QSqlQuery q(h);
        h.transaction();
        q.prepare(QStringLiteral("update BM_SP set JP = ? where BM = ? and ") + on.sameValue(QStringLiteral("JP")));
        for (const auto &k : known) {
            q.bindValue(0, k.second);
            q.bindValue(1, k.first);
            q.bindValue(2, QStringLiteral("")); // the empty initials of the reset, not null
            q.exec();
        }
        h.commit();
    };
    bench::Timing t;
    if (!db.isPostgres()) {
        const char *lastRun = nullptr;
        auto prepare = [&] {
            if (lastRun) check(db, lastRun);
            reset();
            model.loadRows(db.rows(select));
        };
        t = bench::compare(
            5,
            [&] {
                lastRun = "RebuildJP";
                ours();
            },
            [&] {
                lastRun = "the bare SQL";
                bare(db);
            },
            prepare);
        check(db, lastRun);
    } else {
        // On PostgreSQL a run takes half a minute or more (every row written
        // into the goods' nine trigram indexes), and so does the reset
        // before it: one run a side. A run is 100,000 of the same index
        // writes, so the figure moves with the machine's load, not with the
        // number of runs. The database is reset once and copied file by
        // file (a template's copy): our rebuild runs on the one, the bare
        // SQL on the other, both on the same table and indexes as the reset
        // left them, instead of a second reset writing every row again.
        reset();
        const QString name = db.scalar(QStringLiteral("select current_database()")).toString();
        db.close(); // a template must have no connection
        const QString copyName = bench::CopyPgDatabase(name);
        db.openPostgres(bench::pgParams(name));
        {
            Db copy(QStringLiteral("bench_pg_rebuild_copy"));
            copy.openPostgres(bench::pgParams(copyName));
            model.loadRows(db.rows(select));
            t.ours = bench::medianSeconds(1, ours);
            check(db, "RebuildJP");
            t.bare = bench::medianSeconds(1, [&] { bare(copy); });
            check(copy, "the bare SQL");
        }
        bench::dropPgDatabase(copyName);
    }
    SetMsgHook({});
    bench::figure(QStringLiteral("initials-rebuild"), db, t);
}

void benchPaging(Db &db)
{
    const int lastPage = (kGoods + kPageSize - 1) / kPageSize;
    struct Case {
        QString name;
        int page;
        QString label, text; // search field and typed text, or none
    };
    const QList<Case> cases = {
        {QStringLiteral("goods-page-first"), 1, {}, {}},
        {QStringLiteral("goods-page-middle"), lastPage / 2, {}, {}},
        {QStringLiteral("goods-page-last"), lastPage, {}, {}},
        {QStringLiteral("goods-search-jp"), 3, QStringLiteral("简拼"), QStringLiteral("bxg")},
        {QStringLiteral("goods-search-all"), 2, QStringLiteral("全部"), QStringLiteral("skf-61")},
    };
    for (const Case &c : cases) {
        if (!bench::selected(c.name)) continue;
        PageRequest r;
        r.table = QStringLiteral("BM_SP");
        r.keyField = QStringLiteral("BM");
        r.pageSize = kPageSize;
        r.page = c.page;
        if (!c.label.isEmpty()) r.condition = GetGoodsWhere(db, c.label, c.text, QString());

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
        int ourRows = 0, bareRows = 0;
        const bench::Timing t = bench::compare(
            5, [&] { ourRows = OpenPage(db, r).rows.size(); },
            [&] {
                QSqlQuery q(db.handle());
                q.exec(QStringLiteral("select * from BM_SP%1 order by BM limit %2 offset %3")
                           .arg(where).arg(kPageSize).arg(kPageSize * (c.page - 1)));
                bareRows = 0;
                while (q.next()) ++bareRows;
                q.exec(QStringLiteral("select count(*) from BM_SP") + where);
                q.next();
            });
        if (ourRows != bareRows || ourRows == 0)
            bench::fail(QStringLiteral("%1: %2 rows against %3").arg(c.name).arg(ourRows).arg(bareRows));
        bench::figure(c.name, db, t);
    }
}

const QStringList kPagingFigures = {QStringLiteral("goods-page-first"), QStringLiteral("goods-page-middle"),
                                    QStringLiteral("goods-page-last"), QStringLiteral("goods-search-jp"),
                                    QStringLiteral("goods-search-all")};
const QString kRebuildFigure = QStringLiteral("initials-rebuild");

} // namespace

int main(int argc, char **argv)
{
    // RebuildJP shows the busy cursor: a GUI application, without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::start(argc, argv, kPagingFigures + QStringList{kRebuildFigure})) return 0;
    const QStringList names = generateNames(kGoods);

    if (bench::selected(kRebuildFigure) && bench::engineFreeWanted()) {
        PinyinInitials jp;
        int letters = 0;
        const double s = bench::medianSeconds(5, [&] {
            letters = 0;
            for (const QString &n : names) letters += jp.initials(n).size();
        });
        bench::note(QStringLiteral("initials of %1 names (built-in tables only): %2 ms, %3 us per name, %4 letters")
                        .arg(names.size()).arg(s * 1000, 0, 'f', 1).arg(s * 1e6 / names.size(), 0, 'f', 2).arg(letters));
    }

    bench::forEachEngine([&](Db &db) {
        CreateAccountSet(db, false);
        QElapsedTimer t;
        t.start();
        fillGoods(db, names);
        bench::note(QStringLiteral("%1 loaded %2 goods in %3 ms").arg(bench::engineName(db)).arg(names.size()).arg(t.elapsed()));
        benchPaging(db);
        if (bench::selected(kRebuildFigure)) benchRebuild(db);
    });
    return 0;
}
