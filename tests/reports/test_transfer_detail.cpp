// The transfer detail: audited transfers of the period summed per goods
// item between the warehouses chosen (prefix and rights), both boundary
// days, the refusal without a warehouse, empty zeros, the totals row,
// category, template values, list print and export.
#include "core/grid/GridView.h"
#include "core/ui/FileDialogs.h"
#include "core/reportui/ReportPreview.h"
#include "core/session/SessionState.h"
#include "reports/frame/ReportFilters.h"
#include "reports/stock/TFormKc009.h"
#include "support/ReportWindowRuns.h"
#include "support/XlsxReadBack.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>

namespace {
void addTransfers(ReportFixture &f)
{
    // First day at midnight: the start boundary must count.
    f.transfer("T1", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), "0101", "02",
               {{"01010001", "10", "52"}, {"01010002", "5", "25.75"}});
    // Last second of March, into 0102: counts for the month, but is out of sight of the limited
    // user.
    f.transfer("T2", QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)), "0101", "0102", {{"01010001", "2", "10.40"}});
    // First moment of April: must stay out.
    f.transfer("T3", QDateTime(QDate(2026, 4, 1), QTime(0, 0)), "0101", "02", {{"01010001", "100", "520"}});
    // Passed false as the last argument and expected to stay out as unaudited.
    f.transfer("T4", QDateTime(QDate(2026, 3, 10), QTime(9, 0)), "0101", "02", {{"01010001", "7", "36.40"}}, false);
    // The reverse direction, 02 into 0101, the only transfer into 0101.
    f.transfer("T5", QDateTime(QDate(2026, 3, 12), QTime(9, 0)), "02", "0101", {{"02010001", "3", "37.50"}});
    // Zero quantity and amount: the row shows with empty sums.
    f.transfer("T6", QDateTime(QDate(2026, 3, 13), QTime(9, 0)), "0101", "02", {{"01010003", "0", "0"}});
}

// Selects by item data code, not by visible text.
void choose(QComboBox *box, const QString &code) { box->setCurrentIndex(box->findData(code)); }

// Uses the grid's display text, so zeros appear as empty fields rather than 0.00.
QStringList rowsOf(TFormKc009 &w)
{
    QStringList out;
    for (int r = 0; r < w.table().rowCount(); ++r)
        out << QStringList{Cell(w, r, "SPBM"), Cell(w, r, "SPMC"),
                           w.table().displayText(r, w.table().columnIndex("DBSL")),
                           w.table().displayText(r, w.table().columnIndex("DBJE"))}
                   .join(u'|');
    return out;
}

void setMonth(TFormKc009 &w)
{
    w.dateFrom()->setDate(QDate(2026, 3, 1));
    w.dateTo()->setDate(QDate(2026, 3, 31));
}
} // namespace

class TestTransferDetail : public QObject {
    Q_OBJECT
private slots:
    void periodAndWarehouses_data() { AddEngineColumn(); }
    void periodAndWarehouses()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addTransfers(f);
        TFormKc009 w(nullptr, f.db());
        QCOMPARE(w.windowTitle(), QStringLiteral("物品调拨明细表"));
        // Both dates default to the same day, the one the list footer later prints as the
        // tabulation date.
        QCOMPARE(w.dateFrom()->date(), QDate(2026, 3, 15));
        QCOMPARE(w.dateTo()->date(), QDate(2026, 3, 15));
        // "%" is the code for any warehouse.
        QCOMPARE(FilterCode(w.fromWarehouseBox()), QStringLiteral("%"));
        QVERIFY(w.findChild<QWidget *>("lbLB"));

        // Neither warehouse: refused, the table empty.
        setMonth(w);
        RunReport(w);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请选择[调出仓库]或[调入仓库]！"));
        QCOMPARE(w.table().rowCount(), 0);
        // The refusal must also leave no busy cursor behind.
        QVERIFY(!QApplication::overrideCursor());

        // Out of 01 (and 0101 under it), into any: both boundary days count,
        // the day after and unaudited transfers do not; zero sums show empty.
        choose(w.fromWarehouseBox(), "01");
        RunReport(w);
        // 01010001 is T1 plus T2: 10 + 2 = 12.00 and 52 + 10.40 = 62.40; the total is 12 + 5 =
        // 17.00 and 62.40 + 25.75 = 88.15; T6 gives 01010003 with empty sums.
        QCOMPARE(rowsOf(w), (QStringList{"01010001|45#圆钢|12.00|62.40", "01010002|45#圆钢|5.00|25.75",
                                         "01010003|Q235钢板||", "|合  计|17.00|88.15"}));
        QCOMPARE(w.startDateText(), QStringLiteral("2026-03-01"));
        QCOMPARE(w.frReport1GetValue("截止日期").toString(), QStringLiteral("2026-03-31"));
        QCOMPARE(w.frReport1GetValue("调出仓库").toString(), QStringLiteral("原材料仓库"));
        QCOMPARE(w.frReport1GetValue("调入仓库").toString(), QStringLiteral("全部"));
        QCOMPARE(w.listPrintSpec().header, QStringLiteral("日期范围:2026-03-01至2026-03-31"));
        QCOMPARE(w.listPrintSpec().footer, QStringLiteral("制表日期：2026-03-15"));

        // Into 0101 from any; a category of other goods gives the totals row only.
        choose(w.fromWarehouseBox(), "%");
        choose(w.toWarehouseBox(), "0101");
        RunReport(w);
        // Only T5 went into 0101.
        QCOMPARE(rowsOf(w), (QStringList{"02010001|高速钢麻花钻|3.00|37.50", "|合  计|3.00|37.50"}));
        choose(w.categoryBox(), "01");
        RunReport(w);
        // Category 01 excludes 02010001, leaving a totals row whose sums are empty.
        QCOMPARE(rowsOf(w), QStringList{"|合  计||"});
    }

    // Warehouses the user may not see stay out, under a chosen one too.
    void rights_data() { AddEngineColumn(); }
    void rights()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addTransfers(f);
        f.loginAs(QStringLiteral("040101"), QStringLiteral("'0101','02'"));
        TFormKc009 w(nullptr, f.db());
        setMonth(w);
        choose(w.fromWarehouseBox(), "0101");
        RunReport(w);
        // T2 went into 0102, which he may not see.
        QCOMPARE(rowsOf(w).first(), QStringLiteral("01010001|45#圆钢|10.00|52.00"));
    }

    // Printing through the shipped template, then as a list without one.
    void printing_data() { AddEngineColumn(); }
    void printing()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addTransfers(f);
        QString page;
        // Starts true, so the portrait check below fails if the hook never ran.
        bool landscape = true;
        SetReportPreviewHook([&](TReportPreview &p) {
            page = p.document().pageText(0);
            landscape = p.document().landscape;
        });
        {
            TFormKc009 w(nullptr, f.db());
            QVERIFY(w.printFormat().fileName.endsWith(QStringLiteral(".kgr")));
            setMonth(w);
            choose(w.fromWarehouseBox(), "01");
            RunReport(w);
            w.tbPrintClick();
            // The template writes a full-width colon with spaces, unlike the list header below, so
            // the text tells which path printed.
            QVERIFY2(page.contains(QStringLiteral("日期范围：2026-03-01 至 2026-03-31")), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("调出仓库：原材料仓库")));
            QVERIFY(page.contains(QStringLiteral("45#圆钢")));
            QVERIFY(page.contains(QStringLiteral("合  计")));
            QVERIFY(page.contains(QStringLiteral("88.15")));
        }
        // Clearing the stored template makes the next window fall back to list printing.
        f.db().exec("update GG_BB set FileName=null,FileData=null where ShortName='KC009'");
        page.clear();
        {
            TFormKc009 w(nullptr, f.db());
            QVERIFY(w.printFormat().fileName.isEmpty());
            setMonth(w);
            choose(w.fromWarehouseBox(), "01");
            RunReport(w);
            w.tbPrintClick();
            QVERIFY2(page.contains(QStringLiteral("物品调拨明细表")), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("日期范围:2026-03-01至2026-03-31")));
            QVERIFY(page.contains(QStringLiteral("制表日期：2026-03-15")));
            QVERIFY(page.contains(QStringLiteral("88.15")));
            QVERIFY(!landscape);
        }
        // Reset so later tests do not print through this hook.
        SetReportPreviewHook({});
    }

    // Export writes what the grid shows, the totals row included.
    void exportTable_data() { AddEngineColumn(); }
    void exportTable()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addTransfers(f);
        TFormKc009 w(nullptr, f.db());
        setMonth(w);
        choose(w.fromWarehouseBox(), "0101");
        RunReport(w);
        const QString file = f.dir.path() + QStringLiteral("/调拨.xlsx");
        // The export dialog returns a fixed path in the fixture's directory instead of asking.
        SetFileDialogHook([file](const FileDialogRequest &) { return file; });
        w.tbDCClick();
        // Reset right after the export so no later dialog gets this path.
        SetFileDialogHook({});
        // Reading the written file back checks what reached disk, not what the grid holds.
        const XlsxSheet sheet = ReadXlsxSheet(file);
        QVERIFY(sheet.ok);
        QStringList cells;
        for (const XlsxCell &c : sheet.cells) cells << c.text;
        QVERIFY(cells.contains(QStringLiteral("物品调拨明细表")));
        QVERIFY(cells.contains(QStringLiteral("调拨数量")));
        QVERIFY(cells.contains(QStringLiteral("合  计")));
        QVERIFY(cells.contains(QStringLiteral("45#圆钢")));
    }

    // Large sums in the totals row are shown whole, not cut to "...".
    void totalsShownWhole_data() { AddEngineColumn(); }
    void totalsShownWhole()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        f.transfer("B1", QDateTime(QDate(2026, 3, 2), QTime(9, 0)), "0101", "02",
                   {{"01010001", "88888888.5", "999999999999.99"}, {"01010002", "77777777.25", "888888888888.88"}});
        TFormKc009 w(nullptr, f.db());
        setMonth(w);
        choose(w.fromWarehouseBox(), "0101");
        RunReport(w);
        // The totals row is the last row here.
        const int last = w.table().rowCount() - 1;
        QCOMPARE(Cell(w, last, "SPMC"), QStringLiteral("合  计"));
        const QFontMetrics metrics(w.grid()->font());
        for (const char *field : {"DBSL", "DBJE"}) {
            const int c = w.table().columnIndex(QString::fromLatin1(field));
            const QString text = w.table().displayText(last, c);
            // The text measured in the grid's own font must fit strictly inside the column width.
            QVERIFY2(metrics.horizontalAdvance(text) < w.grid()->columnWidth(c), qPrintable(text));
        }
    }
};

QTEST_MAIN(TestTransferDetail)
#include "test_transfer_detail.moc"
