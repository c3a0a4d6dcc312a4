// The opening-stock window on both engines: its number drop-down, number
// entry without the document rights, the date a new document keeps, the
// shape it lacks (no print), and the spreadsheet import with its completion.
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/session/SessionState.h"
#include "documents/DocumentLineImport.h"
#include "documents/kinds/TFormQC_KCD.h"
#include "support/DecimalTestOutput.h"
#include "support/DocumentFixture.h"
#include "support/StockDocuments.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
const QString kGoods = QStringLiteral("01010001");

Decimal num(const QVariant &v) { return NumberValue(v).value_or(Decimal()); }

QStringList listed(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

void storeOpening(Db &db, const QString &id, const QString &maker, const QDate &date)
{
    InsertDocument(db, QStringLiteral("QCKCD"), id,
                   {{QStringLiteral("CKBM"), QStringLiteral("01")}, {QStringLiteral("ZDR"), maker},
                    {QStringLiteral("RQ"), date.startOfDay()}},
                   {Line(kGoods, "2", "3")});
}
} // namespace

class TestOpeningStockWindow : public QObject {
    Q_OBJECT
private slots:
    // The drop-down lists every stored number in ascending order; a number
    // saved for the first time joins it at its place without reopening the
    // window, and a deleted one stays. A new document keeps the date of
    // the document shown before it.
    void numberList_data() { AddEngineColumn(); }
    void numberList()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.db().exec(QStringLiteral("delete from QCKCD_MX"));
        f.db().exec(QStringLiteral("delete from QCKCD_ZB"));
        storeOpening(f.db(), QStringLiteral("Q3"), QStringLiteral("张伟"), QDate(2026, 1, 1));
        storeOpening(f.db(), QStringLiteral("Q1"), QStringLiteral("张伟"), QDate(2025, 12, 31));
        TFormQC_KCD w;
        auto *box = w.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        QVERIFY(box && box->isEditable());
        QVERIFY(!w.findChild<QLineEdit *>(QStringLiteral("Edit_ID")));
        QCOMPARE(listed(box), (QStringList{QStringLiteral("Q1"), QStringLiteral("Q3")}));
        QCOMPARE(box->currentText(), QString());
        QVERIFY(!w.findChild<QToolButton *>(QStringLiteral("tbPrint")));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lbTitle"))->text(), QStringLiteral("物品期初库存单"));

        // Chosen from the list, as the user does.
        box->setCurrentIndex(0);
        emit box->activated(0);
        QCOMPARE(w.BillNo(), QStringLiteral("Q1"));
        auto *date = w.findChild<QDateEdit *>(QStringLiteral("DateTimePicker_RQ"));
        QCOMPARE(date->date(), QDate(2025, 12, 31));

        w.openNumber(QStringLiteral("Q2"));
        QVERIFY(w.IsNewBill());
        QCOMPARE(date->date(), QDate(2025, 12, 31));
        w.FillSP(kGoods, 1);
        QVERIFY(w.Save(1));
        QCOMPARE(ParseDbDateTime(f.db().scalar(QStringLiteral("select RQ from QCKCD_ZB where ID='Q2'"))).date(),
                 QDate(2025, 12, 31));
        QCOMPARE(listed(box), (QStringList{QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3")}));
        QCOMPARE(box->currentText(), QStringLiteral("Q2"));
        QCOMPARE(box->currentIndex(), 1);

        // 新增 takes the next number of the day and keeps the date too.
        w.tbADDClick();
        QVERIFY(w.IsNewBill());
        QCOMPARE(box->currentText(), w.BillNo());
        QCOMPARE(date->date(), QDate(2025, 12, 31));
        w.FillSP(kGoods, 1);
        QVERIFY(w.Save(1));
        const QString added = w.BillNo();
        QCOMPARE(listed(box).size(), 4);
        QVERIFY(listed(box).contains(added));

        f.msgs.answer(MB_Yes);
        w.tbDeleteClick();
        QVERIFY(!w.model().isOpen());
        QCOMPARE(box->currentText(), QString());
        QCOMPARE(listed(box).size(), 4);
        QCOMPARE(f.count(QStringLiteral("select count(*) from QCKCD_ZB where ID=?"), {added}), 0);
    }

    // Number entry asks neither the "See" nor the "Add" right; only another
    // maker's document needs SEE_ALL_DJ.
    void numberEntryWithoutDocumentRights_data()
    {
        QTest::addColumn<QString>("otherRights");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("opened");
        QTest::newRow("own document") << "" << "Q1" << true;
        QTest::newRow("new document") << "" << "Q9" << true;
        QTest::newRow("other maker") << "" << "Q2" << false;
        QTest::newRow("other maker with SEE_ALL_DJ") << "'SEE_ALL_DJ'" << "Q2" << true;
    }
    void numberEntryWithoutDocumentRights()
    {
        QFETCH(QString, otherRights);
        QFETCH(QString, number);
        QFETCH(bool, opened);
        DocumentFixture f(DbEngine::SQLite);
        storeOpening(f.db(), QStringLiteral("Q1"), QStringLiteral("张伟"), QDate(2026, 1, 1));
        storeOpening(f.db(), QStringLiteral("Q2"), QStringLiteral("李娜"), QDate(2026, 1, 1));
        f.loginAs(QStringLiteral("0101"), false, QStringLiteral("'RKD1'"), otherRights);
        TFormQC_KCD w;
        w.openNumber(number);
        QCOMPARE(w.model().isOpen(), opened);
        if (opened) QCOMPARE(f.msgs.count(), 0);
        else QVERIFY2(f.msgs.sawText(QStringLiteral("查看所有员工单据权")), qPrintable(f.msgs.lastText()));
    }

    // The import appends lines under the key QCKCD, each through the grid
    // as the import dialog appends it; each line takes its goods' name,
    // attributes, unit and barcode (also over a name in the spreadsheet),
    // never its price. A line with quantity and price but no amount gets
    // its amount (it would otherwise enter stock at no value); an amount
    // from the spreadsheet stays, and so do the prices of the lines (the
    // amount rule does not run on the current line). Totals follow.
    void importLines_data() { AddEngineColumn(); }
    void importLines()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        TFormQC_KCD w;
        w.tbADDClick();
        auto *tool = w.findChild<QToolButton *>(QStringLiteral("tbImport"));
        QVERIFY(tool);
        // Without an import registered, the button says so.
        const DocumentLineImporter registered = DocumentLineImport();
        DocumentLineImport() = {};
        tool->click();
        QCOMPARE(f.msgs.lastText(), DocumentImportUnavailableText());

        QString key;
        DocumentLineImport() = [&](QWidget *, const QString &importKey, GridView *grid) {
            key = importKey;
            ImportTarget &target = *grid->gridModel();
            QCOMPARE(target.appendImportedRow({{QStringLiteral("SPBM"), kGoods}, {QStringLiteral("SL"), QStringLiteral("3.5")},
                                               {QStringLiteral("DJ"), QStringLiteral("1.23")}}),
                     QString());
            QCOMPARE(target.appendImportedRow({{QStringLiteral("SPBM"), QStringLiteral("01010002")},
                                               {QStringLiteral("SPMC"), QStringLiteral("表里的名称")},
                                               {QStringLiteral("SL"), QStringLiteral("2")}, {QStringLiteral("DJ"), QStringLiteral("1.5")},
                                               {QStringLiteral("JE"), QStringLiteral("2.9")}}),
                     QString());
            QCOMPARE(target.appendImportedRow({{QStringLiteral("SPBM"), QStringLiteral("01010003")}, {QStringLiteral("SL"), QStringLiteral("4")}}),
                     QString());
        };
        w.grid()->setCurrentCell(0, QStringLiteral("SPBM"));
        tool->click();
        DocumentLineImport() = registered;
        QCOMPARE(key, QStringLiteral("QCKCD"));
        DocumentLines &lines = w.model().lines();
        QCOMPARE(w.model().lineCount(), 4);
        const auto goods = f.db().firstRow(QStringLiteral("select * from BM_SP where BM=?"), {kGoods});
        QCOMPARE(lines.value(1, QStringLiteral("SPMC")).toString(), goods->text(QStringLiteral("MC")));
        QCOMPARE(lines.value(1, QStringLiteral("JLDW")).toString(), goods->text(QStringLiteral("JLDW")));
        QCOMPARE(lines.value(1, QStringLiteral("SPTM")).toString(), goods->text(QStringLiteral("TM")));
        QCOMPARE(num(lines.value(1, QStringLiteral("DJ"))), Decimal::fromString(QStringLiteral("1.23")));
        QCOMPARE(num(lines.value(1, QStringLiteral("JE"))), Decimal::fromString(QStringLiteral("4.31")));
        QCOMPARE(lines.value(2, QStringLiteral("SPMC")).toString(),
                 f.db().scalar(QStringLiteral("select MC from BM_SP where BM='01010002'")).toString());
        QCOMPARE(num(lines.value(2, QStringLiteral("DJ"))), Decimal::fromString(QStringLiteral("1.5")));
        QCOMPARE(num(lines.value(2, QStringLiteral("JE"))), Decimal::fromString(QStringLiteral("2.9")));
        // No price in the spreadsheet: no price and no amount are made up.
        QCOMPARE(num(lines.value(3, QStringLiteral("DJ"))), Decimal());
        QCOMPARE(num(lines.value(3, QStringLiteral("JE"))), Decimal());
        QCOMPARE(w.model().sumSL(), Decimal::fromString(QStringLiteral("9.5")));
        QCOMPARE(num(w.model().headerValue(QStringLiteral("ZJE"))), Decimal::fromString(QStringLiteral("7.21")));
        // The line arithmetic works again.
        w.model().lines().setValue(3, QStringLiteral("DJ"), Decimal(2).toVariant());
        QCOMPARE(num(lines.value(3, QStringLiteral("JE"))), Decimal(8));
    }

    // Audit and cancel from the window move the stock; the import waits for
    // an unaudited document.
    void auditedDocument_data() { AddEngineColumn(); }
    void auditedDocument()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        storeOpening(f.db(), QStringLiteral("Q1"), QStringLiteral("张伟"), QDate(2026, 1, 1));
        TFormQC_KCD w;
        w.openNumber(QStringLiteral("Q1"));
        w.btOKClick();
        QVERIFY2(w.model().isAudited(), qPrintable(f.msgs.lastText()));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("审核通过成功！"));
        auto stock = ReadStock(f.db(), QStringLiteral("01"), kGoods);
        QVERIFY(stock);
        QCOMPARE(stock->quantity, Decimal(2));
        QVERIFY(!w.findChild<QToolButton *>(QStringLiteral("tbImport"))->isEnabled());
        w.btNotOKClick();
        QVERIFY(!w.model().isAudited());
        QCOMPARE(ReadStock(f.db(), QStringLiteral("01"), kGoods)->quantity, Decimal(0));
    }
};

QTEST_MAIN(TestOpeningStockWindow)
#include "test_opening_stock_window.moc"
