// Title sorting of long lists (ranked once per sort) gives the order of
// short ones: empty values first, numbers and dates by value, text by
// pinyin; rows added later take their place at the next sort; a filter
// leaves the order as sorted. A list read in batches is sorted whole and
// once; the row numbers are the places shown; a row kept last (a totals
// row) stays last in either order; rows arranged in the shown order keep
// their edits.
#include "core/grid/GridModel.h"
#include "core/grid/GridSortProxy.h"
#include "core/grid/GridView.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QtTest>
#include <memory>
#include <numeric>

namespace {
QVector<DbRow> rows(int count, quint32 seed)
{
    static const QStringList names{"不锈钢垫圈", "碳钢螺母", "铝合金法兰", "尼龙轴承", "橡胶密封圈", "黄铜阀门",
                                   "Abc", "abd", ""};
    QRandomGenerator rng(seed);
    QVector<DbRow> out;
    for (int i = 0; i < count; ++i) {
        DbRow r;
        r.append("ID", i);
        r.append("MC", names.at(rng.bounded(int(names.size()))));
        const int n = rng.bounded(200) - 50;
        r.append("SL", n % 7 == 0 ? QVariant() : QVariant(QString::number(n) + QStringLiteral(".5")));
        r.append("RQ", QDate(2024, 1, 1).addDays(rng.bounded(400)).toString("yyyy-MM-dd") + " 00:00:00");
        out << r;
    }
    return out;
}

// The order of the shown rows: empty values first, then by value.
void checkOrder(GridView &grid, const QString &field, Qt::SortOrder order)
{
    GridModel *m = grid.gridModel();
    const int c = m->columnIndex(field);
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    auto key = [&](int viewRow) { return m->value(grid.sourceRow(viewRow), c); };
    for (int r = 1; r < grid.model()->rowCount(); ++r) {
        QVariant a = key(r - 1), b = key(r);
        if (order == Qt::DescendingOrder) std::swap(a, b);
        const bool ea = a.isNull() || a.toString().isEmpty(), eb = b.isNull() || b.toString().isEmpty();
        if (ea || eb) {
            QVERIFY2(ea || !eb, qPrintable(QStringLiteral("row %1").arg(r)));
            continue;
        }
        if (field == QLatin1String("SL")) QVERIFY(*NumberValue(a) <= *NumberValue(b));
        else if (field == QLatin1String("RQ")) QVERIFY(ParseDbDateTime(a) <= ParseDbDateTime(b));
        else QVERIFY2(collator.compare(a.toString(), b.toString()) <= 0, qPrintable(a.toString() + u'>' + b.toString()));
    }
}
} // namespace

class TestGridSorting : public QObject {
    Q_OBJECT
private slots:
    void longAndShortListsSortAlike_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("short") << 300;
        QTest::newRow("long") << 5000;
    }
    void longAndShortListsSortAlike()
    {
        QFETCH(int, count);
        GridModel model;
        model.setColumns({GridColumn::integer("ID"), GridColumn::text("MC"), GridColumn::decimal("SL"),
                          GridColumn::date("RQ")});
        model.loadRows(rows(count, 7));
        GridView grid;
        grid.setGridModel(&model);
        for (const char *field : {"MC", "SL", "RQ"}) {
            const int c = model.columnIndex(field);
            grid.sortByTitle(c);
            checkOrder(grid, field, Qt::AscendingOrder);
            grid.sortByTitle(c);
            checkOrder(grid, field, Qt::DescendingOrder);
        }
        // Rows added later are ranked anew at the next sort.
        model.appendLoadedRows(rows(count / 2, 11));
        const int mc = model.columnIndex("MC");
        grid.sortByTitle(mc);
        QCOMPARE(grid.model()->rowCount(), count + count / 2);
        checkOrder(grid, "MC", Qt::AscendingOrder);
        // A filter keeps the sorted order.
        grid.sortProxy()->setRowFilter([](const GridModel &m, int row) {
            return m.value(row, "MC").toString().contains(QStringLiteral("钢"));
        });
        QVERIFY(grid.model()->rowCount() > 0);
        checkOrder(grid, "MC", Qt::AscendingOrder);
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            QVERIFY(model.value(grid.sourceRow(r), "MC").toString().contains(QStringLiteral("钢")));
    }

    // A list read as it scrolls, in batches: a title click reads the rest
    // and sorts all rows once, never batch by batch.
    void batchesSortedWholeAndOnce()
    {
        constexpr int batch = 700;
        const QVector<DbRow> all = rows(5000, 13);
        GridModel model;
        model.setColumns({GridColumn::integer("ID"), GridColumn::text("MC"), GridColumn::decimal("SL"),
                          GridColumn::date("RQ")});
        auto load = [&] {
            model.loadRows(all.mid(0, batch));
            auto next = std::make_shared<int>(batch);
            model.setMoreRows([&all, next, batch](GridModel &m) {
                m.appendLoadedRows(all.mid(*next, batch));
                *next += batch;
                return *next < all.size();
            });
        };
        load();
        GridView grid;
        grid.setGridModel(&model);
        const int sl = model.columnIndex("SL");
        struct Click { Qt::SortOrder order; };
        for (const Click click : {Click{Qt::AscendingOrder}, Click{Qt::DescendingOrder}}) {
            // The second time the list comes back in its first batch while
            // the grid is sorted.
            if (click.order == Qt::DescendingOrder) load();
            QCOMPARE(grid.model()->rowCount(), batch);
            const int before = grid.sortProxy()->rankings();
            grid.sortByTitle(sl);
            QCOMPARE(grid.sortOrder(), click.order);
            QVERIFY(!model.hasMoreRows());
            QCOMPARE(grid.model()->rowCount(), int(all.size()));
            QCOMPARE(grid.sortProxy()->rankings() - before, 1);
            checkOrder(grid, "SL", click.order);
        }
    }

    // The row numbers are the places of the rows as shown: 1..n after a
    // sort and under a filter, never the rows' places in the model.
    void rowNumbersArePlacesShown()
    {
        GridModel model;
        model.setColumns({GridColumn::integer("ID"), GridColumn::text("MC"), GridColumn::decimal("SL"),
                          GridColumn::date("RQ")});
        model.loadRows(rows(200, 3));
        GridView grid;
        grid.setGridModel(&model);
        auto numbers = [&] {
            QVector<int> out;
            for (int r = 0; r < grid.model()->rowCount(); ++r)
                out << grid.model()->headerData(r, Qt::Vertical, Qt::DisplayRole).toInt();
            return out;
        };
        auto places = [&] {
            QVector<int> out(grid.model()->rowCount());
            std::iota(out.begin(), out.end(), 1);
            return out;
        };
        grid.sortByTitle(model.columnIndex("SL"));
        QVERIFY(grid.sourceRow(0) != 0 || grid.sourceRow(1) != 1); // the rows did move
        QCOMPARE(numbers(), places());
        grid.sortByTitle(model.columnIndex("SL"));
        QCOMPARE(numbers(), places());
        grid.sortProxy()->setRowFilter([](const GridModel &m, int row) { return m.value(row, "ID").toInt() % 3 == 0; });
        QCOMPARE(grid.model()->rowCount(), 67);
        QCOMPARE(numbers(), places());
    }

    // Rows arranged in the order a sort shows them keep their values, their
    // pending changes and the cursor; the sorted view looks the same.
    void arrangedRowsTakeTheShownOrder()
    {
        GridModel model;
        model.setColumns({GridColumn::integer("ID"), GridColumn::text("MC"), GridColumn::decimal("SL"),
                          GridColumn::date("RQ")});
        model.loadRows(rows(40, 5));
        model.setValue(7, "MC", QStringLiteral("改过"));
        const int added = model.appendRow({{"ID", 99}, {"SL", QStringLiteral("1.5")}});
        GridView grid;
        grid.setGridModel(&model);
        grid.sortByTitle(model.columnIndex("SL"));
        grid.setCurrentCell(7, "MC");
        QVector<int> order;
        QVector<QVariant> ids;
        for (int r = 0; r < grid.model()->rowCount(); ++r) {
            order << grid.sourceRow(r);
            ids << model.value(grid.sourceRow(r), "ID");
        }
        const int placeOf7 = int(order.indexOf(7)), placeOfAdded = int(order.indexOf(added));
        model.arrangeRows(order);
        for (int r = 0; r < model.rowCount(); ++r) {
            QCOMPARE(model.value(r, "ID"), ids[r]);
            QCOMPARE(grid.sourceRow(r), r);
        }
        QCOMPARE(model.value(placeOf7, "MC").toString(), QStringLiteral("改过"));
        QCOMPARE(model.rowState(placeOf7), GridModel::RowState::Modified);
        QCOMPARE(model.rowState(placeOfAdded), GridModel::RowState::Inserted);
        QCOMPARE(model.originalValue(placeOfAdded, "ID"), QVariant());
        QCOMPARE(grid.currentSourceRow(), placeOf7);
        QCOMPARE(grid.sortColumn(), model.columnIndex("SL"));

        // An order naming some rows only: the others follow in their order.
        model.arrangeRows({3, 1});
        QCOMPARE(model.value(0, "ID"), ids[3]);
        QCOMPARE(model.value(1, "ID"), ids[1]);
        QCOMPARE(model.value(2, "ID"), ids[0]);
        QCOMPARE(model.value(3, "ID"), ids[2]);
        QCOMPARE(model.value(4, "ID"), ids[4]);
    }

    // A row kept last (the totals row of a report) stays below the others
    // sorted by any column either way, short and long lists alike.
    void rowKeptLastStaysLast_data() { longAndShortListsSortAlike_data(); }
    void rowKeptLastStaysLast()
    {
        QFETCH(int, count);
        GridModel model;
        model.setColumns({GridColumn::integer("ID"), GridColumn::text("MC"), GridColumn::decimal("SL"),
                          GridColumn::date("RQ")});
        model.loadRows(rows(count, 21));
        // A label that sorts first among texts, a sum larger than any row's.
        const int totals = model.appendRow({{"MC", QStringLiteral("合计")}, {"SL", QStringLiteral("99999999")}});
        model.setRowKeptLast(totals);
        GridView grid;
        grid.setGridModel(&model);
        for (const char *field : {"ID", "MC", "SL", "RQ"}) {
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                grid.sortByTitle(model.columnIndex(field));
                QCOMPARE(grid.sortOrder(), order);
                QCOMPARE(grid.model()->rowCount(), count + 1);
                QCOMPARE(grid.sourceRow(count), totals);
            }
        }
    }

    // A row kept first (the totals row of a report ordered by its code)
    // stays above the others, and one kept last below them, sorted by any
    // column either way.
    void rowsKeptFirstAndLastKeepTheirPlaces_data() { longAndShortListsSortAlike_data(); }
    void rowsKeptFirstAndLastKeepTheirPlaces()
    {
        QFETCH(int, count);
        GridModel model;
        model.setColumns({GridColumn::integer("ID"), GridColumn::text("MC"), GridColumn::decimal("SL"),
                          GridColumn::date("RQ")});
        model.loadRows(rows(count, 21));
        // A label that sorts last among texts, a sum larger than any row's.
        const int first = model.insertRowAt(0, {{"MC", QStringLiteral("龘合计")}, {"SL", QStringLiteral("99999999")}});
        model.setRowKeptFirst(first);
        const int last = model.appendRow({{"MC", QStringLiteral("合计")}, {"SL", QStringLiteral("-99999999")}});
        model.setRowKeptLast(last);
        GridView grid;
        grid.setGridModel(&model);
        for (const char *field : {"ID", "MC", "SL", "RQ"}) {
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                grid.sortByTitle(model.columnIndex(field));
                QCOMPARE(grid.sortOrder(), order);
                QCOMPARE(grid.model()->rowCount(), count + 2);
                QCOMPARE(grid.sourceRow(0), first);
                QCOMPARE(grid.sourceRow(count + 1), last);
            }
        }
    }
};

QTEST_MAIN(TestGridSorting)
#include "test_grid_sorting.moc"
