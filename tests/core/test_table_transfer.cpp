// Tables copied to files and back (data format, spreadsheet, dBASE): every
// catalogue table of the demo set carried to a new set on the other engine
// comes back row for row; an import takes nothing from a set of files with
// a bad one (also a custom field name the names' rule refuses), and a
// table whose rows fail to load stays as it was; dBASE field names cut to
// ten characters find their columns again.
#include "core/accountset/AccountSetCatalog.h"
#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/TableTransfer.h"
#include "core/files/DbfFile.h"
#include "core/files/Resources.h"
#include "core/files/TextCodec.h"
#include "core/files/TsvFile.h"
#include "support/CoreTestSupport.h"

#include <QDir>
#include <QFile>

namespace {
QStringList allTables(const AccountSetCatalog &catalog)
{
    QStringList tables;
    for (const CatalogTable &t : catalog.tablesInUse()) tables << t.tableName;
    return tables;
}

QMap<QString, QStringList> dump(const Db &db, const AccountSetCatalog &catalog, const QStringList &tables)
{
    QMap<QString, QStringList> rows;
    for (const QString &t : tables) rows[t] = SortedTableRows(db, catalog, t);
    return rows;
}

// What survives a file type that has no null apart from empty text.
QMap<QString, QStringList> withoutNulls(QMap<QString, QStringList> rows)
{
    for (QStringList &lines : rows) {
        for (QString &line : lines) {
            QStringList cells = line.split(QLatin1Char('\t'));
            for (QString &c : cells)
                if (c == QLatin1String("\\N")) c.clear();
            line = cells.join(QLatin1Char('\t'));
        }
        lines.sort();
    }
    return rows;
}

void writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// Values a copy must carry exactly: every byte value in a blob, decimals
// at every scale, text with tabs, line breaks, backslashes and the null
// escape itself, empty text beside null.
void addHardValues(Db &db)
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) bytes += char(i);
    db.exec(QStringLiteral("insert into SP_PIC(SPBM,PIC,FileName) values(?,?,?)"), {QStringLiteral("0101001"), bytes, QString()});
    db.exec(QStringLiteral("insert into SP_PIC(SPBM,PIC,FileName) values(?,?,?)"), {QStringLiteral("0101002"), QByteArray(), QVariant()});
    db.exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ,DEF1,DEF4) values(?,?,?,?,?,?,?)"),
            {QStringLiteral("99"), QStringLiteral("X1"), Decimal::fromString(u"12345678901234.5678").toVariant(),
             Decimal::fromString(u"-0.01").toVariant(), Decimal::fromString(u"0.123457").toVariant(),
             QStringLiteral("制表\t换行\n回车\r反斜杠\\ \\N 结尾 "), QVariant()});
    db.exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ,DEF1) values(?,?,?,?,?,?)"),
            {QStringLiteral("99"), QStringLiteral("X2"), 0, Decimal::fromString(u"99999999.99").toVariant(), QVariant(), QString()});
}
} // namespace

class TestTableTransfer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitCoreResources(); }

    // Every table of the demo set through the data format, SQLite to
    // PostgreSQL into a new set, and back into another new SQLite set.
    void everyTableToTheOtherEngineAndBack()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        QTemporaryDir dir;
        const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
        const QStringList tables = allTables(catalog);
        Db source(QStringLiteral("rt_source"));
        OpenFreshAccountSet(source, DbEngine::SQLite, dir.path(), true);
        addHardValues(source);
        const auto before = dump(source, catalog, tables);
        QVERIFY(!before[QStringLiteral("SP_PIC")].isEmpty());
        QVERIFY(!before[QStringLiteral("GG_PZ")].isEmpty());

        const QString there = dir.path() + QStringLiteral("/to_pg");
        QVERIFY(QDir().mkpath(there));
        ExportTables(source, catalog, there, tables, TableFileType::Dat);
        Db pg(QStringLiteral("rt_pg"));
        OpenFreshAccountSet(pg, DbEngine::PostgreSQL, dir.path(), false);
        const ImportResult in = ImportTables(pg, catalog, there, tables, TableFileType::Dat, true);
        QCOMPARE(in.imported, tables);
        const auto onPg = dump(pg, catalog, tables);
        for (const QString &t : tables) QVERIFY2(onPg[t] == before[t], qPrintable(t));

        const QString back = dir.path() + QStringLiteral("/to_sqlite");
        QVERIFY(QDir().mkpath(back));
        ExportTables(pg, catalog, back, tables, TableFileType::Dat);
        Db again(QStringLiteral("rt_again"));
        QTemporaryDir dir2;
        OpenFreshAccountSet(again, DbEngine::SQLite, dir2.path(), false);
        ImportTables(again, catalog, back, tables, TableFileType::Dat, true);
        const auto onSqlite = dump(again, catalog, tables);
        for (const QString &t : tables) QVERIFY2(onSqlite[t] == before[t], qPrintable(t));
        // A new row after the import takes a new identity value.
        again.exec(QStringLiteral("insert into GG_LOG(BM,CONTENT) values('x','y')"));
        pg.exec(QStringLiteral("insert into GG_LOG(BM,CONTENT) values('x','y')"));
    }

    // 导入(替换) of a table whose rows fail: the table keeps its rows; a bad
    // value in a later file leaves the earlier table untouched too.
    void failingImportChangesNothing_data() { AddEngineColumn(); }
    void failingImportChangesNothing()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("fail_db"));
        OpenFreshAccountSet(db, engine, dir.path(), true);
        const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
        const QStringList tables{QStringLiteral("BM_BM"), QStringLiteral("BM_CK")};
        const auto before = dump(db, catalog, tables);
        QVERIFY(!before[QStringLiteral("BM_CK")].isEmpty());

        struct Case {
            const char *name;
            QString bmBm;
            QString bmCk;
            const char *message; // a part of the refusal
        };
        const QString goodBm = QStringLiteral("BM\tMC\n01\t新部门\n");
        const QVector<Case> cases{
            {"duplicate key", goodBm, QStringLiteral("BM\tMC\n01\t甲\n02\t乙\n01\t丙\n"), "BM_CK"},
            {"no number", goodBm, QStringLiteral("BM\tMC\tCC\n01\t甲\t一\n"), "第2行列[CC]的值[一]不是整数"},
            {"too wide", goodBm, QStringLiteral("BM\tMC\n01234567890\t甲\n"), "列[BM]的值[01234567890]有11个字符"},
            {"cells missing", goodBm, QStringLiteral("BM\tMC\n01\n"), "第2行有1列"},
            {"no key", goodBm, QStringLiteral("MC\n甲\n"), "缺少关键列[BM]"},
            {"key empty", goodBm, QStringLiteral("BM\tMC\n\\N\t甲\n"), "列[BM]没有值"},
            {"no column of the table", goodBm, QStringLiteral("X\tY\n1\t2\n"), "没有一列是本表的列"},
            // The first table loads while the later files are checked: a
            // fault of a file still comes before a refusal by the database,
            // and the first file's before a later one's.
            {"first table refused, later file bad", QStringLiteral("BM\tMC\n01\t甲\n01\t乙\n"),
             QStringLiteral("BM\tMC\tCC\n01\t甲\t一\n"), "第2行列[CC]的值[一]不是整数"},
            {"both files bad", QStringLiteral("BM\tMC\n01\t甲\n02\n"), QStringLiteral("BM\tMC\tCC\n01\t甲\t一\n"),
             "BM_BM.dat 第3行有1列"},
        };
        for (const Case &c : cases) {
            const auto start = dump(db, catalog, tables);
            writeFile(dir.path() + QStringLiteral("/BM_BM.dat"), c.bmBm);
            writeFile(dir.path() + QStringLiteral("/BM_CK.dat"), c.bmCk);
            QString error;
            try {
                ImportTables(db, catalog, dir.path(), tables, TableFileType::Dat, true);
            } catch (const DbError &e) {
                error = e.text();
            }
            QVERIFY2(error.contains(QString::fromUtf8(c.message)), qPrintable(QString::fromUtf8(c.name) + ": " + error));
            const auto after = dump(db, catalog, tables);
            QCOMPARE(after[QStringLiteral("BM_CK")], before[QStringLiteral("BM_CK")]);
            // A fault found while checking leaves the earlier table as it was too.
            if (QByteArray(c.name) != "duplicate key") QCOMPARE(after[QStringLiteral("BM_BM")], start[QStringLiteral("BM_BM")]);
            else QCOMPARE(after[QStringLiteral("BM_BM")].size(), 1); // loaded before the failing table
        }
        // 导入(添加) of a table's own export fails at the first key and adds nothing.
        ExportTables(db, catalog, dir.path(), {QStringLiteral("BM_CK")}, TableFileType::Dat);
        QVERIFY_THROWS_EXCEPTION(DbError, ImportTables(db, catalog, dir.path(), {QStringLiteral("BM_CK")},
                                                       TableFileType::Dat, false));
        QCOMPARE(SortedTableRows(db, catalog, QStringLiteral("BM_CK")), before[QStringLiteral("BM_CK")]);
        // A table without a file is skipped.
        QFile::remove(dir.path() + QStringLiteral("/BM_CK.dat"));
        const ImportResult r = ImportTables(db, catalog, dir.path(), {QStringLiteral("BM_CK")}, TableFileType::Dat, true);
        QCOMPARE(r.skipped, QStringList{QStringLiteral("BM_CK")});
        QCOMPARE(SortedTableRows(db, catalog, QStringLiteral("BM_CK")), before[QStringLiteral("BM_CK")]);
    }

    // The custom field names of a GG_ZD file follow the names' rule: a file
    // with one refused name is refused whole, naming its row, and the
    // table stays as it was; good names come in.
    void customFieldNamesImported_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        const QVector<std::pair<QString, QString>> cases{
            {QStringLiteral("rowid"), QStringLiteral("字段名[rowid]是数据库自用的名称，不能作为字段名！")},
            {QStringLiteral("XMIN"), QStringLiteral("字段名[XMIN]是数据库自用的名称，不能作为字段名！")},
            {QStringLiteral("select"), QStringLiteral("字段名[select]是数据库的保留字，不能作为字段名！")},
            {QStringLiteral("Order"), QStringLiteral("字段名[Order]是数据库的保留字，不能作为字段名！")},
            {QStringLiteral("DEF1;drop table GG_ZD"),
             QStringLiteral("字段名[DEF1;drop table GG_ZD]不是合法的字段名（只能由英文字母、数字和下划线组成，并以英文字母开头）！")},
            {QStringLiteral("SPBM"), QStringLiteral("[SPBM]是数据表自用的字段，不能作为自定义字段！")},
            {QStringLiteral("Remark_1"), QString()},
            {QString(QStringLiteral("D") + QString(49, u'x')), QString()},
        };
        for (const auto engine : {DbEngine::SQLite, DbEngine::PostgreSQL})
            for (const auto &[name, refusal] : cases)
                QTest::addRow("%s/%s", engine == DbEngine::SQLite ? "sqlite" : "postgres", qPrintable(name.left(24)))
                    << int(engine) << name << refusal;
    }
    void customFieldNamesImported()
    {
        KG_ENGINE(engine);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        Db db(QStringLiteral("zd_db"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
        const QStringList tables{QStringLiteral("BM_BM"), QStringLiteral("GG_ZD")};
        const auto before = dump(db, catalog, tables);
        writeFile(dir.path() + QStringLiteral("/BM_BM.dat"), QStringLiteral("BM\tMC\n01\t新部门\n"));
        writeFile(dir.path() + QStringLiteral("/GG_ZD.dat"),
                  QStringLiteral("XH\tMC\tLX\tKD\tXSW\tSM\n1\tDEF1\t字符型\t50\t\\N\t一\n2\t%1\t字符型\t20\t\\N\t二\n").arg(name));
        QString error;
        try {
            ImportTables(db, catalog, dir.path(), tables, TableFileType::Dat, true);
        } catch (const DbError &e) {
            error = e.text();
        }
        if (refusal.isEmpty()) {
            QCOMPARE(error, QString());
            QCOMPARE(db.scalar(QStringLiteral("select MC from GG_ZD where XH=2")).toString(), name);
            return;
        }
        QVERIFY2(error.endsWith(QStringLiteral("第3行列[MC]的") + refusal), qPrintable(error));
        QCOMPARE(dump(db, catalog, tables), before);
    }

    // Cut names are unique and found again.
    void dbfFieldNames()
    {
        const QStringList columns{QStringLiteral("DisplayName"), QStringLiteral("DisplayName_Old"), QStringLiteral("DisplayNam"),
                                  QStringLiteral("BM"), QStringLiteral("AdminPassword"), QStringLiteral("AdminPasswordOld")};
        const QStringList cut = DbfFieldNames(columns);
        QCOMPARE(cut, (QStringList{QStringLiteral("DisplayN~1"), QStringLiteral("DisplayN~2"), QStringLiteral("DisplayNam"),
                                   QStringLiteral("BM"), QStringLiteral("AdminPassw"), QStringLiteral("AdminPas~1")}));
    }

    // The spreadsheet and dBASE files carry every table of the demo set
    // except what they cannot hold (null apart from empty text; blobs in
    // dBASE), GBK in the dBASE file.
    void spreadsheetAndDbase_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("xls") << int(TableFileType::Xls);
        QTest::newRow("dbf") << int(TableFileType::Dbf);
    }
    void spreadsheetAndDbase()
    {
        QFETCH(int, type);
        const auto fileType = TableFileType(type);
        QTemporaryDir dir;
        const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
        Db source(QStringLiteral("sd_source"));
        OpenFreshAccountSet(source, DbEngine::SQLite, dir.path(), true);
        source.exec(QStringLiteral("update KC_KCDTB set KCSL=?, DEF1=?"),
                    {Decimal::fromString(u"12345678901234.5678").toVariant(), QStringLiteral("仓库 甲")});
        QStringList tables = allTables(catalog);
        if (fileType == TableFileType::Dbf) {
            // What a dBASE file cannot hold (blobs, texts over 254 bytes such
            // as rights strings) is refused naming table, row and field, and
            // no file is left.
            QStringList refused;
            for (const QString &t : tables) {
                try {
                    ExportTable(source, catalog, t, TableFilePath(dir.path(), t, fileType), fileType);
                } catch (const DbError &e) {
                    QVERIFY2(e.text().contains(QStringLiteral("存有图片或文件")) || e.text().contains(QStringLiteral("超过DBF字段的长度")),
                             qPrintable(e.text()));
                    QVERIFY(!QFile::exists(TableFilePath(dir.path(), t, fileType)));
                    refused << t;
                }
            }
            QVERIFY(refused.contains(QStringLiteral("GG_PZ")));
            for (const QString &t : refused) tables.removeAll(t);
            for (const char *t : {"BM_CK", "GG_XTBL", "GG_TB_ZB", "KC_KCDTB", "BM_SP"})
                QVERIFY2(tables.contains(QLatin1String(t)), t);
        }
        const auto before = withoutNulls(dump(source, catalog, tables));
        ExportTables(source, catalog, dir.path(), tables, fileType);
        if (fileType == TableFileType::Dbf) {
            QFile f(dir.path() + QStringLiteral("/BM_CK.dbf"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY(bytes.contains(EncodeGbk(QStringLiteral("仓库"))) || bytes.contains(EncodeGbk(QStringLiteral("库"))));
            // Long names: cut in the file, found again on import.
            DbfReader r(dir.path() + QStringLiteral("/GG_XTBL.dbf"));
            QVERIFY(r.fieldNames().contains(QStringLiteral("AdminPassw")));
            QVERIFY(r.fieldNames().contains(QStringLiteral("DEFAULT_GH")));
        }
        Db target(QStringLiteral("sd_target"));
        QTemporaryDir dir2;
        OpenFreshAccountSet(target, DbEngine::SQLite, dir2.path(), false);
        ImportTables(target, catalog, dir.path(), tables, fileType, true);
        const auto after = withoutNulls(dump(target, catalog, tables));
        for (const QString &t : tables) QVERIFY2(after[t] == before[t], qPrintable(t));
    }

    // Damaged dBASE files are refused before anything is taken.
    void damagedDbase()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/BM_CK.dbf");
        {
            DbfWriter w(path, {DbfField{QStringLiteral("BM"), 'C', 10, 0}, DbfField{QStringLiteral("MC"), 'C', 20, 0}});
            w.write({QStringLiteral("01"), QStringLiteral("甲")});
            w.write({QStringLiteral("02"), QStringLiteral("乙")});
            w.finish();
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        struct Case {
            const char *name;
            QByteArray file;
            const char *message;
        };
        QByteArray memo = bytes;
        memo[32 + 11 + 32] = 'M';
        QByteArray badLength = bytes;
        badLength[10] = 5;
        const QVector<Case> cases{{"short", bytes.left(bytes.size() - 20), "比2条记录短"},
                                  {"memo", memo, "备注字段"},
                                  {"record length", badLength, "记录长度与字段不符"},
                                  {"not dbase", QByteArray("hello world, not a table at all ......"), "不认识的版本标记"}};
        for (const Case &c : cases) {
            QString error;
            try {
                QVector<TableColumn> columns{{QStringLiteral("BM"), QStringLiteral("varchar"), 10, 0, true},
                                             {QStringLiteral("MC"), QStringLiteral("varchar"), 60, 0, false}};
                QFile w(path);
                QVERIFY(w.open(QIODevice::WriteOnly));
                w.write(c.file);
                w.close();
                CheckTableFile(columns, path, TableFileType::Dbf);
            } catch (const DbError &e) {
                error = e.text();
            }
            QVERIFY2(error.contains(QString::fromUtf8(c.message)), qPrintable(QString::fromUtf8(c.name) + ": " + error));
        }
    }
};

QTEST_GUILESS_MAIN(TestTableTransfer)
#include "test_table_transfer.moc"
