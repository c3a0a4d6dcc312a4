// Title sorting of long lists (ranked once per sort) gives the order of
// short ones: empty values first, numbers and dates by value, text by
// pinyin; rows added later take their place at the next sort; a filter
// leaves the order as sorted.
#include "core/grid/GridModel.h"
#include "core/grid/GridSortProxy.h"
#include "core/grid/GridView.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QtTest>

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
};

QTEST_MAIN(TestGridSorting)
#include "test_grid_sorting.moc"
