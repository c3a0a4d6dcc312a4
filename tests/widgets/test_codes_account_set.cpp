// The code routines on a whole account set of either engine (the real
// catalogue and the demo organisation).
#include "core/codes/CodeLists.h"
#include "core/codes/CodeRoutines.h"
#include "core/ui/CodeGuardBoxes.h"
#include "core/ui/CodeTreeWidget.h"
#include "core/db/Db.h"
#include "core/codes/ListPaging.h"
#include "core/codes/PinyinInitials.h"
#include "core/codes/SearchConditions.h"
#include "core/session/SessionState.h"
#include "support/TestSupport.h"

#include <QTreeWidget>

class TestCodesAccountSet : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ResetSession(); }

    void onTheDemoSet_data() { AddEngineColumn(); }
    void onTheDemoSet()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("set"));
        OpenFreshAccountSet(db, engine, dir.path());
        MsgRecorder rec;

        // A warehouse held by one receipt header cannot be deleted; the
        // message names the table by its display name.
        db.exec(QStringLiteral("insert into BM_CK(BM,MC,FL,CC,QY_FLAG) values('09','新库','*',0,'T')"));
        QVERIFY(!IsCodeUsed(db, QStringLiteral("CKBM"), QStringLiteral("09"), QStringLiteral("仓库")));
        db.exec(QStringLiteral("insert into RKD_ZB(ID,CKBM,CKMC) values(?,?,?)"),
                {QStringLiteral("RK2026010001"), QStringLiteral("09"), QStringLiteral("新库")});
        QVERIFY(IsCodeUsed(db, QStringLiteral("CKBM"), QStringLiteral("09"), QStringLiteral("仓库")));
        QCOMPARE(rec.lastText(), QStringLiteral("该[仓库]在[采购入库单]中已使用，不能删除！"));

        // Every text column of the catalogue can be asked about: each table
        // the catalogue lists exists, and a value nobody holds is free.
        rec.clear();
        const QVector<DbRow> columns = db.rows(QStringLiteral(
            "select distinct MC from GG_TB_MX where LX in ('varchar','text') order by MC"));
        QVERIFY(columns.size() > 20);
        for (const DbRow &c : columns) {
            try {
                QVERIFY2(!IsCodeUsed(db, c.text("MC"), QStringLiteral("无此编码"), QStringLiteral("x")), qPrintable(c.text("MC")));
            } catch (const DbError &e) {
                QFAIL(qPrintable(c.text("MC") + QStringLiteral(": ") + e.text()));
            }
        }
        QCOMPARE(rec.count(), 0);

        // Codes of the goods, the category tree and the flat lists.
        QCOMPARE(GetNewCode(db, {}, "0101", "0001", "lb", "BM_SP").left(4), QStringLiteral("0101"));
        QCOMPARE(GetNewCode(db, {}, "0104", "0001", "lb", "BM_SP"), QStringLiteral("01040001"));
        QCOMPARE(GetNewCode(db, {}, "*", "01", "fl", "BM_SPLB"), QStringLiteral("05"));
        QCOMPARE(GetNewCode(db, {}, "01", "01", "fl", "BM_SPLB"), QStringLiteral("0104"));
        QVERIFY(CodeExists(nullptr, db, QStringLiteral("BM_CK"), QStringLiteral("0101")));
        QCOMPARE(GetNameByCode(db, QStringLiteral("BM_CK"), QStringLiteral("0101")), QStringLiteral("钢材库"));

        // The goods tree shows a category that goods use but the table lacks.
        db.exec(QStringLiteral("update BM_SP set LB = '09' where BM = '01010001'"));
        QTreeWidget tree;
        LoadCodeTree(db, &tree, QStringLiteral("全部类别"), TreeGoodsCategories, QStringLiteral("BM_SPLB"));
        QTreeWidgetItem *root = tree.topLevelItem(0);
        QCOMPARE(root->child(root->childCount() - 1)->text(0), QStringLiteral("09.请归类"));
        QCOMPARE(root->child(0)->text(0), QStringLiteral("01.原材料"));

        // Paging the goods list with a search typed in lower case.
        PageRequest r;
        r.table = QStringLiteral("BM_SP");
        r.keyField = QStringLiteral("BM");
        r.pageSize = 3;
        r.page = 2;
        r.condition = GetGoodsWhere(db, QStringLiteral("简拼"), QStringLiteral("lj"), QString());
        const PageResult page = OpenPage(db, r);
        QCOMPARE(page.recordCount, 4);
        QCOMPARE(page.pageCount, 2);
        QCOMPARE(page.rows.size(), 1);
        QCOMPARE(page.rows[0].text("MC"), QStringLiteral("内六角圆柱头螺钉"));

        // The stored initials of the initial goods agree with ours.
        for (const DbRow &row : db.rows(QStringLiteral("select MC,JP from BM_SP")))
            QCOMPARE(GetJP(row.text("MC"), db), row.text("JP"));

        // A user who may see warehouse 02 only gets it as his default.
        Session().LoginName = QStringLiteral("WQ");
        Session().WarehouseRights = db.scalar(QStringLiteral("select QX_CK from BM_YG where DLMC = 'WQ'")).toString();
        const QVector<DbRow> ck = OpenWarehouseList(db, QStringLiteral("ALL"));
        QCOMPARE(ck.size(), 2);
        QCOMPARE(ck[0].text("MC"), QStringLiteral("全部"));
        QCOMPARE(ck[1].text("MZ"), QStringLiteral("五金工具仓库"));
        QCOMPARE(Session().DefaultCK, QStringLiteral("02"));
    }
};

QTEST_MAIN(TestCodesAccountSet)
#include "test_codes_account_set.moc"
