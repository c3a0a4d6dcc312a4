// The record lists of one goods item: receipts and issues (from a picker
// for every warehouse, from the stock list for one), the stock per
// warehouse and the suppliers; each keeps to the user's warehouses.
#include "core/grid/GridView.h"
#include "core/session/SessionState.h"
#include "core/ui/SharedWindows.h"
#include "core/ui/StockRowWindows.h"
#include "reports/records/TFormGoodsList.h"
#include "reports/records/TFormRecordList.h"
#include "support/ReportWindowRuns.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

namespace {
// Every record falls in 2026 at 09:00 unless an hour is given; R1 at hour 0 and R2 at hour 23 sit
// on the first and last day of the quarter and check that both boundary days count whole.
QDateTime at(int month, int day, int h = 9) { return QDateTime(QDate(2026, month, day), QTime(h, 0)); }

const QString kGoods = QStringLiteral("01010001");

void addRecords(ReportFixture &f)
{
    // Receipt and issue lines already held for this goods item are deleted first, so each list
    // shows only the documents written below.
    for (const char *kind : {"RKD", "CKD"})
        f.db().exec(QStringLiteral("delete from %1_MX where SPBM=?").arg(QLatin1String(kind)), {kGoods});
    // The supplier code and name carry the same text, so the suppliers list can be checked by name
    // alone.
    const auto receipt = [](const char *wh, const char *whName, const char *supplier) {
        return QVariantMap{{"CKBM", wh},     {"CKMC", whName},  {"GHSBM", supplier}, {"GHSMC", supplier},
                           {"JBRMC", "张伟"}, {"BZ", "到货"}};
    };
    const auto issue = [](const char *wh, const char *whName, const char *dept) {
        return QVariantMap{{"CKBM", wh}, {"CKMC", whName}, {"BMMC", dept}, {"JSRMC", "李强"}, {"JBRMC", "张伟"}};
    };
    f.document("RKD", "R1", at(1, 5, 0), receipt("0101", "钢材库", "甲公司"), {{kGoods, "10", "100"}});
    f.document("RKD", "R2", at(3, 15, 23), receipt("02", "五金工具仓库", "乙公司"), {{kGoods, "5", "60"}});
    // R3 is passed false; it is left out of the receipts list even though 10 March lies in the
    // range, yet 丙公司 still appears among the suppliers.
    f.document("RKD", "R3", at(3, 10), receipt("0101", "钢材库", "丙公司"), {{kGoods, "7", "70"}}, false);
    // R4 holds a different goods item in 0101 and should appear in no list of kGoods.
    f.document("RKD", "R4", at(3, 11), receipt("0101", "钢材库", "丁公司"), {{"01010002", "1", "9"}});
    f.document("CKD", "C1", at(2, 1), issue("0101", "钢材库", "生产一部"), {{kGoods, "4", "40"}});
    f.document("CKD", "C2", at(3, 2), issue("02", "五金工具仓库", "生产二部"), {{kGoods, "2", "24"}});
}

// Walks the grid's view rows and maps each one to its source row, so the result follows the shown
// order and any filter; each row becomes the named fields' display text joined by '|'.
QStringList rowsOf(TFormRecordList &w, const QList<const char *> &fields)
{
    QStringList out;
    for (int v = 0; v < w.grid()->model()->rowCount(); ++v) {
        const int r = w.grid()->sourceRow(v);
        QStringList cells;
        for (const char *f : fields) cells << w.table().displayText(r, w.table().columnIndex(QString::fromLatin1(f)));
        out << cells.join(u'|');
    }
    return out;
}

// Sets the range from 1 January to 15 March 2026 and runs the list; R2 at 23:00 on 15 March is
// inside only if the end day counts whole.
void wholeQuarter(TFormRecordList &w)
{
    w.dateFrom()->setDate(QDate(2026, 1, 1));
    w.dateTo()->setDate(QDate(2026, 3, 15));
    RunReport(w);
}

// The one record window open at the top level.
TFormRecordList *openRecordWindow()
{
    // Hidden windows are skipped, so a window that is closed but not yet destroyed no longer
    // counts; QTRY_VERIFY waits for this to return null.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<TFormRecordList *>(w); r && r->isVisible()) return r;
    return nullptr;
}
} // namespace

class TestGoodsRecords : public QObject {
    Q_OBJECT
private slots:
    // Newest first, the audited lines of the period, both boundary days
    // whole; the totals row sums them and keeps its sums under the filter.
    void receiptsWithTotals_data() { AddEngineColumn(); }
    void receiptsWithTotals()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addRecords(f);
        // The warehouse code "%" with the caption 全部 stands for every warehouse.
        TFormRecordList w(nullptr, f.db(), RecordKind::Receipts, QStringLiteral("45#圆钢"), kGoods, QStringLiteral("全部"),
                          QStringLiteral("%"));
        QCOMPARE(w.windowTitle(), QStringLiteral("采购入库记录(仓库:全部  商品:45#圆钢)"));
        wholeQuarter(w);
        const QList<const char *> fields{"ID", "GHSMC", "SL", "JE", "JBRMC", "BZ"};
        // R2 (15 March) comes before R1 (5 January). The totals add 10+5=15 and 100+60=160. R3 is
        // left out, and R4 belongs to another item.
        QCOMPARE(rowsOf(w, fields), (QStringList{"R2|乙公司|5.00|60.00|张伟|到货", "R1|甲公司|10.00|100.00|张伟|到货",
                                                "合  计||15.00|160.00||"}));
        // With the filter on 甲, only R1 remains, but the totals row keeps 160.00 rather than
        // 100.00.
        w.filterEdit()->setText(QStringLiteral("甲"));
        QCOMPARE(rowsOf(w, {"ID", "JE"}), (QStringList{"R1|100.00", "合  计|160.00"}));
        w.filterEdit()->clear();
        QCOMPARE(w.grid()->model()->rowCount(), 3);

        // One warehouse, exactly (not its sub-warehouses' prefix).
        TFormRecordList one(nullptr, f.db(), RecordKind::Receipts, QStringLiteral("45#圆钢"), kGoods,
                            QStringLiteral("钢材库"), QStringLiteral("01"));
        // Code "01" matches exactly, so 0101's R1 and R3 are excluded and only the totals row is
        // left.
        wholeQuarter(one);
        QCOMPARE(rowsOf(one, {"ID"}), QStringList{"合  计"});
    }

    // Opened from a picker (every warehouse) a limited user sees only his
    // own warehouses' receipts and issues; the administrator all of them.
    void pickerKeepsWarehouseRights_data() { AddEngineColumn(); }
    void pickerKeepsWarehouseRights()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addRecords(f);
        // The administrator runs first; then the same checks are repeated after logging in as a
        // user whose warehouses are limited to '0101'.
        for (const bool limited : {false, true}) {
            if (limited) f.loginAs(QStringLiteral("040101"), QStringLiteral("'0101'"));
            const struct {
                // A reference to the registry's open function; QVERIFY(c.open) below fails if
                // nothing is registered.
                const SharedWindows::GoodsWindow &open;
                QString caption;
                QStringList ids;
            } cases[] = {{SharedWindowRegistry().goodsReceipts, QStringLiteral("采购入库记录(仓库:全部  商品:45#圆钢)"),
                          limited ? QStringList{"R1", "合  计"} : QStringList{"R2", "R1", "合  计"}},
                         {SharedWindowRegistry().goodsIssues, QStringLiteral("领用出库记录(仓库:全部  商品:45#圆钢)"),
                          limited ? QStringList{"C1", "合  计"} : QStringList{"C2", "C1", "合  计"}}};
            for (const auto &c : cases) {
                QVERIFY(c.open);
                c.open(nullptr, QStringLiteral("45#圆钢"), kGoods);
                TFormRecordList *w = openRecordWindow();
                QVERIFY(w);
                QCOMPARE(w->windowTitle(), c.caption);
                QVERIFY(w->isModal());
                wholeQuarter(*w);
                QCOMPARE(rowsOf(*w, {"ID"}), c.ids);
                // Esc closes it.
                QTest::keyClick(w, Qt::Key_Escape);
                // The next case and the stock-list check both look up the single visible record
                // window, so this one must be gone first.
                QTRY_VERIFY(!openRecordWindow());
            }
            // From the stock list, the row's warehouse; rights still apply.
            StockRowWindowRegistry().issues(nullptr, QStringLiteral("45#圆钢"), kGoods, QStringLiteral("五金工具仓库"),
                                            QStringLiteral("02"));
            TFormRecordList *w = openRecordWindow();
            QVERIFY(w);
            wholeQuarter(*w);
            QCOMPARE(rowsOf(*w, {"ID", "BMMC", "JSRMC"}),
                     limited ? QStringList{"合  计||"} : (QStringList{"C2|生产二部|李强", "合  计||"}));
            w->close();
            QTRY_VERIFY(!openRecordWindow());
        }
    }

    // The issue records' own periods: 上旬 ends on the 10th, 中旬 starts on
    // the 11th, 本年 from 1 January; choosing one does not run the list.
    void issuePeriods_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // These ranges are computed from the session's current day. 本年 ending on 15 March and 上月
        // being February place that day on 15 March 2026.
        QTest::newRow("上旬") << QStringLiteral("上旬") << QDate(2026, 3, 1) << QDate(2026, 3, 10);
        QTest::newRow("中旬") << QStringLiteral("中旬") << QDate(2026, 3, 11) << QDate(2026, 3, 20);
        QTest::newRow("本年") << QStringLiteral("本年") << QDate(2026, 1, 1) << QDate(2026, 3, 15);
        QTest::newRow("上月") << QStringLiteral("上月") << QDate(2026, 2, 1) << QDate(2026, 2, 28);
    }
    void issuePeriods()
    {
        QFETCH(QString, period);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // Only the date controls are checked here, so one engine is enough.
        ReportFixture f(DbEngine::SQLite);
        TFormRecordList w(nullptr, f.db(), RecordKind::Issues, QStringLiteral("45#圆钢"), kGoods, QStringLiteral("全部"),
                          QStringLiteral("%"));
        RunReport(w);
        // The issue records offer nine period choices.
        QCOMPARE(w.periodBox()->count(), 9);
        w.periodBox()->setCurrentText(period);
        QCOMPARE(w.dateFrom()->date(), from);
        QCOMPARE(w.dateTo()->date(), to);
        // Choosing a period only moves the two dates; the list does not run until asked.
        QVERIFY(!w.isRunning());
    }

    // The stock per warehouse: a user without the right to see all stock
    // sees only his warehouses; no stock rows give an empty list, total zero.
    void stockDistribution_data() { AddEngineColumn(); }
    void stockDistribution()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        // Removes the stock rows already held for this goods item, so only the two rows below
        // exist.
        f.db().exec(QStringLiteral("delete from KC_KCDTB where SPBM=?"), {kGoods});
        f.stock(QStringLiteral("0101"), kGoods, QStringLiteral("3"), QStringLiteral("30"));
        f.stock(QStringLiteral("02"), kGoods, QStringLiteral("4.5"), QStringLiteral("45"));
        // Each row becomes the warehouse name and the displayed quantity; 4.5 is shown with two
        // decimals as 4.50.
        const auto rows = [&](TFormGoodsList &l) {
            QStringList out;
            for (int r = 0; r < l.table().rowCount(); ++r)
                out << l.table().value(r, QStringLiteral("MC")).toString() + u'|'
                           + l.table().displayText(r, l.table().columnIndex(QStringLiteral("SL")));
            return out;
        };
        const struct {
            QString rights;
            QStringList rows;
        } cases[] = {{QString(), {"钢材库|3.00", "五金工具仓库|4.50"}},
                     {QStringLiteral("'SEE_ALL_KC'"), {"钢材库|3.00", "五金工具仓库|4.50"}},
                     {QStringLiteral("'KCTZ'"), {"钢材库|3.00"}}};
        for (const auto &c : cases) {
            // isNull rather than isEmpty separates the administrator case from a login with
            // rights.
            if (!c.rights.isNull()) f.loginAs(QStringLiteral("040101"), QStringLiteral("'0101'"), c.rights);
            TFormGoodsList l(nullptr, f.db(), GoodsListKind::StockDistribution, QStringLiteral("45#圆钢"), kGoods);
            QCOMPARE(l.windowTitle(), Session().GoodsTerm + QStringLiteral("库存分布(") + Session().GoodsTerm
                                          + QStringLiteral(":45#圆钢)"));
            QCOMPARE(rows(l), c.rows);
            QCOMPARE(l.grid()->footerText(QStringLiteral("MC")), QStringLiteral("合 计"));
        }
        // A goods code with no stock rows gives an empty table, and the quantity footer still
        // shows 0.00.
        TFormGoodsList none(nullptr, f.db(), GoodsListKind::StockDistribution, QStringLiteral("x"), QStringLiteral("nogoods"));
        QCOMPARE(none.table().rowCount(), 0);
        QCOMPARE(none.grid()->footerText(QStringLiteral("SL")), QStringLiteral("0.00"));
    }

    // Every supplier of any receipt of the goods item, audited or not, once.
    void suppliers_data() { AddEngineColumn(); }
    void suppliers()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addRecords(f);
        // R5 has no warehouse and repeats R1's supplier 甲公司; the list must name it only once.
        f.document("RKD", "R5", at(3, 12), {{"GHSBM", "甲公司"}, {"GHSMC", "甲公司"}}, {{kGoods, "1", "10"}});
        TFormGoodsList l(nullptr, f.db(), GoodsListKind::Suppliers, QStringLiteral("45#圆钢"), kGoods);
        QCOMPARE(l.windowTitle(), QStringLiteral("供货商 - 45#圆钢"));
        QStringList names;
        for (int r = 0; r < l.table().rowCount(); ++r) names << l.table().value(r, QStringLiteral("GHSMC")).toString();
        // Both sides are sorted, so the order in which the list returns suppliers does not matter.
        names.sort();
        QStringList expected{"丙公司", "乙公司", "甲公司"};
        expected.sort();
        QCOMPARE(names, expected);
    }
};

QTEST_MAIN(TestGoodsRecords)
#include "test_goods_records.moc"
