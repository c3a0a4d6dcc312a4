// The year-end dialog (帐套年终结转) and the clearing dialog (帐套数据清理)
// on both engines: the year is required; the carry-forward asks before it
// makes a second set of opening stock; the year clearing needs the new
// year's opening stock, keeps the documents of the new year and is all or
// nothing; emptying chosen tables is all or nothing; nothing is carried
// forward or cleared while anybody else uses the account set (another
// login's session on PostgreSQL, another connection to the SQLite file);
// disabled goods are removed only where nothing names them.
#include "core/accountset/PgServer.h"
#include "core/kinds/StockMovements.h"
#include "core/session/SessionState.h"
#include "core/ui/MsgBox.h"
#include "maintenance/AccountSetClearing.h"
#include "maintenance/AccountSetWork.h"
#include "maintenance/ServerLogins.h"
#include "maintenance/TFormZT_Clear.h"
#include "maintenance/TFormZT_JZ.h"
#include "support/AccountSetTools.h"
#include "support/ReportFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QUuid>

namespace {
const QDateTime kOld(QDate(2033, 5, 1), QTime(8, 0)), kNew(QDate(2034, 2, 1), QTime(8, 0));

void emptyStock(ReportFixture &f)
{
    f.db().exec(QStringLiteral("delete from KC_KCDTB"));
    for (const StockMovement &m : StockMovements()) {
        f.db().exec(QStringLiteral("delete from ") + m.lineTable());
        f.db().exec(QStringLiteral("delete from ") + m.headerTable());
    }
}

// Goods, stock and an old and a new receipt.
void someYear(ReportFixture &f)
{
    emptyStock(f);
    f.goods(QStringLiteral("YW01"), QStringLiteral("年终"), QStringLiteral("01"));
    f.stock(QStringLiteral("02"), QStringLiteral("YW01"), QStringLiteral("3"), QStringLiteral("6.00"));
    f.document(QStringLiteral("RKD"), QStringLiteral("OLD1"), kOld, {{QStringLiteral("CKBM"), QStringLiteral("02")}},
               {{QStringLiteral("YW01"), QStringLiteral("3"), QStringLiteral("6")}});
    f.document(QStringLiteral("RKD"), QStringLiteral("NEW1"), kNew, {{QStringLiteral("CKBM"), QStringLiteral("02")}},
               {{QStringLiteral("YW01"), QStringLiteral("1"), QStringLiteral("2")}}, false);
}

// A table of the catalogue whose rows refuse to be deleted.
void addRefusingTable(ReportFixture &f, const QString &isType, const QString &isEnd)
{
    Db &db = f.db();
    db.exec(QStringLiteral("create table ZZ_FAIL(ID varchar(10) primary key)"));
    db.exec(QStringLiteral("insert into ZZ_FAIL(ID) values('1')"));
    if (db.isPostgres()) {
        db.exec(QStringLiteral("create function zz_refuse() returns trigger language plpgsql as $$ begin raise exception "
                               "'refused'; end $$"));
        db.exec(QStringLiteral("create trigger zz_t before delete on ZZ_FAIL for each row execute function zz_refuse()"));
    } else {
        db.exec(QStringLiteral("create trigger zz_t before delete on ZZ_FAIL begin select raise(abort,'refused'); end"));
    }
    db.exec(QStringLiteral("insert into GG_TB_ZB(ID,TableName,DisplayName,IsType,IsUse,IsExecute,IsEnd) "
                           "values(999,'ZZ_FAIL','拒绝删除',?,'T','F',?)"),
            {isType, isEnd});
}

int documents(ReportFixture &f) { return f.count(QStringLiteral("select count(*) from RKD_ZB")); }
int lines(ReportFixture &f) { return f.count(QStringLiteral("select count(*) from RKD_MX")); }
int openings(ReportFixture &f) { return f.count(QStringLiteral("select count(*) from QCKCD_ZB")); }

void setYear(TFormZT_JZ &w, const QString &year) { w.findChild<QLineEdit *>(QStringLiteral("DBNumberEditEh1"))->setText(year); }

int rowOf(QStandardItemModel *m, const QString &table)
{
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->item(r, 0)->text() == table) return r;
    return -1;
}
} // namespace

class TestYearEndWindows : public QObject {
    Q_OBJECT
private slots:
    void yearEndSteps_data() { AddEngineColumn(); }
    void yearEndSteps()
    {
        KG_ENGINE(e);
        ReportFixture f(e);
        someYear(f);
        TFormZT_JZ w;
        QCOMPARE(w.windowTitle(), QStringLiteral("帐套年终结转"));
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("DBNumberEditEh1"))->text(), QStringLiteral("2025"));

        // No year: both steps stop at the warning.
        setYear(w, QString());
        w.BitBtn2Click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请先填写[结转数据所属年度]!"));
        w.BitBtn3Click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请先填写[结转数据所属年度]!"));
        QCOMPARE(openings(f), 0);
        QCOMPARE(documents(f), 2);

        setYear(w, QStringLiteral("2033"));
        // Clearing before the carry-forward is refused.
        f.msgs.answer(MB_Yes);
        w.BitBtn3Click();
        QVERIFY(f.msgs.lastText().contains(QStringLiteral("期初库存单还没有生成")));
        QCOMPARE(documents(f), 2);

        f.msgs.answer(MB_No); // not backed up
        w.BitBtn2Click();
        QCOMPARE(openings(f), 0);
        f.msgs.answer(MB_Yes);
        w.BitBtn2Click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("帐套结转成功！"));
        QCOMPARE(openings(f), 1);

        // Again: the question, answered with its default (No).
        f.msgs.clear();
        f.msgs.answer(MB_Yes);
        w.BitBtn2Click();
        QVERIFY(f.msgs.lastText().contains(QStringLiteral("再次结转")));
        QCOMPARE(f.msgs.seen().last().defaultButton, int(MB_No));
        QCOMPARE(openings(f), 1);

        // The year clearing: the old year's documents go, the new year's stay.
        f.db().exec(QStringLiteral("insert into QCKCD_ZB(ID,RQ,CKBM,SH) values('Q2033',?,'02','T')"), {QDateTime(QDate(2033, 1, 1), QTime())});
        f.msgs.answer(MB_Yes);
        w.BitBtn3Click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("帐套清理成功！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB where ID='OLD1'")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where ID='OLD1'")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB where ID='NEW1'")), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where ID='NEW1'")), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from QCKCD_ZB where ID='Q2033'")), 0);
        QCOMPARE(openings(f), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from KC_KCDTB")), 1);
    }

    // A failure half-way leaves every table as it was.
    void clearingIsAllOrNothing_data() { AddEngineColumn(); }
    void clearingIsAllOrNothing()
    {
        KG_ENGINE(e);
        ReportFixture f(e);
        someYear(f);
        addRefusingTable(f, QStringLiteral("2"), QStringLiteral("T"));
        f.db().exec(QStringLiteral("insert into QCKCD_ZB(ID,RQ,CKBM,SH) values('Q2034',?,'02','T')"), {QDateTime(QDate(2034, 1, 1), QTime())});
        {
            TFormZT_JZ w;
            setYear(w, QStringLiteral("2033"));
            f.msgs.answer(MB_Yes);
            w.BitBtn3Click();
            QVERIFY(f.msgs.lastText().startsWith(QStringLiteral("帐套清理失败！原因：")));
            QCOMPARE(documents(f), 2);
            QCOMPARE(lines(f), 2);
        }
        {
            TFormZT_Clear w;
            QCheckBox *business = w.findChild<QCheckBox *>(QStringLiteral("CheckBox2"));
            business->click();
            f.msgs.answer(MB_Yes);
            w.tbStartClick();
            QVERIFY(f.msgs.lastText().startsWith(QStringLiteral("帐套数据清理失败！原因：")));
            QCOMPARE(documents(f), 2);
            QCOMPARE(lines(f), 2);
            // Without the refusing table it goes through.
            w.tables()->item(rowOf(w.tables(), QStringLiteral("ZZ_FAIL")), 2)->setCheckState(Qt::Unchecked);
            f.msgs.answer(MB_Yes);
            w.tbStartClick();
            QCOMPARE(f.msgs.lastText(), QStringLiteral("帐套数据清理成功！"));
            QCOMPARE(documents(f), 0);
            QCOMPARE(lines(f), 0);
        }
    }

    void groupsAndRights()
    {
        ReportFixture f(DbEngine::SQLite);
        TFormZT_Clear w;
        QCOMPARE(w.windowTitle(), QStringLiteral("帐套数据清理"));
        QStandardItemModel *m = w.tables();
        QVERIFY(m->rowCount() > 0);
        QCOMPARE(rowOf(m, QStringLiteral("GG_TB_ZB")), -1); // never offered
        auto ticked = [m](const QString &type) {
            int n = 0;
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->item(r, 2)->checkState() == Qt::Checked) {
                    if (m->item(r, 3)->text() != type) return -1;
                    ++n;
                }
            return n;
        };
        QCOMPARE(ticked(QStringLiteral("2")), 0);
        w.findChild<QCheckBox *>(QStringLiteral("CheckBox2"))->click();
        QCOMPARE(ticked(QStringLiteral("2")),
                 f.count(QStringLiteral("select count(*) from GG_TB_ZB where IsType='2'")));
        w.findChild<QCheckBox *>(QStringLiteral("CheckBox2"))->click();
        QCOMPARE(ticked(QStringLiteral("2")), 0);
        f.msgs.clear();
        w.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("建议非特殊情况不要选择[基础数据]项,否则会大大增加您建帐的工作量！"));
        QVERIFY(ticked(QStringLiteral("1")) > 0);

        // Without the right nothing is asked or cleared.
        const int goods = f.count(QStringLiteral("select count(*) from BM_SP"));
        f.loginAs(QStringLiteral("001"), QStringLiteral("'02'"));
        f.msgs.clear();
        w.tbStartClick();
        QCOMPARE(f.msgs.count(), 1);
        QVERIFY(f.msgs.lastText().contains(QStringLiteral("对不起")));
        QCOMPARE(f.count(QStringLiteral("select count(*) from BM_SP")), goods);
    }

    // Nobody else may use the set while it is carried forward or cleared:
    // on PostgreSQL another workstation under a login the program made,
    // seen by a login of the same kind (which the server does not tell
    // what kind of session another login's is); on SQLite another
    // connection to the file. Each step is refused with the message and
    // nothing changes; the same once the work has started.
    void otherWorkstations_data() { AddEngineColumn(); }
    void otherWorkstations()
    {
        KG_ENGINE(e);
        ReportFixture f(e);
        someYear(f);
        f.db().exec(QStringLiteral("insert into QCKCD_ZB(ID,RQ,CKBM,SH) values('Q2034',?,'02','T')"), {QDateTime(QDate(2034, 1, 1), QTime())});
        Db other(QStringLiteral("other_workstation"));
        if (e == DbEngine::PostgreSQL) {
            // This workstation and the other one each under a login of their own.
            const QString stem = QStringLiteral("kgw") + QUuid::createUuid().toString(QUuid::Id128).left(8);
            PgParams ours = ConnectionParams(f.db()), theirs = ours;
            ours.user = stem + QStringLiteral("a");
            theirs.user = stem + QStringLiteral("b");
            for (const PgParams *p : {&ours, &theirs}) QCOMPARE(CreateServerLogin(f.db(), p->user, QStringLiteral("pw")), QString());
            ours.password = theirs.password = QStringLiteral("pw");
            const int administrator = PgBackendPid(f.db());
            f.db().openPostgres(ours);
            PgWaitForSessionsToEnd(f.db(), ours.database, administrator);
            QVERIFY(!PgIsSuperuser(f.db()));
            other.openPostgres(theirs);
        } else {
            OpenSecondConnection(other, f.db());
        }
        const int stock = f.count(QStringLiteral("select count(*) from KC_KCDTB"));
        {
            TFormZT_JZ w;
            setYear(w, QStringLiteral("2033"));
            f.msgs.answer(MB_Yes);
            w.BitBtn3Click();
            QVERIFY2(f.msgs.lastText().contains(QStringLiteral("正在被其他用户使用")), qPrintable(f.msgs.lastText()));
            f.msgs.answer(MB_Yes);
            w.BitBtn2Click();
            QVERIFY2(f.msgs.lastText().contains(QStringLiteral("正在被其他用户使用")), qPrintable(f.msgs.lastText()));
        }
        {
            TFormZT_Clear w;
            w.findChild<QCheckBox *>(QStringLiteral("CheckBox2"))->click();
            f.msgs.answer(MB_Yes);
            w.tbStartClick();
            QVERIFY2(f.msgs.lastText().contains(QStringLiteral("正在被其他用户使用")), qPrintable(f.msgs.lastText()));
        }
        // Another user who came in after the question: the work is refused
        // before it starts.
        bool ran = false;
        try {
            RunOnAccountSet(nullptr, QStringLiteral("帐套数据清理"), [&](Db &, ProgressReporter &) { ran = true; });
            QFAIL("the work was not refused");
        } catch (const DbError &error) {
            QVERIFY2(error.text().contains(QStringLiteral("正在被其他用户使用")), qPrintable(error.text()));
        }
        QVERIFY(!ran);
        QVERIFY(f.db().isOpen());
        QCOMPARE(documents(f), 2);
        QCOMPARE(lines(f), 2);
        QCOMPARE(openings(f), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from KC_KCDTB")), stock);
        QCOMPARE(DocumentCount(other), 2);
        const int otherPid = e == DbEngine::PostgreSQL ? PgBackendPid(other) : 0;
        other.close();
        if (otherPid) PgWaitForSessionsToEnd(f.db(), f.db().handle().databaseName(), otherPid);
        QVERIFY(AccountSetWorkRefusal(QStringLiteral("帐套数据清理")).isEmpty());
        QVERIFY(f.db().isOpen());
    }

    void disabledGoods_data() { AddEngineColumn(); }
    void disabledGoods()
    {
        KG_ENGINE(e);
        ReportFixture f(e);
        emptyStock(f);
        f.goods(QStringLiteral("YD01"), QStringLiteral("停用在单据"), QStringLiteral("01"), QStringLiteral("0"), QStringLiteral("0"), false);
        f.goods(QStringLiteral("YD02"), QStringLiteral("停用仅盘点准备"), QStringLiteral("01"), QStringLiteral("0"), QStringLiteral("0"), false);
        f.goods(QStringLiteral("YD03"), QStringLiteral("启用未用"), QStringLiteral("01"));
        f.goods(QStringLiteral("YD04"), QStringLiteral("停用有库存行"), QStringLiteral("01"), QStringLiteral("0"), QStringLiteral("0"), false);
        f.document(QStringLiteral("CKD"), QStringLiteral("C1"), kOld, {{QStringLiteral("CKBM"), QStringLiteral("02")}},
                   {{QStringLiteral("YD01"), QStringLiteral("1"), QStringLiteral("1")}}, false);
        f.db().exec(QStringLiteral("insert into PDD_FB(CKBM,XH,SPBM) values('02',1,'YD02')"));
        f.db().exec(QStringLiteral("insert into SP_BQDY(ID,XH,SPBM) values('L1',1,'YD02')"));
        f.stock(QStringLiteral("02"), QStringLiteral("YD04"), QStringLiteral("0"), QStringLiteral("0"));
        TFormZT_Clear w;
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->text(),
                 QStringLiteral("删除未启用且未在业务单据中使用的") + Session().GoodsTerm + QStringLiteral("资料"));
        f.msgs.answer(MB_Yes);
        w.BitBtn1Click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("删除成功！"));
        auto has = [&](const char *code) {
            return f.count(QStringLiteral("select count(*) from BM_SP where BM=?"), {QString::fromLatin1(code)}) == 1;
        };
        QVERIFY(has("YD01"));
        QVERIFY(!has("YD02"));
        QVERIFY(has("YD03"));
        QVERIFY(has("YD04"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from SP_BQDY where SPBM='YD02'")), 0);
    }
};

QTEST_MAIN(TestYearEndWindows)
#include "test_year_end_windows.moc"
