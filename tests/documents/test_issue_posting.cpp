// The posting of the issue side of the store through the shared service, on
// both engines: an issue refused as a whole below zero, a return restoring
// quantity and amount, and a loan that takes exactly one return.
#include "documents/kinds/LentGoods.h"
#include "stock/StockPosting.h"
#include "support/DecimalTestOutput.h"
#include "support/StockDocuments.h"
#include "support/TestSupport.h"

#include <map>
#include <memory>

namespace {
const QString kWh = QStringLiteral("01");
const QString kOp = QStringLiteral("张三");

PostingSettings settings()
{
    PostingSettings s;
    s.goodsTerm = QStringLiteral("物品");
    return s;
}
} // namespace

class TestIssuePosting : public QObject {
    Q_OBJECT

private:
    Db &db(DbEngine engine)
    {
        auto &slot = m_dbs[int(engine)];
        if (!slot) {
            slot = std::make_unique<Db>(QStringLiteral("issue_posting_%1").arg(int(engine)));
            OpenFreshAccountSet(*slot, engine, m_dir.path(), false);
        }
        return *slot;
    }
    QString nextId(const QString &code) { return QStringLiteral("%1-%2").arg(code).arg(++m_serial, 4, 10, QLatin1Char('0')); }
    QString stored(Db &d, const QString &code, const QVector<DocLine> &lines, const QVariantMap &extra = {})
    {
        const QString id = nextId(code);
        QVariantMap head = extra;
        head.insert(QStringLiteral("CKBM"), kWh);
        InsertDocument(d, code, id, head, lines);
        return id;
    }
    // A loan given is named in the return's header, as the return dialog saves it.
    PostingResult post(Db &d, const QString &code, const QString &id, PostDirection dir, const QString &loan = {})
    {
        if (!loan.isEmpty()) d.exec(QStringLiteral("update TKD_ZB set ID_CKD=? where ID=?"), {loan, id});
        return PostDocument(d, code, id, dir, kOp, {}, settings());
    }
    QString loanLink(Db &d, const QString &issue)
    {
        return d.scalar(QStringLiteral("select ID_TKD from CKD_ZB where ID=?"), {issue}).toString();
    }

    QTemporaryDir m_dir;
    std::map<int, std::unique_ptr<Db>> m_dbs;
    int m_serial = 0;

private slots:
    // An issue that would take stock below zero is refused as a whole, with
    // the quantity before the line that would go negative; one that fits
    // takes quantity and amount out; a negative line gives goods back.
    void issueTakesStockOut_data() { AddEngineColumn(); }
    void issueTakesStockOut()
    {
        KG_ENGINE(engine);
        Db &d = db(engine);
        QVERIFY(post(d, QStringLiteral("RKD"), stored(d, QStringLiteral("RKD"), {Line(QStringLiteral("I1"), "5", "2"),
                                                                               Line(QStringLiteral("I2"), "3", "4")}),
                     PostDirection::Audit)
                    .ok());
        const QString tooMuch = stored(d, QStringLiteral("CKD"),
                                       {Line(QStringLiteral("I1"), "2", "2"), Line(QStringLiteral("I2"), "4", "4")});
        const PostingResult r = post(d, QStringLiteral("CKD"), tooMuch, PostDirection::Audit);
        QCOMPARE(int(r.status), int(PostingStatus::Refused));
        QCOMPARE(r.message(), QStringLiteral("审核通过失败！原因：审核通过后，当前行物品的库存数量(3)将为负数！"));
        QCOMPARE(r.lineXh, 2);
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("I1"))->quantity, Decimal(5));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("I2"))->quantity, Decimal(3));
        QCOMPARE(AuditFlag(d, QStringLiteral("CKD"), tooMuch), QStringLiteral("F"));

        const QString fits = stored(d, QStringLiteral("CKD"), {Line(QStringLiteral("I1"), "5", "2")});
        QVERIFY(post(d, QStringLiteral("CKD"), fits, PostDirection::Audit).ok());
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("I1"))->quantity, Decimal(0));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("I1"))->amount, Decimal(0));

        const QString negative = stored(d, QStringLiteral("CKD"), {Line(QStringLiteral("I2"), "-2", "4")});
        QVERIFY(post(d, QStringLiteral("CKD"), negative, PostDirection::Audit).ok());
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("I2"))->quantity, Decimal(5));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("I2"))->amount, Decimal(20));
    }

    // A return adds quantity and amount back; its cancel is refused when the
    // goods have meanwhile gone out again; a goods never held gets a row.
    void returnRestoresStock_data() { AddEngineColumn(); }
    void returnRestoresStock()
    {
        KG_ENGINE(engine);
        Db &d = db(engine);
        QVERIFY(post(d, QStringLiteral("RKD"), stored(d, QStringLiteral("RKD"), {Line(QStringLiteral("R1"), "10", "2.5")}),
                     PostDirection::Audit)
                    .ok());
        QVERIFY(post(d, QStringLiteral("CKD"), stored(d, QStringLiteral("CKD"), {Line(QStringLiteral("R1"), "4", "2.5")}),
                     PostDirection::Audit)
                    .ok());
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("R1"))->amount, Decimal(15));
        const QString ret = stored(d, QStringLiteral("TKD"), {Line(QStringLiteral("R1"), "4", "2.5"),
                                                             Line(QStringLiteral("R9"), "1", "7")});
        QVERIFY(post(d, QStringLiteral("TKD"), ret, PostDirection::Audit).ok());
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("R1"))->quantity, Decimal(10));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("R1"))->amount, Decimal(25));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("R9"))->quantity, Decimal(1));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("R9"))->amount, Decimal(7));

        QVERIFY(post(d, QStringLiteral("CKD"), stored(d, QStringLiteral("CKD"), {Line(QStringLiteral("R9"), "1", "7")}),
                     PostDirection::Audit)
                    .ok());
        const PostingResult r = post(d, QStringLiteral("TKD"), ret, PostDirection::Cancel);
        QCOMPARE(r.message(), QStringLiteral("取消审核失败！原因：取消审核后，当前行物品的库存数量(0)将为负数！"));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("R1"))->quantity, Decimal(10));
        QCOMPARE(AuditFlag(d, QStringLiteral("TKD"), ret), QStringLiteral("T"));
    }

    // A loan takes one return: a second return (from this or another
    // workstation) is refused and posts nothing; the issue keeps its audit
    // while its return is audited; cancelling the return in any window
    // frees the loan again.
    void loanTakesOneReturn_data() { AddEngineColumn(); }
    void loanTakesOneReturn()
    {
        KG_ENGINE(engine);
        Db &d = db(engine);
        QVERIFY(post(d, QStringLiteral("RKD"), stored(d, QStringLiteral("RKD"), {Line(QStringLiteral("L1"), "10", "2")}),
                     PostDirection::Audit)
                    .ok());
        const QString issue = stored(d, QStringLiteral("CKD"), {Line(QStringLiteral("L1"), "3", "2")},
                                     {{QStringLiteral("GHQX"), 7}});
        const QString first = stored(d, QStringLiteral("TKD"), {Line(QStringLiteral("L1"), "3", "2")});
        // Not yet audited: nothing is out, nothing comes back.
        PostingResult r = post(d, QStringLiteral("TKD"), first, PostDirection::Audit, issue);
        QCOMPARE(int(r.status), int(PostingStatus::Refused));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("L1"))->quantity, Decimal(10));

        QVERIFY(post(d, QStringLiteral("CKD"), issue, PostDirection::Audit).ok());
        QVERIFY(post(d, QStringLiteral("TKD"), first, PostDirection::Audit, issue).ok());
        QCOMPARE(loanLink(d, issue), first);
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("L1"))->quantity, Decimal(10));

        Db other(QStringLiteral("issue_posting_other_%1").arg(int(engine)));
        OpenSecondConnection(other, d);
        const QString second = stored(d, QStringLiteral("TKD"), {Line(QStringLiteral("L1"), "3", "2")});
        r = post(other, QStringLiteral("TKD"), second, PostDirection::Audit, issue);
        QCOMPARE(int(r.status), int(PostingStatus::Refused));
        QCOMPARE(r.message(), QStringLiteral("审核通过失败！原因：该领用出库单已归还或未审核，不能再次归还！"));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("L1"))->quantity, Decimal(10));
        QCOMPARE(AuditFlag(d, QStringLiteral("TKD"), second), QStringLiteral("F"));
        QCOMPARE(loanLink(d, issue), first);

        // The issue cannot give the goods back a second time.
        r = post(d, QStringLiteral("CKD"), issue, PostDirection::Cancel);
        QCOMPARE(int(r.status), int(PostingStatus::Refused));
        QCOMPARE(r.message(), QStringLiteral("该单已被领用退库单(") + first + QStringLiteral(")引用，不能取消审核！"));
        QCOMPARE(AuditFlag(d, QStringLiteral("CKD"), issue), QStringLiteral("T"));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("L1"))->quantity, Decimal(10));

        // Cancelled in the plain return window: the link goes.
        QVERIFY(post(d, QStringLiteral("TKD"), first, PostDirection::Cancel).ok());
        QCOMPARE(loanLink(d, issue), QString());
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("L1"))->quantity, Decimal(7));
        QVERIFY(post(other, QStringLiteral("TKD"), second, PostDirection::Audit, issue).ok());
        QCOMPARE(loanLink(d, issue), second);
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("L1"))->quantity, Decimal(10));
    }

    // The return of a loan copies the whole issue; its audit posts the
    // goods back and links the loan in one transaction, or does neither.
    void loanReturnCopiesAndLinks_data() { AddEngineColumn(); }
    void loanReturnCopiesAndLinks()
    {
        KG_ENGINE(engine);
        Db &d = db(engine);
        QVERIFY(post(d, QStringLiteral("RKD"), stored(d, QStringLiteral("RKD"), {Line(QStringLiteral("W1"), "10", "3")}),
                     PostDirection::Audit)
                    .ok());
        const QString issue = stored(d, QStringLiteral("CKD"), {Line(QStringLiteral("W1"), "2", "3"),
                                                               Line(QStringLiteral("W1"), "1", "3")},
                                     {{QStringLiteral("GHQX"), 7}, {QStringLiteral("ZSL"), 3}, {QStringLiteral("ZJE"), 9}});
        QVERIFY(post(d, QStringLiteral("CKD"), issue, PostDirection::Audit).ok());
        const QString ret = nextId(QStringLiteral("TKD"));
        WriteLoanReturn(d, issue, ret, kOp, QDate(2026, 3, 5));
        QCOMPARE(CountRows(d, QStringLiteral("select count(*) from TKD_MX where ID=?"), {ret}), 2);
        QCOMPARE(Decimal::fromVariant(d.scalar(QStringLiteral("select ZJE from TKD_ZB where ID=?"), {ret}), 2), Decimal(9));
        // A number taken writes nothing.
        bool refused = false;
        try {
            WriteLoanReturn(d, issue, ret, kOp, QDate(2026, 3, 5));
        } catch (const DbError &) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(CountRows(d, QStringLiteral("select count(*) from TKD_MX where ID=?"), {ret}), 2);

        // A loan whose issue is no longer audited refuses the return: neither
        // the stock nor the link moves.
        d.exec(QStringLiteral("update CKD_ZB set SH='F' where ID=?"), {issue});
        QCOMPARE(int(post(d, QStringLiteral("TKD"), ret, PostDirection::Audit).status), int(PostingStatus::Refused));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("W1"))->quantity, Decimal(7));
        QCOMPARE(loanLink(d, issue), QString());
        d.exec(QStringLiteral("update CKD_ZB set SH='T' where ID=?"), {issue});
        QVERIFY(post(d, QStringLiteral("TKD"), ret, PostDirection::Audit).ok());
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("W1"))->quantity, Decimal(10));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("W1"))->amount, Decimal(30));
        QCOMPARE(loanLink(d, issue), ret);
    }

    // The list of loans: by default the audited loans not yet returned and
    // due by the work date plus the days; without the limit every loan of
    // the period; a department takes its sub-departments along.
    void lentGoodsList_data() { AddEngineColumn(); }
    void lentGoodsList()
    {
        KG_ENGINE(engine);
        Db &d = db(engine);
        d.exec(QStringLiteral("delete from CKD_ZB"));
        const QDate work(2026, 3, 10);
        auto loan = [&](const char *id, const char *dept, int issuedDay, int period, const char *returned, const char *sh) {
            const QDateTime rq(QDate(2026, 3, issuedDay), QTime(17, 45));
            InsertDocument(d, QStringLiteral("CKD"), QString::fromLatin1(id),
                           {{QStringLiteral("CKBM"), kWh}, {QStringLiteral("BMBM"), QString::fromLatin1(dept)},
                            {QStringLiteral("RQ"), rq}, {QStringLiteral("GHQX"), period},
                            {QStringLiteral("GHQZ"), period ? QVariant(rq.addDays(period)) : QVariant()},
                            {QStringLiteral("ID_TKD"), QString::fromLatin1(returned)}},
                           {});
            d.exec(QStringLiteral("update CKD_ZB set SH=? where ID=?"), {QString::fromLatin1(sh), QString::fromLatin1(id)});
        };
        loan("A", "0101", 1, 9, "", "T");     // due on the work date, late in the day
        loan("B", "02", 3, 12, "", "T");      // due in 5 days
        loan("C", "01", 2, 3, "TK-1", "T");   // returned
        loan("D", "01", 4, 0, "", "T");       // no loan
        loan("E", "01", 4, 1, "", "F");       // not audited
        loan("F", "01", 10, 1, "", "T");      // issued late on the last day of the period
        auto ids = [&](LentGoodsFilter f) {
            f.from = QDate(2026, 3, 1);
            f.to = work;
            f.workDate = work;
            QStringList out;
            for (const DbRow &r : LentGoodsList(d, f)) out << r.text(QStringLiteral("ID"));
            return out.join(QLatin1Char(','));
        };
        const struct { const char *dept; bool onlyOut; const char *days; const char *expected; } cases[] = {
            {"%", true, "0", "A"},
            {"%", true, "7", "A,B,F"},
            {"%", false, "0", "A,C,B,F"},
            {"01", false, "0", "A,C,F"},
            {"%", true, "x", ""},
        };
        for (const auto &c : cases) {
            LentGoodsFilter f;
            f.department = QString::fromLatin1(c.dept);
            f.onlyOut = c.onlyOut;
            f.days = QString::fromLatin1(c.days);
            QCOMPARE(ids(f), QString::fromLatin1(c.expected));
        }
    }
};

QTEST_MAIN(TestIssuePosting)
#include "test_issue_posting.moc"
