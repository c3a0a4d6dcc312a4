// The goods' search text (BM_SP.SSWB), on both engines: a search over every
// field ("全部") reads it and finds exactly the goods the field-by-field
// search finds; every way goods are written keeps it in step; the upgrade
// step gives it to a set made without it.
#include "core/accountset/SchemaSteps.h"
#include "core/codes/GoodsSearchText.h"
#include "core/codes/SearchConditions.h"
#include "core/session/SessionState.h"
#include "masterdata/GoodsRows.h"
#include "support/PickerFixture.h"

namespace {
const QString kAll = QStringLiteral("全部");

// Goods whose fields hold what users type: Chinese names, codes, barcodes,
// pinyin initials, sizes and grades (规格), letters in both cases, a location, an
// attribute; and one whose fields end and begin so that a text could only
// be found across two of them.
void addGoods(Db &db)
{
    const QList<QStringList> goods = {
        // BM, TM, MC, JP, SX01, SX02, SX03, HWBH
        {"09010001", "6901234567890", "不锈钢六角螺栓 M8×40", "BXGLJLS", "M8×40", "", "", "A-01"},
        {"09010002", "", "深沟球轴承 SKF-6204", "SGQZC", "", "SKF", "", ""},
        {"09010003", "ABC-77x", "硬质合金立铣刀 Φ12mm", "YZHJLXD", "φ12", "", "Made in 德国", "B-07"},
        {"09010004", "", "球阀", "QF", "", "", "", "C"},
        {"09010005", "45", "扳手", "BS", "", "", "", ""},
    };
    for (const QStringList &g : goods)
        db.exec(QStringLiteral("insert into BM_SP(BM,TM,MC,JP,SX01,SX02,SX03,HWBH,LB,QY_FLAG) values(?,?,?,?,?,?,?,?,'0901','T')"),
                {g[0], g[1].isEmpty() ? QVariant() : QVariant(g[1]), g[2], g[3], g[4], g[5], g[6], g[7]});
}

QStringList codes(const Db &db, const SqlCondition &c)
{
    QStringList out;
    for (const DbRow &r : db.rows(QStringLiteral("select BM from BM_SP where ") + c.sql + QStringLiteral(" order by BM"), c.params))
        out << r.text(QStringLiteral("BM"));
    return out;
}

// The search field by field, as every field was searched before the text:
// one "like" per column, case-blind for text with letter case.
SqlCondition fieldByField(const Db &db, const QString &text)
{
    SqlCondition c;
    QStringList parts;
    const bool hasCase = text.toLower() != text.toUpper();
    for (const QString &col : GoodsSearchColumns(kAll)) {
        parts << (hasCase ? db.ciLike(col) : db.like(col));
        c.params << QLatin1Char('%') + text + QLatin1Char('%');
    }
    c.sql = parts.join(QStringLiteral(" or "));
    return c;
}

// Rows whose search text is not the one of their fields.
int outOfStep(const Db &db)
{
    const QString text = GoodsSearchTextSql(db);
    return db.scalar(QStringLiteral("select count(*) from BM_SP where SSWB is null or SSWB<>") + text).toInt();
}

QStringList foundBy(const Db &db, const QString &text) { return codes(db, GetGoodsWhere(db, kAll, text, QString())); }

bool onOneText(const SqlCondition &c) { return c.params.size() == 1 && c.sql.contains(GoodsSearchTextColumn()); }
} // namespace

class TestGoodsSearchText : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetSession(); }

    void sameGoodsFound_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneText");
        const struct {
            const char *text;
            bool oneText;
        } cases[] = {
            {"螺栓", true},       {"轴承", true},        {"球阀", true},        {"德国", true},
            {"09010", true},      {"690123", true},      {"bxg", true},         {"BXG", true},
            {"sgqzc", true},      {"skf-62", true},      {"SkF", true},         {"m8×4", true},
            {"Φ12", true},        {"φ12", true},         {"abc-77X", true},     {"made IN", true},
            {"a-0", true},        {"45", true},          {"5扳", true},         {"钢六角", true},
            {"7x硬", true},       {"QFC", true},         {"不存在的", true},     {"'", true},
            {"%", false},         {"a_0", false},        {"球%C", false},       {"\x1f", false},
            {"BS\x1f", false},
        };
        for (int engine : {int(DbEngine::SQLite), int(DbEngine::PostgreSQL)})
            for (const auto &c : cases)
                QTest::addRow("%s %s", engine == int(DbEngine::SQLite) ? "sqlite" : "postgres", c.text)
                    << engine << QString::fromUtf8(c.text) << c.oneText;
    }
    // Whatever is typed, the same goods as field by field; the joined text
    // serves every text without wildcards or the separator.
    void sameGoodsFound()
    {
        KG_ENGINE(engine);
        QFETCH(QString, text);
        QFETCH(bool, oneText);
        PickerFixture fx(engine);
        Db &db = fx.db();
        addGoods(db);
        QCOMPARE(outOfStep(db), 0);
        const SqlCondition c = GetGoodsWhere(db, kAll, text, QString());
        QCOMPARE(onOneText(c), oneText);
        QCOMPARE(codes(db, c), codes(db, fieldByField(db, text)));
        // With an alias, beside a join.
        const SqlCondition aliased = GetGoodsWhere(db, kAll, text, QStringLiteral("S"));
        QStringList joined;
        for (const DbRow &r : db.rows(QStringLiteral("select S.BM from BM_SP S left join BM_SPLB L on L.BM=S.LB where ")
                                          + aliased.sql + QStringLiteral(" order by S.BM"),
                                      aliased.params))
            joined << r.text(QStringLiteral("BM"));
        QCOMPARE(joined, codes(db, c));
    }

    // Every writer of goods leaves the text in step: the window's save of
    // new and changed rows, a changed code, pasted and imported rows, the
    // statements of the generators, and a delete.
    void textStaysInStep_data() { AddEngineColumn(); }
    void textStaysInStep()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        Db &db = fx.db();
        QCOMPARE(outOfStep(db), 0);
        QVERIFY(db.scalar(QStringLiteral("select count(*) from BM_SP")).toInt() > 0);

        GoodsRows g(fx.db(), GoodsRows::Kind::Window);
        GoodsRows::Query all;
        all.node = QStringLiteral("%");
        all.enabledOnly = false;
        g.load(all);
        ListEditModel &m = g.model();
        const auto type = [&](int row, const char *field, const QString &value) {
            QVERIFY(m.setData(m.index(row, m.columnIndex(QString::fromLatin1(field))), value, Qt::EditRole));
        };

        // A new row.
        const int added = g.addRow(QStringLiteral("04"), -1);
        type(added, "MC", QStringLiteral("紫铜垫片"));
        type(added, "SX01", QStringLiteral("Dn25"));
        QCOMPARE(g.save(), QString());
        QCOMPARE(outOfStep(db), 0);
        const QString code = m.value(added, QStringLiteral("BM")).toString();
        QCOMPARE(foundBy(db, QStringLiteral("dN25")), QStringList{code});
        QCOMPARE(foundBy(db, QStringLiteral("ztdp")), QStringList{code}); // the initials the name gave

        // Changed fields and a changed code.
        type(added, "SX01", QStringLiteral("DN32"));
        type(added, "HWBH", QStringLiteral("Z-9"));
        QCOMPARE(g.save(), QString());
        QCOMPARE(outOfStep(db), 0);
        QVERIFY(foundBy(db, QStringLiteral("dn25")).isEmpty());
        QCOMPARE(foundBy(db, QStringLiteral("z-9")), QStringList{code});
        type(added, "BM", QStringLiteral("049999"));
        QCOMPARE(g.save(), QString());
        QCOMPARE(outOfStep(db), 0);
        QCOMPARE(foundBy(db, QStringLiteral("049999")), QStringList{QStringLiteral("049999")});
        QVERIFY(foundBy(db, code).isEmpty());

        // Pasted rows and rows an import appends.
        const QStringList shown = {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("SX01"),
                                   QStringLiteral("JLDW"), QStringLiteral("DJ"), QStringLiteral("QY_FLAG")};
        QCOMPARE(g.pasteRows(QStringLiteral("\t胶棒Qzv\t21g\t支\t2\tT\n"), shown, QStringLiteral("04")), 1);
        g.setImportMode(true, QStringLiteral("04"));
        const int imported = m.appendRow({{QStringLiteral("BM"), QStringLiteral("040077")},
                                          {QStringLiteral("MC"), QStringLiteral("导入的订书机")},
                                          {QStringLiteral("TM"), QStringLiteral("IMP-1")}});
        QVERIFY(imported >= 0);
        g.setImportMode(false);
        QCOMPARE(g.save(), QString());
        QCOMPARE(outOfStep(db), 0);
        QCOMPARE(foundBy(db, QStringLiteral("QZV")).size(), 1);
        QCOMPARE(foundBy(db, QStringLiteral("imp-")), QStringList{QStringLiteral("040077")});

        // Statements of their own (the generators, a price update, a delete).
        db.exec(QStringLiteral("insert into BM_SP(BM,MC,SX03) values('T1','生成的','Gen')"));
        db.exec(QStringLiteral("update BM_SP set MC='改名的',DJ=3 where BM='T1'"));
        db.exec(QStringLiteral("update BM_SP set DJ=4.5"));
        QCOMPARE(outOfStep(db), 0);
        QCOMPARE(foundBy(db, QStringLiteral("改名")), QStringList{QStringLiteral("T1")});
        db.exec(QStringLiteral("delete from BM_SP where BM='T1'"));
        QVERIFY(foundBy(db, QStringLiteral("gen")).isEmpty());
        QCOMPARE(outOfStep(db), 0);
    }

    // A set made before the text: the step adds the column, fills it for the
    // goods there are and keeps it in step from then on.
    void upgradeStepGivesTheText_data() { AddEngineColumn(); }
    void upgradeStepGivesTheText()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        Db &db = fx.db();
        addGoods(db);
        {
            DbTransaction tx(db);
            if (db.isPostgres()) {
                db.exec(QStringLiteral("drop index if exists ix_bm_sp_trgm_sswb"));
                db.exec(QStringLiteral("drop trigger ") + GoodsSearchTextTriggers().first() + QStringLiteral(" on BM_SP"));
                db.exec(QStringLiteral("drop function ") + GoodsSearchTextFunction() + QStringLiteral("()"));
            } else {
                for (const QString &t : GoodsSearchTextTriggers()) db.exec(QStringLiteral("drop trigger ") + t);
            }
            db.exec(QStringLiteral("alter table BM_SP drop column SSWB"));
            db.exec(QStringLiteral("delete from GG_TB_MX where upper(TableName)='BM_SP' and upper(MC)='SSWB'"));
            tx.commit();
        }
        QVERIFY(!HasGoodsSearchText(db));
        // Without it every field is searched one by one.
        const QStringList before = foundBy(db, QStringLiteral("skf"));
        QVERIFY(!onOneText(GetGoodsWhere(db, kAll, QStringLiteral("skf"), QString())));
        QCOMPARE(before, (QStringList{"09010002"}));

        const SchemaStep &step = SchemaSteps()[1];
        QCOMPARE(step.version, 2);
        {
            DbTransaction tx(db);
            step.apply(db);
            tx.commit();
        }
        QVERIFY(HasGoodsSearchText(db));
        QCOMPARE(outOfStep(db), 0);
        QVERIFY(onOneText(GetGoodsWhere(db, kAll, QStringLiteral("skf"), QString())));
        QCOMPARE(foundBy(db, QStringLiteral("skf")), before);
        db.exec(QStringLiteral("update BM_SP set SX02='New' where BM='09010005'"));
        QCOMPARE(outOfStep(db), 0);
        QCOMPARE(foundBy(db, QStringLiteral("new")), QStringList{"09010005"});
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_TB_MX where upper(TableName)='BM_SP' and upper(MC)='SSWB'")).toInt(), 1);
    }
};

QTEST_MAIN(TestGoodsSearchText)
#include "test_goods_search_text.moc"
