// The return of lent goods and the issue's references on the demo account
// set, on both engines: the return dialog copies the whole loan and cannot
// change it, its audit puts the goods back and names the return in the
// loan, a returned loan shows its own return and takes no second one, an
// audited return keeps its date; the lent-goods list runs the dialog
// modally; a return saved there links its loan also when the plain return
// window audits it; the issue and the issue return take lines from an
// earlier issue, chosen among the audited issues the user may see.
#include "core/grid/GridView.h"
#include "core/codes/BillNo.h"
#include "core/session/SessionState.h"
#include "documents/TFormCX_CKDJ.h"
#include "documents/ReferenceDocuments.h"
#include "documents/kinds/TFormLY_CKD.h"
#include "documents/kinds/TFormLY_GH.h"
#include "documents/kinds/TFormLY_TKD.h"
#include "documents/kinds/TFormLY_TKD_POS.h"
#include "stock/StockPosting.h"
#include "support/DecimalTestOutput.h"
#include "support/DocumentFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {
const QString kLoan = QStringLiteral("2603010101100001");
const QString kWh = QStringLiteral("0101");
const QString kSteel = QStringLiteral("01010001");
const QString kWire = QStringLiteral("01010002");

Decimal number(const QVariant &v) { return NumberValue(v).value_or(Decimal()); }

// An issue of two lines to department 02 (王强), audited through the
// posting service when asked; the first line's amount is not its quantity
// times its price, as an edited line may be.
void storeIssue(DocumentFixture &f, const QString &id, int period, bool audit)
{
    f.db().exec(QStringLiteral("insert into CKD_ZB (ID,RQ,CKBM,CKMC,BMBM,BMMC,JSRBM,JSRMC,JBRBM,JBRMC,GHQX,GHQZ,ZDR,ZSL,ZJE,SH) "
                               "values (?,?,?,'钢材库','02','采购部','0202','王强','0101','张伟',?,?,?,13,67.46,'F')"),
                {id, QDateTime(QDate(2026, 3, 1), QTime(9, 30)), kWh, period,
                 period > 0 ? QVariant(QDateTime(QDate(2026, 3, 1).addDays(period), QTime(9, 30))) : QVariant(),
                 Session().OperatorName});
    f.db().exec(QStringLiteral("insert into CKD_MX (ID,XH,SPBM,SPMC,JLDW,SL,DJ,JE) values (?,1,?,'45#圆钢','千克',10,5.2,52.01)"),
                {id, kSteel});
    f.db().exec(QStringLiteral("insert into CKD_MX (ID,XH,SPBM,SPMC,JLDW,SL,DJ,JE) values (?,2,?,'冷拔丝','千克',3,5.15,15.45)"),
                {id, kWire});
    if (audit) QVERIFY(PostDocument(f.db(), QStringLiteral("CKD"), id, PostDirection::Audit, Session().OperatorName).ok());
}

Decimal stockOf(DocumentFixture &f, const QString &goods)
{
    return number(f.db().scalar(QStringLiteral("select KCSL from KC_KCDTB where CKBM=? and SPBM=?"), {kWh, goods}));
}

QString loanLink(DocumentFixture &f)
{
    return f.db().scalar(QStringLiteral("select ID_TKD from CKD_ZB where ID=?"), {kLoan}).toString().trimmed();
}

template <class T> T *child(QWidget &w, const char *name) { return w.findChild<T *>(QString::fromLatin1(name)); }

// The two lines of the stored issue, with their numbers and amounts.
void checkIssueLines(const DocumentModel &m, int first)
{
    QCOMPARE(m.lines().value(first, QStringLiteral("SPBM")).toString(), kSteel);
    QCOMPARE(number(m.lines().value(first, QStringLiteral("SL"))), Decimal(10));
    QCOMPARE(number(m.lines().value(first, QStringLiteral("DJ"))), Decimal::fromString(u"5.2"));
    QCOMPARE(number(m.lines().value(first, QStringLiteral("JE"))), Decimal::fromString(u"52.01"));
    QCOMPARE(m.lines().value(first + 1, QStringLiteral("SPBM")).toString(), kWire);
    QCOMPARE(number(m.lines().value(first + 1, QStringLiteral("JE"))), Decimal::fromString(u"15.45"));
}
} // namespace

class TestLoanReturn : public QObject {
    Q_OBJECT
private slots:
    // A new return copies the whole loan and offers nothing to change in it;
    // its audit restores the stock and names the return in the loan; once
    // audited its date stays, its remark may still change; the loan's own
    // return is shown for a returned loan, which takes no second one, and
    // cancelling its audit takes the goods out again and the name away.
    void returnOfALoan_data() { AddEngineColumn(); }
    void returnOfALoan()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        storeIssue(f, kLoan, 1, true);
        QCOMPARE(stockOf(f, kSteel), Decimal(1190));

        QString returnNo;
        {
            TFormLY_TKD_POS d(nullptr, kLoan, QString(), &f.db());
            QCOMPARE(d.objectName(), QStringLiteral("TFormLY_TKD_POS"));
            QCOMPARE(d.windowTitle(), QStringLiteral("领用退库单"));
            const DocumentModel &m = d.model();
            QVERIFY(m.isNew());
            QCOMPARE(m.headerText(QStringLiteral("CKBM")), kWh);
            QCOMPARE(m.headerText(QStringLiteral("BMBM")), QStringLiteral("02"));
            QCOMPARE(m.headerText(QStringLiteral("JSRBM")), QStringLiteral("0202"));
            QCOMPARE(m.headerText(QStringLiteral("JSRMC")), QStringLiteral("王强"));
            QCOMPARE(m.headerText(QStringLiteral("JBRBM")), QStringLiteral("0101"));
            QCOMPARE(m.lineCount(), 2);
            checkIssueLines(m, 0);
            QCOMPARE(number(m.headerValue(QStringLiteral("ZJE"))), Decimal::fromString(u"67.46"));
            for (const char *combo : {"DBLookupComboboxEh_BM", "DBLookupComboboxEh_JSR", "DBLookupComboboxEh_CK",
                                      "DBLookupComboboxEh_JBR"}) {
                QVERIFY2(!child<QComboBox>(d, combo)->isEnabled(), combo);
                QVERIFY2(!child<QComboBox>(d, combo)->currentText().isEmpty(), combo);
            }
            QVERIFY(child<QLineEdit>(d, "Edit_ID")->isReadOnly());
            QVERIFY(child<QLineEdit>(d, "Edit_TXM")->isHidden());
            QVERIFY(child<QToolBar>(d, "ToolBar2")->isHidden());
            QVERIFY(child<QToolButton>(d, "nbInsert")->isHidden());
            for (int c = 0; c < m.lines().columnCount(); ++c) QVERIFY(!m.lines().column(c).isEditableNow());

            d.btOKClick();
            QCOMPARE(f.msgs.lastText(), QStringLiteral("审核通过成功！"));
            returnNo = d.BillNo();
            QCOMPARE(loanLink(f), returnNo);
            QCOMPARE(stockOf(f, kSteel), Decimal(1200));
            QCOMPARE(f.count(QStringLiteral("select count(*) from TKD_MX where ID=?"), {returnNo}), 2);

            QVERIFY(!child<QDateEdit>(d, "DateTimePicker_RQ")->isEnabled());
            QVERIFY(child<QWidget>(d, "DBMemo_BZ")->isEnabled());
            d.model().setHeaderValue(QStringLiteral("BZ"), QStringLiteral("按期归还"));
            QVERIFY(d.Save(1));
            const QVariant date = f.db().scalar(QStringLiteral("select RQ from TKD_ZB where ID=?"), {returnNo});
            d.model().setHeaderValue(QStringLiteral("RQ"), QDate(2026, 4, 1).startOfDay());
            QVERIFY(!d.Save(1));
            QCOMPARE(f.msgs.lastText(), QStringLiteral("保存失败！原因：该单已审核通过，日期不能修改！"));
            QCOMPARE(ParseDbDateTime(f.db().scalar(QStringLiteral("select RQ from TKD_ZB where ID=?"), {returnNo})),
                     ParseDbDateTime(date));
            QCOMPARE(f.db().scalar(QStringLiteral("select BZ from TKD_ZB where ID=?"), {returnNo}).toString(),
                     QStringLiteral("按期归还"));
        }

        TFormLY_TKD_POS again(nullptr, kLoan, returnNo, &f.db());
        QCOMPARE(again.BillNo(), returnNo);
        QVERIFY(again.model().isAudited());
        QVERIFY(!child<QToolButton>(again, "tbADD")->isEnabled());
        again.btNotOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("取消审核成功！"));
        QVERIFY(loanLink(f).isEmpty());
        QCOMPARE(stockOf(f, kSteel), Decimal(1190));

        // A fresh number some other return already carries is never shown
        // (its audit would name that return in this loan): drawing skips it,
        // and the dialog shows a new return under the next free number.
        const QString taken = GetNewBillNo(f.db(), QStringLiteral("TKD"));
        f.db().exec(QStringLiteral("insert into TKD_ZB (ID,CKBM,ZDR,SH) values (?,?,?,'F')"),
                    {taken, kWh, Session().OperatorName});
        TFormLY_TKD_POS fresh(nullptr, kLoan, QString(), &f.db());
        QVERIFY(fresh.model().isNew());
        QVERIFY(fresh.BillNo() != taken);
        QVERIFY(fresh.BillNo() > taken);
    }

    // 归还 in the lent-goods list runs the return modally for the current
    // loan; its audit there takes the loan off the refilled list.
    void lentGoodsListReturns_data() { AddEngineColumn(); }
    void lentGoodsListReturns()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        storeIssue(f, kLoan, 1, true);
        TFormLY_GH w(nullptr, &f.db());
        w.show();
        QCOMPARE(w.loanRows()->rowCount(), 1);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<TFormLY_TKD_POS *>(top); d && d->isVisible()) {
                    shown = d->isModal() && d->IssueNo() == kLoan && d->model().isNew();
                    d->btOKClick();
                    d->close();
                    return;
                }
        });
        child<QPushButton>(w, "btGD")->click();
        QVERIFY(shown);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("审核通过成功！"));
        QVERIFY(!loanLink(f).isEmpty());
        QCOMPARE(w.loanRows()->rowCount(), 0);
        QCOMPARE(stockOf(f, kSteel), Decimal(1200));
    }

    // A return saved in the return dialog names its loan: audited later in
    // the plain return window it still links the loan and puts the goods
    // back once; a cancel there frees the loan and a new audit links it
    // again; while linked, the issue keeps its audit and a second return of
    // the loan is refused. The link used to be made only by the dialog, so
    // such a loan stayed out and its goods could come back twice.
    void returnAuditedInThePlainWindow_data() { AddEngineColumn(); }
    void returnAuditedInThePlainWindow()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        storeIssue(f, kLoan, 1, true);
        QString returnNo;
        {
            TFormLY_TKD_POS d(nullptr, kLoan, QString(), &f.db());
            QVERIFY(d.Save(1));
            returnNo = d.BillNo();
        }
        QVERIFY(loanLink(f).isEmpty());
        QCOMPARE(f.db().scalar(QStringLiteral("select ID_CKD from TKD_ZB where ID=?"), {returnNo}).toString(), kLoan);

        TFormLY_TKD plain(nullptr, &f.db());
        plain.openNumber(returnNo);
        QCOMPARE(plain.BillNo(), returnNo);
        plain.btOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("审核通过成功！"));
        QCOMPARE(loanLink(f), returnNo);
        QCOMPARE(stockOf(f, kSteel), Decimal(1200));

        plain.btNotOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("取消审核成功！"));
        QVERIFY(loanLink(f).isEmpty());
        QCOMPARE(stockOf(f, kSteel), Decimal(1190));
        plain.btOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("审核通过成功！"));
        QCOMPARE(loanLink(f), returnNo);
        QCOMPARE(stockOf(f, kSteel), Decimal(1200));

        // The issue cannot be cancelled while its return is audited.
        const PostingResult cancel =
            PostDocument(f.db(), QStringLiteral("CKD"), kLoan, PostDirection::Cancel, Session().OperatorName);
        QCOMPARE(int(cancel.status), int(PostingStatus::Refused));
        QCOMPARE(stockOf(f, kSteel), Decimal(1200));

        // A second return of the loan, made before the first was audited,
        // is refused in the plain window too.
        QString secondNo;
        {
            TFormLY_TKD_POS d(nullptr, kLoan, QString(), &f.db());
            QVERIFY(d.Save(1));
            secondNo = d.BillNo();
        }
        TFormLY_TKD second(nullptr, &f.db());
        second.openNumber(secondNo);
        second.btOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("审核通过失败！原因：该领用出库单已归还或未审核，不能再次归还！"));
        QVERIFY(!second.model().isAudited());
        QCOMPARE(loanLink(f), returnNo);
        QCOMPARE(stockOf(f, kSteel), Decimal(1200));
    }

    // A return saved in the return dialog and then changed in the plain
    // window no longer returns the loan: its save stands, its audit is
    // refused naming the loan and the goods, and the loan stays out (no
    // link, the goods not back); the whole return made afterwards in the
    // dialog closes it.
    void changedLoanReturnIsNotAudited_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("named");
        const struct {
            const char *edit;
            QString named;
        } cases[] = {
            {"quantity cut", kSteel}, {"line removed", kWire}, {"goods added", QString()}, {"price changed", kWire}};
        for (const DbEngine e : {DbEngine::SQLite, DbEngine::PostgreSQL})
            for (const auto &c : cases)
                QTest::addRow("%s %s", e == DbEngine::SQLite ? "sqlite" : "postgres", c.edit)
                    << int(e) << QString::fromUtf8(c.edit) << c.named;
    }
    void changedLoanReturnIsNotAudited()
    {
        KG_ENGINE(engine);
        QFETCH(QString, edit);
        QFETCH(QString, named);
        DocumentFixture f(engine);
        storeIssue(f, kLoan, 1, true);
        const Decimal wireBefore = stockOf(f, kWire);
        const QString other = f.db()
                                  .scalar(QStringLiteral("select min(BM) from BM_SP where BM<>? and BM<>?"), {kSteel, kWire})
                                  .toString();
        if (named.isEmpty()) named = other;
        QString partialNo;
        {
            TFormLY_TKD_POS d(nullptr, kLoan, QString(), &f.db());
            QVERIFY(d.Save(1));
            partialNo = d.BillNo();
        }
        TFormLY_TKD plain(nullptr, &f.db());
        plain.openNumber(partialNo);
        DocumentModel &m = plain.model();
        DocumentLines &lines = m.lines();
        const auto type = [&](int row, const char *field, const QString &text) {
            QVERIFY(lines.setData(lines.index(row, lines.columnIndex(QString::fromLatin1(field))), text, Qt::EditRole));
        };
        if (edit == QLatin1String("quantity cut")) type(0, "SL", QStringLiteral("5"));
        else if (edit == QLatin1String("line removed")) QVERIFY(m.removeLine(1));
        else if (edit == QLatin1String("goods added"))
            m.appendLine({{QStringLiteral("SPBM"), other}, {QStringLiteral("SL"), 1}, {QStringLiteral("DJ"), 2},
                          {QStringLiteral("JE"), 2}});
        else type(1, "DJ", QStringLiteral("4"));
        QVERIFY(plain.Save(1));

        plain.btOKClick();
        QVERIFY2(f.msgs.lastText().startsWith(QStringLiteral("审核通过失败！原因：该单是领用出库单(") + kLoan
                                              + QStringLiteral(")的归还，必须如数归还出库单的全部明细；")),
                 qPrintable(f.msgs.lastText()));
        QVERIFY2(f.msgs.lastText().contains(QStringLiteral("[") + named + QStringLiteral("]的数量或金额与出库单不符！")),
                 qPrintable(f.msgs.lastText()));
        QVERIFY(!m.isAudited());
        QCOMPARE(f.db().scalar(QStringLiteral("select SH from TKD_ZB where ID=?"), {partialNo}).toString(), QStringLiteral("F"));
        QVERIFY(loanLink(f).isEmpty());
        QCOMPARE(stockOf(f, kSteel), Decimal(1190));
        QCOMPARE(stockOf(f, kWire), wireBefore);
        // Through the service too, as any other route would audit it.
        const PostingResult direct =
            PostDocument(f.db(), QStringLiteral("TKD"), partialNo, PostDirection::Audit, Session().OperatorName);
        QCOMPARE(int(direct.status), int(PostingStatus::Refused));
        QCOMPARE(direct.goodsCode, named);
        QVERIFY(loanLink(f).isEmpty());

        // The loan is still out: the whole return through the dialog closes it.
        TFormLY_TKD_POS whole(nullptr, kLoan, QString(), &f.db());
        QVERIFY(whole.BillNo() != partialNo);
        whole.btOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("审核通过成功！"));
        QCOMPARE(loanLink(f), whole.BillNo());
        QCOMPARE(stockOf(f, kSteel), Decimal(1200));
    }

    // The chooser lists, and finds by number, only audited documents the
    // user may look through: his own without SEE_ALL_DJ, of his warehouses.
    void chooserShowsOnlyVisibleDocuments_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("otherRights");
        QTest::addColumn<QString>("warehouses");
        QTest::addColumn<QStringList>("listed");
        const struct {
            const char *name;
            bool admin;
            const char *other, *warehouses, *listed;
        } cases[] = {
            {"own documents, one warehouse", false, "", "'0101'", "Q1"},
            {"every maker, one warehouse", false, "'SEE_ALL_DJ'", "'0101'", "Q1,Q2"},
            {"own documents, two warehouses", false, "", "'0101','0102'", "Q1,Q3"},
            {"administrator", true, "", "", "Q1,Q2,Q3"},
        };
        for (const DbEngine e : {DbEngine::SQLite, DbEngine::PostgreSQL})
            for (const auto &c : cases)
                QTest::addRow("%s %s", e == DbEngine::SQLite ? "sqlite" : "postgres", c.name)
                    << int(e) << c.admin << QString::fromUtf8(c.other) << QString::fromUtf8(c.warehouses)
                    << QString::fromUtf8(c.listed).split(QLatin1Char(','));
    }
    void chooserShowsOnlyVisibleDocuments()
    {
        KG_ENGINE(engine);
        QFETCH(bool, admin);
        QFETCH(QString, otherRights);
        QFETCH(QString, warehouses);
        QFETCH(QStringList, listed);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("0102"), admin, QString(), otherRights);
        if (!admin) Session().WarehouseRights = warehouses;
        const QString me = Session().OperatorName;
        const QDateTime day(QDate(2026, 3, 4), QTime(10, 0));
        // Q1 his own, Q2 another maker's, Q3 of the second warehouse, Q4 his
        // own unaudited.
        const struct {
            const char *id, *warehouse;
            bool mine, audited;
        } issues[] = {{"Q1", "0101", true, true}, {"Q2", "0101", false, true},
                      {"Q3", "0102", true, true}, {"Q4", "0101", true, false}};
        for (const auto &i : issues)
            f.db().exec(QStringLiteral("insert into CKD_ZB (ID,RQ,CKBM,ZDR,SH) values (?,?,?,?,?)"),
                        {QString::fromLatin1(i.id), day, QString::fromLatin1(i.warehouse),
                         i.mine ? me : QStringLiteral("另一人"), i.audited ? QStringLiteral("T") : QStringLiteral("F")});
        const auto ids = [](const QVector<DbRow> &rows) {
            QStringList out;
            for (const DbRow &r : rows) out << r.text(QStringLiteral("ID"));
            return out;
        };
        QCOMPARE(ids(ReferenceDocuments::byPeriod(f.db(), QStringLiteral("CKD_ZB"), day.date(), day.date())), listed);
        QCOMPARE(ids(ReferenceDocuments::byNumber(f.db(), QStringLiteral("CKD_ZB"), QStringLiteral("Q"))), listed);
        QCOMPARE(ids(ReferenceDocuments::byNumber(f.db(), QStringLiteral("CKD_ZB"), QStringLiteral("Q4"))), QStringList());
    }

    // 参考 of the issue copies an earlier issue's lines with their amounts as
    // they stand and leaves the header; that of the return also takes the
    // issue's department, recipient (as returner) and handler, not its
    // warehouse.
    void linesFromAnEarlierIssue_data() { AddEngineColumn(); }
    void linesFromAnEarlierIssue()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        storeIssue(f, kLoan, 0, false);
        f.db().exec(QStringLiteral("update CKD_ZB set SH='T', RQ=? where ID=?"), {Session().WorkDate.startOfDay(), kLoan});

        TFormLY_CKD issue(nullptr, &f.db());
        issue.tbADDClick();
        // Through the button: the chooser lists the audited issues of the day.
        QString title;
        int listed = 0;
        QTimer::singleShot(0, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *chooser = qobject_cast<TFormCX_CKDJ *>(top); chooser && chooser->isVisible()) {
                    title = chooser->windowTitle();
                    listed = chooser->list().rowCount();
                    chooser->tbChoiceClick();
                    return;
                }
        });
        child<QToolButton>(issue, "tbCK")->click();
        QCOMPARE(title, QStringLiteral("参考单据 - 领用出库单"));
        QCOMPARE(listed, 1);
        QCOMPARE(issue.model().lineCount(), 2);
        checkIssueLines(issue.model(), 0);
        QCOMPARE(number(issue.model().headerValue(QStringLiteral("ZJE"))), Decimal::fromString(u"67.46"));
        QVERIFY(issue.model().headerText(QStringLiteral("BMBM")).isEmpty());
        QCOMPARE(issue.model().headerText(QStringLiteral("CKBM")), Session().DefaultCK);

        TFormLY_TKD ret(nullptr, &f.db());
        ret.tbADDClick();
        ret.takeIssue(kLoan);
        const DocumentModel &m = ret.model();
        QCOMPARE(m.headerText(QStringLiteral("BMBM")), QStringLiteral("02"));
        QCOMPARE(m.headerText(QStringLiteral("BMMC")), QStringLiteral("采购部"));
        QCOMPARE(m.headerText(QStringLiteral("JSRBM")), QStringLiteral("0202"));
        QCOMPARE(m.headerText(QStringLiteral("JBRBM")), QStringLiteral("0101"));
        QCOMPARE(m.headerText(QStringLiteral("CKBM")), Session().DefaultCK);
        QCOMPARE(child<QComboBox>(ret, "DBLookupComboboxEh_JSR")->currentText(), QStringLiteral("0202"));
        checkIssueLines(m, 0);
        QVERIFY(ret.Save(1));
        QCOMPARE(number(f.db().scalar(QStringLiteral("select JE from TKD_MX where ID=? and XH=1"), {ret.BillNo()})),
                 Decimal::fromString(u"52.01"));
    }
};

QTEST_MAIN(TestLoanReturn)
#include "test_loan_return.moc"
