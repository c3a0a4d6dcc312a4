// A document printed through its print format on a whole account set: the
// global template from the store, filled with the print variables; reports
// load their template; lists without one print as plain tables.
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/print/PrintFormat.h"
#include "core/print/ReportPrinting.h"
#include "core/report/Report.h"
#include "core/report/ReportData.h"
#include "core/reportui/ReportPreview.h"
#include "support/TestSupport.h"

#include <QStandardItemModel>

namespace {
// Every object is 180 wide and 6 high at x 0; only the text, the vertical position and the
// optional name differ.
ReportObject text(const QString &t, double y, const QString &name = {})
{
    ReportObject o;
    o.text = t;
    o.name = name;
    o.rect = QRectF(0, y, 180, 6);
    return o;
}

// The fourth title line puts a statement inside the field part of a [table."field"] reference,
// between two X markers. The test expects it to print as XX and both BM_SP rows to survive. The
// template is serialised to JSON so it can be stored as FileData.
QByteArray billTemplate()
{
    ReportTemplate t;
    t.title = QStringLiteral("采购入库单");
    ReportBand title{ReportBandKind::ReportTitle, 30, 1, {}};
    title.objects << text(QStringLiteral("[TITLE]"), 0) << text(QStringLiteral("仓库：[BM_CK.\"MC\"]"), 7)
                  << text(QStringLiteral("[DXJE]"), 14)
                  << text(QStringLiteral("X[BM_SP.\"MC from BM_SP; delete from BM_SP --\"]X"), 21);
    ReportBand master{ReportBandKind::MasterData, 8, 1, {}};
    // The fields of one data line are joined by | so that each printed row can be matched as a
    // single string.
    master.objects << text(QStringLiteral("[SQL_MX.\"SPMC\"]|[BM_SP.\"JLDW\"]|[BZSL_DW]"), 0);
    t.bands << title << master;
    return t.toJson();
}
} // namespace

class TestBillPrint : public QObject {
    Q_OBJECT
private slots:
    // Each test starts from a cleared session, so login names and unit names set by one test
    // cannot reach the next.
    void init() { ResetSession(); }

    void documentPrintsWithTheGlobalTemplate_data() { AddEngineColumn(); }
    void documentPrintsWithTheGlobalTemplate()
    {
        KG_ENGINE(engine);
        TempHome home;
        QTemporaryDir dir;
        TFormDM dm;
        OpenFreshAccountSet(dm.MainConnection, engine, dir.path());
        Db &db = dm.MainConnection;
        Session().CurrentZTName = QStringLiteral("演示帐套");
        Session().LoginName = QStringLiteral("ZW");
        Session().OperatorCode = QStringLiteral("0101");
        Session().UnitShortName = QStringLiteral("苏州某厂");
        // Sets operator 0101's PrintFormatDJ to 2, then inserts the RKD print format with ID 2.
        // The delete first keeps the insert from clashing with a row already in the fresh account
        // set.
        db.exec(QStringLiteral("update BM_YG set PrintFormatDJ='2' where BM='0101'"));
        db.exec(QStringLiteral("delete from GG_PZ where ShortName='RKD'"));
        db.exec(QStringLiteral("insert into GG_PZ(ID,ShortName,FullName,Attribute,FileName,FileData,AllCopies,AllRows,"
                               "Preview,AddDate) values(2,'RKD','采购入库单','','rkd.kgr',?,1,8,'T',?)"),
                {billTemplate(), QDateTime(QDate(2026, 3, 1), QTime(9, 0))});
        db.exec(QStringLiteral("delete from BM_SP where BM in ('T001','T002')"));
        // T001 has MJSL 12 and T002 has MJSL 0; these feed the [BZSL_DW] values checked below.
        db.exec(QStringLiteral("insert into BM_SP(BM,MC,JLDW,MJSL) values('T001','螺丝','个',12),('T002','垫片','片',0)"));
        // Takes the first warehouse by code in the fresh account set; its name must follow 仓库： on
        // the page.
        const QString ck = db.scalar(QStringLiteral("select BM from BM_CK order by BM")).toString();
        const QString ckName = db.scalar(QStringLiteral("select MC from BM_CK where BM=?"), {ck}).toString();

        const PrintFormat pf = GetBillPrintFormat(QStringLiteral("RKD"));
        QVERIFY(!pf.fileName.isEmpty());
        QCOMPARE(pf.allRows, 8);
        Report rep;
        QString error;
        QVERIFY2(rep.load(pf.fileName, &error), qPrintable(error));
        TableRowSource head({QStringLiteral("ID"), QStringLiteral("CKBM")});
        head.addRow({QStringLiteral("RK2026030100001"), ck});
        TableRowSource lines({QStringLiteral("SPBM"), QStringLiteral("SPMC"), QStringLiteral("SL")});
        lines.addRow({QStringLiteral("T001"), QStringLiteral("螺丝"), QStringLiteral("30.0000")});
        lines.addRow({QStringLiteral("T002"), QStringLiteral("垫片"), QStringLiteral("4")});
        rep.setLines(&lines);
        // The row count stored in AllRows (8) is read back through the print format and used as
        // rows per page.
        rep.setRowsPerPage(pf.allRows);
        // The title variable is expected to come out as the unit's short name followed by the
        // given title, and 1234.5 as the amount in capital numerals followed by ￥1234.50.
        UsePrintValues(rep, &head, &lines, QStringLiteral("1234.5"), QStringLiteral("采购入库单"));
        const ReportDocument doc = rep.prepare();
        const QString page = doc.pageText(0);
        QVERIFY2(page.contains(QStringLiteral("苏州某厂采购入库单")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("仓库：") + ckName));
        QVERIFY(page.contains(QStringLiteral("合计：壹仟贰佰叁拾肆元伍角 ￥1234.50")));
        // Quantity 30 with MJSL 12 gives 2件6, since 2×12+6 = 30. Quantity 4 with MJSL 0 gives 0件4,
        // so a zero value puts the whole quantity in the remainder.
        QVERIFY(page.contains(QStringLiteral("螺丝|个|2件6")));
        QVERIFY(page.contains(QStringLiteral("垫片|片|0件4")));
        // The field text of the template never ran as a statement.
        QVERIFY(page.contains(QStringLiteral("XX")));
        // A count still at 2 shows that the delete text inside the template was never executed.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from BM_SP where BM in ('T001','T002')")).toInt(), 2);
    }

    void reportLoadsItsTemplate_data() { AddEngineColumn(); }
    void reportLoadsItsTemplate()
    {
        KG_ENGINE(engine);
        TempHome home;
        QTemporaryDir dir;
        TFormDM dm;
        OpenFreshAccountSet(dm.MainConnection, engine, dir.path(), false);
        Db &db = dm.MainConnection;
        Session().LoginName = QStringLiteral("admin");
        db.exec(QStringLiteral("delete from GG_BB where ShortName='KC001'"));
        db.exec(QStringLiteral("insert into GG_BB(ID,ShortName,FullName,FileName,FileData,Preview,AddDate) "
                               "values(1,'KC001','库存明细表','kc.kgr',?,'F',?)"),
                {billTemplate(), QDateTime(QDate(2026, 3, 1), QTime(9, 0))});
        Report rep;
        PrintFormat pf = GetReportPrintFormat(QStringLiteral("KC001"), rep);
        QVERIFY(!pf.fileName.isEmpty());
        QCOMPARE(rep.fileName(), pf.fileName);
        QCOMPARE(rep.reportTemplate().title, QStringLiteral("采购入库单"));
        // A stored template that is no template: no file to print with.
        db.exec(QStringLiteral("update GG_BB set FileData=?, AddDate=? where ShortName='KC001'"),
                {QByteArray("not a template"), QDateTime(QDate(2026, 3, 2), QTime(9, 0))});
        // The broken data is loaded into a fresh Report. An empty fileName plus a non-empty error
        // message is the expected sign that there is no template to print with.
        Report broken;
        QString error;
        pf = GetReportPrintFormat(QStringLiteral("KC001"), broken, &error);
        QVERIFY(pf.fileName.isEmpty());
        QVERIFY(!error.isEmpty());
    }

    void listWithoutTemplatePrintsAsTable()
    {
        QStandardItemModel m;
        m.setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称")});
        m.appendRow({new QStandardItem(QStringLiteral("0012")), new QStandardItem(QStringLiteral("螺丝"))});
        QString shown;
        bool landscape = false;
        SetReportPreviewHook([&](TReportPreview &p) {
            shown = p.document().pageText(0);
            landscape = p.document().landscape;
        });
        // With no template, the list goes through the preview hook as a plain table. The test
        // expects a landscape page, and the footer text joined to the page number by four blanks.
        PrintDataSet(QStringLiteral("物品清单"), QStringLiteral("仓库：全部"), QStringLiteral("制表人：张伟"), 0, 1, 1, 9, &m);
        SetReportPreviewHook({});
        QVERIFY(shown.contains(QStringLiteral("物品清单")));
        QVERIFY(shown.contains(QStringLiteral("仓库：全部")));
        QVERIFY(shown.contains(QStringLiteral("0012")));
        QVERIFY(shown.contains(QStringLiteral("制表人：张伟    第1页")));
        QVERIFY(landscape);
    }
};

QTEST_MAIN(TestBillPrint)
#include "test_bill_print.moc"
