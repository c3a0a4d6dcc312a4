// Guards before a delete (a code used in any table whose catalogue lists the
// column) and the rebuilding of pinyin initials of a list.
#include "core/codes/CodeRoutines.h"
#include "core/ui/CodeGuardBoxes.h"
#include "core/db/Db.h"
#include "core/codes/RebuildInitials.h"
#include "core/ui/RebuildJP.h"
#include "support/TestSupport.h"

#include <QStandardItemModel>

namespace {
// A small catalogue: receipt headers and lines and issue headers carry a
// warehouse column CK.
void makeCatalogue(Db &db)
{
    db.exec(QStringLiteral("create table GG_TB_ZB (TableName varchar(50) not null primary key, DisplayName varchar(50))"));
    db.exec(QStringLiteral("create table GG_TB_MX (TableName varchar(50) not null, XH int not null, MC varchar(50), "
                           "LX varchar(20), primary key (TableName, XH))"));
    const QList<QStringList> tables = {{"RKD_ZB", "采购入库单(主表)"}, {"RKD_MX", "采购入库单(明细)"}, {"CKD_ZB", "领用出库单(主表)"}};
    for (const QStringList &t : tables) {
        db.exec(QStringLiteral("insert into GG_TB_ZB values(?,?)"), {t[0], t[1]});
        db.exec(QStringLiteral("create table %1 (ID varchar(20) not null primary key, CK varchar(10), SPBM varchar(20))").arg(t[0]));
        db.exec(QStringLiteral("insert into GG_TB_MX values(?,1,'ID','varchar'),(?,2,'CK','varchar'),(?,3,'SPBM','varchar')"),
                {t[0], t[0], t[0]});
    }
    // A table where a column of the same name holds numbers, and one where it
    // holds dates.
    db.exec(QStringLiteral("insert into GG_TB_ZB values('T_NUM','数字表'),('T_DATE','日期表')"));
    db.exec(QStringLiteral("create table T_NUM (ID int not null primary key, CK int)"));
    db.exec(QStringLiteral("create table T_DATE (ID int not null primary key, CK timestamp)"));
    db.exec(QStringLiteral("insert into GG_TB_MX values('T_NUM',1,'ID','int'),('T_NUM',2,'CK','int'),"
                           "('T_DATE',1,'ID','int'),('T_DATE',2,'CK','datetime')"));
    db.exec(QStringLiteral("insert into T_DATE values(1,'2026-01-02 00:00:00')"));
}
} // namespace

class TestCodeInUse : public QObject {
    Q_OBJECT
private slots:
    void isCodeUsed_data() { AddEngineColumn(); }
    void isCodeUsed()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("used"));
        OpenFreshDb(db, engine, dir.path());
        makeCatalogue(db);
        MsgRecorder rec;
        QVERIFY(!IsCodeUsed(db, QStringLiteral("CK"), QStringLiteral("01"), QStringLiteral("仓库")));
        QCOMPARE(rec.count(), 0);

        db.exec(QStringLiteral("insert into RKD_ZB(ID,CK) values('RK0001','01')"));
        QVERIFY(IsCodeUsed(db, QStringLiteral("CK"), QStringLiteral("01"), QStringLiteral("仓库")));
        QCOMPARE(rec.lastText(), QStringLiteral("该[仓库]在[采购入库单(主表)]中已使用，不能删除！"));
        QCOMPARE(rec.lastCaption(), QStringLiteral("提示："));
        QCOMPARE(rec.seen().last().icon, MsgIcon::Warning);

        // Any listed table counts, the column name and the code in any letter case.
        db.exec(QStringLiteral("insert into CKD_ZB(ID,CK) values('CK0001','A2')"));
        QVERIFY(IsCodeUsed(db, QStringLiteral("ck"), QStringLiteral("a2"), QStringLiteral("仓库")));
        QCOMPARE(rec.lastText(), QStringLiteral("该[仓库]在[领用出库单(主表)]中已使用，不能删除！"));
        db.exec(QStringLiteral("insert into RKD_MX(ID,SPBM) values('1','01010001')"));
        QVERIFY(IsCodeUsed(db, QStringLiteral("SPBM"), QStringLiteral("01010001"), QStringLiteral("物品")));
        QCOMPARE(rec.lastText(), QStringLiteral("该[物品]在[采购入库单(明细)]中已使用，不能删除！"));
        // Another value, or a column no table has, is free.
        QVERIFY(!IsCodeUsed(db, QStringLiteral("CK"), QStringLiteral("02"), QStringLiteral("仓库")));
        QVERIFY(!IsCodeUsed(db, QStringLiteral("DQ"), QStringLiteral("01"), QStringLiteral("地区")));
        QVERIFY(!IsCodeUsed(db, QStringLiteral("CK"), QStringLiteral("01' or '1'='1"), QStringLiteral("仓库")));
        QCOMPARE(rec.count(), 3);

        // A number column is asked only for a numeric value, a date column never.
        db.exec(QStringLiteral("insert into T_NUM values(1,7)"));
        QVERIFY(IsCodeUsed(db, QStringLiteral("CK"), QStringLiteral("7"), QStringLiteral("仓库")));
        QCOMPARE(rec.lastText(), QStringLiteral("该[仓库]在[数字表]中已使用，不能删除！"));
        QVERIFY(!IsCodeUsed(db, QStringLiteral("CK"), QStringLiteral("2026-01-02"), QStringLiteral("仓库")));
        QVERIFY(!IsCodeUsed(db, QStringLiteral("ID"), QStringLiteral("RK9999"), QStringLiteral("单号")));
        QVERIFY(IsCodeUsed(db, QStringLiteral("ID"), QStringLiteral("rk0001"), QStringLiteral("单号")));

        // A table the catalogue lists but the account set lacks holds nothing,
        // also inside a transaction, which a failed probe would abort on
        // PostgreSQL; the tables after it are still asked.
        db.exec(QStringLiteral("insert into GG_TB_ZB values('AAA_GONE','未建的表')"));
        db.exec(QStringLiteral("insert into GG_TB_MX values('AAA_GONE',1,'SPBM','varchar')"));
        DbTransaction tx(db);
        QCOMPARE(CodeUsedIn(db, QStringLiteral("SPBM"), QStringLiteral("01010001")), QStringLiteral("采购入库单(明细)"));
        QCOMPARE(CodeUsedIn(db, QStringLiteral("SPBM"), QStringLiteral("01019999")), QString());
        db.exec(QStringLiteral("insert into RKD_MX(ID,SPBM) values('2','01019999')"));
        tx.commit();
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from RKD_MX")).toInt(), 2);
    }

    void rebuildJP_data() { AddEngineColumn(); }
    void rebuildJP()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("jp"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_V (BM varchar(5) not null primary key, MC varchar(20), JP varchar(20))"));
        db.exec(QStringLiteral("insert into T_V values('01','白菜',''),('02','A4纸','X'),('03','参数',null)"));
        QStandardItemModel model(0, 3);
        for (const auto &r : db.rows(QStringLiteral("select BM,MC,JP from T_V order by BM")))
            model.appendRow({new QStandardItem(r.text("BM")), new QStandardItem(r.text("MC")), new QStandardItem(r.text("JP"))});
        bool failSave = false;
        const auto save = [&] {
            for (int i = 0; i < model.rowCount(); ++i) {
                db.exec(QStringLiteral("update T_V set JP = ? where BM = ?"),
                        {model.item(i, 2)->text(), model.item(i, 0)->text()});
                if (failSave) throw DbError(QStringLiteral("磁盘已满"));
            }
        };
        const auto stored = [&] {
            QStringList out;
            for (const auto &r : db.rows(QStringLiteral("select JP from T_V order by BM"))) out << r.text("JP");
            return out;
        };
        MsgRecorder rec;
        // No (the default): nothing changes.
        QVERIFY(!RebuildJP(db, &model, 1, 2, save));
        QCOMPARE(rec.lastText(), QStringLiteral("您确信要重新生成简拼吗？"));
        QCOMPARE(rec.seen().last().defaultButton, int(MB_No));
        QCOMPARE(model.item(1, 2)->text(), QStringLiteral("X"));

        // A failing save is rolled back whole and reported after the rollback.
        failSave = true;
        rec.answer(MB_Yes);
        QVERIFY(!RebuildJP(db, &model, 1, 2, save));
        QCOMPARE(rec.lastText(), QStringLiteral("生成简拼失败！原因：磁盘已满"));
        QCOMPARE(rec.seen().last().icon, MsgIcon::Warning);
        QCOMPARE(stored(), (QStringList{"", "X", ""}));
        QVERIFY(!db.inTransaction());
        // Below the windows the reason comes back and nothing is asked or shown.
        const int shown = rec.count();
        const std::optional<QString> reason = RebuildInitials(db, &model, 1, 2, save);
        QVERIFY(reason);
        QCOMPARE(*reason, QStringLiteral("磁盘已满"));
        QCOMPARE(rec.count(), shown);
        QCOMPARE(stored(), (QStringList{"", "X", ""}));

        failSave = false;
        rec.answer(MB_Yes);
        QVERIFY(RebuildJP(db, &model, 1, 2, save));
        QCOMPARE(rec.lastText(), QStringLiteral("生成简拼成功！"));
        QCOMPARE(stored(), (QStringList{"BC", "A4Z", "SS"}));
    }
};

QTEST_MAIN(TestCodeInUse)
#include "test_code_in_use.moc"
