// Goods labels on both engines: the check digit and the barcode rule, label
// counts that never overflow, goods typed and stock fetched into the list,
// barcodes typed and generated into the goods table (a barcode another goods
// item holds is skipped and named, never written twice), the receipt
// picker's ticks (a failed write is shown and nothing is taken), the save
// and delete of the list, the limits of a print, and printed labels whose
// barcodes read back from the PDF as the generated ones.
#include "core/codes/Ean13.h"
#include "core/grid/GridView.h"
#include "core/report/ReportOutput.h"
#include "core/reportui/ReportPreview.h"
#include "core/session/SessionState.h"
#include "reports/frame/ReportFilters.h"
#include "reports/labels/LabelBarcodes.h"
#include "reports/labels/LabelList.h"
#include "reports/labels/LabelPrint.h"
#include "reports/labels/TFormCX_RKD.h"
#include "reports/labels/TFormPrintBQ.h"
#include "support/PickerFixture.h"
#include "support/ReportFixture.h"
#include "support/ReportTestTools.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <limits>

namespace {
constexpr int kIntMax = std::numeric_limits<int>::max();

void click(QWidget *w, const char *button) { w->findChild<QToolButton *>(QString::fromLatin1(button))->click(); }

// Rows of the list with a goods code and a count, as typed by the user.
void addRows(TFormPrintBQ &w, const QList<QPair<QString, int>> &rows)
{
    LabelList &list = w.labels();
    for (const auto &[code, count] : rows) {
        const int row = list.appendRow();
        list.fillRow(row, list.findGoods(code, true).value(0), count);
    }
}

QString tmOf(ReportFixture &f, const QString &goods)
{
    return f.db().scalar(QStringLiteral("select TM from BM_SP where BM=?"), {goods}).toString();
}

// Every update of a receipt line fails while on (another workstation's
// lock or a lost connection would do the same).
void refuseUpdates(Db &db, bool on)
{
    if (db.isPostgres()) {
        if (on) {
            db.exec(QStringLiteral("create function refuse_update() returns trigger language plpgsql as "
                                   "$$ begin raise exception 'refused'; end $$"));
            db.exec(QStringLiteral("create trigger refuse_update before update on RKD_MX for each row "
                                   "execute function refuse_update()"));
        } else {
            db.exec(QStringLiteral("drop trigger refuse_update on RKD_MX"));
            db.exec(QStringLiteral("drop function refuse_update()"));
        }
    } else if (on) {
        db.exec(QStringLiteral("create trigger refuse_update before update on RKD_MX begin select raise(abort, 'refused'); end"));
    } else {
        db.exec(QStringLiteral("drop trigger refuse_update"));
    }
}

// The barcodes of every page of the PDF, as "TYPE:data".
QStringList barcodesOf(const QString &pdf)
{
    QStringList all;
    for (int page = 1; page <= PdfPageCount(pdf); ++page) all += PdfBarcodes(pdf, page);
    return all;
}
} // namespace

class TestGoodsLabels : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { SetReportPreviewHook({}); }

    void checkDigit_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("check");
        QTest::newRow("goods code 45") << "204500000000" << "9";
        QTest::newRow("demo barcode") << "690123450001" << "1";
        QTest::newRow("sum ending in 0") << "000000000000" << "0";
        QTest::newRow("known EAN") << "400638133393" << "1";
        QTest::newRow("eleven digits") << "20450000000" << "";
        QTest::newRow("thirteen digits") << "2045000000000" << "";
        QTest::newRow("a letter") << "2045000000A0" << "";
        QTest::newRow("full-width digit") << QStringLiteral("20450000000０") << "";
    }
    void checkDigit()
    {
        QFETCH(QString, digits);
        QFETCH(QString, check);
        QCOMPARE(Ean13CheckDigit(digits), check);
        if (!check.isEmpty()) {
            QVERIFY(IsValidEan13(digits + check));
            QVERIFY(!IsValidEan13(digits + QString::number((check.toInt() + 1) % 10)));
        }
    }

    void barcodeRule_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("barcode");
        QTest::newRow("short, padded") << "45" << "2045000000009";
        QTest::newRow("ten digits") << "0101000100" << QStringLiteral("200101000100") + Ean13CheckDigit("200101000100");
        QTest::newRow("fourteen digits keep ten")
            << "01020304000123" << QStringLiteral("200102030400") + Ean13CheckDigit("200102030400");
        QTest::newRow("letters: the code") << "A45" << "A45";
        QTest::newRow("a blank: the code") << "45 1" << "45 1";
    }
    void barcodeRule()
    {
        QFETCH(QString, code);
        QFETCH(QString, barcode);
        QCOMPARE(GeneratedBarcode(code), barcode);
    }

    void labelCounts_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("typed");
        QTest::newRow("whole") << "7" << 7 << 7;
        QTest::newRow("half rounds up") << "2.5" << 3 << 3;
        QTest::newRow("below half") << "2.4999" << 2 << 2;
        QTest::newRow("zero") << "0" << 0 << 1;
        QTest::newRow("below one") << "0.4" << 0 << 1;
        QTest::newRow("negative") << "-1.5" << -2 << 1;
        QTest::newRow("beyond the count column") << "100000000000000" << kIntMax << kIntMax;
        QTest::newRow("just beyond") << "2147483648" << kIntMax << kIntMax;
        QTest::newRow("far below") << "-100000000000000" << -kIntMax << 1;
    }
    void labelCounts()
    {
        QFETCH(QString, quantity);
        QFETCH(int, count);
        QFETCH(int, typed);
        QCOMPARE(LabelCount(Decimal::fromString(quantity)), count);
        QCOMPARE(TypedGoodsCount(Decimal::fromString(quantity)), typed);
    }

    void typedGoods_data() { AddEngineColumn(); }
    void typedGoods()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        f.goods(QStringLiteral("9901"), QStringLiteral("无库存物品"), QStringLiteral("0101"));
        f.stock(QStringLiteral("0102"), QStringLiteral("01010002"), QStringLiteral("2.5"), QStringLiteral("10"));
        TFormPrintBQ w(nullptr, f.db());
        GridView *g = w.grid();
        LabelList &list = w.labels();
        QCOMPARE(list.model().rowCount(), 0);
        QCOMPARE(w.windowTitle(), QStringLiteral("物品标签打印"));

        // Without a warehouse nothing is looked up.
        w.warehouseBox()->setCurrentIndex(-1);
        int row = list.appendRow();
        QVERIFY(TypeInto(g, row, QStringLiteral("SPBM"), QStringLiteral("01010001")));
        QCoreApplication::processEvents();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请先填写[仓库]！"));
        QVERIFY(list.model().value(row, QStringLiteral("SPBM")).toString().isEmpty());

        // The stock of the warehouse, rounded; none gives 1.
        SetFilterCode(w.warehouseBox(), QStringLiteral("0102"));
        QVERIFY(TypeInto(g, row, QStringLiteral("SPBM"), QStringLiteral("01010002")));
        QCoreApplication::processEvents();
        QCOMPARE(list.model().value(row, QStringLiteral("SPMC")).toString(), QStringLiteral("45#圆钢"));
        QCOMPARE(list.model().value(row, QStringLiteral("SPTM")).toString(), QStringLiteral("6901234500028"));
        QCOMPARE(list.model().value(row, QStringLiteral("SL")).toInt(), 3);
        QCOMPARE(NumberValue(list.model().value(row, QStringLiteral("DJ")))->toString(2), QStringLiteral("5.15"));
        row = list.appendRow();
        QCOMPARE(list.model().value(row, QStringLiteral("XH")).toInt(), 2);
        QVERIFY(TypeInto(g, row, QStringLiteral("SPBM"), QStringLiteral("9901")));
        QCoreApplication::processEvents();
        QCOMPARE(list.model().value(row, QStringLiteral("SL")).toInt(), 1);

        // Unknown goods: the row stays as it was.
        f.msgs.clear();
        QVERIFY(TypeInto(g, row, QStringLiteral("SPBM"), QStringLiteral("nothing-like-it")));
        QCoreApplication::processEvents();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("无符合条件的物品！"));
        QCOMPARE(list.model().value(row, QStringLiteral("SPBM")).toString(), QStringLiteral("9901"));

        // A count the column cannot hold is refused; a whole number is taken.
        QVERIFY(!TypeInto(g, row, QStringLiteral("SL"), QStringLiteral("3000000000")));
        QVERIFY(!TypeInto(g, row, QStringLiteral("SL"), QStringLiteral("2.5")));
        QCOMPARE(list.model().value(row, QStringLiteral("SL")).toInt(), 1);
        QVERIFY(TypeInto(g, row, QStringLiteral("SL"), QStringLiteral("4")));
        QCOMPARE(list.model().value(row, QStringLiteral("SL")).toInt(), 4);

        // A typed barcode goes into the goods at once; one another goods
        // item holds is asked about, and No keeps everything as it was.
        QVERIFY(TypeInto(g, row, QStringLiteral("SPTM"), QStringLiteral("2099010000007")));
        QCoreApplication::processEvents();
        QCOMPARE(tmOf(f, QStringLiteral("9901")), QStringLiteral("2099010000007"));
        QCOMPARE(list.model().value(row, QStringLiteral("SPTM")).toString(), QStringLiteral("2099010000007"));
        f.msgs.clear();
        f.msgs.answer(MB_No);
        QVERIFY(TypeInto(g, row, QStringLiteral("SPTM"), QStringLiteral("6901234500028")));
        QCoreApplication::processEvents();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("该条码已被[45#圆钢(01010002)]使用，您确信输入正确吗?"));
        QCOMPARE(tmOf(f, QStringLiteral("9901")), QStringLiteral("2099010000007"));

        // Saved: renumbered, the operator's own; read back the same.
        list.model().removeRowAt(0);
        QVERIFY(w.Save(0));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from SP_BQDY where ID='000' and XH=1 and SPBM='9901' and SL=4")), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from SP_BQDY")), 1);
        TFormPrintBQ again(nullptr, f.db());
        QCOMPARE(again.labels().model().rowCount(), 1);
        QCOMPARE(again.labels().model().value(0, QStringLiteral("XH")).toInt(), 1);

        // 删除 asks, then empties the operator's list.
        f.msgs.answer(MB_Yes);
        click(&again, "tbDelete");
        QCOMPARE(f.msgs.lastText(), QStringLiteral("删除成功！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from SP_BQDY")), 0);
        QCOMPARE(again.labels().model().rowCount(), 0);
    }

    void fetchStock_data() { AddEngineColumn(); }
    void fetchStock()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        f.db().exec(QStringLiteral("delete from KC_KCDTB"));
        f.stock(QStringLiteral("02"), QStringLiteral("01010002"), QStringLiteral("0"), QStringLiteral("0"));
        f.stock(QStringLiteral("02"), QStringLiteral("01010001"), QStringLiteral("-3"), QStringLiteral("0"));
        f.stock(QStringLiteral("02"), QStringLiteral("02010001"), QStringLiteral("12.5"), QStringLiteral("10"));
        f.stock(QStringLiteral("0101"), QStringLiteral("01010003"), QStringLiteral("5"), QStringLiteral("10"));
        TFormPrintBQ w(nullptr, f.db());
        addRows(w, {{QStringLiteral("01010004"), 2}});
        SetFilterCode(w.warehouseBox(), QStringLiteral("02"));
        SetFilterCode(w.categoryBox(), QStringLiteral("01"));
        w.btGenerateClick();
        LabelLines &m = w.labels().model();
        // Kept rows first, then every stock row of the category, zero and
        // negative ones too, in category and code order.
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.value(1, QStringLiteral("SPBM")).toString(), QStringLiteral("01010001"));
        QCOMPARE(m.value(1, QStringLiteral("SL")).toInt(), -3);
        QCOMPARE(m.value(2, QStringLiteral("SPBM")).toString(), QStringLiteral("01010002"));
        QCOMPARE(m.value(2, QStringLiteral("SL")).toInt(), 0);
        SetFilterCode(w.categoryBox(), QStringLiteral("%"));
        w.btGenerateClick();
        QCOMPARE(m.rowCount(), 6);
        QCOMPARE(m.value(5, QStringLiteral("SPBM")).toString(), QStringLiteral("02010001"));
        QCOMPARE(m.value(5, QStringLiteral("SL")).toInt(), 13);
        // Only labels above 0 count.
        QCOMPARE(w.labels().labelTotal(), 2 + 13);
    }

    void generateSkipsTakenBarcodes_data() { AddEngineColumn(); }
    void generateSkipsTakenBarcodes()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        // Codes that the cut to ten characters or the padding make one.
        f.goods(QStringLiteral("010203040001"), QStringLiteral("长编码一"), QStringLiteral("0101"));
        f.goods(QStringLiteral("010203040002"), QStringLiteral("长编码二"), QStringLiteral("0101"));
        f.goods(QStringLiteral("45"), QStringLiteral("短编码"), QStringLiteral("0101"));
        f.goods(QStringLiteral("450"), QStringLiteral("补零相同"), QStringLiteral("0101"));
        f.goods(QStringLiteral("A45"), QStringLiteral("字母编码"), QStringLiteral("0101"));
        TFormPrintBQ w(nullptr, f.db());
        addRows(w, {{QStringLiteral("010203040001"), 1},
                    {QStringLiteral("010203040002"), 1},
                    {QStringLiteral("45"), 1},
                    {QStringLiteral("450"), 1},
                    {QStringLiteral("A45"), 1},
                    {QStringLiteral("45"), 2}});
        // No keeps every barcode.
        f.msgs.answer(MB_No);
        click(&w, "tbGenerate");
        QVERIFY(f.msgs.lastText().startsWith(QStringLiteral("条码生成规则：\n\n    1.条码由“20+物品编码+校验码”构成")));
        QVERIFY(f.msgs.lastText().endsWith(QStringLiteral("您确信要依据该规则生成条码吗?")));
        QVERIFY(tmOf(f, QStringLiteral("45")).isEmpty());

        f.msgs.clear();
        f.msgs.answer(MB_Yes);
        click(&w, "tbGenerate");
        // Last row first: the second long code and 45 (its second row) take
        // their barcodes; the first long code and 450 would meet them and
        // are named. The row of 45 listed twice gets the same barcode.
        const QString taken = f.msgs.seen().at(1).text;
        QVERIFY2(taken.startsWith(QStringLiteral("以下物品的条码没有生成，条码已被其他物品使用：")), qPrintable(taken));
        QVERIFY2(taken.contains(QStringLiteral("[长编码一(010203040001)]的条码[") + GeneratedBarcode(QStringLiteral("010203040001"))
                                + QStringLiteral("]已被[长编码二(010203040002)]使用")),
                 qPrintable(taken));
        QVERIFY2(taken.contains(QStringLiteral("[补零相同(450)]的条码[2045000000009]已被[短编码(45)]使用")), qPrintable(taken));
        QCOMPARE(taken.count(u'\n'), 2);
        QCOMPARE(f.msgs.count(), 2); // the list is then saved silently
        QCOMPARE(tmOf(f, QStringLiteral("010203040002")), GeneratedBarcode(QStringLiteral("010203040002")));
        QVERIFY(tmOf(f, QStringLiteral("010203040001")).isEmpty());
        QCOMPARE(tmOf(f, QStringLiteral("45")), QStringLiteral("2045000000009"));
        QVERIFY(tmOf(f, QStringLiteral("450")).isEmpty());
        QCOMPARE(tmOf(f, QStringLiteral("A45")), QStringLiteral("A45"));
        // The rows show what the goods hold; no two goods share a barcode.
        const LabelLines &m = w.labels().model();
        QVERIFY(m.value(0, QStringLiteral("SPTM")).toString().isEmpty());
        QCOMPARE(m.value(1, QStringLiteral("SPTM")).toString(), GeneratedBarcode(QStringLiteral("010203040002")));
        QCOMPARE(m.value(2, QStringLiteral("SPTM")).toString(), QStringLiteral("2045000000009"));
        QVERIFY(m.value(3, QStringLiteral("SPTM")).toString().isEmpty());
        QCOMPARE(m.value(5, QStringLiteral("SPTM")).toString(), QStringLiteral("2045000000009"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from (select TM from BM_SP where TM is not null and TM<>'' "
                                        "group by TM having count(*)>1) d")),
                 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from SP_BQDY where ID='000'")), 6);

        // Run again: nothing changes, the same goods are named again.
        f.msgs.clear();
        f.msgs.answer(MB_Yes);
        click(&w, "tbGenerate");
        QCOMPARE(f.msgs.count(), 2);
        QCOMPARE(tmOf(f, QStringLiteral("45")), QStringLiteral("2045000000009"));
    }

    void receiptPicker_data() { AddEngineColumn(); }
    void receiptPicker()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        const QString number = QStringLiteral("2603010000101");
        f.document(QStringLiteral("RKD"), number, QDateTime(QDate(2026, 3, 1), QTime()),
                   {{QStringLiteral("CKBM"), QStringLiteral("0101")}, {QStringLiteral("ZDR"), QStringLiteral("管理员")}},
                   {{QStringLiteral("01010001"), QStringLiteral("2.5"), QStringLiteral("13")},
                    {QStringLiteral("01010002"), QStringLiteral("4"), QStringLiteral("20")},
                    {QStringLiteral("01010003"), QStringLiteral("6"), QStringLiteral("24")}});
        {
            TFormCX_RKD picker(nullptr, &f.db());
            auto *edit = picker.findChild<QLineEdit *>(QStringLiteral("Edit1"));
            edit->setText(number);
            emit edit->textEdited(number);
            picker.Edit1Exit();
            GridModel &m = picker.ticks().model();
            QCOMPARE(m.rowCount(), 3);
            QCOMPARE(m.value(0, QStringLiteral("FLAG")).toString(), QStringLiteral("F"));
            QCOMPARE(m.value(0, QStringLiteral("TM")).toString(), QStringLiteral("6901234500011"));
            m.setData(m.index(0, m.columnIndex(QStringLiteral("FLAG"))), Qt::Checked, Qt::CheckStateRole);
            m.setData(m.index(2, m.columnIndex(QStringLiteral("FLAG"))), Qt::Checked, Qt::CheckStateRole);
            picker.tbChoiceClick();
            QCOMPARE(picker.result(), int(QDialog::Accepted));
            QCOMPARE(picker.ChosenID, number);
            QCOMPARE(picker.ChosenLines, (QList<int>{1, 3}));
        }
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where FLAG='T'")), 2);

        // The next time the receipt shows the ticks kept; 全撤 and a write
        // that fails: the failure is shown, the picker stays open and
        // hands back nothing.
        {
            TFormCX_RKD picker(nullptr, &f.db());
            auto *edit = picker.findChild<QLineEdit *>(QStringLiteral("Edit1"));
            edit->setText(number);
            emit edit->textEdited(number);
            picker.Edit1Exit();
            QCOMPARE(picker.ticks().tickedLines(), (QList<int>{1, 3}));
            picker.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
            QVERIFY(picker.ticks().tickedLines().isEmpty());
            refuseUpdates(f.db(), true);
            f.msgs.clear();
            picker.tbChoiceClick();
            refuseUpdates(f.db(), false);
            QVERIFY2(f.msgs.lastText().startsWith(QStringLiteral("保存失败！原因：")), qPrintable(f.msgs.lastText()));
            QVERIFY(picker.result() != QDialog::Accepted);
            QVERIFY(picker.ChosenID.isEmpty());
            QVERIFY(picker.ChosenLines.isEmpty());
        }
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where FLAG='T'")), 2);

        // A number typed and not left: 确定 shows its lines first.
        {
            TFormCX_RKD picker(nullptr, &f.db());
            auto *edit = picker.findChild<QLineEdit *>(QStringLiteral("Edit1"));
            edit->setText(number);
            emit edit->textEdited(number);
            picker.tbChoiceClick();
            QVERIFY(picker.result() != QDialog::Accepted);
            QCOMPARE(picker.ticks().model().rowCount(), 3);
        }

        // The label rows are the ticked lines, counted by their quantity.
        TFormPrintBQ w(nullptr, f.db());
        QCOMPARE(w.labels().appendReceiptLines(number, {1, 3}), 2);
        const LabelLines &m = w.labels().model();
        QCOMPARE(m.value(0, QStringLiteral("SPBM")).toString(), QStringLiteral("01010001"));
        QCOMPARE(m.value(0, QStringLiteral("SL")).toInt(), 3);
        QCOMPARE(m.value(1, QStringLiteral("SPBM")).toString(), QStringLiteral("01010003"));
        QCOMPARE(m.value(1, QStringLiteral("SL")).toInt(), 6);
        QCOMPARE(NumberValue(m.value(1, QStringLiteral("DJ")))->toString(2), QStringLiteral("4.60"));

        // Another operator without SEE_ALL_DJ does not see the receipt's lines.
        f.loginAs(QStringLiteral("001"), QStringLiteral("'0101'"));
        Session().OperatorName = QStringLiteral("张三");
        ReceiptTicks others(f.db());
        others.load(number);
        QCOMPARE(others.model().rowCount(), 0);
    }

    void printLimits_data() { AddEngineColumn(); }
    void printLimits()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        f.db().exec(QStringLiteral("delete from KC_KCDTB"));
        f.stock(QStringLiteral("02"), QStringLiteral("01010001"), QStringLiteral("99999999999999"), QStringLiteral("10"));
        TFormPrintBQ w(nullptr, f.db());
        SetFilterCode(w.warehouseBox(), QStringLiteral("02"));
        w.btGenerateClick();
        QCOMPARE(w.labels().model().value(0, QStringLiteral("SL")).toInt(), kIntMax);
        int previews = 0;
        SetReportPreviewHook([&](TReportPreview &) { ++previews; });

        // Beyond the limit: refused after the save, nothing prepared.
        f.msgs.clear();
        click(&w, "tbPrint");
        QCOMPARE(f.msgs.lastText(), QStringLiteral("本次共要打印2147483647张标签，超过了一次最多能打印的100000张，请减少[数量]后再打印！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from SP_BQDY where SL=2147483647")), 1);
        QCOMPARE(previews, 0);

        // Above the threshold: asked, No prints nothing, Yes prints them all.
        w.labels().model().setValue(0, QStringLiteral("SL"), 1001);
        f.msgs.clear();
        f.msgs.answer(MB_No);
        click(&w, "tbPrint");
        QCOMPARE(f.msgs.lastText(), QStringLiteral("本次共要打印1001张标签，您确信要打印吗?"));
        QCOMPARE(previews, 0);
        ReportDocument printed;
        SetReportPreviewHook([&](TReportPreview &p) {
            ++previews;
            printed = p.document();
        });
        f.msgs.answer(MB_Yes);
        click(&w, "tbPrint");
        QCOMPARE(previews, 1);
        QCOMPARE(printed.pageCount(), (1001 + 23) / 24);
        // Up to the threshold nothing is asked.
        w.labels().model().setValue(0, QStringLiteral("SL"), 1000);
        f.msgs.clear();
        click(&w, "tbPrint");
        QCOMPARE(f.msgs.count(), 0);
        QCOMPARE(previews, 2);
    }

    void printedLabelsDecode_data() { AddEngineColumn(); }
    void printedLabelsDecode()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        // 30 goods with barcodes to make, one printed twice and one not at
        // all, and one whose barcode is its code (Code 128).
        QList<QPair<QString, int>> rows;
        for (int i = 1; i <= 30; ++i) {
            const QString code = QStringLiteral("77%1").arg(i, 4, 10, QLatin1Char('0'));
            f.goods(code, QStringLiteral("标签物品%1").arg(i), QStringLiteral("0101"));
            rows << qMakePair(code, i == 1 ? 2 : (i == 2 ? 0 : 1));
        }
        f.goods(QStringLiteral("B-17"), QStringLiteral("字母物品"), QStringLiteral("0101"));
        rows << qMakePair(QStringLiteral("B-17"), 1);
        TFormPrintBQ w(nullptr, f.db());
        addRows(w, rows);
        f.msgs.answer(MB_Yes);
        click(&w, "tbGenerate");
        QSet<QString> expected;
        for (int i = 1; i <= 30; ++i) {
            if (i == 2) continue;
            const QString tm = tmOf(f, QStringLiteral("77%1").arg(i, 4, 10, QLatin1Char('0')));
            QVERIFY2(IsValidEan13(tm) && tm.startsWith(QStringLiteral("2077")), qPrintable(tm));
            expected << QStringLiteral("EAN-13:") + tm;
        }
        expected << QStringLiteral("CODE-128:B-17");

        ReportDocument printed;
        SetReportPreviewHook([&](TReportPreview &p) { printed = p.document(); });
        f.msgs.clear();
        click(&w, "tbPrint");
        QCOMPARE(f.msgs.count(), 0);
        QCOMPARE(printed.pageCount(), 2); // 31 labels, 24 to a sheet
        QVERIFY(printed.pageText(0).contains(QStringLiteral("标签物品1")));

        KG_NEED_PDF_TOOLS();
        KG_NEED_BARCODE_READER();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        QString error;
        QVERIFY2(ExportReportPdf(printed, pdf, &error), qPrintable(error));
        const QStringList read = barcodesOf(pdf);
        // The reader reports a symbol found twice on one page once: the
        // two copies of the first goods item are counted in the document.
        QVERIFY2(read.size() == 30, qPrintable(read.join(u',')));
        QCOMPARE(QSet<QString>(read.cbegin(), read.cend()), expected);
        int copies = 0;
        for (const ReportPageOut &page : printed.pages)
            for (const ReportItem &item : page.items)
                if (item.kind() == ReportObjectKind::Barcode && item.text == tmOf(f, QStringLiteral("770001"))) ++copies;
        QCOMPARE(copies, 2);
        for (const QString &code : read)
            if (code.startsWith(QStringLiteral("EAN-13:"))) QVERIFY2(IsValidEan13(code.mid(7)), qPrintable(code));
    }
};

QTEST_MAIN(TestGoodsLabels)
#include "test_goods_labels.moc"
