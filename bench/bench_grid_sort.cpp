// A title click on a list of 100,000 rows (goods names of real words,
// quantities, dates). No database: the rows are made here.
//
// - grid-sort-100k: all rows in the grid; a click on the name title sorts
//   them by pinyin (a click on the code title before each run, untimed).
// - grid-sort-100k-batches: the list as a window reads it while it scrolls,
//   its first 1,000 rows in and the rest in batches of 1,000, the grid
//   sorted by quantity from an earlier click; the click on the name title
//   reads the other 99 batches and sorts.
#include "BenchHarness.h"

#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"

#include <QApplication>
#include <QCollator>
#include <QRandomGenerator>
#include <memory>

namespace {
constexpr int kRows = 100000;
constexpr int kBatch = 1000;

QVector<DbRow> makeRows()
{
    static const QStringList materials{"不锈钢", "碳钢", "铝合金", "尼龙", "黄铜", "橡胶", "铸铁", "紫铜", "镀锌", "塑料"};
    static const QStringList kinds{"六角螺栓", "平垫圈", "法兰", "轴承", "密封圈", "球阀", "弯头", "三通", "管卡", "螺母",
                                   "膨胀螺丝", "合页", "拉手", "链条", "钢丝绳"};
    QRandomGenerator rng(42);
    QVector<DbRow> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        DbRow r;
        r.append(QStringLiteral("BM"), QStringLiteral("%1").arg(i, 8, 10, QChar(u'0')));
        r.append(QStringLiteral("MC"), materials.at(rng.bounded(int(materials.size())))
                                           + kinds.at(rng.bounded(int(kinds.size())))
                                           + QStringLiteral("M%1").arg(rng.bounded(4, 60)));
        r.append(QStringLiteral("SL"), QStringLiteral("%1.%2").arg(rng.bounded(100000)).arg(rng.bounded(10000), 4, 10, QChar(u'0')));
        r.append(QStringLiteral("RQ"), QDate(2024, 1, 1).addDays(rng.bounded(700)).toString(QStringLiteral("yyyy-MM-dd"))
                                           + QStringLiteral(" 00:00:00"));
        rows << r;
    }
    return rows;
}

// The names of the shown rows must come in pinyin order, or the figure
// measured something else.
void checkSortedByName(const GridView &grid, const GridModel &model, int column)
{
    if (grid.model()->rowCount() != kRows) bench::fail(QStringLiteral("not every row in the grid"));
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    const bool ascending = grid.sortOrder() == Qt::AscendingOrder;
    for (int r = 1; r < kRows; ++r) {
        const int c = collator.compare(model.value(grid.sourceRow(r - 1), column).toString(),
                                       model.value(grid.sourceRow(r), column).toString());
        if (ascending ? c > 0 : c < 0) bench::fail(QStringLiteral("rows out of order at %1").arg(r));
    }
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!bench::start(argc, argv, {QStringLiteral("grid-sort-100k"), QStringLiteral("grid-sort-100k-batches")})
        || !bench::engineFreeWanted())
        return 0;
    const QVector<DbRow> rows = makeRows();
    GridModel model;
    model.setColumns({GridColumn::text(QStringLiteral("BM"), QStringLiteral("编码")),
                      GridColumn::text(QStringLiteral("MC"), QStringLiteral("名称")),
                      GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量"), 4),
                      GridColumn::date(QStringLiteral("RQ"), QStringLiteral("日期"))});
    GridView grid;
    grid.setGridModel(&model);
    const int code = model.columnIndex(QStringLiteral("BM")), name = model.columnIndex(QStringLiteral("MC")),
              quantity = model.columnIndex(QStringLiteral("SL"));

    if (bench::selected(QStringLiteral("grid-sort-100k"))) {
        model.loadRows(rows);
        const double t = bench::medianSeconds(5, [&] { grid.sortByTitle(name); }, [&] { grid.sortByTitle(code); });
        checkSortedByName(grid, model, name);
        bench::figure(QStringLiteral("grid-sort-100k"), bench::Timing{t, -1});
    }
    if (bench::selected(QStringLiteral("grid-sort-100k-batches"))) {
        auto readFirst = [&] {
            model.loadRows(rows.mid(0, kBatch));
            auto next = std::make_shared<int>(kBatch);
            model.setMoreRows([&rows, next](GridModel &m) {
                m.appendLoadedRows(rows.mid(*next, kBatch));
                *next += kBatch;
                return *next < rows.size();
            });
        };
        readFirst();
        grid.sortByTitle(quantity);
        const double t = bench::medianSeconds(3, [&] { grid.sortByTitle(name); }, [&] {
            if (grid.sortColumn() == name) grid.sortByTitle(quantity); // the next click sorts by name again
            readFirst();
            grid.model()->rowCount();
        });
        checkSortedByName(grid, model, name);
        bench::figure(QStringLiteral("grid-sort-100k-batches"), bench::Timing{t, -1});
    }
}
