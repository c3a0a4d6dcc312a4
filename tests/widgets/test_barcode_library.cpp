// The barcode check of the goods windows: a barcode held by another item,
// and the barcode library filling a new item's row.
#include "core/ui/BarcodeCheck.h"
#include "core/session/DataModule.h"
#include "core/db/Db.h"
#include "core/files/Paths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSqlField>
#include <QSqlRecord>

namespace {
QSqlRecord goodsRow(const QString &bm)
{
    QSqlRecord r;
    for (const char *f : {"BM", "LB", "TM", "MC", "JLDW", "SX01", "QY_FLAG"}) r.append(QSqlField(QLatin1String(f), QMetaType(QMetaType::QString)));
    r.setValue(QStringLiteral("BM"), bm);
    r.setValue(QStringLiteral("LB"), QStringLiteral("0101"));
    r.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
    return r;
}

void makeLibrary(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    Db lib(QStringLiteral("make_library"));
    lib.openSqlite(path, true);
    lib.exec(QStringLiteral("create table CodeBar (TM varchar(20) primary key, BM varchar(20), LB varchar(10), "
                            "MC varchar(50), JLDW varchar(10), CD varchar(20), QY_FLAG varchar(1))"));
    lib.exec(QStringLiteral("insert into CodeBar values('6901234567892','LIBCODE','99','可乐','瓶','北京','F')"));
    lib.exec(QStringLiteral("insert into CodeBar values('ABC1234567890','X','99','键盘','个','','F')"));
    lib.exec(QStringLiteral("insert into CodeBar values('690123456789','Y','99','短码','个','','F')"));
    lib.close();
}
} // namespace

class TestBarcodeLibrary : public QObject {
    Q_OBJECT
private slots:
    void libraryPath()
    {
        TempHome home;
        QCOMPARE(BarcodeLibraryPath(), DataDir() + QStringLiteral("DB_Codebar.db"));
        DefaultIni().writeString(QStringLiteral("Public"), QStringLiteral("CodeBarStorage"), QStringLiteral("bars"));
        QCOMPARE(BarcodeLibraryPath(), DataDir() + QStringLiteral("bars.db"));
        DefaultIni().writeString(QStringLiteral("Public"), QStringLiteral("CodeBarStorage"), QStringLiteral("/srv/x.y/bars"));
        QCOMPARE(BarcodeLibraryPath(), QStringLiteral("/srv/x.y/bars.db")); // the rule looks at the file name only
        DefaultIni().writeString(QStringLiteral("Public"), QStringLiteral("CodeBarStorage"), QStringLiteral("old.mdb"));
        QCOMPARE(BarcodeLibraryPath(), DataDir() + QStringLiteral("old.mdb"));
        DefaultIni().writeString(QStringLiteral("Public"), QStringLiteral("CodeBarStorage"), QString());
        QVERIFY(BarcodeLibraryPath().isEmpty());
    }

    void checkBarcode_data() { AddEngineColumn(); }
    void checkBarcode()
    {
        KG_ENGINE(engine);
        TempHome home;
        QTemporaryDir dir;
        Db db(QStringLiteral("goods"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table BM_SP (BM varchar(20) not null primary key, MC varchar(50), TM varchar(50), LB varchar(10))"));
        db.exec(QStringLiteral("insert into BM_SP values('01010001','物品架','6901234567892','0101')"));
        const QString sp = QStringLiteral("BM_SP");
        MsgRecorder rec;

        // No library yet: a barcode nobody holds is simply stored by the caller.
        QSqlRecord row = goodsRow(QStringLiteral("01010002"));
        QVERIFY(!CheckBarcode(db, row, sp, QStringLiteral("6900000000000")));
        QCOMPARE(rec.count(), 0);

        // Held by another item: No keeps the typed text out.
        rec.answer(MB_No);
        QVERIFY(CheckBarcode(db, row, sp, QStringLiteral("6901234567892")));
        QCOMPARE(rec.lastText(), QStringLiteral("该条码已被[物品架(01010001)]使用，您确信输入正确吗?"));
        QCOMPARE(rec.seen().last().defaultButton, int(MB_No));
        // Yes: carry on; without a library the caller stores it.
        rec.answer(MB_Yes);
        QVERIFY(!CheckBarcode(db, row, sp, QStringLiteral("6901234567892")));
        // Below the windows the question comes back as text, nothing asked.
        rec.clear();
        QCOMPARE(BarcodeTakenQuestion(db, row, sp, QStringLiteral("6901234567892")),
                 QStringLiteral("该条码已被[物品架(01010001)]使用，您确信输入正确吗?"));
        QCOMPARE(rec.count(), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, BarcodeTakenQuestion(db, row, QStringLiteral("BM_SP;x"), QStringLiteral("1")));
        // The item's own barcode, or a row without a code, asks nothing.
        QSqlRecord own = goodsRow(QStringLiteral("01010001"));
        QVERIFY(!CheckBarcode(db, own, sp, QStringLiteral("6901234567892")));
        QSqlRecord blank = goodsRow(QString());
        QVERIFY(!CheckBarcode(db, blank, sp, QStringLiteral("6901234567892")));
        QCOMPARE(rec.count(), 0);

        makeLibrary(BarcodeLibraryPath());
        // Found in the library: the row is filled, its code, category and state kept.
        rec.answer(MB_Yes);
        QVERIFY(CheckBarcode(db, row, sp, QStringLiteral("6901234567892")));
        QCOMPARE(row.value("MC").toString(), QStringLiteral("可乐"));
        QCOMPARE(row.value("JLDW").toString(), QStringLiteral("瓶"));
        QCOMPARE(row.value("TM").toString(), QStringLiteral("6901234567892"));
        QCOMPARE(row.value("BM").toString(), QStringLiteral("01010002"));
        QCOMPARE(row.value("LB").toString(), QStringLiteral("0101"));
        QCOMPARE(row.value("QY_FLAG").toString(), QStringLiteral("T"));
        // Letter case of a typed barcode does not matter.
        QSqlRecord second = goodsRow(QStringLiteral("01010003"));
        QVERIFY(CheckBarcode(db, second, sp, QStringLiteral("abc1234567890")));
        QCOMPARE(second.value("MC").toString(), QStringLiteral("键盘"));
        // Only 13-character barcodes consult the library.
        QSqlRecord third = goodsRow(QStringLiteral("01010004"));
        QVERIFY(!CheckBarcode(db, third, sp, QStringLiteral("690123456789")));
        QVERIFY(third.value("MC").toString().isEmpty());
        QVERIFY(!CheckBarcode(db, third, sp, QStringLiteral("6909999999999"))); // not in the library

        // A file that is no database counts as no library.
        QFile bad(DataDir() + QStringLiteral("bad.db"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a database at all, just text. not a database at all, just text.");
        bad.close();
        DefaultIni().writeString(QStringLiteral("Public"), QStringLiteral("CodeBarStorage"), QStringLiteral("bad"));
        rec.answer(MB_Yes); // the barcode is still held by 01010001
        QVERIFY(!CheckBarcode(db, third, sp, QStringLiteral("6901234567892")));
        QVERIFY(third.value("MC").toString().isEmpty());
    }

    // The library is only looked up: reading it leaves the file byte for
    // byte as it was, in the journal mode it had, with no journal files
    // beside it; an empty file stays empty and counts as no library.
    void libraryIsOpenedReadOnly()
    {
        TempHome home;
        QTemporaryDir dir;
        Db db(QStringLiteral("goods_ro"));
        OpenFreshDb(db, DbEngine::SQLite, dir.path());
        db.exec(QStringLiteral("create table BM_SP (BM varchar(20) not null primary key, MC varchar(50), TM varchar(50), LB varchar(10))"));
        const QString path = BarcodeLibraryPath();
        makeLibrary(path);
        {
            Db lib(QStringLiteral("rollback_journal"));
            lib.openSqlite(path);
            lib.exec(QStringLiteral("pragma journal_mode=delete"));
        }
        const auto bytes = [](const QString &p) {
            QFile f(p);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes(path);
        QCOMPARE(before.at(18), char(1)); // rollback journal, not WAL
        MsgRecorder rec;
        QSqlRecord row = goodsRow(QStringLiteral("01010002"));
        QVERIFY(CheckBarcode(db, row, QStringLiteral("BM_SP"), QStringLiteral("6901234567892")));
        QCOMPARE(row.value("MC").toString(), QStringLiteral("可乐"));
        QCOMPARE(bytes(path), before);
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            QVERIFY2(!QFileInfo::exists(path + QLatin1String(suffix)), suffix);
        // A read-only connection refuses every write.
        Db lib(QStringLiteral("read_only"));
        lib.openSqliteReadOnly(path);
        QVERIFY_THROWS_EXCEPTION(DbError, lib.exec(QStringLiteral("delete from CodeBar")));
        QCOMPARE(lib.scalar(QStringLiteral("pragma journal_mode")).toString(), QStringLiteral("delete"));
        lib.close();

        QFile empty(path);
        QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        empty.close();
        QSqlRecord other = goodsRow(QStringLiteral("01010003"));
        QVERIFY(!CheckBarcode(db, other, QStringLiteral("BM_SP"), QStringLiteral("6901234567892")));
        QCOMPARE(QFileInfo(path).size(), 0);
    }
};

QTEST_MAIN(TestBarcodeLibrary)
#include "test_barcode_library.moc"
