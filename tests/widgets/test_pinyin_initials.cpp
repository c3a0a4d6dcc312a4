// Pinyin initials: the GB2312 level-1 ranges, the level-2 table, the
// account set's own GG_HZ table for everything else, and the characters that
// lie outside every table.
#include "core/db/Db.h"
#include "core/codes/PinyinInitials.h"
#include "core/codes/PinyinLevel2Table.h"
#include "core/ui/RebuildJP.h"
#include "core/files/TextCodec.h"
#include "core/grid/GridModel.h"
#include "support/TestSupport.h"

#include <QStandardItemModel>

class TestPinyinInitials : public QObject {
    Q_OBJECT
private slots:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("level 1") << QStringLiteral("物品") << QStringLiteral("WP");
        QTest::newRow("cabbage") << QStringLiteral("白菜") << QStringLiteral("BC");
        QTest::newRow("shen exception") << QStringLiteral("参数") << QStringLiteral("SS");
        QTest::newRow("first of level 1") << QStringLiteral("啊") << QStringLiteral("A");
        QTest::newRow("last of level 1") << QStringLiteral("座") << QStringLiteral("Z");
        QTest::newRow("range starts") << QStringLiteral("芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝")
                                      << QStringLiteral("BCDEFGHJKLMNOPQRSTWXYZ");
        QTest::newRow("ends of ranges") << QStringLiteral("簿错堕贰咐过") << QStringLiteral("BCDEFG");
        QTest::newRow("level 2 first") << QStringLiteral("亍") << QStringLiteral("C");
        QTest::newRow("level 2 shu") << QStringLiteral("丨") << QStringLiteral("S");
        QTest::newRow("level 2 last") << QStringLiteral("齄") << QStringLiteral("Z");
        QTest::newRow("level 2 words") << QStringLiteral("锕鬲") << QStringLiteral("AG");
        QTest::newRow("mixed") << QStringLiteral("A4纸") << QStringLiteral("A4Z");
        QTest::newRow("latin and signs") << QStringLiteral("M.2 固态盘-512G") << QStringLiteral("M.2 GTP-512G");
        QTest::newRow("lower case kept") << QStringLiteral("ab物c") << QStringLiteral("abWc");
        QTest::newRow("trailing ascii") << QStringLiteral("螺丝x") << QStringLiteral("LSx");
        QTest::newRow("not in gbk") << QStringLiteral("笔😀记") << QStringLiteral("BJ");
        QTest::newRow("euro single byte") << QStringLiteral("€5元") << QStringLiteral("5Y");
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        PinyinInitials jp; // no account set: only the built-in tables
        QCOMPARE(jp.initials(name), initials);
    }

    // Characters of GBK's additions share lead bytes with level 2 but have
    // trail bytes below 0xA1: they must never index the level-2 table.
    void outsideTheTablesGiveNothingWithoutGgHz_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("D840") << QStringLiteral("谸");
        QTest::newRow("D880") << QStringLiteral("貈");
        QTest::newRow("B040") << QStringLiteral("癅");
        QTest::newRow("8140") << QStringLiteral("丂");
        QTest::newRow("symbol") << QStringLiteral("×");
    }
    void outsideTheTablesGiveNothingWithoutGgHz()
    {
        QFETCH(QString, name);
        PinyinInitials jp;
        QCOMPARE(jp.initials(QStringLiteral("钢") + name + QStringLiteral("管")), QStringLiteral("GG"));
    }

    void builtInLetters()
    {
        QCOMPARE(BuiltInHzLetter(0xD8, 0xA1), QChar(u'C'));
        QCOMPARE(BuiltInHzLetter(0xB2, 0xCE), QChar(u'S'));
        QCOMPARE(BuiltInHzLetter(0xB2, 0xCD), QChar(u'C'));
        QCOMPARE(BuiltInHzLetter(0xB1, 0xA1), QChar(u'B')); // a lead byte wholly inside one letter
        QVERIFY(BuiltInHzLetter(0xD8, 0x40).isNull());
        QVERIFY(BuiltInHzLetter(0xD8, 0xA0).isNull());
        QVERIFY(BuiltInHzLetter(0xF7, 0xFF).isNull());
        QVERIFY(BuiltInHzLetter(0xB0, 0x80).isNull());
        QVERIFY(BuiltInHzLetter(0xA3, 0xC1).isNull()); // full-width letter: not a Chinese character
        QVERIFY(BuiltInHzLetter(0x81, 0x40).isNull());
        // Every cell of the level-2 table is a capital letter.
        for (int r = 0; r < kPinyinLevel2RowCount; ++r) {
            QCOMPARE(int(qstrlen(kPinyinLevel2Rows[r])), kPinyinLevel2RowLength);
            for (int c = 0; c < kPinyinLevel2RowLength; ++c)
                QVERIFY(kPinyinLevel2Rows[r][c] >= 'A' && kPinyinLevel2Rows[r][c] <= 'Z');
        }
        QVERIFY(QByteArray(kPinyinLevel2Rows[0]).startsWith("CJWGNSPGCGNESYPBTYYZDXYKYG"));
        QVERIFY(QByteArray(kPinyinLevel2Rows[31]).startsWith("AQTGYLBXMMYGSZLDYDQMJJRGBJ"));
    }

    // The account set's table answers for every character the built-in
    // tables leave open, on both engines; the first letter of SZM counts.
    void ggHzAnswersTheRest_data() { AddEngineColumn(); }
    void ggHzAnswersTheRest()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("hz"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table GG_HZ (HZ varchar(2) not null primary key, SZM varchar(10))"));
        const QList<QPair<QString, QString>> rows = {
            {QStringLiteral("谸"), QStringLiteral("SH")}, {QStringLiteral("貈"), QStringLiteral("H")},
            {QStringLiteral("丂"), QStringLiteral("K")},  {QStringLiteral("癅"), QStringLiteral("D")},
            {QStringLiteral("Ａ"), QStringLiteral("A")},  {QStringLiteral("空"), QString()},
            {QStringLiteral("𠀀"), QStringLiteral("Q")},
        };
        for (const auto &r : rows)
            db.exec(QStringLiteral("insert into GG_HZ(HZ,SZM) values(?,?)"), {r.first, r.second});
        QCOMPARE(GetJP(QStringLiteral("谸貈丂癅"), db), QStringLiteral("SHKD"));
        QCOMPARE(GetJP(QStringLiteral("Ａ4纸"), db), QStringLiteral("A4Z"));
        QCOMPARE(GetJP(QStringLiteral("𠀀钢"), db), QStringLiteral("QG"));
        // Built-in characters never consult the table (a row there changes nothing).
        QCOMPARE(GetJP(QStringLiteral("空气"), db), QStringLiteral("KQ"));
        // A GBK addition that the table lacks gives nothing, and the
        // character after it is read as itself.
        QCOMPARE(GetJP(QStringLiteral("丄A钢"), db), QStringLiteral("AG"));
        PinyinInitials jp(&db);
        QCOMPARE(jp.letter(0xD8, 0x40), QChar(u'S'));
        QCOMPARE(jp.letter(0xD8, 0xA1), QChar(u'C'));
        QVERIFY(jp.letter(0x81, 0x41).isNull()); // 丄, absent
    }

    // GG_HZ is read once per opening of a connection and kept across calls:
    // an edit is seen after ReloadHzTable, by every rebuild of the initials,
    // and on the next account set opened on the connection; a failed read
    // is not kept.
    void ggHzKeptUntilReload_data() { AddEngineColumn(); }
    void ggHzKeptUntilReload()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("hzkeep"));
        OpenFreshDb(db, engine, dir.path());
        const QString name = QStringLiteral("钢谸貈");
        QCOMPARE(GetJP(QStringLiteral("钢管"), db), QStringLiteral("GG")); // no table needed
        QVERIFY_THROWS_EXCEPTION(DbError, GetJP(name, db));
        db.exec(QStringLiteral("create table GG_HZ (HZ varchar(2) not null primary key, SZM varchar(10))"));
        db.exec(QStringLiteral("insert into GG_HZ(HZ,SZM) values(?,?)"), {QStringLiteral("谸"), QStringLiteral("S")});
        QCOMPARE(GetJP(name, db), QStringLiteral("GS"));

        db.exec(QStringLiteral("update GG_HZ set SZM = ? where HZ = ?"), {QStringLiteral("X"), QStringLiteral("谸")});
        db.exec(QStringLiteral("insert into GG_HZ(HZ,SZM) values(?,?)"), {QStringLiteral("貈"), QStringLiteral("H")});
        QCOMPARE(GetJP(name, db), QStringLiteral("GS")); // kept, not read per call
        ReloadHzTable(db);
        QCOMPARE(GetJP(name, db), QStringLiteral("GXH"));

        // A rebuild reads the table as it stands, reload or not.
        db.exec(QStringLiteral("update GG_HZ set SZM = ? where HZ = ?"), {QStringLiteral("Y"), QStringLiteral("谸")});
        QStandardItemModel model;
        model.appendRow({new QStandardItem(name), new QStandardItem()});
        MsgRecorder rec;
        rec.answer(MB_Yes);
        QVERIFY(RebuildJP(db, &model, 0, 1, [] {}));
        QCOMPARE(model.item(0, 1)->text(), QStringLiteral("GYH"));
        QCOMPARE(GetJP(name, db), QStringLiteral("GYH"));

        // Another account set on the same connection has its own table.
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table GG_HZ (HZ varchar(2) not null primary key, SZM varchar(10))"));
        db.exec(QStringLiteral("insert into GG_HZ(HZ,SZM) values(?,?)"), {QStringLiteral("谸"), QStringLiteral("Q")});
        QCOMPARE(GetJP(name, db), QStringLiteral("GQ"));
    }

    // A rebuild writes only the rows whose initials differ from those
    // stored: the grid keeps a value equal to its cell's without marking
    // the row changed, so a list whose initials are current saves nothing.
    void rebuildWritesOnlyChangedInitials_data() { AddEngineColumn(); }
    void rebuildWritesOnlyChangedInitials()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("jpwrites"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table GG_HZ (HZ varchar(2) not null primary key, SZM varchar(10))"));
        db.exec(QStringLiteral("create table T_JP (BM varchar(10) not null primary key, MC varchar(50), JP varchar(50))"));
        const struct {
            const char *code;
            QString name;
            QVariant stored;
        } rows[] = {{"1", QStringLiteral("钢管"), QStringLiteral("GG")},   // current
                    {"2", QStringLiteral("螺母"), QStringLiteral("XX")},   // stale
                    {"3", QStringLiteral("扳手"), QVariant()},             // none
                    {"4", QStringLiteral("白菜"), QStringLiteral("BC")}};  // current
        for (const auto &r : rows)
            db.exec(QStringLiteral("insert into T_JP(BM,MC,JP) values(?,?,?)"), {QString::fromLatin1(r.code), r.name, r.stored});

        GridModel model;
        GridColumn jp = GridColumn::text(QStringLiteral("JP"));
        jp.editable = true;
        model.setColumns({GridColumn::text(QStringLiteral("BM")), GridColumn::text(QStringLiteral("MC")), jp});
        model.loadRows(db.rows(QStringLiteral("select BM,MC,JP from T_JP order by BM")));
        QStringList written; // the rows the save writes
        const auto save = [&] {
            for (int r = 0; r < model.rowCount(); ++r)
                if (model.rowState(r) != GridModel::RowState::Unchanged) written << model.value(r, QStringLiteral("BM")).toString();
            model.applyUpdates(db, QStringLiteral("T_JP"), {QStringLiteral("BM")});
        };
        MsgRecorder rec;
        rec.answer(MB_Yes);
        QVERIFY(RebuildJP(db, &model, 1, 2, save));
        model.commitCache();
        std::sort(written.begin(), written.end());
        QCOMPARE(written, QStringList({QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(db.scalar(QStringLiteral("select JP from T_JP where BM='2'")).toString(), QStringLiteral("LM"));
        QCOMPARE(db.scalar(QStringLiteral("select JP from T_JP where BM='3'")).toString(), QStringLiteral("BS"));

        written.clear();
        rec.answer(MB_Yes);
        QVERIFY(RebuildJP(db, &model, 1, 2, save));
        QCOMPARE(written, QStringList());
    }
};

QTEST_MAIN(TestPinyinInitials)
#include "test_pinyin_initials.moc"
