// The administration windows of the global print formats: their rows and
// columns, 保存 loading the bytes of every template that exists with the
// server time (a missing file keeps its row's stored template; a file that
// is no template of ours, too large, or named by no chosen path refuses
// the save whole), the copy
// another operator's workstation prints with following the new load even
// when that workstation's clock ran ahead, 设计 opening the template in
// the designer, and the question on closing with edits not yet saved.
#include "core/files/Paths.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/print/PrintFormat.h"
#include "core/report/ReportTemplate.h"
#include "core/reportui/ReportDesigner.h"
#include "core/session/SessionState.h"
#include "reports/printformat/TFormPrintFormat.h"
#include "support/DocumentFixture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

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
// A template of ours that parses: the shipped receipt's under a title of
// its own, so that each stored template is told apart.
QByteArray titledTemplate(Db &db, const QString &title)
{
    ReportTemplate t;
    if (!t.fromJson(db.scalar(QStringLiteral("select FileData from GG_PZ where ShortName='RKD'")).toByteArray()))
        qFatal("the shipped receipt template does not parse");
    t.title = title;
    return t.toJson();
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
        const QByteArray mine = titledTemplate(f.db(), QStringLiteral("新的入库单格式"));
        const QByteArray returns = titledTemplate(f.db(), QStringLiteral("退货"));
        QVERIFY(writeFile(ProgramDir() + QStringLiteral("PrintFormatDJ/自定义打印格式/采购入库单/a.kgr"), mine));
        const QString elsewhere = f.dir.filePath(QStringLiteral("退货单.kgr"));
        QVERIFY(writeFile(elsewhere, returns));
        m.setValue(rkd, QStringLiteral("FileName"), QStringLiteral("a.kgr"));
        m.setValue(ckd, QStringLiteral("FileName"), f.dir.filePath(QStringLiteral("missing.kgr")));
        m.setValue(ckd, QStringLiteral("AllCopies"), 3);
        m.setValue(thd, QStringLiteral("FileName"), elsewhere);
        QCOMPARE(w.store().templatePath(rkd), ProgramDir() + QStringLiteral("PrintFormatDJ/自定义打印格式/采购入库单/a.kgr"));

        QVERIFY(w.tbSaveClick());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(f.db().scalar(QStringLiteral("select FileData from GG_PZ where ShortName='RKD'")).toByteArray(), mine);
        QCOMPARE(f.db().scalar(QStringLiteral("select FileData from GG_PZ where ShortName='THD'")).toByteArray(), returns);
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
        const QByteArray stock = titledTemplate(f.db(), QStringLiteral("库存"));
        QVERIFY(writeFile(ProgramDir() + QStringLiteral("PrintFormatBB/自定义打印格式/物品库存明细表/kc.kgr"), stock));
        m.setValue(kc, QStringLiteral("FileName"), QStringLiteral("kc.kgr"));
        m.setValue(kc, QStringLiteral("Preview"), QStringLiteral("F"));
        QVERIFY(w.tbSaveClick());
        QCOMPARE(f.db().scalar(QStringLiteral("select FileData from GG_BB where ShortName='KC001'")).toByteArray(), stock);
        QCOMPARE(f.db().scalar(QStringLiteral("select Preview from GG_BB where ShortName='KC001'")).toString(), QStringLiteral("F"));
    }

    // Every workstation prints with what is stored: a file that is no
    // template of ours that parses, one over the size bound, and a name
    // that is no file the user chose are refused naming the format and the
    // fault, and nothing of the save is written.
    void hostileFilesRefused_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // after "[采购入库单]"; %1 the file's path
        const QVector<std::pair<QString, QString>> cases{
            {QStringLiteral("broken"), QStringLiteral("打印格式文件(%1)不能使用：打印格式文件不是有效的格式（位置")},
            {QStringLiteral("foreign"), QStringLiteral("打印格式文件(%1)不能使用：不是本系统的打印格式文件")},
            {QStringLiteral("out of bounds"), QStringLiteral("打印格式文件(%1)不能使用：默认字号(1000)超出范围（1～200）")},
            {QStringLiteral("200 MB"), QStringLiteral("打印格式文件(%1)过大（209715200字节，最大8388608字节）")},
            {QStringLiteral("folder"), QStringLiteral("打印格式文件(%1)不是普通文件")},
            {QStringLiteral("relative"), QStringLiteral("打印格式文件(../../etc/passwd)不是完整的路径，请选择文件")},
            {QStringLiteral("relative template"), QStringLiteral("打印格式文件(sub/../rk.kgr)不是完整的路径，请选择文件")},
            {QStringLiteral("system file"), QStringLiteral("打印格式文件(/etc/passwd)不是本系统的打印格式文件（*.kgr）")},
            {QStringLiteral("other kind"), QStringLiteral("打印格式文件(%1)不是本系统的打印格式文件（*.kgr）")},
        };
        for (const auto engine : {DbEngine::SQLite, DbEngine::PostgreSQL})
            for (const auto &[kind, reason] : cases)
                QTest::addRow("%s/%s", engine == DbEngine::SQLite ? "sqlite" : "postgres", qPrintable(kind))
                    << int(engine) << kind << reason;
    }
    void hostileFilesRefused()
    {
        KG_ENGINE(engine);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("0101"), true);
        auto stored = [&] {
            const auto r = f.db().firstRow(QStringLiteral("select FileName, AddDate from GG_PZ where ShortName='RKD'"));
            return r->text(QStringLiteral("FileName")) + u'|' + r->value(QStringLiteral("AddDate")).toString();
        };
        const QString before = stored();
        const QString folder = QDir::currentPath();
        const auto backHome = qScopeGuard([&] { QDir::setCurrent(folder); });
        const QByteArray data = f.db().scalar(QStringLiteral("select FileData from GG_PZ where ShortName='RKD'")).toByteArray();
        TFormPrintFormat_DJ w(nullptr, &f.db());
        GridModel &m = w.store().model();
        const int rkd = rowOf(m, QStringLiteral("RKD")), ckd = rowOf(m, QStringLiteral("CKD"));
        QString path = f.dir.filePath(QStringLiteral("rk.kgr"));
        if (kind == QLatin1String("broken")) QVERIFY(writeFile(path, "{\"format\":\"kuguan-report\","));
        if (kind == QLatin1String("foreign")) QVERIFY(writeFile(path, "{\"format\":\"other\"}"));
        if (kind == QLatin1String("out of bounds")) {
            ReportTemplate t;
            QVERIFY(t.fromJson(data));
            t.fontSize = 1000;
            QVERIFY(writeFile(path, t.toJson()));
        }
        if (kind == QLatin1String("200 MB")) {
            QVERIFY(writeFile(path, titledTemplate(f.db(), QStringLiteral("大"))));
            QFile big(path);
            QVERIFY(big.resize(200 * 1024 * 1024));
        }
        if (kind == QLatin1String("folder")) QVERIFY(QDir().mkpath(path));
        if (kind == QLatin1String("relative")) path = QStringLiteral("../../etc/passwd");
        if (kind == QLatin1String("relative template")) {
            QVERIFY(writeFile(path, titledTemplate(f.db(), QStringLiteral("相对"))));
            QVERIFY(QDir::setCurrent(f.dir.path() + QStringLiteral("/")));
            QVERIFY(QDir().mkpath(QStringLiteral("sub")));
            path = QStringLiteral("sub/../rk.kgr");
        }
        if (kind == QLatin1String("system file")) path = QStringLiteral("/etc/passwd");
        if (kind == QLatin1String("other kind")) {
            path = f.dir.filePath(QStringLiteral("小票.tvf"));
            QVERIFY(writeFile(path, titledTemplate(f.db(), QStringLiteral("其他"))));
        }
        m.setValue(rkd, QStringLiteral("FileName"), path);
        m.setValue(ckd, QStringLiteral("AllCopies"), 3);

        QVERIFY(!w.tbSaveClick());
        const QString expected = QStringLiteral("保存失败！原因：[采购入库单]") + (reason.contains(QLatin1String("%1")) ? reason.arg(path) : reason);
        QVERIFY2(f.msgs.lastText().startsWith(expected), qPrintable(f.msgs.lastText()));
        QCOMPARE(f.db().scalar(QStringLiteral("select FileData from GG_PZ where ShortName='RKD'")).toByteArray(), data);
        QCOMPARE(stored(), before);
        QVERIFY(f.db().scalar(QStringLiteral("select AllCopies from GG_PZ where ShortName='CKD'")).toInt() != 3);
        // The edits stay in the window for the user to put right.
        QVERIFY(m.hasPendingChanges());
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
