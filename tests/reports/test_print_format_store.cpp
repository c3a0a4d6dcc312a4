// The administration windows of the global print formats: their rows and
// columns, 保存 loading the bytes of every template that exists with the
// server time (a missing file keeps its row's stored template), the copy
// another operator's workstation prints with following the new load even
// when that workstation's clock ran ahead, 设计 opening the template in
// the designer, and the question on closing with edits not yet saved.
#include "core/files/Paths.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/print/PrintFormat.h"
#include "core/reportui/ReportDesigner.h"
#include "core/session/SessionState.h"
#include "reports/printformat/TFormPrintFormat.h"
#include "support/DocumentFixture.h"

#include <QDir>
#include <QFile>

namespace {
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
int rowOf(GridModel &m, const QString &shortName)
{
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.value(r, QStringLiteral("ShortName")).toString() == shortName) return r;
    return -1;
}
} // namespace

class TestPrintFormatStore : public QObject {
    Q_OBJECT
private slots:
    void savesForEveryWorkstation_data() { AddEngineColumn(); }
    void savesForEveryWorkstation()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        // An operator set to the global formats prints a receipt first: his
        // workstation keeps a copy of the stored template.
        f.loginAs(QStringLiteral("0201"), false);
        const PrintFormat first = GetBillPrintFormat(QStringLiteral("RKD"));
        QVERIFY(!first.fileName.isEmpty());
        const QByteArray shipped = readAll(first.fileName);
        QVERIFY(!shipped.isEmpty());
        // His clock runs a day ahead of the server: the copy was written "tomorrow".
        {
            QFile copy(first.fileName);
            QVERIFY(copy.open(QIODevice::ReadWrite));
            QVERIFY(copy.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
        }
        const QVariant ckdData = f.db().scalar(QStringLiteral("select FileData from GG_PZ where ShortName='CKD'"));
        const QString ckdDate = f.db().scalar(QStringLiteral("select AddDate from GG_PZ where ShortName='CKD'")).toString();

        f.loginAs(QStringLiteral("0101"), true);
        TFormPrintFormat_DJ w(nullptr, &f.db());
        QCOMPARE(w.windowTitle(), QStringLiteral("单据打印格式设置 ( 全局打印格式 )"));
        GridModel &m = w.store().model();
        QCOMPARE(m.rowCount(), f.count(QStringLiteral("select count(*) from GG_PZ")));
        const int rkd = rowOf(m, QStringLiteral("RKD")), ckd = rowOf(m, QStringLiteral("CKD")), thd = rowOf(m, QStringLiteral("THD"));
        QVERIFY(rkd >= 0 && ckd >= 0 && thd >= 0);
        QCOMPARE(m.value(rkd, QStringLiteral("DisplayName")).toString(), QStringLiteral("采购入库单"));
        QVERIFY(!m.hasPendingChanges());

        // A bare name is a file of the format's own folder; a path stands as it is.
        const QByteArray mine("新的入库单格式");
        QVERIFY(writeFile(ProgramDir() + QStringLiteral("PrintFormatDJ/自定义打印格式/采购入库单/a.kgr"), mine));
        const QString elsewhere = f.dir.filePath(QStringLiteral("退货单.kgr"));
        QVERIFY(writeFile(elsewhere, "退货"));
        m.setValue(rkd, QStringLiteral("FileName"), QStringLiteral("a.kgr"));
        m.setValue(ckd, QStringLiteral("FileName"), f.dir.filePath(QStringLiteral("missing.kgr")));
        m.setValue(ckd, QStringLiteral("AllCopies"), 3);
        m.setValue(thd, QStringLiteral("FileName"), elsewhere);
        QCOMPARE(w.store().templatePath(rkd), ProgramDir() + QStringLiteral("PrintFormatDJ/自定义打印格式/采购入库单/a.kgr"));

        QVERIFY(w.tbSaveClick());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(f.db().scalar(QStringLiteral("select FileData from GG_PZ where ShortName='RKD'")).toByteArray(), mine);
        QCOMPARE(f.db().scalar(QStringLiteral("select FileData from GG_PZ where ShortName='THD'")).toByteArray(), QByteArray("退货"));
        QCOMPARE(f.db().scalar(QStringLiteral("select FileName from GG_PZ where ShortName='RKD'")).toString(), QStringLiteral("a.kgr"));
        // The missing file: its name and copies are kept, its template and date stay.
        QCOMPARE(f.db().scalar(QStringLiteral("select AllCopies from GG_PZ where ShortName='CKD'")).toInt(), 3);
        QCOMPARE(f.db().scalar(QStringLiteral("select FileData from GG_PZ where ShortName='CKD'")), ckdData);
        QCOMPARE(f.db().scalar(QStringLiteral("select AddDate from GG_PZ where ShortName='CKD'")).toString(), ckdDate);
        // Both loads carry the one server time, shown in the window.
        const QDateTime stamp = ParseDbDateTime(f.db().scalar(QStringLiteral("select AddDate from GG_PZ where ShortName='RKD'")));
        QVERIFY(stamp.isValid());
        QCOMPARE(ParseDbDateTime(f.db().scalar(QStringLiteral("select AddDate from GG_PZ where ShortName='THD'"))), stamp);
        QVERIFY(!m.hasPendingChanges());
        QCOMPARE(ParseDbDateTime(m.value(rowOf(m, QStringLiteral("RKD")), QStringLiteral("AddDate"))), stamp);

        // The other operator prints with the new template, though his copy
        // is "newer" than the load by his clock.
        f.loginAs(QStringLiteral("0201"), false);
        const PrintFormat after = GetBillPrintFormat(QStringLiteral("RKD"));
        QCOMPARE(after.fileName, first.fileName);
        QCOMPARE(readAll(after.fileName), mine);
        // And keeps that copy until the next load.
        QCOMPARE(readAll(GetBillPrintFormat(QStringLiteral("RKD")).fileName), mine);
    }

    // The report formats: their own columns, no copies or rows per page.
    void reportFormats_data() { AddEngineColumn(); }
    void reportFormats()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("0101"), true);
        TFormPrintFormat_BB w(nullptr, &f.db());
        QCOMPARE(w.windowTitle(), QStringLiteral("业务报表打印格式设置 ( 全局打印格式 )"));
        GridModel &m = w.store().model();
        QCOMPARE(m.rowCount(), f.count(QStringLiteral("select count(*) from GG_BB")));
        QVERIFY(!m.hasColumn(QStringLiteral("AllCopies")));
        QCOMPARE(m.column(m.columnIndex(QStringLiteral("FullName"))).title, QStringLiteral("报表名称"));
        const int kc = rowOf(m, QStringLiteral("KC001"));
        QVERIFY(writeFile(ProgramDir() + QStringLiteral("PrintFormatBB/自定义打印格式/物品库存明细表/kc.kgr"), "库存"));
        m.setValue(kc, QStringLiteral("FileName"), QStringLiteral("kc.kgr"));
        m.setValue(kc, QStringLiteral("Preview"), QStringLiteral("F"));
        QVERIFY(w.tbSaveClick());
        QCOMPARE(f.db().scalar(QStringLiteral("select FileData from GG_BB where ShortName='KC001'")).toByteArray(), QByteArray("库存"));
        QCOMPARE(f.db().scalar(QStringLiteral("select Preview from GG_BB where ShortName='KC001'")).toString(), QStringLiteral("F"));
    }

    // 设计: a missing file is named; a template of ours opens in the
    // designer; a file of another kind opens nothing.
    void design_data() { AddEngineColumn(); }
    void design()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("0101"), true);
        TFormPrintFormat_DJ w(nullptr, &f.db());
        GridModel &m = w.store().model();
        const int rkd = rowOf(m, QStringLiteral("RKD"));
        w.grid()->setCurrentCell(rkd, QStringLiteral("FileName"));
        m.setValue(rkd, QStringLiteral("FileName"), QStringLiteral("none.kgr"));
        w.tbDesignClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("采购入库单格式文件(") + ProgramDir()
                                        + QStringLiteral("PrintFormatDJ/自定义打印格式/采购入库单/none.kgr)不存在！"));
        const QString other = f.dir.filePath(QStringLiteral("小票.tvf"));
        QVERIFY(writeFile(other, "x"));
        m.setValue(rkd, QStringLiteral("FileName"), other);
        const int messages = f.msgs.count();
        w.tbDesignClick();
        QCOMPARE(f.msgs.count(), messages);
        QVERIFY(w.findChildren<TReportDesigner *>().isEmpty());
        const QString shipped = f.dir.filePath(QStringLiteral("rk.kgr"));
        QVERIFY(writeFile(shipped, f.db().scalar(QStringLiteral("select FileData from GG_PZ where ShortName='RKD'")).toByteArray()));
        m.setValue(rkd, QStringLiteral("FileName"), shipped);
        w.tbDesignClick();
        const QList<TReportDesigner *> designers = w.findChildren<TReportDesigner *>();
        QCOMPARE(designers.size(), 1);
        QCOMPARE(designers.first()->fileName(), shipped);
        delete designers.first();
    }

    // Closing asks about every edit not saved, also one already left.
    void closingAsks_data() { AddEngineColumn(); }
    void closingAsks()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("0101"), true);
        TFormPrintFormat_DJ w(nullptr, &f.db());
        QVERIFY(w.FormCloseQuery());
        QCOMPARE(f.msgs.count(), 0);
        w.store().model().setValue(0, QStringLiteral("AllRows"), 9);
        f.msgs.answer(MB_No);
        QVERIFY(!w.FormCloseQuery());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
        QCOMPARE(f.msgs.lastCaption(), QStringLiteral("提示"));
        f.msgs.answer(MB_Yes);
        QVERIFY(w.FormCloseQuery());
    }
};

QTEST_MAIN(TestPrintFormatStore)
#include "test_print_format_store.moc"
