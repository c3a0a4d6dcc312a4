// The issue window on the demo account set, on both engines: a new issue
// and its loan due date, the recipients of the chosen department, the
// header check, goods taken only from the warehouse's stock at its average
// cost, and a printed issue of many lines with each page's subtotal.
#include "core/grid/GridModel.h"
#include "core/reportui/ReportPreview.h"
#include "core/session/SessionState.h"
#include "core/grid/GridView.h"
#include "documents/kinds/TFormLY_CKD.h"
#include "documents/kinds/TFormLY_GH.h"
#include "documents/kinds/TFormLY_TKD.h"
#include "support/DecimalTestOutput.h"
#include "support/DocumentFixture.h"
#include "support/ReportTestTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace {
struct Issue {
    std::unique_ptr<TFormLY_CKD> w = std::make_unique<TFormLY_CKD>();
    template <class T> T *child(const char *name) const { return w->findChild<T *>(QString::fromLatin1(name)); }
    DocumentModel &m() const { return w->model(); }
    QString head(const char *field) const { return m().headerText(QString::fromLatin1(field)); }
    Decimal lineNumber(int row, const char *field) const
    {
        return NumberValue(m().lines().value(row, QString::fromLatin1(field))).value_or(Decimal());
    }
    // Chooses the code in a header list as the user does; false when the
    // list does not offer it.
    bool choose(const char *combo, const QString &code) const
    {
        auto *box = child<QComboBox>(combo);
        for (int i = 0; i < box->count(); ++i)
            if (box->itemData(i, Qt::UserRole).toString() == code) {
                box->setCurrentIndex(i);
                emit box->activated(i);
                return true;
            }
        return false;
    }
    QStringList offered(const char *combo) const
    {
        QStringList codes;
        auto *box = child<QComboBox>(combo);
        for (int i = 0; i < box->count(); ++i) codes << box->itemData(i, Qt::UserRole).toString();
        return codes;
    }
    void setPeriod(const QString &days) const
    {
        auto *box = child<QComboBox>("DBComboBox_QX");
        box->setEditText(days);
        emit box->lineEdit()->editingFinished();
    }
};
} // namespace

class TestIssueWindow : public QObject {
    Q_OBJECT
private slots:
    // A new issue is no loan; a period gives the due date from the document
    // date, which moves with the date and goes with period 0.
    void loanDueDate_data() { AddEngineColumn(); }
    void loanDueDate()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Issue i;
        QCOMPARE(i.w->objectName(), QStringLiteral("TFormLY_CKD"));
        i.w->tbADDClick();
        QVERIFY(i.m().isOpen());
        QCOMPARE(i.m().headerValue(QStringLiteral("GHQX")).toInt(), 0);
        QVERIFY(i.m().headerValue(QStringLiteral("GHQZ")).isNull());
        QCOMPARE(i.head("CKBM"), Session().DefaultCK);
        QCOMPARE(i.head("JBRBM"), Session().OperatorCode);
        QVERIFY(i.child<QLineEdit>("DBEdit_GHQZ")->text().isEmpty());
        // The date shown counts before the header was ever saved.
        i.setPeriod(QStringLiteral("7"));
        QCOMPARE(ParseDbDateTime(i.m().headerValue(QStringLiteral("GHQZ"))).date(),
                 i.child<QDateEdit>("DateTimePicker_RQ")->date().addDays(7));

        i.child<QDateEdit>("DateTimePicker_RQ")->setDate(QDate(2024, 1, 31));
        i.setPeriod(QStringLiteral("30"));
        QCOMPARE(ParseDbDateTime(i.m().headerValue(QStringLiteral("GHQZ"))).date(), QDate(2024, 3, 1));
        QCOMPARE(i.child<QLineEdit>("DBEdit_GHQZ")->text(), QStringLiteral("2024-03-01"));
        i.child<QDateEdit>("DateTimePicker_RQ")->setDate(QDate(2024, 2, 10));
        QCOMPARE(ParseDbDateTime(i.m().headerValue(QStringLiteral("GHQZ"))).date(), QDate(2024, 3, 11));
        i.setPeriod(QStringLiteral("0"));
        QVERIFY(i.m().headerValue(QStringLiteral("GHQZ")).isNull());
        QVERIFY(i.child<QLineEdit>("DBEdit_GHQZ")->text().isEmpty());
    }

    // A month typed over the date of a 31st takes the month's last day when
    // it has fewer: the typed month is kept, in the picker and the header.
    void typedMonthOfAShorterMonth_data() { AddEngineColumn(); }
    void typedMonthOfAShorterMonth()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Issue i;
        i.w->tbADDClick();
        i.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(i.w.get()));
        auto *picker = i.child<QDateEdit>("DateTimePicker_RQ");
        const struct {
            QDate from;
            const char *typed;
            QDate shown;
        } cases[] = {
            {QDate(2026, 1, 31), "02", QDate(2026, 2, 28)},
            {QDate(2026, 1, 31), "2", QDate(2026, 2, 28)},
            {QDate(2024, 3, 31), "02", QDate(2024, 2, 29)},
            {QDate(2026, 1, 31), "04", QDate(2026, 4, 30)},
            {QDate(2026, 3, 31), "11", QDate(2026, 11, 30)},
            {QDate(2026, 1, 31), "12", QDate(2026, 12, 31)},
        };
        for (const auto &c : cases) {
            picker->setDate(c.from);
            picker->setFocus();
            picker->setSelectedSection(QDateTimeEdit::MonthSection);
            QTest::keyClicks(picker, QString::fromLatin1(c.typed));
            QTest::keyClick(picker, Qt::Key_Tab);
            QCOMPARE(picker->date(), c.shown);
            QCOMPARE(ParseDbDateTime(i.m().headerValue(QStringLiteral("RQ"))).date(), c.shown);
        }
    }

    // The recipients offered are the chosen department's; the header check
    // names the first empty field in the order department, recipient,
    // warehouse, handler.
    void headerFieldsAndCheck_data() { AddEngineColumn(); }
    void headerFieldsAndCheck()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Issue i;
        i.w->tbADDClick();
        QVERIFY(i.offered("DBLookupComboboxEh_JSR").isEmpty());
        QVERIFY(!i.w->Save(1));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("还没有填写[部门]呢！"));
        QVERIFY(i.choose("DBLookupComboboxEh_BM", QStringLiteral("02")));
        QCOMPARE(i.head("BMMC"), QStringLiteral("采购部"));
        QCOMPARE(i.offered("DBLookupComboboxEh_JSR"), (QStringList{QStringLiteral("0201"), QStringLiteral("0202")}));
        QVERIFY(!i.w->Save(1));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("还没有填写[领用人]呢！"));
        QVERIFY(i.choose("DBLookupComboboxEh_JSR", QStringLiteral("0202")));
        QCOMPARE(i.head("JSRMC"), QStringLiteral("王强"));
        // The same department again keeps its recipient.
        QVERIFY(i.choose("DBLookupComboboxEh_BM", QStringLiteral("02")));
        QCOMPARE(i.head("JSRBM"), QStringLiteral("0202"));
        QCOMPARE(i.child<QLineEdit>("DBEdit_JSRMC")->text(), QStringLiteral("王强"));
        // Another department: its recipients only, the old one gone with
        // its name.
        QVERIFY(i.choose("DBLookupComboboxEh_BM", QStringLiteral("01")));
        QVERIFY(!i.offered("DBLookupComboboxEh_JSR").contains(QStringLiteral("0202")));
        QVERIFY(i.head("JSRBM").isEmpty());
        QVERIFY(i.head("JSRMC").isEmpty());
        QVERIFY(i.child<QComboBox>("DBLookupComboboxEh_JSR")->currentText().isEmpty());
        QVERIFY(i.child<QLineEdit>("DBEdit_JSRMC")->text().isEmpty());
        QVERIFY(!i.w->Save(1));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("还没有填写[领用人]呢！"));
    }

    // Goods come from the header warehouse's stock at its average cost;
    // without a warehouse no goods entry at all.
    void goodsFromWarehouseStock_data() { AddEngineColumn(); }
    void goodsFromWarehouseStock()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Issue i;
        i.w->tbADDClick();
        i.m().setHeaderValue(QStringLiteral("CKBM"), QString());
        i.w->FillSP(QStringLiteral("01010001"), 1);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请先填写[仓库]！"));
        i.w->pickGoods();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请先填写[仓库]！"));
        QVERIFY(i.m().lines().value(0, QStringLiteral("SPBM")).toString().isEmpty());

        QVERIFY(i.choose("DBLookupComboboxEh_CK", QStringLiteral("0101")));
        f.db().exec(QStringLiteral("update KC_KCDTB set CBJJ=? where CKBM=? and SPBM=?"),
                    {QStringLiteral("5.37"), QStringLiteral("0101"), QStringLiteral("01010001")});
        i.w->FillSP(QStringLiteral("01010001"), 1);
        QCOMPARE(i.m().lines().value(0, QStringLiteral("SPBM")).toString(), QStringLiteral("01010001"));
        QCOMPARE(i.lineNumber(0, "DJ"), Decimal::fromString(u"5.37"));

        // A goods the warehouse does not hold is not found ...
        const int lines = i.m().lineCount();
        const int row = i.m().appendLine();
        i.w->grid()->setCurrentCell(row, QStringLiteral("SPBM"));
        i.w->FillSP(QStringLiteral("02010001"), 1);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("无符合条件的") + Session().GoodsTerm + QStringLiteral("！"));
        QVERIFY(i.m().lines().value(row, QStringLiteral("SPBM")).toString().isEmpty());
        // ... unless negative stock is allowed: then at its reference price.
        Session().AllowNegativeStock = true;
        i.w->FillSP(QStringLiteral("02010001"), 1);
        Session().AllowNegativeStock = false;
        QCOMPARE(i.m().lines().value(row, QStringLiteral("SPBM")).toString(), QStringLiteral("02010001"));
        QCOMPARE(i.lineNumber(row, "DJ"), Decimal::fromString(u"12.5"));
        QVERIFY(i.m().lineCount() > lines);
    }

    // An issue of 45 lines printed 7 to a page: each page's footer shows the
    // amount of its own lines, the last page those of the last 3.
    void printedPagesShowTheirSubtotals_data() { AddEngineColumn(); }
    void printedPagesShowTheirSubtotals()
    {
        KG_ENGINE(engine);
        if (!HavePdfTools()) QSKIP("pdftotext is not installed");
        DocumentFixture f(engine);
        const QString id = QStringLiteral("2603020201100001");
        f.db().exec(QStringLiteral("insert into CKD_ZB (ID,RQ,CKBM,CKMC,BMBM,BMMC,JSRBM,JSRMC,JBRBM,JBRMC,GHQX,ZDR,ZSL,ZJE,SH) "
                                   "values (?,?,?,?,?,?,?,?,?,?,0,?,45,1035,'F')"),
                    {id, QDateTime(QDate(2026, 3, 2), QTime()), QStringLiteral("0101"), QStringLiteral("原料仓"),
                     QStringLiteral("01"), QStringLiteral("行政部"), QStringLiteral("0101"), QStringLiteral("张伟"),
                     QStringLiteral("0101"), QStringLiteral("张伟"), Session().OperatorName});
        for (int n = 1; n <= 45; ++n)
            f.db().exec(QStringLiteral("insert into CKD_MX (ID,XH,SPBM,SPMC,JLDW,SL,DJ,JE) values (?,?,?,?,?,1,?,?)"),
                        {id, n, QStringLiteral("01010001"), QStringLiteral("45#圆钢"), QStringLiteral("千克"), n, n});
        Issue i;
        i.w->openNumber(id);
        QCOMPARE(i.m().lineCount(), 45);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("ckd.pdf"));
        bool exported = false;
        SetReportPreviewHook([&](TReportPreview &p) { exported = p.exportPdf(pdf); });
        i.w->tbPrintClick();
        SetReportPreviewHook({});
        QVERIFY2(exported, qPrintable(f.msgs.lastText()));
        QCOMPARE(PdfPageCount(pdf), 7);
        for (int page = 1; page <= 7; ++page) {
            const int first = 7 * (page - 1) + 1, last = std::min(45, 7 * page);
            const int sum = (first + last) * (last - first + 1) / 2;
            const QString text = PdfText(pdf, page).simplified().remove(QLatin1Char(' '));
            QVERIFY2(text.contains(QStringLiteral("本页小计：%1.00").arg(sum)), qPrintable(QString::number(page) + text));
        }
    }

    // The return window: the same header with 退库人, every goods, and the
    // warehouse's average cost once a warehouse is chosen.
    void returnWindow_data() { AddEngineColumn(); }
    void returnWindow()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        auto w = std::make_unique<TFormLY_TKD>();
        QCOMPARE(w->objectName(), QStringLiteral("TFormLY_TKD"));
        w->tbADDClick();
        w->model().setHeaderValue(QStringLiteral("CKBM"), QString());
        w->FillSP(QStringLiteral("01010001"), 1);
        QCOMPARE(NumberValue(w->model().lines().value(0, QStringLiteral("DJ"))).value_or(Decimal()),
                 Decimal::fromString(u"5.2"));
        QVERIFY(!w->Save(1));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("还没有填写[部门]呢！"));
    }

    // The lent-goods window lists the loans not yet returned and due by
    // the work date; without the tick also the returned ones, with their
    // return number; the current loan's lines are shown beside.
    void lentGoodsWindow_data() { AddEngineColumn(); }
    void lentGoodsWindow()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        auto loan = [&](const QString &id, const QString &returned) {
            f.db().exec(QStringLiteral("insert into CKD_ZB (ID,RQ,CKBM,BMBM,JSRBM,JBRBM,GHQX,GHQZ,ID_TKD,ZDR,SH) "
                                       "values (?,?,'0101','01','0101','0101',1,?,?,?,'T')"),
                        {id, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), QDateTime(QDate(2026, 3, 2), QTime(9, 0)),
                         returned, Session().OperatorName});
            f.db().exec(QStringLiteral("insert into CKD_MX (ID,XH,SPBM,SPMC,SL,DJ,JE) values (?,1,'01010001','45#圆钢',2,5.2,10.4)"),
                        {id});
        };
        loan(QStringLiteral("2603010201100001"), QString());
        loan(QStringLiteral("2603010201100002"), QStringLiteral("2603020301100001"));
        TFormLY_GH w;
        QCOMPARE(w.windowTitle(), Session().GoodsTerm + QStringLiteral("归还"));
        QCOMPARE(w.loanRows()->rowCount(), 1);
        QCOMPARE(w.loanRows()->value(0, QStringLiteral("ID")).toString(), QStringLiteral("2603010201100001"));
        auto *lines = w.findChild<GridView *>(QStringLiteral("DBGridEh2"));
        QCOMPARE(lines->gridModel()->rowCount(), 1);
        w.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(false);
        w.btHZClick();
        QCOMPARE(w.loanRows()->rowCount(), 2);
        QCOMPARE(w.loanRows()->value(1, QStringLiteral("ID_TKD")).toString(), QStringLiteral("2603020301100001"));
    }

    // An account set that keeps three decimals prints its prices with three
    // (the shipped template says two) and shows the loans' totals with three.
    void threeDecimalsPrintedAndInLoanTotals_data() { AddEngineColumn(); }
    void threeDecimalsPrintedAndInLoanTotals()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.db().exec(QStringLiteral("update GG_TB_XS set XSW=3"));
        const QString id = QStringLiteral("2603020201100001");
        f.db().exec(QStringLiteral("insert into CKD_ZB (ID,RQ,CKBM,CKMC,BMBM,BMMC,JSRBM,JSRMC,JBRBM,JBRMC,GHQX,GHQZ,ZDR,"
                                   "ZSL,ZJE,SH) values (?,?,'0101','原料仓','01','行政部','0101','张伟','0101','张伟',1,?,?,"
                                   "2.5,13.09,'T')"),
                    {id, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), QDateTime(QDate(2026, 3, 2), QTime(9, 0)),
                     Session().OperatorName});
        f.db().exec(QStringLiteral("insert into CKD_MX (ID,XH,SPBM,SPMC,JLDW,SL,DJ,JE) "
                                   "values (?,1,'01010001','45#圆钢','千克',2.5,5.235,13.09)"),
                    {id});
        {
            Issue i;
            i.w->openNumber(id);
            QString page;
            SetReportPreviewHook([&](TReportPreview &p) { page = p.document().pageText(0); });
            i.w->tbPrintClick();
            SetReportPreviewHook({});
            QVERIFY2(page.contains(QStringLiteral("5.235")), qPrintable(page + f.msgs.lastText()));
            QVERIFY2(!page.contains(QStringLiteral("5.24")), qPrintable(page));
        }
        TFormLY_GH w;
        QCOMPARE(w.loanRows()->rowCount(), 1);
        const GridModel &loans = *w.loanRows();
        QCOMPARE(loans.displayText(0, loans.columnIndex(QStringLiteral("ZSL"))), QStringLiteral("2.500"));
        QCOMPARE(loans.displayText(0, loans.columnIndex(QStringLiteral("ZJE"))), QStringLiteral("13.090"));
        const GridModel &lines = *w.findChild<GridView *>(QStringLiteral("DBGridEh2"))->gridModel();
        QCOMPARE(lines.displayText(0, lines.columnIndex(QStringLiteral("DJ"))), QStringLiteral("5.235"));
    }

    // Two goods of one name print as two: the printed lines carry the
    // attributes the window shows, titled with the set's captions.
    void printedLinesTellGoodsApart_data() { AddEngineColumn(); }
    void printedLinesTellGoodsApart()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.db().exec(QStringLiteral("delete from GG_SX"));
        f.db().exec(QStringLiteral("insert into GG_SX (SX01,SX02,SX03) values ('规格','型号','材质')"));
        const QString id = QStringLiteral("2603020201100002");
        f.db().exec(QStringLiteral("insert into CKD_ZB (ID,RQ,CKBM,CKMC,BMBM,BMMC,JSRBM,JSRMC,JBRBM,JBRMC,ZDR,"
                                   "ZSL,ZJE,SH) values (?,?,'0101','原料仓','01','行政部','0101','张伟','0101','张伟',?,"
                                   "2,20,'T')"),
                    {id, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), Session().OperatorName});
        // The lines keep the attributes as the window wrote them.
        f.db().exec(QStringLiteral("insert into CKD_MX (ID,XH,SPBM,SPMC,SX01,SX02,SX03,JLDW,SL,DJ,JE) values "
                                   "(?,1,'01010001','高速钢麻花钻',?,'直柄','M2','支',1,10,10),"
                                   "(?,2,'01010002','高速钢麻花钻',?,'直柄','M35','支',1,10,10)"),
                    {id, QStringLiteral("Φ8mm"), id, QStringLiteral("Φ12mm")});
        Issue i;
        i.w->openNumber(id);
        QString page;
        SetReportPreviewHook([&](TReportPreview &p) { page = p.document().pageText(0); });
        i.w->tbPrintClick();
        SetReportPreviewHook({});
        for (const char *text : {"规格", "型号", "材质", "Φ8mm", "Φ12mm", "M35"})
            QVERIFY2(page.contains(QString::fromUtf8(text)), qPrintable(QString::fromUtf8(text) + QStringLiteral(": ") + page));
    }
};

QTEST_MAIN(TestIssueWindow)
#include "test_issue_window.moc"
