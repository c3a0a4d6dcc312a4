// The preparation sheet and the counting machine's file, on both engines:
// scans that count up, the quantity box that corrects only the row just
// scanned, the save that drops rows without goods and numbers the rest,
// two counters adding to one sheet at once (scans add, typed counts are
// values that must still meet the count read), the counting file read from
// .xls and .xlsx (barcodes stored as numbers, leading zeros of text kept,
// formulas by their saved results), a corpus of broken files that are
// refused with a message naming the fault while the sheet stays as it was,
// and the window reading the file through the progress runner.
#include "core/excel/SpreadsheetReader.h"
#include "core/grid/GridView.h"
#include "core/session/SessionState.h"
#include "documents/kinds/StocktakeSheet.h"
#include "documents/kinds/TFormKC_Pdzbb.h"
#include "support/DecimalTestOutput.h"
#include "support/DocumentFixture.h"
#include "support/XlsTestFile.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/ProgressRunner.h"

#include <QLineEdit>
#include <xlsxwriter.h>

namespace {
const QString kWh = QStringLiteral("02");
const QString kA = QStringLiteral("6901234500097"); // 02010001
const QString kB = QStringLiteral("6901234500103"); // 02010002

using Cells = QVector<QVector<QVariant>>;

bool writeXlsx(const QString &path, const Cells &cells, const char *sheet = "Sheet1")
{
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    if (!wb) return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheet);
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells[r].size(); ++c) {
            const QVariant &v = cells[r][c];
            if (!v.isValid()) continue;
            if (v.typeId() == QMetaType::QString) worksheet_write_string(ws, r, c, v.toString().toUtf8().constData(), nullptr);
            else worksheet_write_number(ws, r, c, v.toDouble(), nullptr);
        }
    return workbook_close(wb) == LXW_NO_ERROR;
}

bool writeBoth(const QString &base, const Cells &cells, QString &xls, QString &xlsx, const char *sheet = "Sheet1")
{
    xls = base + QStringLiteral(".xls");
    xlsx = base + QStringLiteral(".xlsx");
    return xlstest::writeXls(xls, cells, QString::fromUtf8(sheet)) && writeXlsx(xlsx, cells, sheet);
}

QString corpusFile(const char *name)
{
    return QStringLiteral(KUGUAN_SOURCE_DIR "/tests/data/count_files/") + QString::fromLatin1(name);
}

QString text(StocktakeSheet &s, int row, const char *field) { return s.rows().value(row, QString::fromLatin1(field)).toString(); }
Decimal count(StocktakeSheet &s, int row) { return NumberValue(s.rows().value(row, QStringLiteral("SPSL"))).value_or(Decimal(-1)); }
} // namespace

class TestStocktakeSheet : public QObject {
    Q_OBJECT
private slots:
    // Numbers come back as whole digits (no exponent, no ".0"), fractions
    // as they are, text as it is with its leading zeros; the sheet is found
    // by name; both formats read alike.
    void readerCells()
    {
        QTemporaryDir dir;
        const Cells cells = {{QStringLiteral("条码"), QStringLiteral("数量")},
                             {6901234500097.0, 2.0},
                             {QStringLiteral("0012345"), 1.5},
                             {QVariant(), QStringLiteral("x")},
                             {QStringLiteral("中文"), -3.0}};
        QString xls, xlsx;
        QVERIFY(writeBoth(dir.filePath(QStringLiteral("a")), cells, xls, xlsx));
        for (const QString &file : {xls, xlsx}) {
            const SpreadsheetRead r = ReadSpreadsheet(file, QStringLiteral("sheet1"));
            QVERIFY2(r.ok, qPrintable(file + r.error));
            QCOMPARE(r.rows.size(), 5);
            QCOMPARE(r.rows[1], (QStringList{QStringLiteral("6901234500097"), QStringLiteral("2")}));
            QCOMPARE(r.rows[2], (QStringList{QStringLiteral("0012345"), QStringLiteral("1.5")}));
            QCOMPARE(r.rows[3].value(0), QString());
            QCOMPARE(r.rows[4], (QStringList{QStringLiteral("中文"), QStringLiteral("-3")}));
            QCOMPARE(ReadSpreadsheet(file, QStringLiteral("Data")).error, QStringLiteral("文件中没有工作表[Data]！"));
            QCOMPARE(r.sheet, QStringLiteral("Sheet1"));
        }
        // A file whose only sheet has another name: read when the name is
        // only preferred, the name read told; refused when it is required.
        QVERIFY(writeBoth(dir.filePath(QStringLiteral("b")), cells, xls, xlsx, "工作表1"));
        for (const QString &file : {xls, xlsx}) {
            QCOMPARE(ReadSpreadsheet(file, QStringLiteral("Sheet1")).error, QStringLiteral("文件中没有工作表[Sheet1]！"));
            const SpreadsheetRead r = ReadPreferredSheet(file, QStringLiteral("Sheet1"));
            QVERIFY2(r.ok, qPrintable(file + r.error));
            QCOMPARE(r.sheet, QStringLiteral("工作表1"));
            QCOMPARE(r.rows.size(), 5);
        }
        QCOMPARE(SpreadsheetNumberText(1e15), QStringLiteral("1000000000000000"));
        QCOMPARE(SpreadsheetNumberText(0.1 + 0.2), QStringLiteral("0.3"));
    }

    // The crafted files of tests/data/count_files (made by
    // tests/data/make_count_files.py from good.xls and good.xlsx): each
    // damage refuses the whole file, naming the part or the cell.
    void readerRefusesDamage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        const auto row = [](const char *file, const QString &message) { QTest::newRow(file) << corpusFile(file) << message; };
        row("bad_crc_shared_strings.xlsx", QStringLiteral("文件中的[xl/sharedStrings.xml]校验不符（已损坏），不能读取！"));
        row("bad_xml_shared_strings.xlsx", QStringLiteral("文件中的[xl/sharedStrings.xml]不是有效的XML（第2行第177列），不能读取！"));
        row("bad_shared_index.xlsx", QStringLiteral("单元格A6引用的共享字符串[40]不存在，不能读取！"));
        row("bad_style_index.xlsx", QStringLiteral("单元格B6引用的格式[99]不存在，不能读取！"));
        row("bad_cell_ref.xlsx", QStringLiteral("工作表中的单元格位置[B!6]无效，不能读取！"));
        row("formula_no_result.xlsx", QStringLiteral("单元格B6是公式，文件中没有它的计算结果，不能读取！"));
        row("formula_error.xlsx", QStringLiteral("单元格B2的值是错误值[#DIV/0!]，不能读取！"));
        row("formula_error.xls", QStringLiteral("单元格B2的值是错误值[#DIV/0!]，不能读取！"));
        row("error_cell.xls", QStringLiteral("单元格B6的值是错误值[#N/A]，不能读取！"));
        row("bomb.xlsx", QStringLiteral("文件解压后超过128MB，不能读取！"));
    }
    void readerRefusesDamage()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        const SpreadsheetRead r = ReadSpreadsheet(file, QStringLiteral("Sheet1"), 2);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, message);
        QVERIFY(r.rows.isEmpty());
    }

    // A formula cell gives the result saved with it (a text barcode and a
    // number quantity): the formula files read exactly as the plain ones,
    // also from a workbook small enough to sit in the compound file's mini
    // stream.
    void readerFormulaResults()
    {
        const QList<QPair<const char *, const char *>> pairs = {{"good.xls", "good_formula.xls"},
                                                                {"good.xls", "good_formula_ministream.xls"},
                                                                {"good.xlsx", "good_formula.xlsx"}};
        for (const auto &[plainFile, formulaFile] : pairs) {
            const SpreadsheetRead plain = ReadSpreadsheet(corpusFile(plainFile), QStringLiteral("Sheet1"), 2);
            const SpreadsheetRead formulas = ReadSpreadsheet(corpusFile(formulaFile), QStringLiteral("Sheet1"), 2);
            QVERIFY2(plain.ok && formulas.ok, qPrintable(formulaFile + plain.error + formulas.error));
            QCOMPARE(formulas.rows.value(4).value(0), QStringLiteral("6901234500103"));
            QCOMPARE(formulas.rows.value(5).value(1), QStringLiteral("3.5"));
            QCOMPARE(formulas.rows, plain.rows);
        }
    }

    // Scans count up the row of their goods; the first scan into an empty
    // row fills it; the quantity box replaces the scan's 1 on the scanned
    // row; after a failed scan it changes nothing.
    void scanAndQuantity_data() { AddEngineColumn(); }
    void scanAndQuantity()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        TFormKC_Pdzbb d(nullptr, QStringLiteral("五金工具仓库"), kWh, &f.db());
        QCOMPARE(d.windowTitle(), QStringLiteral("登记盘点准备表(仓库：五金工具仓库)"));
        StocktakeSheet &s = d.sheet();
        s.appendRow();
        d.grid()->setCurrentCell(0, QStringLiteral("SPBM"));
        for (int i = 0; i < 3; ++i) {
            d.scanBox()->setText(kA);
            d.scanEntered();
        }
        QCOMPARE(s.rows().rowCount(), 1);
        QCOMPARE(text(s, 0, "SPBM"), QStringLiteral("02010001"));
        QCOMPARE(count(s, 0), Dec("3"));
        QCOMPARE(d.quantityBox()->text(), QStringLiteral("1"));

        d.scanBox()->setText(kB);
        d.scanEntered();
        QCOMPARE(s.rows().rowCount(), 2);
        d.quantityEntered();
        d.quantityBox()->setText(QStringLiteral("5"));
        d.quantityLeft();
        QCOMPARE(count(s, 1), Dec("5"));

        // A code typed into the goods cell fills that row (after the editor closed).
        const int typed = s.appendRow();
        QVERIFY(s.rows().setData(s.rows().index(typed, s.rows().columnIndex(QStringLiteral("SPBM"))),
                                 QStringLiteral("02030001"), Qt::EditRole));
        QCoreApplication::processEvents();
        QCOMPARE(text(s, typed, "SPMC"), QStringLiteral("六角头螺栓"));
        QVERIFY(!NumberValue(s.rows().value(typed, QStringLiteral("SPSL"))));
        s.rows().removeRowAt(typed);

        // A failed scan: the box is emptied, and a quantity typed after it
        // changes no row.
        d.grid()->setCurrentCell(0, QStringLiteral("SPBM"));
        d.scanBox()->setText(QStringLiteral("no-such-code"));
        d.scanEntered();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("无符合条件的物品！"));
        d.quantityEntered();
        d.quantityBox()->setText(QStringLiteral("7"));
        d.quantityLeft();
        QCOMPARE(count(s, 0), Dec("3"));
        QCOMPARE(count(s, 1), Dec("5"));
    }

    // Save drops rows without goods and numbers the rest 1..n; two
    // counters on one sheet keep each other's rows and counts: a count
    // raised on both sides adds up, rows added on both sides both stay.
    void saveAndConcurrentCounters_data() { AddEngineColumn(); }
    void saveAndConcurrentCounters()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        StocktakeSheet one(f.db(), kWh);
        one.load();
        one.putGoods(one.findGoods(kA, 3).first(), 3, -1);
        one.appendRow();
        one.putGoods(one.findGoods(kB, 3).first(), 3, 0);
        QCOMPARE(one.rows().rowCount(), 3);
        QCOMPARE(one.save(), QString());
        QCOMPARE(one.rows().rowCount(), 2);
        QCOMPARE(f.count(QStringLiteral("select count(*) from PDD_FB where CKBM='02' and XH in (1,2) and SPBM is not null")), 2);

        StocktakeSheet two(f.second(), kWh);
        two.load();
        QCOMPARE(two.rows().rowCount(), 2);
        // Both count A once more; each adds a goods of its own.
        one.putGoods(one.findGoods(kA, 3).first(), 3, 0);
        two.putGoods(two.findGoods(kA, 3).first(), 3, 0);
        one.putGoods(one.findGoods(QStringLiteral("02010003"), 1).first(), 1, one.appendRow());
        two.putGoods(two.findGoods(QStringLiteral("02010004"), 1).first(), 1, two.appendRow());
        QCOMPARE(one.save(), QString());
        QCOMPARE(two.save(), QString());
        QCOMPARE(two.rows().rowCount(), 4);
        QCOMPARE(f.count(QStringLiteral("select count(*) from PDD_FB where CKBM='02'")), 4);
        QCOMPARE(Decimal::fromVariant(f.db().scalar(QStringLiteral("select SPSL from PDD_FB where CKBM='02' and SPBM='02010001'")), 2),
                 Dec("3"));
        QCOMPARE(f.count(QStringLiteral("select count(distinct XH) from PDD_FB where CKBM='02'")), 4);

        // One counter clears what it read; a row the other added meanwhile stays.
        one.load();
        two.putGoods(two.findGoods(QStringLiteral("02020001"), 1).first(), 1, two.appendRow());
        QCOMPARE(two.save(), QString());
        one.clear();
        QCOMPARE(one.save(), QString());
        QCOMPARE(one.rows().rowCount(), 1);
        QCOMPARE(text(one, 0, "SPBM"), QStringLiteral("02020001"));
    }

    // A count typed into a stored row is a value, saved only while the row
    // still holds the count read: of two counters typing over the same 8,
    // the first save wins and the second is refused naming the row, with
    // nothing of it written (not even its other rows) and its typing kept.
    // A scan after typing still makes a value; scans alone still add, and a
    // typed row that another counter only scanned meanwhile is refused too.
    void typedCountsAreValues_data() { AddEngineColumn(); }
    void typedCountsAreValues()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        const auto stored = [&](const QString &goods) {
            return Decimal::fromVariant(
                f.db().scalar(QStringLiteral("select SPSL from PDD_FB where CKBM=? and SPBM=?"), {kWh, goods}), 4);
        };
        const auto type = [](StocktakeSheet &s, int row, const QString &value) {
            QVERIFY(s.rows().setData(s.rows().index(row, s.rows().columnIndex(QStringLiteral("SPSL"))), value,
                                     Qt::EditRole));
        };
        StocktakeSheet setup(f.db(), kWh);
        setup.load();
        setup.putGoods(setup.findGoods(kA, 3).first(), 3, -1);
        type(setup, 0, QStringLiteral("8"));
        setup.putGoods(setup.findGoods(kB, 3).first(), 3, -1);
        QCOMPARE(setup.save(), QString());
        QCOMPARE(stored(QStringLiteral("02010001")), Dec("8"));

        StocktakeSheet one(f.db(), kWh), two(f.second(), kWh);
        one.load();
        two.load();
        QCOMPARE(text(one, 0, "SPBM"), QStringLiteral("02010001"));
        type(one, 0, QStringLiteral("9"));
        type(two, 0, QStringLiteral("10"));
        two.putGoods(two.findGoods(QStringLiteral("02010003"), 1).first(), 1, two.appendRow());
        QCOMPARE(one.save(), QString());
        QCOMPARE(stored(QStringLiteral("02010001")), Dec("9"));
        const QString refused = two.save();
        QVERIFY2(refused.contains(QStringLiteral("[02010001]")) && refused.contains(text(two, 0, "SPMC"))
                     && refused.contains(QStringLiteral("已被其他用户修改")),
                 qPrintable(refused));
        QCOMPARE(stored(QStringLiteral("02010001")), Dec("9"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from PDD_FB where CKBM=?"), {kWh}), 2);
        QCOMPARE(count(two, 0), Dec("10"));
        QCOMPARE(two.rows().rowCount(), 3);

        // Read again, the typed value stands; a scan after typing adds to
        // the value typed.
        two.load();
        QCOMPARE(count(two, 0), Dec("9"));
        type(two, 0, QStringLiteral("11"));
        two.putGoods(two.findGoods(kA, 3).first(), 3, 0);
        QCOMPARE(two.save(), QString());
        QCOMPARE(stored(QStringLiteral("02010001")), Dec("12"));

        // Scans from two counters both count (B read as 1).
        one.load();
        two.load();
        one.putGoods(one.findGoods(kB, 3).first(), 3, 1);
        two.putGoods(two.findGoods(kB, 3).first(), 3, 1);
        two.addToCount(1, Dec("2")); // the quantity box corrects a scan of 1 to 3
        QCOMPARE(one.save(), QString());
        QCOMPARE(two.save(), QString());
        QCOMPARE(stored(QStringLiteral("02010002")), Dec("5"));

        // A typed count over a count another counter scanned meanwhile.
        one.load();
        two.load();
        one.putGoods(one.findGoods(kB, 3).first(), 3, 1);
        type(two, 1, QStringLiteral("4"));
        QCOMPARE(one.save(), QString());
        QVERIFY(two.save().contains(QStringLiteral("[02010002]")));
        QCOMPARE(stored(QStringLiteral("02010002")), Dec("6"));
    }

    // The counting file: (A,2), (A,empty), (B,0), an empty barcode, gives
    // three rows 2, 1, 1, never merged, replacing the sheet in the window;
    // a barcode of no goods, a text quantity, a missing sheet, and files
    // that are no spreadsheet, empty or cut short are refused with a
    // message naming the row or the fault, and the sheet stays as it was.
    void countingFile_data() { AddEngineColumn(); }
    void countingFile()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        QTemporaryDir dir;
        StocktakeSheet s(f.db(), kWh);
        s.load();
        s.putGoods(s.findGoods(QStringLiteral("02020001"), 1).first(), 1, -1);
        const Cells good = {{QStringLiteral("条码"), QStringLiteral("数量")},
                            {kA.toDouble(), 2.0},
                            {kA, QVariant()},
                            {QVariant(), 4.0},
                            {kB, 0.0}};
        QString xls, xlsx;
        QVERIFY(writeBoth(dir.filePath(QStringLiteral("good")), good, xls, xlsx));
        for (const QString &file : {xls, xlsx}) {
            const StocktakeSheet::FileRead r = s.readCountingFile(file, QStringLiteral("物品"));
            QVERIFY2(r.ok, qPrintable(r.message));
            QCOMPARE(s.rows().rowCount(), 3);
            QCOMPARE(text(s, 0, "SPBM"), QStringLiteral("02010001"));
            QCOMPARE(count(s, 0), Dec("2"));
            QCOMPARE(text(s, 1, "SPBM"), QStringLiteral("02010001"));
            QCOMPARE(count(s, 1), Dec("1"));
            QCOMPARE(text(s, 2, "SPBM"), QStringLiteral("02010002"));
            QCOMPARE(count(s, 2), Dec("1"));
            QCOMPARE(text(s, 2, "HWBH"), QStringLiteral("C-01"));
        }

        struct Bad {
            const char *name;
            QString path;
            QString message;
        };
        QVector<Bad> corpus;
        const auto both = [&](const char *name, const Cells &cells, const QString &message, const char *sheet = "Sheet1") {
            const QString base = dir.filePath(QString::fromLatin1(name));
            QVERIFY(xlstest::writeXls(base + QStringLiteral(".xls"), cells, QString::fromLatin1(sheet)));
            QVERIFY(writeXlsx(base + QStringLiteral(".xlsx"), cells, sheet));
            corpus.append({name, base + QStringLiteral(".xls"), message});
            corpus.append({name, base + QStringLiteral(".xlsx"), message});
        };
        both("unknown", {{QStringLiteral("条码")}, {kA, 1.0}, {QStringLiteral("0099"), 1.0}},
             QStringLiteral("读取失败：盘点机文件第3行：[0099],该条码无符合条件的物品与之对应！"));
        both("textqty", {{QStringLiteral("条码")}, {kA, QStringLiteral("三")}},
             QStringLiteral("读取失败：盘点机文件第2行的数量[三]不是有效的数量！"));
        const auto raw = [&](const char *name, const QByteArray &bytes, const QString &message) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            out.close();
            corpus.append({name, path, message});
        };
        QFile x(xls), y(xlsx);
        QVERIFY(x.open(QIODevice::ReadOnly) && y.open(QIODevice::ReadOnly));
        const QByteArray xlsBytes = x.readAll(), xlsxBytes = y.readAll();
        raw("text.xls", QByteArrayLiteral("条码,数量\n6901234500097,2\n"), QStringLiteral("不是Excel工作簿"));
        raw("empty.xls", QByteArray(), QStringLiteral("文件是空的"));
        raw("cut.xls", xlsBytes.left(700), QStringLiteral("损坏或不完整"));
        raw("cut.xlsx", xlsxBytes.left(xlsxBytes.size() / 2), QStringLiteral("损坏或不完整"));
        QByteArray flipped = xlsxBytes;
        for (int i = 200; i < flipped.size() - 200; i += 97) flipped[i] = char(flipped[i] ^ 0x5A);
        raw("flipped.xlsx", flipped, QStringLiteral("已损坏"));

        s.load();
        s.putGoods(s.findGoods(QStringLiteral("02020001"), 1).first(), 1, -1);
        for (const Bad &b : corpus) {
            const StocktakeSheet::FileRead r = s.readCountingFile(b.path, QStringLiteral("物品"));
            QVERIFY2(!r.ok, b.name);
            QVERIFY2(r.message.contains(QString(b.message).remove(QStringLiteral("读取失败："))), qPrintable(r.message));
            QCOMPARE(s.rows().rowCount(), 1);
            QCOMPARE(text(s, 0, "SPBM"), QStringLiteral("02020001"));
        }
    }

    // The broken files kept with the tests: each refused with a message,
    // the sheet untouched; the good ones read their rows.
    void storedCorpus_data() { AddEngineColumn(); }
    void storedCorpus()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        StocktakeSheet s(f.db(), kWh);
        s.load();
        const QDir corpus(QStringLiteral(KUGUAN_SOURCE_DIR "/tests/data/count_files"));
        const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 10);
        for (const QString &name : files) {
            const StocktakeSheet::FileRead r = s.readCountingFile(corpus.filePath(name), QStringLiteral("物品"));
            // A file without "Sheet1" is read from its first sheet.
            const bool otherSheet = name.startsWith(QLatin1String("no_sheet1"));
            if (name.startsWith(QLatin1String("good")) || otherSheet) {
                QVERIFY2(r.ok, qPrintable(name + r.message));
                QCOMPARE(r.sheet, otherSheet ? QStringLiteral("盘点") : QStringLiteral("Sheet1"));
                QCOMPARE(s.rows().rowCount(), 4);
                QCOMPARE(count(s, 3), Dec("3.5"));
                s.load();
                continue;
            }
            QVERIFY2(!r.ok && !r.message.isEmpty(), qPrintable(name));
            QCOMPARE(s.rows().rowCount(), 0);
        }
    }

    // The window reads the file through the progress runner (off its own
    // thread) and takes its rows; a damaged file leaves the sheet as it
    // was and shows the reader's message; another sheet than "Sheet1" is named.
    void countingFileFromWindow_data() { AddEngineColumn(); }
    void countingFileFromWindow()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        TFormKC_Pdzbb d(nullptr, QStringLiteral("五金工具仓库"), kWh, &f.db());
        QString file;
        QStringList progress;
        SetFileDialogHook([&file](const FileDialogRequest &) { return file; });
        SetProgressHook([&progress](const QString &title, int, int, const QString &) { progress << title; });
        struct Unhook {
            ~Unhook()
            {
                SetFileDialogHook({});
                SetProgressHook({});
            }
        } unhook;

        file = corpusFile("good_formula.xls");
        d.BitBtn2Click();
        QCOMPARE(d.sheet().rows().rowCount(), 4);
        QCOMPARE(count(d.sheet(), 3), Dec("3.5"));
        QVERIFY(progress.contains(QStringLiteral("读取盘点机文件")));

        file = corpusFile("bad_shared_index.xlsx");
        d.BitBtn2Click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("读取盘点机文件失败！原因：单元格A6引用的共享字符串[40]不存在，不能读取！"));
        QCOMPARE(d.sheet().rows().rowCount(), 4);

        // A file whose only sheet has another name is read, and the window says which sheet.
        const int messages = f.msgs.count();
        file = corpusFile("good.xlsx");
        d.BitBtn2Click();
        QCOMPARE(f.msgs.count(), messages);
        file = corpusFile("no_sheet1.xlsx");
        d.BitBtn2Click();
        QCOMPARE(d.sheet().rows().rowCount(), 4);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("文件中没有工作表[Sheet1]，已读取第1个工作表[盘点]。"));
    }
};

QTEST_MAIN(TestStocktakeSheet)
#include "test_stocktake_sheet.moc"
