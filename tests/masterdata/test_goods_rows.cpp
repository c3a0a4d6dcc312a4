// The rules every writer of goods keeps, on both engines: codes (the next
// code of a category, typed codes that exist, have the wrong shape or are
// used), barcodes (another item's, the barcode library, none), the initials,
// attributes and units chosen from their lists, numbers, the in-use guard
// also inside the save, the row copy, rows pasted from another program, the
// lists of the window and the pickers, and rows read as the list scrolls.
#include "core/files/Paths.h"
#include "core/session/SessionState.h"
#include "core/ui/PickerLaunchers.h"
#include "masterdata/GoodsRows.h"
#include "support/PickerFixture.h"

#include <QDir>

namespace {
// Types value into a cell as the cell editor does; false when refused.
bool typeInto(GoodsRows &g, int row, const QString &field, const QVariant &value)
{
    ListEditModel &m = g.model();
    return m.setData(m.index(row, m.columnIndex(field)), value, Qt::EditRole);
}
QString text(GoodsRows &g, int row, const QString &field) { return g.model().value(row, field).toString(); }
int rowOf(GoodsRows &g, const QString &code)
{
    for (int r = 0; r < g.model().rowCount(); ++r)
        if (text(g, r, QStringLiteral("BM")) == code) return r;
    return -1;
}
QStringList codesOf(GoodsRows &g)
{
    QStringList out;
    for (int r = 0; r < g.model().rowCount(); ++r) out << text(g, r, QStringLiteral("BM"));
    return out;
}
GoodsRows::Query categoryQuery(const QString &node)
{
    GoodsRows::Query q;
    q.node = node;
    q.enabledOnly = false;
    return q;
}
void useAttributeCaptions()
{
    Session().AttrName1 = QStringLiteral("规格");
    Session().AttrName2 = QStringLiteral("型号");
    Session().AttrName3 = QStringLiteral("品牌");
    Session().AttrName4 = QStringLiteral("产地");
}

// Replaces the value-list picker for the life of the object.
struct FakeChoiceCode {
    explicit FakeChoiceCode(std::function<bool(QString &, QString &, const QString &, const QString &, const QString &)> f)
        : old(PickerWindowRegistry().choiceCode)
    {
        PickerWindowRegistry().choiceCode = [f](QWidget *, QString &c, QString &n, const QString &caption,
                                                const QString &table, const QString &filter) {
            return f(c, n, caption, table, filter);
        };
    }
    ~FakeChoiceCode() { PickerWindowRegistry().choiceCode = old; }
    PickerWindows::ValueListChooser old;
};

// A second connection to the same database: another workstation.
void openOther(Db &other, Db &db, DbEngine engine)
{
    if (engine == DbEngine::SQLite) other.openSqlite(db.handle().databaseName());
    else other.openPostgres(TestPgParams(db.handle().databaseName()));
}
} // namespace

class TestGoodsRows : public QObject {
    Q_OBJECT
private slots:
    void codes_data() { AddEngineColumn(); }
    void codes()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        GoodsRows g(fx.db(), GoodsRows::Kind::Window);
        // An empty category: its first three goods, before any save.
        fx.db().exec(QStringLiteral("insert into BM_SPLB(BM,MC,FL,CC,QY_FLAG) values('05','空类别','*',0,'T')"));
        g.load(categoryQuery(QStringLiteral("05")));
        QCOMPARE(g.model().rowCount(), 0);
        for (int i = 0; i < 3; ++i) g.addRow(QStringLiteral("05"), i - 1);
        QCOMPARE(codesOf(g), QStringList({"050001", "050002", "050003"}));
        QCOMPARE(text(g, 2, QStringLiteral("LB")), QStringLiteral("05"));
        QCOMPARE(text(g, 2, QStringLiteral("QY_FLAG")), QStringLiteral("T"));

        // A category with goods: after its highest code; the unit is the one
        // of the row that was current.
        g.load(categoryQuery(QStringLiteral("0203")));
        const int bolts = rowOf(g, QStringLiteral("02030002"));
        fx.db().exec(QStringLiteral("update BM_SP set JLDW='盒' where BM='02030002'"));
        g.load(categoryQuery(QStringLiteral("0203")));
        int row = g.addRow(QStringLiteral("0203"), bolts);
        QCOMPARE(text(g, row, QStringLiteral("BM")), QStringLiteral("02030006"));
        QCOMPARE(text(g, row, QStringLiteral("JLDW")), QStringLiteral("盒"));
        row = g.addRow(QStringLiteral("0203"), 0);
        QCOMPARE(text(g, row, QStringLiteral("BM")), QStringLiteral("02030007"));
        QCOMPARE(text(g, row, QStringLiteral("JLDW")), QStringLiteral("个"));

        // Typed codes: one that exists (stored, or held by a new row), one not
        // of the category's shape, and an empty one are refused; the old stays.
        const struct {
            const char *code;
            const char16_t *message;
        } refused[] = {
            {"02030001", u"该编码已存在!"},
            {"02030006", u"该编码已存在!"},
            {"0203001", u"物品编码应为类别编码[0203]后加4位数字！"},
            {"02040009", u"物品编码应为类别编码[0203]后加4位数字！"},
            {"0203ABCD", u"物品编码应为类别编码[0203]后加4位数字！"},
            {"", nullptr},
        };
        for (const auto &c : refused) {
            fx.msgs.clear();
            QVERIFY2(!typeInto(g, row, QStringLiteral("BM"), QString::fromLatin1(c.code)), c.code);
            QCOMPARE(text(g, row, QStringLiteral("BM")), QStringLiteral("02030007"));
            if (c.message) QCOMPARE(fx.msgs.lastText(), QString::fromUtf16(c.message));
            else QCOMPARE(fx.msgs.count(), 0);
        }
        QVERIFY(typeInto(g, row, QStringLiteral("BM"), QStringLiteral("02030100")));

        // A saved item that stock or a document uses keeps its code; an unused
        // one may change it.
        const int used = rowOf(g, QStringLiteral("02030003"));
        QVERIFY(!typeInto(g, used, QStringLiteral("BM"), QStringLiteral("02030200")));
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("该[物品]在[库存]中已使用，不能修改编码！"));
        QCOMPARE(text(g, used, QStringLiteral("BM")), QStringLiteral("02030003"));
        QCOMPARE(g.save(), QString());
        QVERIFY(typeInto(g, rowOf(g, QStringLiteral("02030100")), QStringLiteral("BM"), QStringLiteral("02030101")));
        QCOMPARE(g.save(), QString());
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_SP where BM in ('02030006','02030101')")), 2);

        // The uncategorised nodes and the root take no goods.
        QCOMPARE(GoodsRows::InsertRefusal(QStringLiteral("%"), true, true, QStringLiteral("物品类别")),
                 QStringLiteral("请先在左侧窗口中选择具体的[物品类别]！"));
        QCOMPARE(GoodsRows::InsertRefusal(QStringLiteral("??"), false, false, QStringLiteral("物品类别")),
                 QStringLiteral("请先在左侧窗口中选择具体的[物品类别]！"));
        QCOMPARE(GoodsRows::InsertRefusal(QStringLiteral("01"), false, true, QStringLiteral("01.原材料")),
                 QStringLiteral("请先在左侧窗口中选择[01.原材料]的最下一级类别！"));
        QCOMPARE(GoodsRows::InsertRefusal(QStringLiteral("0101"), false, false, QStringLiteral("0101.钢材")), QString());
    }

    void barcodesAndInitials_data() { AddEngineColumn(); }
    void barcodesAndInitials()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        GoodsRows g(fx.db(), GoodsRows::Kind::Window);
        g.load(categoryQuery(QStringLiteral("04")));
        const int pen = rowOf(g, QStringLiteral("040002"));
        const QString own = text(g, pen, QStringLiteral("TM"));

        // Another item's barcode: No (the default) keeps the old one, Yes takes it.
        QVERIFY(!typeInto(g, pen, QStringLiteral("TM"), QStringLiteral("6901234500011")));
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("该条码已被[45#圆钢(01010001)]使用，您确信输入正确吗?"));
        QCOMPARE(fx.msgs.seen().last().defaultButton, int(MB_No));
        QCOMPARE(text(g, pen, QStringLiteral("TM")), own);
        fx.msgs.answer(MB_Yes);
        QVERIFY(typeInto(g, pen, QStringLiteral("TM"), QStringLiteral("6901234500011")));
        QCOMPARE(text(g, pen, QStringLiteral("TM")), QStringLiteral("6901234500011"));
        // No barcode is stored as none, not as an empty text.
        QVERIFY(typeInto(g, pen, QStringLiteral("TM"), QString()));
        QVERIFY(g.model().value(pen, QStringLiteral("TM")).isNull());

        // A new row typed with a barcode a new row holds asks as well.
        const int a = g.addRow(QStringLiteral("04"), -1), b = g.addRow(QStringLiteral("04"), -1);
        QVERIFY(typeInto(g, a, QStringLiteral("TM"), QStringLiteral("123")));
        fx.msgs.clear();
        QVERIFY(!typeInto(g, b, QStringLiteral("TM"), QStringLiteral("123")));
        QVERIFY(fx.msgs.lastText().startsWith(QStringLiteral("该条码已被[")));

        // A 13-digit barcode in the barcode library fills the row, except its
        // code, category and state; the initials follow the name it brings.
        {
            Db lib(QStringLiteral("bars"));
            QDir().mkpath(DataDir());
            lib.openSqlite(DataDir() + QStringLiteral("DB_Codebar.db"), true);
            lib.exec(QStringLiteral("create table CodeBar (TM varchar(20), BM varchar(20), LB varchar(10), MC varchar(50), "
                                    "JLDW varchar(10), QY_FLAG varchar(1))"));
            lib.exec(QStringLiteral("insert into CodeBar values('6970000000019','X1','99','白板笔','支','F')"));
        }
        QVERIFY(!typeInto(g, b, QStringLiteral("TM"), QStringLiteral("6970000000019")));
        QCOMPARE(text(g, b, QStringLiteral("TM")), QStringLiteral("6970000000019"));
        QCOMPARE(text(g, b, QStringLiteral("MC")), QStringLiteral("白板笔"));
        QCOMPARE(text(g, b, QStringLiteral("JP")), QStringLiteral("BBB"));
        QCOMPARE(text(g, b, QStringLiteral("JLDW")), QStringLiteral("支"));
        QCOMPARE(text(g, b, QStringLiteral("BM")), QStringLiteral("040008"));
        QCOMPARE(text(g, b, QStringLiteral("LB")), QStringLiteral("04"));
        QCOMPARE(text(g, b, QStringLiteral("QY_FLAG")), QStringLiteral("T"));

        // Initials follow every change of the name.
        QVERIFY(typeInto(g, a, QStringLiteral("MC"), QStringLiteral("A4复印纸")));
        QCOMPARE(text(g, a, QStringLiteral("JP")), QStringLiteral("A4FYZ"));
        // Text in a number column is refused with a message.
        fx.msgs.clear();
        QVERIFY(!typeInto(g, a, QStringLiteral("DJ"), QStringLiteral("十二元")));
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("[单价]的值[十二元]不是合法的数字！"));
        QVERIFY(g.model().value(a, QStringLiteral("DJ")).isNull());
        QVERIFY(typeInto(g, a, QStringLiteral("DJ"), QStringLiteral("12.5")));
        QCOMPARE(g.model().displayText(a, g.model().columnIndex(QStringLiteral("DJ"))), QStringLiteral("12.50"));
    }

    void valueLists_data() { AddEngineColumn(); }
    void valueLists()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        useAttributeCaptions();
        GoodsRows g(fx.db(), GoodsRows::Kind::Window);
        g.load(categoryQuery(QStringLiteral("04")));
        const int row = rowOf(g, QStringLiteral("040001"));
        QStringList asked;
        QString answer; // the name chosen, empty: cancelled
        FakeChoiceCode fake([&](QString &code, QString &name, const QString &caption, const QString &table,
                                const QString &filter) {
            asked << caption + QLatin1Char('|') + table + QLatin1Char('|') + filter;
            if (answer.isEmpty()) return false;
            code = QStringLiteral("99");
            name = answer;
            return true;
        });
        // Attribute 2: one match by initials, code or part of the name stores
        // the list's name; none stores the text; several ask.
        QVERIFY(typeInto(g, row, QStringLiteral("SX02"), QStringLiteral("jqx")));
        QCOMPARE(text(g, row, QStringLiteral("SX02")), QStringLiteral("加强型"));
        QVERIFY(typeInto(g, row, QStringLiteral("SX02"), QStringLiteral("03")));
        QCOMPARE(text(g, row, QStringLiteral("SX02")), QStringLiteral("经济型"));
        QVERIFY(typeInto(g, row, QStringLiteral("SX02"), QStringLiteral("超薄型")));
        QCOMPARE(text(g, row, QStringLiteral("SX02")), QStringLiteral("超薄型"));
        QVERIFY(asked.isEmpty());
        QVERIFY(!typeInto(g, row, QStringLiteral("SX02"), QStringLiteral("型")));
        QCOMPARE(asked.last(), QStringLiteral("型号|BM_SX02|型"));
        QCOMPARE(text(g, row, QStringLiteral("SX02")), QStringLiteral("超薄型"));
        answer = QStringLiteral("标准型");
        QVERIFY(typeInto(g, row, QStringLiteral("SX02"), QStringLiteral("型")));
        QCOMPARE(text(g, row, QStringLiteral("SX02")), QStringLiteral("标准型"));
        // An empty text clears an attribute.
        QVERIFY(typeInto(g, row, QStringLiteral("SX03"), QString()));
        QVERIFY(g.model().value(row, QStringLiteral("SX03")).isNull());

        // A unit: exactly one match stores it; none or several ask, and a
        // cancel keeps the unit; an empty text is ignored.
        QVERIFY(typeInto(g, row, QStringLiteral("JLDW"), QStringLiteral("qk")));
        QCOMPARE(text(g, row, QStringLiteral("JLDW")), QStringLiteral("千克"));
        answer.clear();
        QVERIFY(!typeInto(g, row, QStringLiteral("JLDW"), QStringLiteral("公斤")));
        QCOMPARE(asked.last(), QStringLiteral("计量单位|BM_JLDW|公斤"));
        QCOMPARE(text(g, row, QStringLiteral("JLDW")), QStringLiteral("千克"));
        QVERIFY(!typeInto(g, row, QStringLiteral("JLDW"), QString()));
        QCOMPARE(text(g, row, QStringLiteral("JLDW")), QStringLiteral("千克"));
        answer = QStringLiteral("箱");
        QVERIFY(typeInto(g, row, QStringLiteral("JLDW"), QStringLiteral("公斤")));
        QCOMPARE(text(g, row, QStringLiteral("JLDW")), QStringLiteral("箱"));
        // The ellipsis button: the list unfiltered.
        answer = QStringLiteral("宝钢");
        QVERIFY(g.chooseListValue(row, QStringLiteral("SX03")));
        QCOMPARE(asked.last(), QStringLiteral("品牌|BM_SX03|"));
        QCOMPARE(text(g, row, QStringLiteral("SX03")), QStringLiteral("宝钢"));

        QCOMPARE(g.save(), QString());
        const auto stored = fx.db().firstRow(QStringLiteral("select SX02,SX03,JLDW from BM_SP where BM='040001'"));
        QCOMPARE(stored->text(QStringLiteral("SX02")), QStringLiteral("标准型"));
        QCOMPARE(stored->text(QStringLiteral("JLDW")), QStringLiteral("箱"));
    }

    void inUseGuard_data() { AddEngineColumn(); }
    void inUseGuard()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        GoodsRows g(fx.db(), GoodsRows::Kind::Window);
        g.load(categoryQuery(QStringLiteral("%")));
        // Stock (even of nothing), a document line, a picture, a label list.
        fx.db().exec(QStringLiteral("delete from KC_KCDTB where SPBM in ('040003','040004')"));
        fx.db().exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL) values('01','040003',0)"));
        fx.db().exec(QStringLiteral("insert into SP_PIC(SPBM,FileName) values('040004','a.jpg')"));
        const struct {
            const char *code;
            const char16_t *table;
        } used[] = {{"01010001", u"库存"}, {"040003", u"库存"}, {"040004", u"物品图片"}};
        for (const auto &u : used) {
            const int before = g.model().rowCount();
            QVERIFY(!g.removeRow(rowOf(g, QString::fromLatin1(u.code))));
            QCOMPARE(fx.msgs.lastText(),
                     QStringLiteral("该[物品]在[") + QString::fromUtf16(u.table) + QStringLiteral("]中已使用，不能删除！"));
            QCOMPARE(g.model().rowCount(), before);
        }
        // A free one goes at once from the list, from the table at the save.
        QVERIFY(g.removeRow(rowOf(g, QStringLiteral("040005"))));
        QCOMPARE(rowOf(g, QStringLiteral("040005")), -1);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_SP where BM='040005'")), 1);

        // Meanwhile another workstation puts it on a receipt: the whole save
        // is refused, nothing is written, and the edits stay for another try.
        QVERIFY(g.removeRow(rowOf(g, QStringLiteral("040006"))));
        QVERIFY(typeInto(g, rowOf(g, QStringLiteral("040001")), QStringLiteral("MC"), QStringLiteral("B5复印纸")));
        {
            Db other(QStringLiteral("other_workstation"));
            openOther(other, fx.db(), engine);
            other.exec(QStringLiteral("insert into RKD_MX(ID,XH,SPBM) values('R9',1,'040006')"));
        }
        QCOMPARE(g.save(), QStringLiteral("该[物品]在[采购入库单明细]中已使用，不能删除！"));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_SP where BM in ('040005','040006')")), 2);
        QCOMPARE(fx.db().scalar(QStringLiteral("select MC from BM_SP where BM='040001'")).toString(),
                 QStringLiteral("A4复印纸"));
        QVERIFY(g.model().hasPendingChanges());
        fx.db().exec(QStringLiteral("delete from RKD_MX where ID='R9'"));
        QCOMPARE(g.save(), QString());
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_SP where BM in ('040005','040006')")), 0);
        QCOMPARE(fx.db().scalar(QStringLiteral("select MC from BM_SP where BM='040001'")).toString(),
                 QStringLiteral("B5复印纸"));

        // A code changed while nothing used it, used before the save: refused too.
        const int sheet = rowOf(g, QStringLiteral("040001"));
        QVERIFY(typeInto(g, sheet, QStringLiteral("BM"), QStringLiteral("040011")));
        fx.db().exec(QStringLiteral("insert into CKD_MX(ID,XH,SPBM) values('C1',1,'040001')"));
        QCOMPARE(g.save(), QStringLiteral("该[物品]在[领用出库单明细]中已使用，不能修改编码！"));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_SP where BM='040001'")), 1);
    }

    void importMode_data() { AddEngineColumn(); }
    void importMode()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        GoodsRows g(fx.db(), GoodsRows::Kind::Window);
        g.load(categoryQuery(QStringLiteral("%")));
        // Rows an import appends take the selected category and "T", and no
        // new code: the sheet gives it.
        g.setImportMode(true, QStringLiteral("0203"));
        int row = g.model().appendRow({{QStringLiteral("BM"), QStringLiteral("02030077")}});
        QCOMPARE(text(g, row, QStringLiteral("LB")), QStringLiteral("0203"));
        QCOMPARE(text(g, row, QStringLiteral("QY_FLAG")), QStringLiteral("T"));
        QCOMPARE(text(g, row, QStringLiteral("BM")), QStringLiteral("02030077"));
        // Under the root or an uncategorised node they get no category.
        for (const char *node : {"%", "??", "@@"}) {
            g.setImportMode(true, QString::fromLatin1(node));
            row = g.model().appendRow({{QStringLiteral("BM"), QStringLiteral("X")}});
            QVERIFY(g.model().value(row, QStringLiteral("LB")).isNull());
        }
        // Out of import mode rows are left as they come.
        g.setImportMode(false);
        row = g.model().appendRow();
        QVERIFY(g.model().value(row, QStringLiteral("QY_FLAG")).isNull());
    }

    void saveWalk_data() { AddEngineColumn(); }
    void saveWalk()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        GoodsRows g(fx.db(), GoodsRows::Kind::Window);
        g.load(categoryQuery(QStringLiteral("03")));
        const int a = g.addRow(QStringLiteral("03"), -1);
        g.model().setValue(a, QStringLiteral("LB"), QVariant());
        QVector<int> order;
        for (int r = 0; r < g.model().rowCount(); ++r) order << r;
        MissingValue missing = g.findMissing(order);
        QCOMPARE(missing.row, a);
        QCOMPARE(missing.label, QStringLiteral("类别"));
        // Both missing: the code is named.
        g.model().setValue(a, QStringLiteral("BM"), QVariant());
        QCOMPARE(g.findMissing(order).label, QStringLiteral("物品编码"));
        QCOMPARE(MissingValueText(g.findMissing(order).label), QStringLiteral("当前行的[物品编码]还没有填呢！"));
    }

    void rowCopyAndPaste_data() { AddEngineColumn(); }
    void rowCopyAndPaste()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        GoodsRows g(fx.db(), GoodsRows::Kind::Window);
        g.load(categoryQuery(QStringLiteral("%")));
        // A row of category 0101 copied onto a new row of category 04 keeps
        // the new row's code, category and (no) barcode.
        QVERIFY(!g.hasCopiedRow());
        g.copyRow(rowOf(g, QStringLiteral("01010004")));
        QVERIFY(g.hasCopiedRow());
        const int row = g.addRow(QStringLiteral("04"), -1);
        g.pasteRow(row);
        QCOMPARE(text(g, row, QStringLiteral("BM")), QStringLiteral("040007"));
        QCOMPARE(text(g, row, QStringLiteral("LB")), QStringLiteral("04"));
        QVERIFY(g.model().value(row, QStringLiteral("TM")).isNull());
        QCOMPARE(text(g, row, QStringLiteral("MC")), QStringLiteral("不锈钢管"));
        QCOMPARE(text(g, row, QStringLiteral("JP")), QStringLiteral("BXGG"));
        QCOMPARE(text(g, row, QStringLiteral("JLDW")), QStringLiteral("米"));
        QCOMPARE(g.model().displayText(row, g.model().columnIndex(QStringLiteral("DJ"))), QStringLiteral("38.50"));
        QCOMPARE(fx.msgs.count(), 0); // no question: nothing is duplicated
        QCOMPARE(g.save(), QString());
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_SP where LB='04' and BM like '04%'")), 7);
    }

    void pastedRows_data() { AddEngineColumn(); }
    void pastedRows()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        GoodsRows g(fx.db(), GoodsRows::Kind::Window);
        g.load(categoryQuery(QStringLiteral("04")));
        const QStringList shown = {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("SX01"),
                                   QStringLiteral("JLDW"), QStringLiteral("DJ"), QStringLiteral("QY_FLAG")};
        const int before = g.model().rowCount();
        const struct {
            const char16_t *text;
            const char16_t *message;
        } bad[] = {
            {u"\t胶棒\t\t支\t2", u"粘贴的第1行有5列，而表格显示6列，没有粘贴任何数据！"},
            {u"\t胶棒\t\t支\t2\tT\t多余", u"粘贴的第1行有7列，而表格显示6列，没有粘贴任何数据！"},
            {u"\t胶棒\t\t支\t2\tT\n\t剪刀\t\t把\t五元\tT", u"粘贴的第2行[单价]的值[五元]不是合法的数字，没有粘贴任何数据！"},
            {u"\t胶棒\t\t公斤\t2\tT", u"粘贴的第1行[单位][公斤]不在计量单位表中，没有粘贴任何数据！"},
            {u"040001\t胶棒\t\t支\t2\tT", u"粘贴的第1行[编码][040001]已存在，没有粘贴任何数据！"},
            {u"0500001\t胶棒\t\t支\t2\tT", u"粘贴的第1行[编码]：物品编码应为类别编码[04]后加4位数字，没有粘贴任何数据！"},
            {u"\t胶棒\t\t支\t2\t是否", u"粘贴的第1行[启用]的值[是否]应为T或F，没有粘贴任何数据！"},
        };
        for (const auto &b : bad) {
            fx.msgs.clear();
            QCOMPARE(g.pasteRows(QString::fromUtf16(b.text), shown, QStringLiteral("04")), 0);
            QCOMPARE(fx.msgs.lastText(), QString::fromUtf16(b.message));
            QCOMPARE(g.model().rowCount(), before);
            QVERIFY(!g.model().hasPendingChanges());
        }
        // Good rows (a spreadsheet's line ends, a trailing empty line, a code
        // given and codes left to the category) come as new rows.
        const QString good = QStringLiteral("\t胶棒\t21g\t支\t2\t\r\n040020\t剪刀\t\t把\t5.5\tF\r\n\t订书钉\t\t盒\t\t\r\n");
        QCOMPARE(g.pasteRows(good, shown, QStringLiteral("04")), 3);
        QCOMPARE(g.model().rowCount(), before + 3);
        QCOMPARE(text(g, before, QStringLiteral("BM")), QStringLiteral("040021"));
        QCOMPARE(text(g, before, QStringLiteral("JP")), QStringLiteral("JB"));
        QCOMPARE(text(g, before, QStringLiteral("LB")), QStringLiteral("04"));
        QCOMPARE(text(g, before + 1, QStringLiteral("BM")), QStringLiteral("040020"));
        QCOMPARE(text(g, before + 1, QStringLiteral("QY_FLAG")), QStringLiteral("F"));
        QCOMPARE(text(g, before + 2, QStringLiteral("BM")), QStringLiteral("040022"));
        QCOMPARE(g.save(), QString());
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_SP where LB='04'")), before + 3);
        // What the clipboard gets from a row reads back the same.
        QCOMPARE(g.rowText(before + 1, shown), QStringLiteral("040020\t剪刀\t\t把\t5.50\tF"));
    }

    void lists_data() { AddEngineColumn(); }
    void lists()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        useAttributeCaptions();
        fx.db().exec(QStringLiteral("update BM_SP set LB=null where BM='040005'"));
        fx.db().exec(QStringLiteral("update BM_SP set LB='%' where BM='040006'"));
        fx.db().exec(QStringLiteral("update BM_SP set QY_FLAG='F' where BM='040004'"));
        fx.db().exec(QStringLiteral("update BM_SP set LB='09' where BM='040003'"));
        const int all = fx.count(QStringLiteral("select count(*) from BM_SP"));
        GoodsRows g(fx.db(), GoodsRows::Kind::Window);
        const auto shown = [&](const QString &node, bool enabledOnly, bool categorised, const QString &field = {},
                               const QString &filter = {}) {
            GoodsRows::Query q;
            q.node = node;
            q.enabledOnly = enabledOnly;
            q.categorisedOnly = categorised;
            q.filterField = field.isEmpty() ? QStringLiteral("全部") : field;
            q.filterText = filter;
            g.load(q);
            return codesOf(g);
        };
        QCOMPARE(shown(QStringLiteral("%"), false, false).size(), all);
        QCOMPARE(shown(QStringLiteral("%"), true, false).size(), all - 1);
        QCOMPARE(shown(QStringLiteral("??"), false, false), QStringList({"040005"}));
        QCOMPARE(shown(QStringLiteral("@@"), false, false), QStringList({"040006"}));
        QCOMPARE(shown(QStringLiteral("09"), false, false), QStringList({"040003"}));
        QCOMPARE(shown(QStringLiteral("04"), false, false), QStringList({"040001", "040002", "040004"}));
        QCOMPARE(shown(QStringLiteral("04"), true, false), QStringList({"040001", "040002"}));
        // The pickers: enabled goods with a category, the root included.
        QCOMPARE(shown(QStringLiteral("%"), true, true).size(), all - 2);
        // Searches ignore letter case.
        QCOMPARE(shown(QStringLiteral("%"), true, false, QStringLiteral("简拼"), QStringLiteral("ljtls")),
                 QStringList({"02030001", "02030002"}));
        QCOMPARE(shown(QStringLiteral("%"), true, false, QStringLiteral("条码"), QStringLiteral("500011")),
                 QStringList({"01010001"}));
        QCOMPARE(shown(QStringLiteral("%"), true, false, QStringLiteral("品牌"), QStringLiteral("3m")).size(), 2);
        // The add-new mode: nothing.
        GoodsRows::Query none;
        none.none = true;
        g.load(none);
        QCOMPARE(g.model().rowCount(), 0);
    }

    void rowsAsTheListScrolls_data() { AddEngineColumn(); }
    void rowsAsTheListScrolls()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        {
            DbTransaction tx(fx.db());
            for (int i = 1; i <= 250; ++i)
                fx.db().exec(QStringLiteral("insert into BM_SP(BM,MC,LB,QY_FLAG) values(?,?,'03','T')"),
                             {QStringLiteral("03%1").arg(1000 + i, 4, 10, QLatin1Char('0')), QStringLiteral("手套%1").arg(i)});
            tx.commit();
        }
        GoodsRows g(fx.db(), GoodsRows::Kind::Window);
        g.load(categoryQuery(QStringLiteral("03")));
        // The first rows at once, the rest by key as the list scrolls.
        QCOMPARE(g.model().rowCount(), GoodsRows::kFetchRows);
        QVERIFY(g.model().canFetchMore({}));
        // A row added meanwhile stays at the end, after what comes later.
        const int added = g.addRow(QStringLiteral("03"), -1);
        QCOMPARE(text(g, added, QStringLiteral("BM")), QStringLiteral("031251"));
        g.model().fetchMore({});
        QCOMPARE(g.model().rowCount(), 2 * GoodsRows::kFetchRows + 1);
        g.model().fetchAllRows();
        QCOMPARE(g.model().rowCount(), 255 + 1);
        QVERIFY(!g.model().canFetchMore({}));
        QStringList got = codesOf(g);
        QCOMPARE(got.last(), QStringLiteral("031251"));
        got.removeLast();
        QStringList sorted = got;
        sorted.sort();
        QCOMPARE(got, sorted);
        QCOMPARE(QSet<QString>(got.begin(), got.end()).size(), 255);
        // Paged: exactly the page, with the counts.
        GoodsRows::Query q = categoryQuery(QStringLiteral("03"));
        q.pageSize = 20;
        q.page = 13;
        const PageResult page = g.load(q);
        QCOMPARE(page.recordCount, 255);
        QCOMPARE(page.pageCount, 13);
        QCOMPARE(g.model().rowCount(), 15);
        QVERIFY(!g.model().canFetchMore({}));
    }
};

QTEST_MAIN(TestGoodsRows)
#include "test_goods_rows.moc"
