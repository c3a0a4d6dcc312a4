// Which template a document or report prints with (own file or the account
// set's global one, cached per account set), and the print variables.
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/print/FileDate.h"
#include "core/print/PrintFormat.h"
#include "core/print/PrintVariables.h"
#include "core/print/ReportPrinting.h"
#include "core/files/SafeFileName.h"
#include "core/report/Report.h"
#include "core/report/ReportData.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QFile>

namespace {
// Creates the three tables the resolvers read: GG_PZ holds bill formats, GG_BB report formats, and
// BM_YG each employee's format mode for bills (PrintFormatDJ) and reports (PrintFormatBB).
// Employee 0101 gets mode '1' and 0102 mode '2'. The tests below expect 0101 to be sent to the
// ini's own files and 0102 to the cached global copy.
void createPrintTables(Db &db)
{
    // PostgreSQL has no blob type, so the binary FileData column is declared as bytea there and as
    // blob on the other engine.
    const QString blob = db.isPostgres() ? QStringLiteral("bytea") : QStringLiteral("blob");
    // ShortName is the primary key, which is why storeBill deletes a row before inserting one with
    // the same short name. FileName keeps the stored template's name, and the cache copy takes its
    // extension from it.
    db.exec(QStringLiteral("create table GG_PZ (ID int, ShortName varchar(10) not null primary key, FullName varchar(50), "
                           "Attribute varchar(10), FileName varchar(255), FileData %1, AllCopies int, AllRows int, "
                           "Preview varchar(1), AddDate timestamp)").arg(blob));
    db.exec(QStringLiteral("create table GG_BB (ID int, ShortName varchar(10) not null primary key, FullName varchar(50), "
                           "FileName varchar(255), FileData %1, Preview varchar(1), AddDate timestamp)").arg(blob));
    db.exec(QStringLiteral("create table BM_YG (BM varchar(4) not null primary key, MC varchar(10), "
                           "PrintFormatDJ varchar(1), PrintFormatBB varchar(1))"));
    db.exec(QStringLiteral("insert into BM_YG values('0101','张三','1','1')"));
    db.exec(QStringLiteral("insert into BM_YG values('0102','李四','2','2')"));
}

// Creates the lookup tables that print variables read through the head and line fields:
// warehouses, supplier categories, suppliers, goods with MJSL (the quantity per whole package),
// stock per warehouse, goods and batch, the unit's full name and the two GG_SX labels.
void createLookupTables(Db &db)
{
    db.exec(QStringLiteral("create table BM_CK (BM varchar(20) not null primary key, MC varchar(50))"));
    db.exec(QStringLiteral("create table BM_GHSLB (BM varchar(20) not null primary key, MC varchar(50))"));
    db.exec(QStringLiteral("create table BM_GHS (BM varchar(20) not null primary key, MC varchar(50), LB varchar(20))"));
    db.exec(QStringLiteral("create table BM_SP (BM varchar(20) not null primary key, MC varchar(50), MJSL numeric(18,4))"));
    db.exec(QStringLiteral("create table KC_KCDTB (CKBM varchar(20) not null, SPBM varchar(20) not null, "
                           "PC varchar(10) not null, KCSL numeric(18,4), primary key(CKBM,SPBM,PC))"));
    db.exec(QStringLiteral("create table GG_XTBL (ID int not null primary key, DWMC varchar(100))"));
    db.exec(QStringLiteral("create table GG_SX (ID int not null primary key, SX01 varchar(20), SX02 varchar(20))"));
    // The doubled quote stores the key 0'1, so the BM_DCCK case can only find 引号仓 if the head
    // value reaches the query as a bound value.
    db.exec(QStringLiteral("insert into BM_CK values('01','主仓库'),('0''1','引号仓'),('02','调入库')"));
    db.exec(QStringLiteral("insert into BM_GHSLB values('01','本地供应商')"));
    db.exec(QStringLiteral("insert into BM_GHS values('001','华联','01')"));
    // The MJSL values drive the package cases. With 12 per package, 30 splits into 2 whole and 6
    // loose. With 0 there is no package, so 5.5 stays loose. With 0.3, a quantity of 1 gives 3
    // whole and 0.1 loose.
    db.exec(QStringLiteral("insert into BM_SP values('010001','螺丝',12),('010002','垫片',0),('010003','钢板',0.3)"));
    db.exec(QStringLiteral("insert into KC_KCDTB values('01','010001','a',10.5),('01','010001','b',2.25)"));
    db.exec(QStringLiteral("insert into GG_XTBL values(1,'某某公司')"));
    db.exec(QStringLiteral("insert into GG_SX values(1,'规格','型号')"));
}

// The resolvers find the employee's format mode from these session fields, so a test must log in
// before it asks for a format.
void login(const QString &name, const QString &code)
{
    Session().LoginName = name;
    Session().OperatorCode = code;
}

// Replaces the GG_PZ row for one short name. A null byte array is bound as a typed null QByteArray
// and an invalid time as a typed null QDateTime, so the column gets SQL NULL rather than an empty
// value. Preview is always 'T'. Rows default to 10 and copies to 1.
void storeBill(Db &db, const QString &shortName, const QString &fullName, const QString &attribute,
               const QString &fileName, const QByteArray &data, const QDateTime &addDate, int rows = 10, int copies = 1)
{
    db.exec(QStringLiteral("delete from GG_PZ where ShortName=?"), {shortName});
    db.exec(QStringLiteral("insert into GG_PZ(ID,ShortName,FullName,Attribute,FileName,FileData,AllCopies,AllRows,"
                           "Preview,AddDate) values(1,?,?,?,?,?,?,?,'T',?)"),
            {shortName, fullName, attribute, fileName, data.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(data),
             copies, rows, addDate.isValid() ? QVariant(addDate) : QVariant(QMetaType::fromType<QDateTime>())});
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file yields an empty array, so comparisons against expected bytes
    // fail instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    // Creates the parent folders first, because several paths below sit in folders that don't
    // exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Builds PrintRecords whose lambdas hold their own copies of head and lines. Both look up fields
// with a linear scan that ignores case, so "djbh" finds DJBH. A missing field gives an invalid
// QVariant. The line lambda indexes lines directly, so callers must keep line inside
// 0..lineCount-1.
PrintRecords records(const QVariantMap &head, const QList<QVariantMap> &lines, int current)
{
    PrintRecords r;
    r.head = [head](const QString &field) {
        for (auto it = head.begin(); it != head.end(); ++it)
            if (it.key().compare(field, Qt::CaseInsensitive) == 0) return it.value();
        return QVariant();
    };
    r.lineCount = int(lines.size());
    r.line = [lines](int line, const QString &field) {
        for (auto it = lines[line].begin(); it != lines[line].end(); ++it)
            if (it.key().compare(field, Qt::CaseInsensitive) == 0) return it.value();
        return QVariant();
    };
    r.currentLine = current;
    return r;
}

// The stored load time (AddDate). Tests shift it by days or years to decide whether a cached copy
// is replaced.
const QDateTime kLoaded(QDate(2026, 3, 1), QTime(9, 30, 0));
} // namespace

// Each test slot runs with a fresh data module and temporary folder made by init and released by
// cleanup. Most slots run once per database engine.
class TestPrintFormat : public QObject {
    Q_OBJECT
private:
    // m_dm owns MainConnection, which every resolver call in these tests queries. m_dir holds the
    // database files that openAccountSet creates.
    std::unique_ptr<TFormDM> m_dm;
    std::unique_ptr<QTemporaryDir> m_dir;

    // Closes any earlier connection and opens a fresh database in m_dir with empty print and
    // lookup tables. It also sets the account set's name and engine in the session, which the
    // cache folder depends on. Calling it again stands for switching to another account set or
    // another database.
    void openAccountSet(DbEngine engine, const QString &ztName)
    {
        m_dm->MainConnection.close();
        OpenFreshDb(m_dm->MainConnection, engine, m_dir->path());
        Session().CurrentZTName = ztName;
        Session().DBType = int(engine);
        createPrintTables(m_dm->MainConnection);
        createLookupTables(m_dm->MainConnection);
    }

private slots:
    void init()
    {
        // Clears session values such as the login and the unit details, so nothing set by one test
        // carries into the next.
        ResetSession();
        m_dm = std::make_unique<TFormDM>();
        m_dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // The data module and its connection are released before the temporary folder that holds
        // the database files.
        m_dm.reset();
        m_dir.reset();
    }

    void globalTemplateFollowsTheStoredLoadTime_data() { AddEngineColumn(); }
    // Admin has no BM_YG row, so the format comes from the stored global template. That template
    // is written to a cache file named FullName + 打印格式 + Attribute + the stored file's extension,
    // e.g. 采购入库单打印格式A.kgr. Rows, copies and preview come from the GG_PZ row.
    void globalTemplateFollowsTheStoredLoadTime()
    {
        KG_ENGINE(engine);
        TempHome home;
        openAccountSet(engine, QStringLiteral("演示帐套"));
        Db &db = m_dm->MainConnection;
        login(QStringLiteral("Admin"), QStringLiteral("000"));
        storeBill(db, QStringLiteral("RKD"), QStringLiteral("采购入库单"), QStringLiteral("A"), QStringLiteral("rk.kgr"),
                  "v1", kLoaded, 12, 2);

        PrintFormat pf = GetBillPrintFormat(QStringLiteral("RKD"));
        QVERIFY(pf.found);
        const QString cached = GlobalCacheDir(PrintFormatKind::Bill) + QStringLiteral("采购入库单打印格式A.kgr");
        // The cache lives under the temporary home's PrintFormatDJ/全局打印格式 folder, in a subfolder
        // of its own for the account set.
        QVERIFY(cached.startsWith(home.path() + QStringLiteral("PrintFormatDJ/全局打印格式/")));
        QCOMPARE(pf.fileName, cached);
        QCOMPARE(readAll(pf.fileName), QByteArray("v1"));
        QCOMPARE(pf.allRows, 12);
        QCOMPARE(pf.allCopies, 2);
        QVERIFY(pf.preview);

        // Same load time: the cached copy stands.
        db.exec(QStringLiteral("update GG_PZ set FileData=? where ShortName='RKD'"), {QByteArray("v2")});
        // The copy is refreshed only by a change of AddDate, not of FileData, so v2 never reaches
        // the file.
        QCOMPARE(readAll(GetBillPrintFormat(QStringLiteral("RKD")).fileName), QByteArray("v1"));

        // A new load with a time earlier than the cached file (a workstation
        // clock running ahead) still replaces the copy.
        db.exec(QStringLiteral("update GG_PZ set FileData=?, AddDate=? where ShortName='RKD'"),
                {QByteArray("v3"), kLoaded.addDays(-1)});
        // AddDate moved a day back from the cached one still rewrites the copy. The check is
        // whether the stored time differs, not whether it is newer.
        QCOMPARE(readAll(GetBillPrintFormat(QStringLiteral("RKD")).fileName), QByteArray("v3"));
        db.exec(QStringLiteral("update GG_PZ set FileData=?, AddDate=? where ShortName='RKD'"),
                {QByteArray("v4"), kLoaded.addDays(2)});
        QCOMPARE(readAll(GetBillPrintFormat(QStringLiteral("RKD")).fileName), QByteArray("v4"));

        // A format without stored data prints nothing.
        storeBill(db, QStringLiteral("CKD"), QStringLiteral("出库单"), QString(), QStringLiteral("ck.kgr"), QByteArray(),
                  QDateTime());
        // A row with NULL FileData resolves to an empty file name, so the window has nothing to
        // print.
        QCOMPARE(GetBillPrintFormat(QStringLiteral("CKD")).fileName, QString());
        // An unknown short name neither.
        QVERIFY(!GetBillPrintFormat(QStringLiteral("XYZ")).found);
        QCOMPARE(GetBillPrintFormat(QStringLiteral("XYZ")).fileName, QString());

        // An operator set to global formats gets the same copy.
        login(QStringLiteral("李四"), QStringLiteral("0102"));
        // Employee 0102 has mode '2' and resolves to exactly the same cached file as Admin.
        QCOMPARE(GetBillPrintFormat(QStringLiteral("RKD")).fileName, cached);
    }

    void accountSetsKeepTheirOwnCaches_data() { AddEngineColumn(); }
    // The cache folder is chosen per account set and per database, so one account set's copy is
    // never reused by or overwritten for another, whatever the load times.
    void accountSetsKeepTheirOwnCaches()
    {
        KG_ENGINE(engine);
        TempHome home;
        login(QStringLiteral("admin"), QStringLiteral("000"));
        openAccountSet(engine, QStringLiteral("甲"));
        storeBill(m_dm->MainConnection, QStringLiteral("RKD"), QStringLiteral("采购入库单"), QString(),
                  QStringLiteral("rk.kgr"), "template A", kLoaded);
        const QString a = GetBillPrintFormat(QStringLiteral("RKD")).fileName;
        QCOMPARE(readAll(a), QByteArray("template A"));

        // The second account set loaded its template earlier: it must still
        // print its own, not the first one's newer copy.
        openAccountSet(engine, QStringLiteral("乙"));
        storeBill(m_dm->MainConnection, QStringLiteral("RKD"), QStringLiteral("采购入库单"), QString(),
                  QStringLiteral("rk.kgr"), "template B", kLoaded.addDays(-10));
        const QString b = GetBillPrintFormat(QStringLiteral("RKD")).fileName;
        QVERIFY(a != b);
        QCOMPARE(readAll(b), QByteArray("template B"));
        // Resolving for the second account set left the first one's copy untouched.
        QCOMPARE(readAll(a), QByteArray("template A"));

        // Two account sets of the same name on different databases are apart too.
        openAccountSet(engine, QStringLiteral("甲"));
        storeBill(m_dm->MainConnection, QStringLiteral("RKD"), QStringLiteral("采购入库单"), QString(),
                  QStringLiteral("rk.kgr"), "template C", kLoaded);
        // A fresh database opened under the earlier name 甲 gets a different file than a. The cache
        // key therefore holds more than the account set's name.
        const QString c = GetBillPrintFormat(QStringLiteral("RKD")).fileName;
        QVERIFY(c != a);
        QCOMPARE(readAll(c), QByteArray("template C"));
    }

    void ownTemplatesFromTheIni_data() { AddEngineColumn(); }
    // Employee 0101 has mode '1', so the file comes from the ini section named after the short
    // name. It is looked up first in PrintFormatDJ/自定义打印格式/<FullName>/ and then in
    // PrintFormatDJ/<FullName>/. When the ini gives rows, copies and preview, they replace the
    // stored ones.
    void ownTemplatesFromTheIni()
    {
        KG_ENGINE(engine);
        TempHome home;
        openAccountSet(engine, QStringLiteral("演示帐套"));
        Db &db = m_dm->MainConnection;
        login(QStringLiteral("张三"), QStringLiteral("0101"));
        for (const QString &s : {QStringLiteral("RKD"), QStringLiteral("CKD"), QStringLiteral("TKD"), QStringLiteral("DBD")})
            storeBill(db, s, s + QStringLiteral("单"), QString(), QStringLiteral("global.kgr"), "global", kLoaded, 10, 1);
        IniFile &ini = PrintFormatIni();
        for (const QString &s : {QStringLiteral("RKD"), QStringLiteral("CKD"), QStringLiteral("TKD"), QStringLiteral("DBD")}) {
            ini.writeString(s, QStringLiteral("FileName"), QStringLiteral("mine.kgr"));
            ini.writeString(s, QStringLiteral("AllRows"), QStringLiteral("7"));
            ini.writeString(s, QStringLiteral("AllCopies"), QStringLiteral("3"));
            ini.writeBool(s, QStringLiteral("Preview"), false);
        }
        const QString own = home.path() + QStringLiteral("PrintFormatDJ/自定义打印格式/RKD单/mine.kgr");
        const QString plain = home.path() + QStringLiteral("PrintFormatDJ/RKD单/mine.kgr");

        // Neither file exists: nothing to print with.
        QCOMPARE(GetBillPrintFormat(QStringLiteral("RKD")).fileName, QString());
        writeFile(plain, "plain");
        // Only the plain folder holds the file, so it is found there.
        QCOMPARE(GetBillPrintFormat(QStringLiteral("RKD")).fileName, plain);
        writeFile(own, "own");
        PrintFormat pf = GetBillPrintFormat(QStringLiteral("RKD"));
        // With both files present, the own folder wins.
        QCOMPARE(pf.fileName, own);
        QVERIFY(!pf.preview);
        QCOMPARE(pf.allRows, 7);
        QCOMPARE(pf.allCopies, 3);

        // Own rows and copies are read only for the resolver's short names.
        writeFile(home.path() + QStringLiteral("PrintFormatDJ/CKD单/mine.kgr"), "x");
        pf = GetBillPrintFormat(QStringLiteral("CKD"));
        QVERIFY(!pf.fileName.isEmpty());
        // CKD's file comes from the plain folder, yet its rows stay the stored 10 and the ini's 7
        // is ignored. TKD keeps 10 the same way, while DBD takes 7 even though no file of its own
        // exists in either folder.
        QCOMPARE(pf.allRows, 10);
        QCOMPARE(GetBillPrintFormat(QStringLiteral("TKD")).allRows, 10);
        QCOMPARE(GetBillPrintFormat(QStringLiteral("DBD")).allRows, 7);
        QVERIFY(!DialogShowsRows(QStringLiteral("DBD")));
        QVERIFY(DialogShowsRows(QStringLiteral("TKD")));
        QVERIFY(!ResolverKeepsOwnRows(QStringLiteral("TKD")));
        QVERIFY(!ResolverKeepsOwnRows(QStringLiteral("CKD")));

        // A full path is taken as it stands; no ini entry means the stored name.
        const QString elsewhere = m_dir->path() + QStringLiteral("/elsewhere.kgr");
        writeFile(elsewhere, "x");
        ini.writeString(QStringLiteral("RKD"), QStringLiteral("FileName"), elsewhere);
        // An ini FileName that is an absolute path is used without joining it to either folder.
        QCOMPARE(GetBillPrintFormat(QStringLiteral("RKD")).fileName, elsewhere);
        ini.eraseSection(QStringLiteral("RKD"));
        writeFile(home.path() + QStringLiteral("PrintFormatDJ/RKD单/global.kgr"), "x");
        pf = GetBillPrintFormat(QStringLiteral("RKD"));
        // With the section erased, the stored FileName global.kgr is looked up in the plain
        // folder, and preview falls back to GG_PZ's 'T'.
        QCOMPARE(pf.fileName, home.path() + QStringLiteral("PrintFormatDJ/RKD单/global.kgr"));
        QVERIFY(pf.preview);

        // An employee with neither setting keeps what the window passed.
        db.exec(QStringLiteral("update BM_YG set PrintFormatDJ=null where BM='0101'"));
        // With PrintFormatDJ set to NULL for 0101, the file name passed as the second argument is
        // returned when that file exists.
        QCOMPARE(GetBillPrintFormat(QStringLiteral("RKD"), elsewhere, true).fileName, elsewhere);
        // A passed file that doesn't exist resolves to an empty name.
        QCOMPARE(GetBillPrintFormat(QStringLiteral("RKD"), QStringLiteral("/no/such.kgr")).fileName, QString());
    }

    void reportTemplates_data() { AddEngineColumn(); }
    // Report formats come from GG_BB and live under the PrintFormatBB root. GG_BB has no Attribute
    // column, so the cached name is FullName + 打印格式 + extension. Preview 'F' gives false.
    void reportTemplates()
    {
        KG_ENGINE(engine);
        TempHome home;
        openAccountSet(engine, QStringLiteral("演示帐套"));
        Db &db = m_dm->MainConnection;
        db.exec(QStringLiteral("insert into GG_BB(ID,ShortName,FullName,FileName,FileData,Preview,AddDate) "
                               "values(1,'KC001','库存明细表','kc.kgr',?,'F',?)"),
                {QByteArray("report"), kLoaded});
        login(QStringLiteral("李四"), QStringLiteral("0102"));
        const PrintFormat pf = GetReportPrintFormat(QStringLiteral("KC001"));
        QVERIFY(pf.fileName.startsWith(home.path() + QStringLiteral("PrintFormatBB/全局打印格式/")));
        QVERIFY(pf.fileName.endsWith(QStringLiteral("/库存明细表打印格式.kgr")));
        QCOMPARE(readAll(pf.fileName), QByteArray("report"));
        QVERIFY(!pf.preview);
        // Mode "1" for reports is read from PrintFormatBB.
        login(QStringLiteral("张三"), QStringLiteral("0101"));
        writeFile(home.path() + QStringLiteral("PrintFormatBB/自定义打印格式/库存明细表/kc.kgr"), "own");
        // For reports, 0101's mode is read from PrintFormatBB ('1'), so the own folder's kc.kgr is
        // used, not the cached copy.
        QCOMPARE(readAll(GetReportPrintFormat(QStringLiteral("KC001")).fileName), QByteArray("own"));
    }

    void printVariables_data() { AddEngineColumn(); }
    // Print variables read the session (unit short name, operator code, computer name), the head
    // and line records, and the lookup tables keyed by head or line codes. DWLB, for example,
    // follows GHSBM 001 to LB 01 and then to 本地供应商 in BM_GHSLB.
    void printVariables()
    {
        KG_ENGINE(engine);
        TempHome home;
        openAccountSet(engine, QStringLiteral("演示帐套"));
        Db &db = m_dm->MainConnection;
        SessionState &s = Session();
        s.UnitShortName = QStringLiteral("某某");
        s.OperatorCode = QStringLiteral("0101");
        s.ComputerName = QStringLiteral("WS-1");
        const QVariantMap head{{QStringLiteral("DJBH"), QStringLiteral("RK0001")}, {QStringLiteral("CKBM"), QStringLiteral("01")},
                               {QStringLiteral("GHSBM"), QStringLiteral("001")}, {QStringLiteral("DRCKBM"), QStringLiteral("02")},
                               {QStringLiteral("DCCKBM"), QStringLiteral("0'1")}};
        const QList<QVariantMap> lines{
            {{QStringLiteral("SPBM"), QStringLiteral("010001")}, {QStringLiteral("SL"), QStringLiteral("30.0000")}, {QStringLiteral("JLDW"), QStringLiteral("个")}},
            {{QStringLiteral("SPBM"), QStringLiteral("010002")}, {QStringLiteral("SL"), QStringLiteral("5.5")}, {QStringLiteral("JLDW"), QStringLiteral("片")}},
            {{QStringLiteral("SPBM"), QStringLiteral("010003")}, {QStringLiteral("SL"), QStringLiteral("1")}, {QStringLiteral("JLDW"), QStringLiteral("张")}},
        };
        const PrintRecords first = records(head, lines, 0);
        // name is the variable text from a template, amount the number text passed as the second
        // argument, value the expected result and line the current line.
        struct Case { const char *name; const char *amount; QString value; int line; };
        const QList<Case> cases{
            {"SQL_MX.\"SPMC\"", "0", kPrintEmpty, 0},
            {"SQL_ZB.\"DJBH\"", "0", QStringLiteral("RK0001"), 0},
            {"sql_zb.\"djbh\"", "0", QStringLiteral("RK0001"), 0},
            {"SQL_ZB.\"NOFIELD\"", "0", kPrintEmpty, 0},
            {"BM_CK.\"MC\"", "0", QStringLiteral("主仓库"), 0},
            {"BM_DRCK.\"MC\"", "0", QStringLiteral("调入库"), 0},
            {"BM_DCCK.\"MC\"", "0", QStringLiteral("引号仓"), 0}, // a quote in the key is a bound value
            {"BM_GHS.\"MC\"", "0", QStringLiteral("华联"), 0},
            {"BM_SP.\"MC\"", "0", QStringLiteral("螺丝"), 0},
            {"BM_SP.\"MC\"", "0", QStringLiteral("垫片"), 1},
            {"BM_SP.\"MJSL\"", "0", QStringLiteral("12"), 0},
            {"GG_XTBL.\"DWMC\"", "0", QStringLiteral("某某公司"), 0},
            {"GG_SX.\"SX01\"", "0", QStringLiteral("规格"), 0},
            {"GG_SX.\"SX02\"", "0", QStringLiteral("型号"), 0},
            {"OTHER.\"MC\"", "0", kPrintEmpty, 0},
            // Field text from a template never reaches a statement unless it
            // is a plain column name.
            {"BM_SP.\"MC from BM_SP; delete from BM_SP --\"", "0", kPrintEmpty, 0},
            {"BM_CK.\"MC,(select count(*) from BM_YG)\"", "0", kPrintEmpty, 0},
            {"BM_CK.\"1MC\"", "0", kPrintEmpty, 0},
            {"BM_CK.\"\"", "0", kPrintEmpty, 0},
            {"GG_XTBL.\"*\"", "0", kPrintEmpty, 0},
            {"TITLE", "0", QStringLiteral("某某采购入库单"), 0},
            {"DXJE", "0", QStringLiteral("合计：零元整 ￥"), 0},
            {"DXJE", "1234.5", QStringLiteral("合计：壹仟贰佰叁拾肆元伍角 ￥1234.50"), 0},
            {"DX", "-0.07", QStringLiteral("负零柒分"), 0},
            {"JQH", "0", QStringLiteral("WS-1"), 0},
            {"CZYBM", "0", QStringLiteral("0101"), 0},
            {"RECORDCOUNT", "0", QStringLiteral("3"), 0},
            {"DWLB", "0", QStringLiteral("本地供应商"), 0},
            {"KCSL", "0", QStringLiteral("12.75"), 0},
            {"KCSL", "0", QString(), 1},
            {"BZSL_JS", "0", QStringLiteral("2"), 0},
            {"BZSL_SS", "0", QStringLiteral("6"), 0},
            {"BZSL_DW", "0", QStringLiteral("2件6个"), 0},
            {"BZSL_DW", "0", QStringLiteral("0件5.5片"), 1},
            // Exact: 1 / 0.3 is 3 whole packages and 0.1 loose.
            {"BZSL_DW", "0", QStringLiteral("3件0.1张"), 2},
            {"BZSLHJ", "0", QStringLiteral("整件数合计:5  散装数合计:11.6"), 0},
            {"SPMC", "0", kPrintEmpty, 0},
        };
        // Each case starts from a copy of first, so one case's current line never carries into the
        // next.
        for (const Case &c : cases) {
            PrintRecords r = first;
            r.currentLine = c.line;
            QCOMPARE(GetPrintValue(r, QString::fromUtf8(c.name), QString::fromLatin1(c.amount), QStringLiteral("采购入库单")),
                     c.value);
        }
        // BM_SP still has its 3 rows, so none of the field texts holding statement fragments ran
        // as a statement.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from BM_SP")).toInt(), 3);
        // Only the date prefix is checked, because the time part of NOW changes between calls.
        QVERIFY(GetPrintValue(first, QStringLiteral("NOW"), {}, {}).startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        const PackageSplit p = SplitPackages(first, 0);
        QCOMPARE(p.whole, Decimal(2));
        QCOMPARE(p.loose, Decimal(6));
    }

    // Each slash, backslash, colon or control character becomes '_'. Leading dots become
    // underscores too, so ../../x gives ___.._x. A blank name becomes a single '_'.
    void safeFileNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("采购入库单打印格式A.kgr") << QStringLiteral("采购入库单打印格式A.kgr");
        QTest::newRow("parent folders") << QStringLiteral("../../x") << QStringLiteral("___.._x");
        QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("__");
        QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("_");
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << QStringLiteral("_etc_passwd");
        QTest::newRow("backslashes") << QStringLiteral("..\\..\\win.ini") << QStringLiteral("___.._win.ini");
        QTest::newRow("drive") << QStringLiteral("C:\\a") << QStringLiteral("C__a");
        QTest::newRow("control") << QStringLiteral("a\nb\tc") << QStringLiteral("a_b_c");
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("_");
    }
    void safeFileNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(SafeFileName(text), name);
        // A name of any length stays a name a file system takes, extension kept.
        const QString longName = SafeFileName(QString(300, QChar(0x5355)) + QStringLiteral(".kgr"));
        QVERIFY(longName.toUtf8().size() <= 255);
        QVERIFY(longName.endsWith(QStringLiteral(".kgr")));
        // Whatever the row's text, FileInFolder yields a path inside the folder. A path that
        // climbs out with .. is not counted as inside.
        QVERIFY(IsInsideFolder(QStringLiteral("/tmp/a"), FileInFolder(QStringLiteral("/tmp/a"), text)));
        QVERIFY(!IsInsideFolder(QStringLiteral("/tmp/a"), QStringLiteral("/tmp/a/../b")));
    }

    // Names stored in the account set (a format's name and variant, the
    // stored file name, the account set's name) decide the cache file's
    // name: whatever they hold, the copy is written, and an old one deleted,
    // only directly inside the account set's cache folder.
    void storedNamesNeverLeaveTheCacheFolder_data()
    {
        // The engine is a column of its own here, so each row name carries both the engine and the
        // case. Every row sets one stored name to a hostile value and leaves the others plain.
        QTest::addColumn<int>("engineNo");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("ztName");
        const QList<QPair<const char *, int>> engines{{"sqlite", int(DbEngine::SQLite)}, {"postgres", int(DbEngine::PostgreSQL)}};
        for (const auto &e : engines) {
            // Returns a pointer to the new row, so each line below can chain its values with <<.
            auto row = [&](const char *name) { return &QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromLatin1(e.first), QString::fromUtf8(name)))); };
            *row("parent folders") << e.second << QStringLiteral("../../../victim") << QString() << QStringLiteral("a.kgr") << QStringLiteral("演示帐套");
            *row("absolute") << e.second << QStringLiteral("/tmp/victim") << QString() << QStringLiteral("a.kgr") << QStringLiteral("演示帐套");
            *row("backslashes") << e.second << QStringLiteral("..\\..\\..\\victim") << QString() << QStringLiteral("a.kgr") << QStringLiteral("演示帐套");
            *row("variant") << e.second << QStringLiteral("采购入库单") << QStringLiteral("/../../../../victim") << QStringLiteral("a.kgr") << QStringLiteral("演示帐套");
            *row("extension") << e.second << QStringLiteral("采购入库单") << QString() << QStringLiteral("x/../../a.kgr/../b") << QStringLiteral("演示帐套");
            *row("account set") << e.second << QStringLiteral("采购入库单") << QString() << QStringLiteral("a.kgr") << QStringLiteral("../../..");
            *row("long") << e.second << QString(200, QChar(0x5355)) << QString(200, QChar(0x5355)) << QStringLiteral("a.kgr") << QString(200, QChar(0x5355));
        }
    }
    void storedNamesNeverLeaveTheCacheFolder()
    {
        QFETCH(int, engineNo);
        QFETCH(QString, fullName);
        QFETCH(QString, attribute);
        QFETCH(QString, fileName);
        QFETCH(QString, ztName);
        const DbEngine engine = DbEngine(engineNo);
        // PostgreSQL rows are skipped when no server is reachable. SQLite rows always run.
        if (engine == DbEngine::PostgreSQL && !PostgresAvailable())
            QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        TempHome home;
        openAccountSet(engine, ztName);
        Db &db = m_dm->MainConnection;
        // The long row stores 200 characters in FullName and Attribute. PostgreSQL rejects values
        // longer than varchar(50) and varchar(10), while SQLite doesn't enforce declared lengths,
        // so only PostgreSQL needs the wider columns.
        if (db.isPostgres())
            db.exec(QStringLiteral("alter table GG_PZ alter column FullName type varchar(250), "
                                   "alter column Attribute type varchar(250)"));
        login(QStringLiteral("admin"), QStringLiteral("000"));
        // Files where the names would lead without cleaning, older than the
        // stored template so that a careless cache would replace them.
        const QStringList victims{home.path() + QStringLiteral("victim打印格式.kgr"), home.path() + QStringLiteral("victim.kgr")};
        for (const QString &v : victims) {
            writeFile(v, "keep me");
            QFile f(v);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(kLoaded.addYears(-1), QFileDevice::FileModificationTime));
        }
        storeBill(db, QStringLiteral("RKD"), fullName, attribute, fileName, "stored template", kLoaded);

        const QString cacheDir = GlobalCacheDir(PrintFormatKind::Bill);
        const QString root = home.path() + QStringLiteral("PrintFormatDJ/全局打印格式/");
        // Even for the account set named ../../.., the cache folder is a single level below
        // 全局打印格式.
        QCOMPARE(QDir(cacheDir + QStringLiteral("..")).absolutePath() + QLatin1Char('/'), root);
        const PrintFormat pf = GetBillPrintFormat(QStringLiteral("RKD"));
        QVERIFY(!pf.fileName.isEmpty());
        QCOMPARE(QFileInfo(pf.fileName).absolutePath() + QLatin1Char('/'), QDir(cacheDir).absolutePath() + QLatin1Char('/'));
        QCOMPARE(readAll(pf.fileName), QByteArray("stored template"));
        // A second print after a new load deletes and rewrites the same copy.
        storeBill(db, QStringLiteral("RKD"), fullName, attribute, fileName, "newer template", kLoaded.addDays(1));
        QCOMPARE(GetBillPrintFormat(QStringLiteral("RKD")).fileName, pf.fileName);
        QCOMPARE(readAll(pf.fileName), QByteArray("newer template"));
        for (const QString &v : victims) {
            QCOMPARE(readAll(v), QByteArray("keep me"));
            // The victim files are removed so that the walk below sees only files the resolver
            // wrote.
            QFile::remove(v);
        }
        // Only the cache folder holds files.
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            // Ini files written during the test are skipped. Every other file must lie inside the
            // cache folder.
            if (f.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive)) continue;
            QVERIFY2(f.startsWith(QDir(cacheDir).absolutePath() + QLatin1Char('/')), qPrintable(f));
        }
        // The format's own folders are single folders below their roots too.
        for (PrintFormatKind kind : {PrintFormatKind::Bill, PrintFormatKind::Report}) {
            // The own-template folder is one level below 自定义打印格式 whatever FullName holds. A file
            // name of .. resolves to a file whose folder sits one level below the kind's root.
            const QString own = OwnTemplateDir(kind, fullName);
            QCOMPARE(QDir(own + QStringLiteral("..")).absolutePath() + QLatin1Char('/'),
                     PrintFormatRoot(kind) + QStringLiteral("自定义打印格式/"));
            const QString bare = ResolveOwnTemplate(kind, fullName, QStringLiteral(".."));
            QCOMPARE(QDir(QFileInfo(bare).absolutePath() + QStringLiteral("/..")).absolutePath() + QLatin1Char('/'),
                     PrintFormatRoot(kind));
        }
    }

    // A template stored in the account set is read with the same distrust
    // as any file: an absurd one is refused with the reason, nothing prints.
    void aStoredTemplateOutOfBoundsIsRefused_data() { AddEngineColumn(); }
    // The stored template asks for 2000000000 rows per page. Resolving must return an empty file
    // name and an error that names the value.
    void aStoredTemplateOutOfBoundsIsRefused()
    {
        KG_ENGINE(engine);
        TempHome home;
        openAccountSet(engine, QStringLiteral("演示帐套"));
        ReportTemplate t;
        t.rowsPerPage = 2000000000;
        t.bands << ReportBand {ReportBandKind::MasterData, 8, 1, {}};
        m_dm->MainConnection.exec(QStringLiteral("insert into GG_BB(ID,ShortName,FullName,FileName,FileData,Preview,AddDate) "
                                                 "values(1,'KC001','库存明细表','kc.kgr',?,'T',?)"),
                                  {t.toJson(), kLoaded});
        login(QStringLiteral("admin"), QStringLiteral("000"));
        Report report;
        QString error;
        const PrintFormat pf = GetReportPrintFormat(QStringLiteral("KC001"), report, &error);
        QVERIFY(pf.fileName.isEmpty());
        QVERIFY2(error.contains(QStringLiteral("每页行数(2000000000)超出范围")), qPrintable(error));
    }

    // No print variable reads a password: not the administrator's in
    // GG_XTBL, not an employee's, not one a head or line row carries.
    void passwordsAreNeverPrinted_data() { AddEngineColumn(); }
    // Password-looking columns are added to GG_XTBL and BM_SP and given the same text as the head
    // and line MM and UserPass fields. Every way of naming them, in any case, must print empty.
    // The DWMC check shows the lookups themselves still work.
    void passwordsAreNeverPrinted()
    {
        KG_ENGINE(engine);
        TempHome home;
        openAccountSet(engine, QStringLiteral("演示帐套"));
        Db &db = m_dm->MainConnection;
        db.exec(QStringLiteral("alter table GG_XTBL add AdminPassword varchar(20)"));
        db.exec(QStringLiteral("update GG_XTBL set AdminPassword='sekrit917'"));
        db.exec(QStringLiteral("alter table BM_SP add MM varchar(20)"));
        db.exec(QStringLiteral("update BM_SP set MM='sekrit917'"));
        const QVariantMap head{{QStringLiteral("CKBM"), QStringLiteral("01")}, {QStringLiteral("MM"), QStringLiteral("sekrit917")},
                               {QStringLiteral("UserPass"), QStringLiteral("sekrit917")}};
        const QList<QVariantMap> lines{{{QStringLiteral("SPBM"), QStringLiteral("010001")}, {QStringLiteral("MM"), QStringLiteral("sekrit917")}}};
        const PrintRecords r = records(head, lines, 0);
        for (const char *name : {"GG_XTBL.\"AdminPassword\"", "gg_xtbl.\"adminpassword\"", "GG_XTBL.\"ADMINPASSWORD\"",
                                 "BM_SP.\"MM\"", "SQL_ZB.\"MM\"", "SQL_ZB.\"UserPass\"", "SQL_MX.\"MM\"", "BM_CK.\"PWD\"",
                                 "BM_GHS.\"LoginPassword\""}) {
            const QString v = GetPrintValue(r, QString::fromLatin1(name), QStringLiteral("0"), QString());
            QVERIFY2(v.isEmpty(), name);
        }
        QCOMPARE(GetPrintValue(r, QStringLiteral("GG_XTBL.\"DWMC\""), QStringLiteral("0"), QString()), QStringLiteral("某某公司"));

        // Filled into a report, a password field of the lines prints nothing either.
        ReportTemplate t;
        ReportObject o;
        o.rect = QRectF(0, 0, 190, 8);
        // Five fields in one text object: only SPBM may print, so the page text is the brackets
        // and separators around 010001.
        o.text = QStringLiteral("<[MM]|[SQL_MX.\"MM\"]|[GG_XTBL.\"AdminPassword\"]|[SQL_ZB.\"MM\"]|[SPBM]>");
        t.bands << ReportBand {ReportBandKind::MasterData, 8, 1, {o}};
        Report rep(t);
        TableRowSource headRows({QStringLiteral("CKBM"), QStringLiteral("MM")});
        headRows.addRow({QStringLiteral("01"), QStringLiteral("sekrit917")});
        TableRowSource lineRows({QStringLiteral("SPBM"), QStringLiteral("MM")});
        lineRows.addRow({QStringLiteral("010001"), QStringLiteral("sekrit917")});
        rep.setLines(&lineRows);
        // Links the report's fields to the print variables, with headRows and lineRows as the head
        // and line sources.
        UsePrintValues(rep, &headRows, &lineRows, QStringLiteral("0"), QString());
        const ReportDocument doc = rep.prepare();
        QCOMPARE(doc.pageText(0), QStringLiteral("<||||010001>"));
    }

    // Every template in data/templates ships in the program, reads within
    // the bounds, belongs to a print format of the account set and is that
    // format's global template in a new account set and the demo one. Every
    // print name a window asks for has its template.
    void shippedTemplatesAreTheFormatsOfNewAccountSets_data() { AddEngineColumn(); }
    // Compares the template files in the source tree with those in the :/templates resources. It
    // then scans src for literal short names passed to the two resolvers, and finally checks each
    // template against the GG_PZ or GG_BB rows of a fresh new and demo account set.
    void shippedTemplatesAreTheFormatsOfNewAccountSets()
    {
        KG_ENGINE(engine);
        // KUGUAN_SOURCE_DIR in the environment overrides the source folder given when the test was
        // built.
        const QString source = qEnvironmentVariable("KUGUAN_SOURCE_DIR", QStringLiteral(KUGUAN_SOURCE_DIR));
        const QStringList shipped =
            QDir(source + QStringLiteral("/data/templates")).entryList({QStringLiteral("*.kgr")}, QDir::Files, QDir::Name);
        QCOMPARE(QDir(QStringLiteral(":/templates")).entryList({QStringLiteral("*.kgr")}, QDir::Files, QDir::Name), shipped);

        // Print names the windows pass to the resolvers.
        QSet<QString> used;
        // Only short names written as QStringLiteral literals in the call are captured. Names
        // built at run time are not checked.
        static const QRegularExpression call(
            QStringLiteral("Get(?:Bill|Report)PrintFormat\\(\\s*QStringLiteral\\(\"([A-Za-z0-9_]+)\"\\)"));
        QDirIterator it(source + QStringLiteral("/src"), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Files under src/core/print are skipped, so the resolvers' own code isn't taken for a
            // window's call.
            if (file.contains(QLatin1String("/src/core/print/"))) continue;
            for (const auto &m : call.globalMatch(QString::fromUtf8(readAll(file)))) used.insert(m.captured(1));
        }
        for (const QString &name : used)
            QVERIFY2(shipped.contains(name + QStringLiteral(".kgr")), qPrintable(name));

        for (const bool demo : {false, true}) {
            QTemporaryDir dir;
            Db db(QStringLiteral("shipped"));
            OpenFreshAccountSet(db, engine, dir.path(), demo);
            for (const QString &file : shipped) {
                const QByteArray bytes = readAll(source + QStringLiteral("/data/templates/") + file);
                ReportTemplate t;
                QString error;
                QVERIFY2(t.fromJson(bytes, &error), qPrintable(file + QStringLiteral(": ") + error));
                const QString shortName = QFileInfo(file).completeBaseName();
                std::optional<DbRow> row;
                // GG_PZ is tried first and GG_BB only when no bill row matched, so each short name
                // must exist in one of the two tables.
                for (const char *table : {"GG_PZ", "GG_BB"})
                    if (!row)
                        row = db.firstRow(QStringLiteral("select FileName,FileData,AddDate from %1 where ShortName=?")
                                              .arg(QString::fromLatin1(table)),
                                          {shortName});
                QVERIFY2(row, qPrintable(shortName));
                QCOMPARE(row->text(QStringLiteral("FileName")), file);
                QCOMPARE(row->value(QStringLiteral("FileData")).toByteArray(), bytes);
                QVERIFY(!row->value(QStringLiteral("AddDate")).isNull());
            }
        }
    }

    // With the phone missing, CheckPrintReady returns true and shows the warning. With all details
    // set, it returns false and shows no message.
    void printReadyNeedsTheUnitsDetails()
    {
        MsgRecorder msgs;
        SessionState &s = Session();
        s.UnitFullName = QStringLiteral("某某公司");
        s.UnitAddress = QStringLiteral("某路1号");
        s.UnitPhone = QString();
        QVERIFY(CheckPrintReady());
        QCOMPARE(msgs.lastText(), QStringLiteral("请先在[系统维护->帐套选项->常规]中设置本单位的全称、简称、地址及电话！"));
        QCOMPARE(msgs.seen().last().icon, MsgIcon::Warning);
        s.UnitPhone = QStringLiteral("123");
        msgs.clear();
        QVERIFY(!CheckPrintReady());
        QCOMPARE(msgs.count(), 0);
    }

    void fileDates()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/a.txt");
        QVERIFY(!GetFileDate(path, FileDateKind::LastWritten).isValid());
        writeFile(path, "x");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
        f.close();
        // The modification time is set to 03:04:05, and GetFileDate is expected to report
        // 03:04:04, one second earlier.
        QCOMPARE(GetFileDate(path, FileDateKind::LastWritten), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 4)));
        QVERIFY(GetFileDate(path, FileDateKind::Created).isValid());
        QVERIFY(GetFileDate(path, FileDateKind::LastAccessed).isValid());
    }
};

// QTEST_MAIN builds the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPrintFormat)
#include "test_print_format.moc"
