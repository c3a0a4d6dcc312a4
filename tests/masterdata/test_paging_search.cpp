// Keyset paging, the page bar, the search conditions (typed in lower case,
// bound, ignoring letter case on both engines) and the SQL-text helpers.
#include "core/db/Db.h"
#include "core/db/LikeMatch.h"
#include "core/codes/ListPaging.h"
#include "core/codes/PinyinInitials.h"
#include "core/codes/SearchConditions.h"
#include "core/ui/ComboBoxFill.h"
#include "core/codes/SearchFilterProxy.h"
#include "core/session/SessionState.h"
#include "masterdata/PageBar.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>

namespace {
// Creates BM_SP and fills four goods whose names, barcodes and attributes hold quotes, a dot, a
// hyphen and mixed letter case. The fifth entry of each row goes unused: JP is always GetJP of the
// name, so searches by initials see what the program itself would store.
void makeGoods(Db &db)
{
    db.exec(QStringLiteral("create table BM_SP (BM varchar(20) not null primary key, MC varchar(60), LB varchar(20), "
                           "TM varchar(20), JP varchar(60), SX01 varchar(30), SX02 varchar(30), SX03 varchar(30), "
                           "HWBH varchar(20))"));
    const QList<QStringList> goods = {
        {"01010001", "物品架", "0101", "6901234567890", "", "Red", "", "", "A-01"},
        {"01010002", "白菜", "0101", "6900000000001", "", "", "Large", "", ""},
        {"01020001", "M.2 固态盘", "0102", "ABC123", "", "", "", "x'y", "B-07"},
        {"01020002", "O'Brien 扳手", "0102", "", "", "", "", "", ""},
    };
    for (const QStringList &g : goods)
        db.exec(QStringLiteral("insert into BM_SP(BM,MC,LB,TM,JP,SX01,SX02,SX03,HWBH) values(?,?,?,?,?,?,?,?,?)"),
                {g[0], g[1], g[2], g[3], GetJP(g[1]), g[5], g[6], g[7], g[8]});
}

// Keeps the BM of each row in the order given, so comparing the lists checks the row order as well
// as the codes.
QStringList codes(const QVector<DbRow> &rows)
{
    QStringList out;
    for (const DbRow &r : rows) out << r.text(QStringLiteral("BM"));
    return out;
}

// Runs the goods condition without an alias. An empty condition adds no where clause and so
// returns every row; ordering by BM makes the result comparable on both engines.
QStringList goodsWhere(const Db &db, const QString &label, const QString &text)
{
    const SqlCondition c = GetGoodsWhere(db, label, text, QString());
    QString sql = QStringLiteral("select BM from BM_SP");
    if (!c.isEmpty()) sql += QStringLiteral(" where ") + c.sql;
    return codes(db.rows(sql + QStringLiteral(" order by BM"), c.params));
}
} // namespace

// Each slot is one QtTest case; a slot ending in _data supplies the rows its namesake is run with,
// and init runs before every case.
class TestPagingSearch : public QObject {
    Q_OBJECT
private slots:
    // Runs before each case, so attribute captions set by one case do not carry into the next.
    void init() { ResetSession(); }

    // Adds the engine column, so keysetPages runs once per database engine.
    void keysetPages_data() { AddEngineColumn(); }
    void keysetPages()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("paging"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table BM_GHS (BM varchar(20) not null primary key, MC varchar(40), LB varchar(10))"));
        // 45 suppliers with gaps in the codes, inserted out of order.
        QStringList all;
        for (int i = 45; i >= 1; --i) {
            // Codes are i*3 padded to five digits, e.g. i=45 gives "00135" and i=1 gives "00003".
            // The gaps mean page edges cannot be found by arithmetic on codes. Because the loop
            // counts down and prepends, `all` ends up in ascending code order.
            const QString bm = QStringLiteral("%1").arg(i * 3, 5, 10, QLatin1Char('0'));
            db.exec(QStringLiteral("insert into BM_GHS(BM,MC,LB) values(?,?,?)"),
                    {bm, QStringLiteral("供应商%1").arg(i), i % 2 ? QStringLiteral("01") : QStringLiteral("02")});
            all.prepend(bm);
        }
        PageRequest r;
        r.table = QStringLiteral("BM_GHS");
        r.keyField = QStringLiteral("BM");
        r.pageSize = 20;
        r.page = 3;
        // Page 3 of size 20 holds rows 40..44, five rows. pageCount is 45/20 rounded up, which is
        // 3.
        PageResult page = OpenPage(db, r);
        QCOMPARE(codes(page.rows), all.mid(40)); // the top 20 above the largest of the first 40
        QCOMPARE(page.recordCount, 45);
        QCOMPARE(page.pageCount, 3);
        r.page = 2;
        QCOMPARE(codes(OpenPage(db, r).rows), all.mid(20, 20));
        r.page = 1;
        QCOMPARE(codes(OpenPage(db, r).rows), all.mid(0, 20));

        // With a condition (bound values appear in both halves of the statement).
        r.condition = SqlCondition{QStringLiteral("LB = ?"), {QStringLiteral("01")}};
        r.pageSize = 10;
        r.page = 2;
        // The 23 rows of category "01" in pages of 10: page 2 is odd[10..19], and pageCount is
        // 23/10 rounded up, which is 3.
        page = OpenPage(db, r);
        QStringList odd;
        for (int i = 0; i < all.size(); i += 2) odd << all[i];
        QCOMPARE(codes(page.rows), odd.mid(10, 10));
        QCOMPARE(page.recordCount, 23);
        QCOMPARE(page.pageCount, 3);
        // The last page, not full, gives the same counts.
        r.page = 3;
        // A short last page: odd[20..22] is three rows, yet the totals still count all 23.
        page = OpenPage(db, r);
        QCOMPARE(codes(page.rows), odd.mid(20));
        QCOMPARE(page.recordCount, 23);
        QCOMPARE(page.pageCount, 3);
        r.page = 2;

        // A condition of alternatives, as the search builders give it, still
        // pages by key.
        r.condition = SqlCondition{QStringLiteral("LB = ? or LB = ?"), {QStringLiteral("01"), QStringLiteral("02")}};
        r.page = 2;
        page = OpenPage(db, r);
        QCOMPARE(codes(page.rows), all.mid(10, 10));
        QCOMPARE(page.recordCount, 45);
        r.condition = SqlCondition{QStringLiteral("LB = ?"), {QStringLiteral("01")}};

        // Beyond the last page: empty, both counts zero.
        r.page = 9;
        // Page 9 of the 23 category "01" rows lies past the end; the result reports 0 and 0 rather
        // than 23 and 3.
        page = OpenPage(db, r);
        QVERIFY(page.rows.isEmpty());
        QCOMPARE(page.recordCount, 0);
        QCOMPARE(page.pageCount, 0);

        // Paging off: every row; the counts passed in stay unless the list is empty.
        r.pageSize = 0;
        r.condition = {};
        PageResult keep;
        keep.recordCount = 7;
        keep.pageCount = 2;
        // OpenPage fills the PageResult passed in. With rows found, it replaces the rows and
        // leaves the preset counts of 7 and 2 alone.
        OpenPage(db, r, keep);
        QCOMPARE(keep.rows.size(), 45);
        QCOMPARE(keep.recordCount, 7);
        r.condition = SqlCondition{QStringLiteral("LB = ?"), {QStringLiteral("none")}};
        // A condition that matches nothing resets both preset counts to zero.
        OpenPage(db, r, keep);
        QCOMPARE(keep.recordCount, 0);
        QCOMPARE(keep.pageCount, 0);
    }

    void pageBar_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("size");
        // One character per button, in the order first, prior, next, last, with "1" meaning
        // enabled.
        QTest::addColumn<QString>("enabled"); // first prior next last as 1/0
        QTest::addColumn<QString>("label");   // empty: hidden
        // With size 0 (paging off), every button is disabled and the label is hidden, even with 45
        // records.
        QTest::newRow("off") << 45 << 3 << 1 << 0 << "0000" << "";
        // A single page disables all four buttons but still shows the label.
        QTest::newRow("one page") << 12 << 1 << 1 << 20 << "0000" << "第1页 共1页 记录总数：12";
        QTest::newRow("first") << 45 << 3 << 1 << 20 << "0011" << "第1页 共3页 记录总数：45";
        QTest::newRow("middle") << 45 << 3 << 2 << 20 << "1111" << "第2页 共3页 记录总数：45";
        QTest::newRow("last") << 45 << 3 << 3 << 20 << "1100" << "第3页 共3页 记录总数：45";
    }
    void pageBar()
    {
        QFETCH(int, records);
        QFETCH(int, pages);
        QFETCH(int, page);
        QFETCH(int, size);
        QFETCH(QString, enabled);
        QFETCH(QString, label);
        QWidget w;
        QPushButton first(&w), prior(&w), next(&w), last(&w);
        QLabel info(&w);
        w.show();
        // The last button is passed after the label, not beside the other three buttons.
        ShowPageInfo(&first, &prior, &next, records, pages, page, size, &info, &last);
        const QString got = QString::number(first.isEnabled()) + QString::number(prior.isEnabled())
                            + QString::number(next.isEnabled()) + QString::number(last.isEnabled());
        QCOMPARE(got, enabled);
        QCOMPARE(info.isVisible(), !label.isEmpty());
        if (!label.isEmpty()) QCOMPARE(info.text(), label);
    }

    void goodsSearchIgnoresCase_data() { AddEngineColumn(); }
    void goodsSearchIgnoresCase()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("search"));
        OpenFreshDb(db, engine, dir.path());
        makeGoods(db);
        Session().AttrName1 = QStringLiteral("颜色");
        Session().AttrName2 = QStringLiteral("规格");
        Session().AttrName3 = QStringLiteral("名称"); // a caption equal to a fixed label wins

        // The typed initials are lower case and still match, because the search ignores letter
        // case.
        QCOMPARE(goodsWhere(db, "简拼", "wpj"), QStringList{"01010001"});
        QCOMPARE(goodsWhere(db, "简拼", "bc"), QStringList{"01010002"});
        QCOMPARE(goodsWhere(db, "编码", "0102"), (QStringList{"01020001", "01020002"}));
        // A search by 条码 matches part of a barcode: "abc" finds "ABC123".
        QCOMPARE(goodsWhere(db, "条码", "abc"), QStringList{"01020001"});
        QCOMPARE(goodsWhere(db, "颜色", "red"), QStringList{"01010001"});
        // Upper-case "LARGE" finds "Large" in SX02.
        QCOMPARE(goodsWhere(db, "规格", "LARGE"), QStringList{"01010002"});
        // The quote in "x'y" is bound as a value, not spliced into the SQL, so it matches SX03
        // literally.
        QCOMPARE(goodsWhere(db, "名称", "x'y"), QStringList{"01020001"}); // searches SX03, quote is data
        QCOMPARE(goodsWhere(db, "货位编号", "b-0"), QStringList{"01020001"});
        QCOMPARE(goodsWhere(db, "全部", "m.2"), QStringList{"01020001"});
        // The apostrophe of "O'Brien" reaches the database as bound data.
        QCOMPARE(goodsWhere(db, "全部", "o'brien"), QStringList{"01020002"});
        QCOMPARE(goodsWhere(db, "全部", "a-01"), QStringList{"01010001"});
        // Text without letter case (Chinese, digits) is compared plainly.
        QVERIFY(!GetGoodsWhere(db, QStringLiteral("全部"), QStringLiteral("扳手"), QString()).sql.contains(QStringLiteral("ilike")));
        QCOMPARE(goodsWhere(db, "全部", "扳手"), QStringList{"01020002"});
        QCOMPARE(goodsWhere(db, "全部", "2 固态"), QStringList{"01020001"});
        // Of the four barcodes, only "6900000000001" contains seven zeros in a row.
        QCOMPARE(goodsWhere(db, "全部", "0000000"), QStringList{"01010002"});
        // Empty text gives an empty condition, so goodsWhere selects all four goods.
        QCOMPARE(goodsWhere(db, "全部", ""), (QStringList{"01010001", "01010002", "01020001", "01020002"}));

        // Aliases qualify every column; the caller wraps the condition.
        const SqlCondition c = GetGoodsWhere(db, QStringLiteral("全部"), QStringLiteral("bc"), QStringLiteral("S"));
        // For 全部, the one typed text is bound eight times.
        QCOMPARE(c.params.size(), 8);
        QVERIFY(c.sql.startsWith(QStringLiteral("S.BM ")));
        // The caller puts the condition in parentheses so that its or-alternatives stay under "and
        // S.LB = ?". The LB value comes first among the parameters because its placeholder comes
        // first in the statement.
        QCOMPARE(codes(db.rows(QStringLiteral("select S.BM from BM_SP S where S.LB = ? and (") + c.sql + QStringLiteral(")"),
                               QVariantList{QStringLiteral("0101")} + c.params)),
                 QStringList{"01010002"});

        // The pickers' reopening search: at most 50, in code order.
        for (int i = 0; i < 60; ++i)
            db.exec(QStringLiteral("insert into BM_SP(BM,MC,JP) values(?,?,?)"),
                    {QStringLiteral("09%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("螺丝"), QStringLiteral("LS")});
        // 60 new goods 090000..090059 share the initials LS; the search returns only 50, starting
        // at the lowest code.
        const QVector<DbRow> found = SearchGoods(db, QStringLiteral("简拼"), QStringLiteral("ls"));
        QCOMPARE(found.size(), 50);
        QCOMPARE(found.first().text("BM"), QStringLiteral("090000"));
        // Empty text under 全部 matches all 64 goods and is capped at 50 as well.
        QCOMPARE(SearchGoods(db, QStringLiteral("全部"), QString()).size(), 50);
    }

    // A text typed or scanned into a document names goods by barcode or
    // code exactly, or by initials in part, letter case ignored; a text
    // that is one goods' barcode and part of another's initials finds both.
    void goodsNamedByTypedText_data()
    {
        // The engine column is built here rather than by AddEngineColumn, because each case needs
        // one row per engine, named like "sqlite wpj".
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        const QList<QPair<const char *, QStringList>> cases = {
            {"6901234567890", {"01010001"}},         // barcode
            {"01010002", {"01010002"}},              // code
            {"abc123", {"01020001"}},                // barcode, other letter case
            {"wpj", {"01010001", "09000001"}},       // initials of one, barcode of another
            {"gt", {"01020001"}},                    // initials in part
            {"m.2", {"01020001"}},                   // a dot stands for itself
            {"0000000", {}},                         // part of a barcode
            {"0101000", {}},                         // part of a code
        };
        for (int engine : {int(DbEngine::SQLite), int(DbEngine::PostgreSQL)})
            for (const auto &c : cases)
                QTest::addRow("%s %s", engine == int(DbEngine::SQLite) ? "sqlite" : "postgres", c.first)
                    << engine << QString::fromUtf8(c.first) << c.second;
    }
    void goodsNamedByTypedText()
    {
        KG_ENGINE(engine);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QTemporaryDir dir;
        Db db(QStringLiteral("named"));
        OpenFreshDb(db, engine, dir.path());
        makeGoods(db);
        // The extra goods have barcode "WPJ", the same letters as the initials of 物品架, so "wpj"
        // names two goods in two different ways.
        db.exec(QStringLiteral("insert into BM_SP(BM,MC,LB,TM,JP) values(?,?,?,?,?)"),
                {QStringLiteral("09000001"), QStringLiteral("挂钩"), QStringLiteral("0900"), QStringLiteral("WPJ"),
                 GetJP(QStringLiteral("挂钩"))});

        const SqlCondition bare = GoodsCodeOrInitials(db, text, QString());
        QCOMPARE(codes(db.rows(QStringLiteral("select BM from BM_SP where ") + bare.sql + QStringLiteral(" order by BM"),
                               bare.params)),
                 found);
        // With an alias, beside a join and another condition.
        const SqlCondition aliased = GoodsCodeOrInitials(db, text, QStringLiteral("S"));
        // Joining BM_SP to itself makes bare column names ambiguous, so this query only works if
        // the aliased condition qualifies every column. The MC value is bound before the
        // condition's own parameters.
        QCOMPARE(codes(db.rows(QStringLiteral("select S.BM from BM_SP S left join BM_SP T on T.BM=S.BM where S.MC<>? and ")
                                   + aliased.sql + QStringLiteral(" order by S.BM"),
                               QVariantList{QStringLiteral("无此名称")} + aliased.params)),
                 found);
    }

    // Typed text with a backslash, "%" or "_" finds the same rows on both
    // engines and in the rows a list holds: the backslash stands for
    // itself, "%" and "_" are the wildcards of every search.
    void searchTextWithBackslashes_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        const struct {
            const char *text;
            QStringList found;
        } cases[] = {
            {"\\", {"1", "2", "6", "7"}},
            {"\\\\", {"7"}},
            {"\\仓", {"1"}},
            {"c:\\仓库\\a", {"1"}},
            {"a\\b", {"2"}},
            {"\\%", {"1", "2", "6", "7"}},
            {"\\%b", {"2", "6"}},
            {"a_b", {"2", "4", "5"}},
            {"50%", {"3"}},
            {"%", {"1", "2", "3", "4", "5", "6", "7", "8"}},
            {"_", {"1", "2", "3", "4", "5", "6", "7", "8"}},
            {"\\_", {"1", "2", "6", "7"}},
            {"'", {}},
        };
        for (int engine : {int(DbEngine::SQLite), int(DbEngine::PostgreSQL)})
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2")
                                             .arg(engine == int(DbEngine::SQLite) ? QStringLiteral("sqlite")
                                                                                   : QStringLiteral("postgres"),
                                                  QString::fromUtf8(c.text))))
                    << engine << QString::fromUtf8(c.text) << c.found;
    }
    void searchTextWithBackslashes()
    {
        KG_ENGINE(engine);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QTemporaryDir dir;
        Db db(QStringLiteral("backslash"));
        OpenFreshDb(db, engine, dir.path());
        makeGoods(db);
        // Keeps the BM_SP table from makeGoods but replaces its rows.
        db.exec(QStringLiteral("delete from BM_SP"));
        const QStringList names = {QStringLiteral("C:\\仓库\\A1"), QStringLiteral("A\\B"), QStringLiteral("50%折扣"),
                                   QStringLiteral("A_B"), QStringLiteral("AXB"), QStringLiteral("a\\%b"),
                                   QStringLiteral("反斜杠\\\\"), QStringLiteral("plain")};
        // The codes are "1".."8", single characters, so text order equals row order.
        for (int i = 0; i < names.size(); ++i)
            db.exec(QStringLiteral("insert into BM_SP(BM,MC) values(?,?)"), {QString::number(i + 1), names[i]});
        QCOMPARE(goodsWhere(db, QStringLiteral("名称"), text), found);
        // The rows a list already holds are filtered the same way.
        QStringList held;
        for (int i = 0; i < names.size(); ++i)
            if (LikeMatches(names[i], QLatin1Char('%') + text + QLatin1Char('%'))) held << QString::number(i + 1);
        QCOMPARE(held, found);
    }

    void partnerSearch_data() { AddEngineColumn(); }
    void partnerSearch()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("partner"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table P (BM varchar(10) not null primary key, MC varchar(40), DZ varchar(40), "
                               "DH varchar(20), SJ varchar(20), CZ varchar(20), JP varchar(20), SR varchar(10), "
                               "CARD varchar(20), STATE varchar(10))"));
        db.exec(QStringLiteral("insert into P values('001','Acme 公司','Main St','110','139','120','ACMEGS','1990-01-02','C77','OK')"));
        db.exec(QStringLiteral("insert into P values('002','北方','','','','','BF','','','')"));
        // The type argument decides which fields 全部 covers.
        const auto find = [&](const QString &label, const QString &text, int type) {
            const SqlCondition c = GetPartnerWhere(db, label, text, QString(), type);
            QString sql = QStringLiteral("select BM from P");
            if (!c.isEmpty()) sql += QStringLiteral(" where ") + c.sql;
            return codes(db.rows(sql + QStringLiteral(" order by BM"), c.params));
        };
        QCOMPARE(find("名称", "acme", 0), QStringList{"001"});
        QCOMPARE(find("地址", "main st", 0), QStringList{"001"});
        QCOMPARE(find("简拼", "bf", 0), QStringList{"002"});
        QCOMPARE(find("卡号", "c7", 0), QStringList{"001"});
        QCOMPARE(find("生日", "1990", 2), QStringList{"001"});
        // Type 0 leaves the card out of 全部. Type 1 adds the card and STATE but not the birthday;
        // type 2 adds the birthday.
        QCOMPARE(find("全部", "c77", 0), QStringList{});       // 全部 of type 0 leaves out the card
        QCOMPARE(find("全部", "c77", 1), QStringList{"001"});
        QCOMPARE(find("全部", "ok", 1), QStringList{"001"});
        QCOMPARE(find("全部", "1990", 1), QStringList{});
        QCOMPARE(find("全部", "1990", 2), QStringList{"001"});
        QCOMPARE(find("全部", "", 2), (QStringList{"001", "002"}));
        // Nine is the number of type 1 labels other than 全部: eight base labels plus 卡号 and 状态,
        // less 全部.
        QCOMPARE(GetPartnerWhere(db, QStringLiteral("全部"), QStringLiteral("x"), QString(), 1).params.size(), 9);
    }

    void fieldLists()
    {
        Session().AttrName1 = QStringLiteral("颜色");
        Session().AttrName2 = QStringLiteral("规格");
        Session().AttrName3 = QStringLiteral("产地");
        QComboBox combo;
        // The three session captions appear between 简拼 and 货位编号.
        FillGoodsFields(&combo);
        QStringList items;
        for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
        QCOMPARE(items, (QStringList{"全部", "编码", "条码", "名称", "简拼", "颜色", "规格", "产地", "货位编号"}));
        QCOMPARE(PartnerFieldLabels(0), (QStringList{"全部", "编码", "名称", "地址", "电话", "手机", "传真", "简拼"}));
        QCOMPARE(PartnerFieldLabels(1).mid(8), (QStringList{"卡号", "状态"}));
        QCOMPARE(PartnerFieldLabels(2).mid(8), QStringList{"生日"});
        // The combo already held nine goods labels, so a count of nine shows that filling clears
        // it first and selects 全部.
        FillPartnerFields(&combo, 2);
        QCOMPARE(combo.count(), 9);
        QCOMPARE(combo.currentText(), QStringLiteral("全部"));
    }

    // The search in a list's own rows matches as the SQL search does.
    void searchInOwnRows()
    {
        QStandardItemModel model(0, 3);
        model.setHorizontalHeaderLabels({"BM", "MC", "JP"});
        const QList<QStringList> rows = {{"01", "物品架", "WPJ"}, {"02", "白菜", "BC"}, {"03", "M.2 固态盘", "M.2 GTP"}};
        for (const QStringList &r : rows) {
            QList<QStandardItem *> items;
            for (const QString &v : r) items << new QStandardItem(v);
            model.appendRow(items);
        }
        SearchFilterProxy proxy;
        proxy.setSourceModel(&model);
        // "wp" matches part of the JP column "WPJ".
        SearchGoods(&proxy, QStringLiteral("简拼"), QStringLiteral("wp"));
        QCOMPARE(proxy.rowCount(), 1);
        SearchGoods(&proxy, QStringLiteral("全部"), QStringLiteral("m.2"));
        QCOMPARE(proxy.rowCount(), 1);
        QCOMPARE(proxy.index(0, 0).data().toString(), QStringLiteral("03"));
        // "0_" is "0" followed by any one character, which matches all three codes "01", "02" and
        // "03".
        SearchGoods(&proxy, QStringLiteral("全部"), QStringLiteral("0_"));
        QCOMPARE(proxy.rowCount(), 3);
        // The dot is literal here, so no name contains "a.b".
        SearchGoods(&proxy, QStringLiteral("名称"), QStringLiteral("a.b")); // "." is no wildcard
        QCOMPARE(proxy.rowCount(), 0);
        SearchGoods(&proxy, QStringLiteral("名称"), QString());
        QCOMPARE(proxy.rowCount(), 3);
    }

    void makeWhere_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("result");
        // Text that is only spaces gives no where clause at all.
        QTest::newRow("empty") << "   " << "";
        QTest::newRow("plain") << "BM='01'" << " where BM='01'";
        // Only the leading "and" is removed, in any letter case. The space after it stays, which
        // is why two spaces follow "where".
        QTest::newRow("AND") << "AND BM='01'" << " where  BM='01'";
        // Surrounding spaces are trimmed first, so the trailing space is gone.
        QTest::newRow("and padded") << "  and LB like '01%' " << " where  LB like '01%'";
        QTest::newRow("And inner kept") << "And a=1 and b=2" << " where  a=1 and b=2";
    }
    void makeWhere()
    {
        QFETCH(QString, condition);
        QFETCH(QString, result);
        QCOMPARE(MakeWhere(condition), result);
    }

    void removeAliases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // A capital letter with a dot is dropped where it starts a name, as in "Z.CKBM" or just
        // after "(". It stays inside a longer word ("XYZ.5", "SUM.X"), inside quoted text
        // (including after a doubled quote), and when written in lower case.
        QTest::newRow("aliases") << "Z.CKBM='01' and M.SPBM=Z.ID" << "CKBM='01' and SPBM=ID";
        QTest::newRow("quoted name") << "M.SPMC like '%M.2 固态盘%'" << "SPMC like '%M.2 固态盘%'";
        QTest::newRow("code XYZ.5") << "M.SPBM='XYZ.5'" << "SPBM='XYZ.5'";
        QTest::newRow("inside word") << "XYZ.5 + SUM.X" << "XYZ.5 + SUM.X";
        QTest::newRow("lower case kept") << "z.CK=m.CK" << "z.CK=m.CK";
        QTest::newRow("doubled quote") << "M.MC='O''M.1' and Z.BM='x'" << "MC='O''M.1' and BM='x'";
        QTest::newRow("brackets") << "(Z.A=1 or (M.B=2))" << "(A=1 or (B=2))";
    }
    void removeAliases()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(RemoveAliases(text), result);
    }
};

QTEST_MAIN(TestPagingSearch)
#include "test_paging_search.moc"
