// Lists saved as .xlsx and read back: title, column titles, cells, number
// formats by column type and decimals, hidden columns, widths, the failure
// paths, and the exports of the report windows and the stocktake lists,
// whose numbers go out as the numbers stored.
#include "assets/TFormGDZC.h"
#include "core/numbers/Decimal.h"
#include "core/files/IniFile.h"
#include "core/ui/FileDialogs.h"
#include "core/grid/ExportToExcel.h"
#include "core/excel/TCovExcel.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/session/SessionState.h"
#include "core/ui/TFormHotKeyDef.h"
#include "documents/kinds/StocktakeSheet.h"
#include "documents/kinds/TFormKC_LPMX.h"
#include "documents/kinds/TFormKC_Pdzbb.h"
#include "reports/stock/TFormKc009.h"
#include "support/AssetFixture.h"
#include "support/DocumentFixture.h"
#include "support/ReportWindowRuns.h"
#include "support/TestSupport.h"
#include "support/XlsxReadBack.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>

namespace {
QStandardItem *item(const QVariant &v)
{
    auto *i = new QStandardItem;
    i->setData(v, Qt::EditRole);
    return i;
}

// Goods rows with a column of every kind; column 2 is an internal id the
// grid hides.
void fill(QStandardItemModel &m)
{
    m.setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("内部号"),
                                 QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("日期"),
                                 QStringLiteral("入库时间"), QStringLiteral("制单时间"), QStringLiteral("时刻")});
    const QDateTime when(QDate(2026, 3, 1), QTime(8, 5, 9));
    m.appendRow({item(QStringLiteral("0012")), item(QStringLiteral("不锈钢六角螺栓 M8×40")), item(77), item(30),
                 item(QStringLiteral("12.50")), item(QDate(2026, 3, 1)), item(when), item(when), item(QTime(8, 5, 9))});
    m.appendRow({item(QStringLiteral("0013")), item(QString()), item(78), item(-2), item(QStringLiteral("1234567.891")),
                 item(QVariant()), item(QVariant()), item(QVariant()), item(QVariant())});
}

QList<ExcelColumn> described()
{
    return {
        {0, {}, ExcelFieldType::Text},
        {1, {}, ExcelFieldType::Text},
        {2, {}, ExcelFieldType::Integer, false, true},
        {3, {}, ExcelFieldType::Integer},
        {4, {}, ExcelFieldType::Decimal},
        {5, {}, ExcelFieldType::Date},
        {6, {}, ExcelFieldType::DateTime, true},
        {7, {}, ExcelFieldType::DateTime, false},
        {8, {}, ExcelFieldType::Time},
    };
}

// Answers the save dialog with a path and records the request.
struct SaveAnswer {
    QString path;
    FileDialogRequest seen;
    int asked = 0;
    SaveAnswer(const QString &p) : path(p)
    {
        SetFileDialogHook([this](const FileDialogRequest &r) {
            seen = r;
            ++asked;
            return path;
        });
    }
    ~SaveAnswer() { SetFileDialogHook({}); }
};

// The number cells a grid's export wrote: every shown decimal column found
// by its title holds, row by row, the stored value as a number (never the
// rounded text the grid shows) under the format of the column's decimals.
// Returns how many cells held a number, and how many of them the grid
// shows rounded.
struct NumberCells {
    int numbers = 0;
    int rounded = 0;
};
NumberCells checkNumbers(const GridModel &model, const QString &file)
{
    NumberCells seen;
    const XlsxSheet s = ReadXlsxSheet(file);
    if (!s.ok) {
        QTest::qFail("the workbook cannot be read", __FILE__, __LINE__);
        return seen;
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const QString col(QLatin1Char{letter});
        const QString title = s.cell(col + QStringLiteral("2")).text;
        int m = -1;
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.column(c).visible && model.column(c).type == FieldType::Decimal && model.column(c).title == title) m = c;
        if (title.isEmpty() || m < 0) continue;
        const int decimals = model.column(m).displayDecimals;
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString ref = col + QString::number(r + 3);
            const XlsxCell cell = s.cell(ref);
            const std::optional<Decimal> stored = NumberValue(model.data(model.index(r, m), GridModel::RawValueRole));
            if (!stored) continue;
            const bool isNumber = cell.type.isEmpty() || cell.type == QLatin1String("n");
            if (!isNumber || cell.text.toDouble() != stored->toDouble()
                || cell.format != ExcelNumberFormat(ExcelFieldType::Decimal, false, decimals)) {
                QTest::qFail(qPrintable(QStringLiteral("%1 [%2] holds %3 \"%4\" as %5, stored %6 (%7 decimals)")
                                            .arg(ref, title, cell.type, cell.text, cell.format, stored->toPlainString())
                                            .arg(decimals)),
                             __FILE__, __LINE__);
                return seen;
            }
            ++seen.numbers;
            if (model.index(r, m).data().toString().toDouble() != stored->toDouble()) ++seen.rounded;
        }
    }
    return seen;
}
} // namespace

class TestExcelExport : public QObject {
    Q_OBJECT
    // The dialogs remember their folder in Default.ini: never beside the
    // test program, also in the cases without a fixture of their own.
    TempHome m_home;

private slots:
    void writesTitleLabelsCellsAndFormats()
    {
        QTemporaryDir dir;
        QStandardItemModel m;
        fill(m);
        MsgRecorder msgs;
        SaveAnswer answer(dir.path() + QStringLiteral("/物品资料.xlsx"));
        QVERIFY(ExportToExcel(&m, QStringLiteral("某某公司物品资料"), QStringLiteral("黑体"), 18, described()));
        // Done, and where: the file's full path.
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.seen().last().icon, MsgIcon::Information);
        QCOMPARE(msgs.lastText(), QStringLiteral("导出成功！\n文件：")
                                      + QDir::toNativeSeparators(dir.path() + QStringLiteral("/物品资料.xlsx")));
        QCOMPARE(answer.seen.title, QStringLiteral("另存为"));
        QCOMPARE(answer.seen.defaultSuffix, QStringLiteral("xlsx"));
        QCOMPARE(answer.seen.proposedName, QStringLiteral("某某公司物品资料"));
        QVERIFY(answer.seen.save);

        const XlsxSheet s = ReadXlsxSheet(answer.path);
        QVERIFY(s.ok);
        // Eight visible columns: the title spans exactly those.
        QCOMPARE(s.merged, QStringList{QStringLiteral("A1:H1")});
        QCOMPARE(s.cell(QStringLiteral("A1")).text, QStringLiteral("某某公司物品资料"));
        QCOMPARE(s.fontOfA1, QStringLiteral("黑体"));
        QCOMPARE(s.fontSizeOfA1, 18.0);
        const QStringList labels{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("数量"),
                                 QStringLiteral("金额"), QStringLiteral("日期"), QStringLiteral("入库时间"),
                                 QStringLiteral("制单时间"), QStringLiteral("时刻")};
        const QString letters = QStringLiteral("ABCDEFGH");
        for (int i = 0; i < labels.size(); ++i) {
            QCOMPARE(s.cell(letters[i] + QStringLiteral("2")).text, labels[i]);
            QVERIFY(s.cell(letters[i] + QStringLiteral("2")).bordered);
        }
        QVERIFY(!s.cells.contains(QStringLiteral("I2")));

        struct Expect { const char *ref; QString text; QString format; bool number; };
        const QList<Expect> cells{
            {"A3", QStringLiteral("0012"), QStringLiteral("@"), false},
            {"B3", QStringLiteral("不锈钢六角螺栓 M8×40"), QStringLiteral("@"), false},
            {"C3", QStringLiteral("30"), QStringLiteral("0_ "), true},
            {"D3", QStringLiteral("12.5"), QStringLiteral("0.00"), true},
            // 2026-03-01 is day 46082 of the spreadsheet calendar.
            {"E3", QStringLiteral("46082"), QStringLiteral("yyyy-mm-dd"), true},
            {"F3", QString(), QStringLiteral("yyyy-mm-dd hh:mm:ss"), true},
            {"G3", QString(), QStringLiteral("yyyy-mm-dd"), true},
            {"H3", QString(), QStringLiteral("hh:mm:ss"), true},
            {"C4", QStringLiteral("-2"), QStringLiteral("0_ "), true},
            {"D4", QStringLiteral("1234567.891"), QStringLiteral("0.00"), true},
        };
        for (const Expect &e : cells) {
            const XlsxCell c = s.cell(QString::fromLatin1(e.ref));
            QVERIFY2(s.cells.contains(QString::fromLatin1(e.ref)), e.ref);
            if (!e.text.isEmpty()) QCOMPARE(c.text, e.text);
            QCOMPARE(c.format, e.format);
            QCOMPARE(c.type == QLatin1String("s"), !e.number);
            QVERIFY(c.bordered);
        }
        // The date-time keeps its time: 08:05:09 is 29109 seconds of the day.
        QVERIFY(qAbs(s.cell(QStringLiteral("F3")).text.toDouble() - (46082 + 29109.0 / 86400)) < 1e-6);
        QVERIFY(qAbs(s.cell(QStringLiteral("H3")).text.toDouble() - 29109.0 / 86400) < 1e-6);
        // Empty values are bordered blanks.
        QVERIFY(s.cell(QStringLiteral("B4")).text.isEmpty());
        QVERIFY(s.cell(QStringLiteral("B4")).bordered);
        QVERIFY(!s.cells.contains(QStringLiteral("A5")));
        // Widths follow the text, wide characters counting double.
        QVERIFY(s.widths.value(2) >= 20);
        QVERIFY(s.widths.value(1) < s.widths.value(2));
        QVERIFY(s.widths.value(6) >= 19);
    }

    void guessesFormatsWithoutDescriptions()
    {
        MsgRecorder msgs; // the message that the export is done
        QTemporaryDir dir;
        QStandardItemModel m;
        fill(m);
        TCovExcel x;
        x.DataSet = &m;
        x.Title = QStringLiteral("清单");
        x.FileName = dir.path() + QStringLiteral("/a.xlsx");
        QVERIFY(x.Convert());
        const XlsxSheet s = ReadXlsxSheet(x.FileName);
        QCOMPARE(s.merged, QStringList{QStringLiteral("A1:I1")});
        QCOMPARE(s.cell(QStringLiteral("A3")).format, QStringLiteral("@"));
        QCOMPARE(s.cell(QStringLiteral("C3")).format, QStringLiteral("0_ "));
        QCOMPARE(s.cell(QStringLiteral("F3")).format, QStringLiteral("yyyy-mm-dd"));
        QCOMPARE(s.cell(QStringLiteral("G3")).format, QStringLiteral("yyyy-mm-dd"));
        // Decimal text without a description stays text, as shown.
        QCOMPARE(s.cell(QStringLiteral("E3")).text, QStringLiteral("12.50"));

        // Exact decimals are numbers with two decimals shown.
        QStandardItemModel d(1, 1);
        d.setData(d.index(0, 0), QVariant::fromValue(Decimal::fromString(u"1234.5678")));
        x.DataSet = &d;
        QVERIFY(x.Convert());
        const XlsxSheet ds = ReadXlsxSheet(x.FileName);
        QCOMPARE(ds.cell(QStringLiteral("A3")).format, QStringLiteral("0.00"));
        QCOMPARE(ds.cell(QStringLiteral("A3")).text, QStringLiteral("1234.5678"));
    }

    void overlongTextIsCut()
    {
        MsgRecorder msgs; // the message that the export is done
        QTemporaryDir dir;
        QStandardItemModel m(1, 1);
        m.setHeaderData(0, Qt::Horizontal, QStringLiteral("备注"));
        m.setData(m.index(0, 0), QString(40000, QLatin1Char('x')));
        TCovExcel x;
        x.DataSet = &m;
        x.FileName = dir.path() + QStringLiteral("/long.xlsx");
        QString error;
        QVERIFY2(x.Convert(&error), qPrintable(error));
        QCOMPARE(ReadXlsxSheet(x.FileName).cell(QStringLiteral("A3")).text.size(), 32767);
    }

    void emptyListGivesTitleAndLabels()
    {
        MsgRecorder msgs; // the message that the export is done
        QTemporaryDir dir;
        QStandardItemModel m;
        fill(m);
        m.removeRows(0, m.rowCount());
        SaveAnswer answer(dir.path() + QStringLiteral("/empty"));
        QVERIFY(ExportToExcel(&m, QStringLiteral("空表"), QStringLiteral("黑体"), 18, described()));
        const XlsxSheet s = ReadXlsxSheet(dir.path() + QStringLiteral("/empty.xlsx"));
        QVERIFY(s.ok);
        QCOMPARE(s.cell(QStringLiteral("A1")).text, QStringLiteral("空表"));
        QCOMPARE(s.cell(QStringLiteral("H2")).text, QStringLiteral("时刻"));
        for (const QString &ref : s.cells.keys()) QVERIFY2(ref.endsWith('1') || ref.endsWith('2'), qPrintable(ref));
    }

    void gridExportsWhatTheUserSees()
    {
        MsgRecorder msgs; // the message that the export is done
        QTemporaryDir dir;
        QStandardItemModel m;
        fill(m);
        QTableView view;
        view.setModel(&m);
        view.setColumnHidden(2, true);
        view.setColumnHidden(8, true);
        view.horizontalHeader()->moveSection(1, 0); // 名称 shown first
        SaveAnswer answer(dir.path() + QStringLiteral("/grid.xlsx"));
        QVERIFY(ExportToExcel(&view, QStringLiteral("表格"), QStringLiteral("宋体"), 12, described()));
        const XlsxSheet s = ReadXlsxSheet(answer.path);
        QCOMPARE(s.merged, QStringList{QStringLiteral("A1:G1")});
        QCOMPARE(s.cell(QStringLiteral("A2")).text, QStringLiteral("名称"));
        QCOMPARE(s.cell(QStringLiteral("B2")).text, QStringLiteral("编码"));
        QCOMPARE(s.cell(QStringLiteral("C2")).text, QStringLiteral("数量"));
        QCOMPARE(s.cell(QStringLiteral("B3")).text, QStringLiteral("0012"));
        QVERIFY(!s.cells.contains(QStringLiteral("H2")));
        QCOMPARE(s.fontOfA1, QStringLiteral("宋体"));

        // A single visible column: the title stands alone in A1.
        for (int c = 1; c < m.columnCount(); ++c) view.setColumnHidden(c, true);
        view.setColumnHidden(0, false);
        QVERIFY(ExportToExcel(&view, QStringLiteral("单列"), QStringLiteral("黑体"), 18, described()));
        const XlsxSheet one = ReadXlsxSheet(answer.path);
        QVERIFY(one.merged.isEmpty());
        QCOMPARE(one.cell(QStringLiteral("A1")).text, QStringLiteral("单列"));
        QCOMPARE(one.cell(QStringLiteral("A3")).text, QStringLiteral("0012"));
        QVERIFY(!one.cells.contains(QStringLiteral("B2")));
    }

    // A grid shows numbers rounded to its decimals and names for codes; the
    // workbook holds the exact stored numbers and dates under the column's
    // number format, and the names, as the grid shows them.
    void gridsExportTheStoredValues()
    {
        MsgRecorder msgs; // the message that the export is done
        QTemporaryDir dir;
        GridModel model;
        GridColumn key = GridColumn::integer(QStringLiteral("JS"), QStringLiteral("键"));
        key.lookup << qMakePair(QVariant(116), QStringLiteral("F5"));
        GridColumn item = GridColumn::text(QStringLiteral("ITEM"), QStringLiteral("命令"));
        item.displayText = [](const QVariant &v) { return v.toString().replace(QStringLiteral("物品"), QStringLiteral("物料")); };
        model.setColumns({GridColumn::text(QStringLiteral("BM"), QStringLiteral("编码")),
                          GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量"), 2),
                          GridColumn::decimal(QStringLiteral("JE"), QStringLiteral("金额"), 0),
                          GridColumn::integer(QStringLiteral("XH"), QStringLiteral("序号")),
                          GridColumn::date(QStringLiteral("RQ"), QStringLiteral("日期")),
                          GridColumn::date(QStringLiteral("SJ"), QStringLiteral("时间"), true),
                          key, item, GridColumn::text(QStringLiteral("QY"), QStringLiteral("启用"), 1).asCheckBox(),
                          GridColumn::text(QStringLiteral("NB"), QStringLiteral("内部码")).asHidden()});
        model.appendRow({{QStringLiteral("BM"), QStringLiteral("0012")}, {QStringLiteral("SL"), QStringLiteral("1234.5678")},
                         {QStringLiteral("JE"), QVariant::fromValue(Decimal::fromString(u"98765.4321"))},
                         {QStringLiteral("XH"), 7}, {QStringLiteral("RQ"), QStringLiteral("2026-03-01 00:00:00")},
                         {QStringLiteral("SJ"), QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9))}, {QStringLiteral("JS"), 116},
                         {QStringLiteral("ITEM"), QStringLiteral("选择物品")}, {QStringLiteral("QY"), QStringLiteral("T")},
                         {QStringLiteral("NB"), QStringLiteral("x")}});
        model.appendRow({{QStringLiteral("BM"), QStringLiteral("0013")}, {QStringLiteral("SL"), 0.125},
                         {QStringLiteral("QY"), QStringLiteral("F")}});
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("1234.57")); // what the grid shows
        GridView view;
        view.setGridModel(&model);
        SaveAnswer answer(dir.path() + QStringLiteral("/grid.xlsx"));
        QVERIFY(ExportToExcel(&view, QStringLiteral("清单"), QStringLiteral("黑体"), 18, ExcelColumnsOf(model)));
        const XlsxSheet s = ReadXlsxSheet(answer.path);
        QVERIFY(s.ok);
        QCOMPARE(s.merged, QStringList{QStringLiteral("A1:I1")});
        struct Expect { const char *ref; QString text; QString format; bool number; };
        const QList<Expect> cells{
            {"A3", QStringLiteral("0012"), QStringLiteral("@"), false},
            {"B3", QStringLiteral("1234.5678"), QStringLiteral("0.00"), true},
            {"C3", QStringLiteral("98765.4321"), QStringLiteral("0"), true},
            {"D3", QStringLiteral("7"), QStringLiteral("0_ "), true},
            {"E3", QStringLiteral("46082"), QStringLiteral("yyyy-mm-dd"), true},
            {"F3", QString(), QStringLiteral("yyyy-mm-dd hh:mm:ss"), true},
            {"G3", QStringLiteral("F5"), QStringLiteral("@"), false},
            {"H3", QStringLiteral("选择物料"), QStringLiteral("@"), false},
            {"I3", QStringLiteral("√"), QStringLiteral("@"), false},
            {"B4", QStringLiteral("0.125"), QStringLiteral("0.00"), true},
        };
        for (const Expect &e : cells) {
            const XlsxCell c = s.cell(QString::fromLatin1(e.ref));
            QVERIFY2(s.cells.contains(QString::fromLatin1(e.ref)), e.ref);
            // A number is the same number however many digits write it.
            if (!e.text.isEmpty() && e.number) QCOMPARE(c.text.toDouble(), e.text.toDouble());
            else if (!e.text.isEmpty()) QCOMPARE(c.text, e.text);
            QCOMPARE(c.format, e.format);
            QCOMPARE(c.type == QLatin1String("s"), !e.number);
        }
        QVERIFY(qAbs(s.cell(QStringLiteral("F3")).text.toDouble() - (46082 + 29109.0 / 86400)) < 1e-6);
        QVERIFY(s.cell(QStringLiteral("I4")).text.isEmpty()); // unchecked
        QVERIFY(!s.cells.contains(QStringLiteral("J2")));
    }

    // The hot-key list exports its key names and the goods term, never the
    // key codes, and leaves its hidden column out.
    void hotKeyListExportsKeyNames_data() { AddEngineColumn(); }
    void hotKeyListExportsKeyNames()
    {
        MsgRecorder msgs; // the message that the export is done
        KG_ENGINE(engine);
        ResetSession();
        Session().GoodsTerm = QStringLiteral("物料");
        QTemporaryDir dir;
        Db db(QStringLiteral("hotkeyexport"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        TFormHotKeyDef dlg(nullptr, QStringLiteral("%"), db);
        SaveAnswer answer(dir.path() + QStringLiteral("/hotkeys.xlsx"));
        dlg.findChild<QToolButton *>(QStringLiteral("tbDC"))->click();
        const XlsxSheet s = ReadXlsxSheet(answer.path);
        QVERIFY(s.ok);
        QCOMPARE(s.cell(QStringLiteral("A1")).text, QStringLiteral("热键(快捷键)定义"));
        QStringList labels;
        for (const QString &c : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                 QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H")})
            labels << s.cell(c + QStringLiteral("2")).text;
        QCOMPARE(labels, (QStringList{QStringLiteral("序号"), QStringLiteral("命令"), QStringLiteral("Ctrl"), QStringLiteral("Alt"),
                                      QStringLiteral("Shift"), QStringLiteral("键"), QStringLiteral("热键"), QString()}));
        int row = 3;
        while (s.cells.contains(QStringLiteral("A%1").arg(row)) && s.cell(QStringLiteral("A%1").arg(row)).text != QLatin1String("404")) ++row;
        QCOMPARE(s.cell(QStringLiteral("A%1").arg(row)).text, QStringLiteral("404"));
        QCOMPARE(s.cell(QStringLiteral("B%1").arg(row)).text, QStringLiteral("弹出<<物料搜索>>窗口"));
        QCOMPARE(s.cell(QStringLiteral("F%1").arg(row)).text, QStringLiteral("F4"));
        QCOMPARE(s.cell(QStringLiteral("G%1").arg(row)).text, QStringLiteral("F4"));
        QVERIFY(s.cell(QStringLiteral("C%1").arg(row)).text.isEmpty());
        while (s.cell(QStringLiteral("A%1").arg(row)).text != QLatin1String("701")) ++row;
        QCOMPARE(s.cell(QStringLiteral("C%1").arg(row)).text, QStringLiteral("√"));
        QCOMPARE(s.cell(QStringLiteral("F%1").arg(row)).text, QStringLiteral("PageUp"));
        QCOMPARE(s.cell(QStringLiteral("G%1").arg(row)).text, QStringLiteral("Ctrl+PageUp"));
    }

    // The title is proposed as a plain file name, in the folder the user
    // picks: never a path into another folder.
    void theProposedNameIsAPlainName()
    {
        MsgRecorder msgs; // the message that the export is done
        QTemporaryDir dir;
        QStandardItemModel m;
        fill(m);
        SaveAnswer answer{QString()};
        QVERIFY(!ExportToExcel(&m, QStringLiteral("../../etc/某某公司\\物品资料")));
        QVERIFY(!answer.seen.proposedName.contains('/') && !answer.seen.proposedName.contains('\\'));
        QVERIFY(!answer.seen.proposedName.startsWith('.'));
        QVERIFY(answer.seen.proposedName.endsWith(QStringLiteral("某某公司_物品资料")));
    }

    // The report windows, the stocktake sheet and its list of goods not
    // counted write their numbers as numbers with the stored value, so a
    // sum over them in the workbook adds up.
    void windowExportsKeepTheStoredNumbers_data() { AddEngineColumn(); }
    void windowExportsKeepTheStoredNumbers()
    {
        KG_ENGINE(engine);
        {
            ReportFixture f(engine);
            f.transfer("T1", QDateTime(QDate(2026, 3, 1), QTime(9, 0)), "0101", "02",
                       {{"01010001", "2.125", "10.63"}, {"01010002", "1234.5678", "25.75"}});
            TFormKc009 w(nullptr, f.db());
            w.dateFrom()->setDate(QDate(2026, 3, 1));
            w.dateTo()->setDate(QDate(2026, 3, 31));
            w.fromWarehouseBox()->setCurrentIndex(w.fromWarehouseBox()->findData(QStringLiteral("0101")));
            RunReport(w);
            QVERIFY(w.table().rowCount() >= 3); // two goods and the totals
            SaveAnswer answer(f.dir.path() + QStringLiteral("/调拨.xlsx"));
            w.tbDCClick();
            const NumberCells n = checkNumbers(w.table(), answer.path);
            QVERIFY(n.numbers >= 6);
            QVERIFY(n.rounded >= 2);
        }
        {
            // The fixed-asset register's values (original value, net value).
            AssetFixture a(engine);
            TFormGDZC w(nullptr, a.db());
            w.tv_lbChange();
            QVERIFY(w.assets().model().rowCount() > 0);
            SaveAnswer answer(a.dir.path() + QStringLiteral("/资产.xlsx"));
            w.tbDCClick();
            QVERIFY(checkNumbers(w.assets().model(), answer.path).numbers >= w.assets().model().rowCount());
        }
        DocumentFixture f(engine);
        {
            TFormKC_Pdzbb d(nullptr, QStringLiteral("五金工具仓库"), QStringLiteral("02"), &f.db());
            StocktakeSheet &s = d.sheet();
            for (const char *quantity : {"3", "1.5"}) {
                const int row = s.appendRow();
                QVERIFY(s.rows().setData(s.rows().index(row, s.rows().columnIndex(QStringLiteral("SPBM"))),
                                         row == 0 ? QStringLiteral("02010001") : QStringLiteral("02010002"), Qt::EditRole));
                QCoreApplication::processEvents();
                QVERIFY(s.rows().setData(s.rows().index(row, s.rows().columnIndex(QStringLiteral("SPSL"))),
                                         QString::fromLatin1(quantity), Qt::EditRole));
            }
            SaveAnswer answer(f.dir.path() + QStringLiteral("/盘点.xlsx"));
            d.tbDCClick();
            QCOMPARE(checkNumbers(s.rows(), answer.path).numbers, 2);
        }
        {
            // A cost price with more decimals than the list shows.
            f.db().exec(QStringLiteral("update KC_KCDTB set CBJJ=1.234567 where CKBM='02'"));
            TFormKC_LPMX list(nullptr, 1, QStringLiteral("02"), QString(), &f.db());
            list.tbHZClick();
            QVERIFY(list.rows().rowCount() > 0);
            SaveAnswer answer(f.dir.path() + QStringLiteral("/漏盘.xlsx"));
            list.tbDCClick();
            const NumberCells n = checkNumbers(list.rows(), answer.path);
            QVERIFY(n.numbers >= 3 * list.rows().rowCount() - 3);
            QVERIFY(n.rounded >= list.rows().rowCount());
        }
    }

    // A workbook that cannot be written leaves the file it was to replace
    // as it was.
    void aFailedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        // More columns than a worksheet has: the library refuses the last.
        QStandardItemModel m(1, 16385);
        MsgRecorder msgs;
        const QString file = dir.path() + QStringLiteral("/old.xlsx");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        SaveAnswer answer(file);
        QVERIFY(!ExportToExcel(&m, QStringLiteral("清单")));
        QCOMPARE(msgs.count(), 1);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void cancelAndFailuresWriteNothing()
    {
        QTemporaryDir dir;
        QStandardItemModel m;
        fill(m);
        MsgRecorder msgs;
        {
            SaveAnswer cancel{QString()};
            QVERIFY(!ExportToExcel(&m, QStringLiteral("清单")));
            QCOMPARE(cancel.asked, 1);
            QCOMPARE(msgs.count(), 0);
        }
        // A folder that does not exist: the error is told, no file appears.
        const QString bad = dir.path() + QStringLiteral("/no/such/folder/a.xlsx");
        {
            SaveAnswer answer(bad);
            QVERIFY(!ExportToExcel(&m, QStringLiteral("清单")));
        }
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.seen().last().icon, MsgIcon::Warning);
        // The library's reason comes after a Chinese sentence saying what failed.
        QVERIFY2(msgs.lastText().startsWith(QStringLiteral("导出Excel失败！原因：")), qPrintable(msgs.lastText()));
        QVERIFY(msgs.lastText().size() > QStringLiteral("导出Excel失败！原因：").size());
        QVERIFY(!QFile::exists(bad));

        // An existing workbook is replaced whole, and no temporary file stays.
        const QString file = dir.path() + QStringLiteral("/old.xlsx");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        SaveAnswer answer(file);
        QVERIFY(ExportToExcel(&m, QStringLiteral("新")));
        QCOMPARE(ReadXlsxSheet(file).cell(QStringLiteral("A1")).text, QStringLiteral("新"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A workbook that cannot be written is told in Chinese, naming the
    // file, with the system's reason after it.
    void unwritableFileIsNamedInChinese()
    {
        TempHome home;
        QTemporaryDir dir;
        QStandardItemModel m;
        fill(m);
        MsgRecorder msgs;
        const QString bad = dir.path() + QStringLiteral("/no/such/folder/a.xlsx");
        SaveAnswer answer(bad);
        QVERIFY(!ExportToExcel(&m, QStringLiteral("清单")));
        const QString head = QStringLiteral("导出Excel失败！原因：文件[") + QDir::toNativeSeparators(bad)
            + QStringLiteral("]无法写入：");
        QVERIFY2(msgs.lastText().startsWith(head), qPrintable(msgs.lastText()));
        QVERIFY(msgs.lastText().size() > head.size());
        QVERIFY2(!msgs.lastText().contains(QStringLiteral("Error creating")), qPrintable(msgs.lastText()));
    }

    // A dialog without a folder of its caller starts in the documents
    // folder, then in the folder last used for that kind of file, kept in
    // the program folder's Default.ini; a caller's folder stands.
    void dialogsStartInDocumentsAndRememberTheFolder()
    {
        MsgRecorder msgs; // the message that the export is done
        TempHome home;
        QTemporaryDir dir;
        QStandardItemModel m;
        fill(m);
        // A home with a documents folder (one without it: the home folder).
        QTemporaryDir userHome;
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(userHome.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(userHome.path() + QStringLiteral("/.config")));
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            if (oldConfig.isNull()) qunsetenv("XDG_CONFIG_HOME");
            else qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        QVERIFY(QDir(userHome.path()).mkdir(QStringLiteral("Documents")));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(documents, userHome.path() + QStringLiteral("/Documents"));
        {
            SaveAnswer answer(dir.path() + QStringLiteral("/一.xlsx"));
            QVERIFY(ExportToExcel(&m, QStringLiteral("清单")));
            QCOMPARE(answer.seen.folder, documents);
        }
        {
            SaveAnswer answer(dir.path() + QStringLiteral("/二.xlsx"));
            QVERIFY(ExportToExcel(&m, QStringLiteral("清单")));
            QCOMPARE(answer.seen.folder, dir.path());
        }
        IniFile stored(home.path() + QStringLiteral("Default.ini"));
        QCOMPARE(stored.readString(QStringLiteral("LastFolder"), QStringLiteral("xlsx")), dir.path());

        // Another kind of file starts in the documents folder; a caller's
        // folder is kept and not remembered.
        FileDialogRequest picture;
        picture.filter = QStringLiteral("JPG图片 (*.JPG *.jpg *.jpeg)");
        SaveAnswer answer{QString()};
        AskOpenFileName(nullptr, picture);
        QCOMPARE(answer.seen.folder, documents);
        FileDialogRequest given = picture;
        given.folder = home.path();
        answer.path = home.path() + QStringLiteral("a.jpg");
        AskOpenFileName(nullptr, given);
        QCOMPARE(answer.seen.folder, home.path());
        AskOpenFileName(nullptr, picture);
        QCOMPARE(answer.seen.folder, documents);
    }
};

QTEST_MAIN(TestExcelExport)
#include "test_excel_export.moc"
