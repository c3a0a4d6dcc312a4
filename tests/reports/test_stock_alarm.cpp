// The stock alarm: lowest and highest stock against the stock summed over
// the warehouses chosen, goods without stock, disabled goods and goods
// without limits, exact sums, the difference column, category and titles.
#include "core/ui/CodeTreeWidget.h"
#include "core/grid/GridView.h"
#include "reports/stock/TFormKc003.h"
#include "support/ReportWindowRuns.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
// Goods of category 04 with their limits and stock.
void addGoods(ReportFixture &f)
{
    f.goods("049001", "无库存有下限", "04", "5", "0");
    f.goods("049002", "停用有下限", "04", "5", "0", false);
    f.goods("049003", "无上下限", "04", "0", "0");
    f.stock("02", "049003", "1", "1");
    f.goods("049004", "分两库刚到上限", "04", "0", "0.3");
    f.stock("02", "049004", "0.1", "1");
    f.stock("03", "049004", "0.2", "2");
    f.goods("049005", "超上限", "04", "0", "10");
    f.stock("02", "049005", "12", "12");
    f.goods("049006", "一库不足", "04", "10", "0");
    f.stock("0101", "049006", "4", "4");
    f.stock("02", "049006", "8", "8");
    f.goods("049007", "上限无库存", "04", "0", "3");
}

QStringList listed(TFormKc003 &w)
{
    QStringList out;
    for (int r = 0; r < w.table().rowCount(); ++r)
        if (Cell(w, r, "SPBM").startsWith(QStringLiteral("0490")))
            out << Cell(w, r, "SPBM") + u'=' + Decimal::fromVariant(w.table().value(r, "CY")).toPlainString();
    return out;
}
} // namespace

class TestStockAlarm : public QObject {
    Q_OBJECT
private slots:
    void limits_data() { AddEngineColumn(); }
    void limits()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addGoods(f);
        TFormKc003 w(nullptr, f.db());
        QCOMPARE(w.windowTitle(), QStringLiteral("物品库存报警表"));
        QVERIFY(w.lowerButton()->isChecked());

        // Lower limit, every warehouse: no stock at all counts as below.
        RunReport(w);
        QCOMPARE(listed(w), QStringList{"049001=5"});
        const int noStock = [&] {
            for (int r = 0; r < w.table().rowCount(); ++r)
                if (Cell(w, r, "SPBM") == QLatin1String("049001")) return r;
            return -1;
        }();
        QVERIFY(w.table().value(noStock, "SL").isNull());
        QCOMPARE(w.modeWord(), QStringLiteral("下限"));

        // One warehouse: its stock only.
        w.warehouseBox()->setCurrentIndex(w.warehouseBox()->findData(QStringLiteral("0101")));
        RunReport(w);
        QCOMPARE(listed(w), (QStringList{"049001=5", "049006=6"}));

        // Upper limit: the exact sum 0.1 + 0.2 is not above 0.3; goods
        // without stock never are.
        w.warehouseBox()->setCurrentIndex(w.warehouseBox()->findData(QStringLiteral("%")));
        w.upperButton()->setChecked(true);
        RunReport(w);
        QCOMPARE(listed(w), QStringList{"049005=2"});
        QCOMPARE(w.modeWord(), QStringLiteral("上限"));
        QCOMPARE(w.listPrintSpec().title, QStringLiteral("物品库存报警表-上限"));
        QCOMPARE(w.listPrintSpec().footer, QStringLiteral("制表日期:2026-03-15"));
        QVERIFY(w.listPrintSpec().landscape);

        // The demo goods too: every listed row is above its highest stock.
        for (int r = 0; r < w.table().rowCount(); ++r) {
            const Decimal stock = Decimal::fromVariant(w.table().value(r, "SL"), 4);
            const Decimal highest = Decimal::fromVariant(w.table().value(r, "MAX_KC"), 4);
            QVERIFY(highest > Decimal() && stock > highest);
            QCOMPARE(Decimal::fromVariant(w.table().value(r, "CY")), stock - highest);
        }
    }

    // The category tree reruns the alarm for the category chosen.
    void category_data() { AddEngineColumn(); }
    void category()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addGoods(f);
        TFormKc003 w(nullptr, f.db());
        RunReport(w);
        const int all = w.table().rowCount();
        QTreeWidget *tree = w.categoryTree();
        QTreeWidgetItem *root = tree->topLevelItem(0);
        QTreeWidgetItem *office = nullptr;
        for (int i = 0; i < root->childCount(); ++i)
            if (TreeItemCode(root->child(i)) == QLatin1String("04")) office = root->child(i);
        QVERIFY(office);
        tree->setCurrentItem(office);
        QVERIFY(w.waitForRun());
        QVERIFY(w.table().rowCount() < all);
        for (int r = 0; r < w.table().rowCount(); ++r) QVERIFY(Cell(w, r, "SPBM").startsWith(QStringLiteral("04")));
        QVERIFY(listed(w).contains(QStringLiteral("049001=5")));
    }
};

QTEST_MAIN(TestStockAlarm)
#include "test_stock_alarm.moc"
