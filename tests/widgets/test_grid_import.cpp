// The grid model as the spreadsheet import's target: which columns it
// offers, how each cell's text becomes its column's value (a table of
// cases), and that a refused cell or a failing new-row rule leaves no part
// of the row while the rows before it stay.
#include "core/db/Db.h"
#include "core/grid/GridModel.h"
#include "support/TestSupport.h"

#include <QDateTime>

namespace {
// Ten columns, one for each kind of cell the import converts: an eight-character code, plain text,
// a hidden column, a two-decimal price, an integer, a date, a date with time, a check box, a
// key/name lookup, and a calculated column. The hidden and calculated ones are there to be left
// out of what the import offers.
QVector<GridColumn> columns()
{
    GridColumn flag = GridColumn::text(QStringLiteral("QY"), QStringLiteral("启用")).asEditable().asCheckBox();
    GridColumn unit = GridColumn::text(QStringLiteral("DW"), QStringLiteral("单位")).asEditable();
    // The lookup pairs a stored key with a shown name. Import accepts either the key or the name
    // and stores the key, so a cell reading "箱" is stored as "02".
    unit.lookup = {{QStringLiteral("01"), QStringLiteral("个")}, {QStringLiteral("02"), QStringLiteral("箱")}};
    GridColumn shown = GridColumn::text(QStringLiteral("SHOWN"), QStringLiteral("显示"));
    shown.calculated = true;
    return {GridColumn::text(QStringLiteral("BM"), QStringLiteral("编码"), 8).asEditable(),
            GridColumn::text(QStringLiteral("MC"), QStringLiteral("名称")).asEditable(),
            GridColumn::text(QStringLiteral("LB"), QStringLiteral("类别")).asHidden(),
            GridColumn::decimal(QStringLiteral("DJ"), QStringLiteral("单价"), 2).asEditable(),
            GridColumn::integer(QStringLiteral("NX"), QStringLiteral("年限")).asEditable(),
            GridColumn::date(QStringLiteral("RQ"), QStringLiteral("日期")).asEditable(),
            GridColumn::date(QStringLiteral("SJ"), QStringLiteral("时间"), true).asEditable(),
            flag,
            unit,
            shown};
}
} // namespace

class TestGridImport : public QObject {
    Q_OBJECT
private slots:
    // The visible, stored columns in grid order: hidden and calculated
    // columns are offered for no mapping.
    void offersTheVisibleColumns()
    {
        GridModel m;
        m.setColumns(columns());
        QStringList fields, titles;
        for (const ImportColumn &c : m.importColumns()) {
            fields << c.field;
            titles << c.title;
        }
        // LB is hidden and SHOWN is calculated, so eight of the ten fields remain. They keep the
        // order of columns(), so QY and DW come after SJ, where they are listed, even though they
        // were built first.
        QCOMPARE(fields, (QStringList{"BM", "MC", "DJ", "NX", "RQ", "SJ", "QY", "DW"}));
        QCOMPARE(titles.first(), QStringLiteral("编码"));
    }

    // Each row is either taken or refused. A taken row has an empty refusal and value is what the
    // column must hold. A refused row has a null value and refusal is the exact message, which
    // names the column by its title and quotes the cell.
    void convertsCells_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QVariant>("value");   // expected, when taken
        QTest::addColumn<QString>("refusal"); // expected, when refused
        const auto take = [](const char *name, const char *field, const QString &cell, const QVariant &value) {
            QTest::newRow(name) << QString::fromLatin1(field) << cell << value << QString();
        };
        const auto refuse = [](const char *name, const char *field, const QString &cell, const QString &refusal) {
            QTest::newRow(name) << QString::fromLatin1(field) << cell << QVariant() << refusal;
        };
        take("code digits stay text", "BM", QStringLiteral("00123"), QStringLiteral("00123"));
        take("empty cell gives null", "MC", QStringLiteral("  "), QVariant());
        refuse("code too long", "BM", QStringLiteral("123456789"), QStringLiteral("[编码]的内容[123456789]超过8个字"));
        // Decimal expectations are text with exactly the column's two places. 1.005 becomes 1.01,
        // rounding away from zero, and " -2.5 " is trimmed and padded to -2.50.
        take("price rounded half away", "DJ", QStringLiteral("1.005"), QStringLiteral("1.01"));
        take("negative price", "DJ", QStringLiteral(" -2.5 "), QStringLiteral("-2.50"));
        refuse("text in a price", "DJ", QStringLiteral("十元"), QStringLiteral("[单价]的值[十元]不是有效的数字"));
        take("whole number", "NX", QStringLiteral("10"), qlonglong(10));
        refuse("fraction in a whole number", "NX", QStringLiteral("2.5"), QStringLiteral("[年限]的值[2.5]不是有效的整数"));
        take("date text", "RQ", QStringLiteral("2026-03-05"), QDate(2026, 3, 5));
        take("date with slashes", "RQ", QStringLiteral("2026/3/5"), QDate(2026, 3, 5));
        // A bare number in a date column is read as a spreadsheet day serial: 46086 gives the same
        // day as the two text cases above. In the date-time column, the fraction .5 adds half a
        // day, giving 12:00.
        take("date serial of an xlsx", "RQ", QStringLiteral("46086"), QDate(2026, 3, 5));
        take("date and time", "SJ", QStringLiteral("2026-03-05 08:30:15"), QDateTime(QDate(2026, 3, 5), QTime(8, 30, 15)));
        take("time serial", "SJ", QStringLiteral("46086.5"), QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
        refuse("no such day", "RQ", QStringLiteral("2026-02-30"), QStringLiteral("[日期]的值[2026-02-30]不是有效的日期"));
        refuse("text in a date", "RQ", QStringLiteral("明天"), QStringLiteral("[日期]的值[明天]不是有效的日期"));
        // A check-box cell takes words such as TRUE or 否 and stores T or F. Any other text is
        // refused with the column's title in the message.
        take("tick as TRUE", "QY", QStringLiteral("TRUE"), QStringLiteral("T"));
        take("tick as 否", "QY", QStringLiteral("否"), QStringLiteral("F"));
        refuse("tick as text", "QY", QStringLiteral("maybe"), QStringLiteral("[启用]的值[maybe]不是T或F"));
        take("list value by key", "DW", QStringLiteral("02"), QStringLiteral("02"));
        take("list value by name", "DW", QStringLiteral("箱"), QStringLiteral("02"));
        refuse("list value unknown", "DW", QStringLiteral("桶"), QStringLiteral("[单位]的值[桶]不在可选的项目中"));
    }
    void convertsCells()
    {
        QFETCH(QString, field);
        QFETCH(QString, cell);
        QFETCH(QVariant, value);
        QFETCH(QString, refusal);
        GridModel m;
        m.setColumns(columns());
        // MC is always given so the row has a cell besides the tested one. In the blank-MC case
        // the list holds MC twice, and the test expects the later, blank cell to decide the stored
        // value.
        const QString got = m.appendImportedRow({{QStringLiteral("MC"), QStringLiteral("甲")}, {field, cell}});
        QCOMPARE(got, refusal);
        if (!refusal.isEmpty()) {
            // A refused cell leaves no row at all, not even one holding the MC cell that was
            // valid.
            QCOMPARE(m.rowCount(), 0);
            return;
        }
        QCOMPARE(m.rowCount(), 1);
        const QVariant stored = m.value(0, field);
        // Null-ness is compared first, so the blank-cell case passes only with a true null, not an
        // empty string. String expectations are compared through toString, so any stored type
        // whose text matches passes; other expectations must be equal as QVariants.
        QCOMPARE(stored.isNull(), value.isNull());
        if (value.typeId() == QMetaType::QString) QCOMPARE(stored.toString(), value.toString());
        else if (!value.isNull()) QCOMPARE(stored, value);
    }

    // A cell the sheet holds as a date goes into a date column, or as its
    // text into plain text; never into a code, a number or a tick.
    void dateCells()
    {
        GridModel m;
        m.setColumns(columns());
        // The third member flags the cell as one the sheet holds as a date, apart from its text.
        const ImportedCell date{QStringLiteral("RQ"), QStringLiteral("2026-03-05"), true};
        QCOMPARE(m.appendImportedRow({date, {QStringLiteral("MC"), QStringLiteral("2026-03-05"), true}}), QString());
        QCOMPARE(m.value(0, QStringLiteral("RQ")), QVariant(QDate(2026, 3, 5)));
        QCOMPARE(m.value(0, QStringLiteral("MC")).toString(), QStringLiteral("2026-03-05"));
        // The same valid date cell goes with each row, so only the tested field can be refused.
        // Code, number, integer and tick columns all refuse a date-flagged cell with the same
        // closing words, whatever the title.
        for (const char *field : {"BM", "DJ", "NX", "QY"}) {
            const QString refusal = m.appendImportedRow({date, {QString::fromLatin1(field), QStringLiteral("2026-03-05"), true}});
            QVERIFY2(refusal.endsWith(QStringLiteral("的值[2026-03-05]是日期，不能导入")), qPrintable(refusal));
        }
        // Only the first row, where the date-flagged cells went into RQ and MC, was kept. None of
        // the four refused rows left anything behind.
        QCOMPARE(m.rowCount(), 1);
    }

    // Rows are made by the owner's rule (defaults, a number), then take the
    // sheet's values over them; a rule that fails takes its half-made row
    // away again and says why, the rows before it stay.
    void newRowRuleAndItsFailure()
    {
        GridModel m;
        m.setColumns(columns());
        int made = 0;
        // The maker runs once per imported row, after that row's cells have passed. It returns the
        // new row's index, or -1 with a refusal text. Call 3 refuses before making a row. Call 4
        // appends a row and then throws, so the import must remove that row and report the
        // DbError's text as its refusal.
        m.setImportRowMaker([&](QString &refusal) -> int {
            if (++made == 3) {
                refusal = QStringLiteral("类别已停用");
                return -1;
            }
            const int row = m.appendRow({{QStringLiteral("LB"), QStringLiteral("01")}, {QStringLiteral("BM"), QStringLiteral("自动")}});
            if (made == 4) throw DbError(QStringLiteral("编码规则读取失败"));
            return row;
        });
        // The sheet gives only MC, so row 0 keeps the maker's defaults: BM "自动" and the hidden LB
        // "01".
        QCOMPARE(m.appendImportedRow({{QStringLiteral("MC"), QStringLiteral("甲")}}), QString());
        QCOMPARE(m.appendImportedRow({{QStringLiteral("BM"), QStringLiteral("B2")}}), QString());
        QCOMPARE(m.appendImportedRow({{QStringLiteral("MC"), QStringLiteral("丙")}}), QStringLiteral("类别已停用"));
        QCOMPARE(m.appendImportedRow({{QStringLiteral("MC"), QStringLiteral("丁")}}), QStringLiteral("编码规则读取失败"));
        // Two rows remain: neither the refusal on call 3 nor the throw on call 4 left a row
        // behind.
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.value(0, QStringLiteral("BM")).toString(), QStringLiteral("自动"));
        QCOMPARE(m.value(0, QStringLiteral("LB")).toString(), QStringLiteral("01"));
        QCOMPARE(m.value(1, QStringLiteral("BM")).toString(), QStringLiteral("B2"));
        // A refused cell is found before the rule runs: nothing is made.
        QCOMPARE(m.appendImportedRow({{QStringLiteral("DJ"), QStringLiteral("x")}}), QStringLiteral("[单价]的值[x]不是有效的数字"));
        // The count stays at 4: the bad DJ cell was refused before the maker could be called a
        // fifth time.
        QCOMPARE(made, 4);
        QCOMPARE(m.rowCount(), 2);
    }
};

QTEST_MAIN(TestGridImport)
#include "test_grid_import.moc"
