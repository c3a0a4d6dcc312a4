// The stocktake on a whole account set, on both engines: its two generators
// (the preparation sheet summed per goods, book stock with its filters),
// the line arithmetic and the totals over selected lines, the two save
// modes (a failed or refused strict save loses no line), goods by hand,
// the warehouse change, the audit with and without the book check and its
// cancel, and the uncounted goods of a stocktake and of the sheet.
#include "core/grid/GridView.h"
#include "core/session/SessionState.h"
#include "documents/kinds/StocktakeRules.h"
#include "documents/kinds/TFormKC_LPMX.h"
#include "documents/kinds/TFormKC_PDD.h"
#include "stock/StockPosting.h"
#include "support/DecimalTestOutput.h"
#include "support/DocumentFixture.h"
#include "support/PickerFixture.h"
#include "support/StockDocuments.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {
const QString kWh = QStringLiteral("02");

struct Pdd {
    std::unique_ptr<TFormKC_PDD> w = std::make_unique<TFormKC_PDD>();
    DocumentModel &m() const { return w->model(); }
    QString text(int row, const char *field) const { return m().lines().value(row, QString::fromLatin1(field)).toString(); }
    std::optional<Decimal> num(int row, const char *field) const
    {
        return NumberValue(m().lines().value(row, QString::fromLatin1(field)));
    }
    int rowOf(const QString &goods) const
    {
        for (int r = 0; r < m().lineCount(); ++r)
            if (text(r, "SPBM") == goods) return r;
        return -1;
    }
    // A new stocktake of the warehouse.
    void open(const QString &warehouse = kWh)
    {
        Session().DefaultCK = warehouse;
        w->tbADDClick();
    }
    // Typed into a cell as the user types it.
    void type(int row, const char *field, const QString &value) const
    {
        DocumentLines &l = m().lines();
        QVERIFY(l.setData(l.index(row, l.columnIndex(QString::fromLatin1(field))), value, Qt::EditRole));
    }
};

void storeSheetRow(Db &db, const QString &warehouse, int xh, const QString &goods, const char *count)
{
    db.exec(QStringLiteral("insert into PDD_FB(CKBM,XH,SPBM,SPMC,HWBH,SPSL) select ?,?,BM,MC,HWBH,? from BM_SP where BM=?"),
            {warehouse, xh, Dec(count).toVariant(), goods});
}

// Line inserts into PDD_MX fail from now on (a database that refuses a save).
void refuseLineInserts(DocumentFixture &f)
{
    if (f.engine == DbEngine::SQLite) {
        f.db().exec(QStringLiteral("create trigger refuse_pdd before insert on PDD_MX "
                                   "begin select raise(abort,'盘点明细被拒绝写入'); end"));
        return;
    }
    f.db().exec(QStringLiteral("create function refuse_pdd() returns trigger language plpgsql as $$ begin "
                               "raise exception '盘点明细被拒绝写入'; end $$"));
    f.db().exec(QStringLiteral("create trigger refuse_pdd before insert on PDD_MX for each row "
                               "execute function refuse_pdd()"));
}

Decimal stockQty(Db &db, const QString &goods)
{
    const auto s = ReadStock(db, kWh, goods);
    return s ? s->quantity : Decimal(-999999);
}
} // namespace

class TestStocktake : public QObject {
    Q_OBJECT
private slots:
    // Method one: one line per goods whose summed count differs from its
    // book quantity. The same goods on two sheet rows is compared once with
    // its sum (5 counted of a book 90 gives -85, not -87 and -88); goods
    // without stock give a line with empty book columns when counted above
    // 0, and none when counted 0; a sheet that matches the book everywhere
    // makes no line and congratulates.
    void generateFromSheet_data() { AddEngineColumn(); }
    void generateFromSheet()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Db &db = f.db();
        storeSheetRow(db, kWh, 1, QStringLiteral("02010001"), "180"); // equals its book
        storeSheetRow(db, kWh, 2, QStringLiteral("02010002"), "3");
        storeSheetRow(db, kWh, 3, QStringLiteral("02010003"), "26");
        storeSheetRow(db, kWh, 4, QStringLiteral("02010002"), "2");
        storeSheetRow(db, kWh, 5, QStringLiteral("030001"), "4");     // no stock row in 02
        storeSheetRow(db, kWh, 6, QStringLiteral("030002"), "0");
        Pdd p;
        p.open();
        // 新增 opens one empty line for goods by hand; generating replaces it unasked.
        QCOMPARE(p.m().lineCount(), 1);
        QVERIFY(p.text(0, "SPBM").isEmpty());
        f.msgs.clear();
        p.w->btGenerate1Click();
        QCOMPARE(f.msgs.count(), 0);
        QCOMPARE(p.m().lineCount(), 3);
        QCOMPARE(p.text(0, "SPBM"), QStringLiteral("02010002"));
        QCOMPARE(*p.num(0, "ZMSL"), Dec("90"));
        QCOMPARE(*p.num(0, "SPSL"), Dec("5"));
        QCOMPARE(*p.num(0, "SL"), Dec("-85"));
        QCOMPARE(*p.num(0, "JE"), Dec("-1853.00")); // 21.80 each
        QCOMPARE(p.text(0, "FLAG"), QStringLiteral("T"));
        QCOMPARE(p.text(1, "SPBM"), QStringLiteral("02010003"));
        QCOMPARE(*p.num(1, "SL"), Dec("1"));
        QCOMPARE(p.text(2, "SPBM"), QStringLiteral("030001"));
        QVERIFY(!p.num(2, "ZMSL") && !p.num(2, "KCJE"));
        QCOMPARE(*p.num(2, "SL"), Dec("4"));
        QCOMPARE(*p.num(2, "DJ"), Dec("0"));
        QCOMPARE(p.m().sumSL(), Dec("-80"));
        QCOMPARE(p.m().sumJE(), Dec("-1757.00"));

        // Again: asked first; No keeps the lines.
        f.msgs.answer(MB_No);
        p.w->btGenerate1Click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("您确信要重新生成该盘点单明细吗?"));
        QCOMPARE(p.m().lineCount(), 3);

        // A sheet equal to the book everywhere.
        db.exec(QStringLiteral("delete from PDD_FB where SPBM<>'02010001'"));
        f.msgs.answer(MB_Yes);
        p.w->btGenerate1Click();
        QCOMPARE(p.m().lineCount(), 0);
        QCOMPARE(f.msgs.lastText(),
                 QStringLiteral("盘点准备表中所有物品的实盘数量与帐面数量相同，恭喜你，盘点顺利完成！"));
    }

    // Method two takes the warehouse's stock rows as unselected, uncounted
    // lines: positive ones only unless non-positive stock is asked for, of
    // the category and those under it, of the locations with the prefix.
    void generateFromStock_data() { AddEngineColumn(); }
    void generateFromStock()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Db &db = f.db();
        db.exec(QStringLiteral("update KC_KCDTB set KCSL=0, KCJE=0 where CKBM='02' and SPBM='02010004'"));
        db.exec(QStringLiteral("update KC_KCDTB set KCSL=-2, KCJE=-24 where CKBM='02' and SPBM='02020001'"));
        const int positive = f.count(QStringLiteral("select count(*) from KC_KCDTB where CKBM='02' and KCSL>0"));
        const int all = f.count(QStringLiteral("select count(*) from KC_KCDTB where CKBM='02'"));
        Pdd p;
        p.open();
        p.w->negativeBox()->setChecked(false);
        p.w->btGenerate2Click();
        QCOMPARE(p.m().lineCount(), positive);
        const int r = p.rowOf(QStringLiteral("02010002"));
        QVERIFY(r >= 0);
        QCOMPARE(*p.num(r, "ZMSL"), Dec("90"));
        QCOMPARE(*p.num(r, "SPSL"), Dec("90"));
        QVERIFY(!p.num(r, "SL") && !p.num(r, "JE"));
        QCOMPARE(*p.num(r, "DJ"), Dec("21.80"));
        QCOMPARE(*p.num(r, "KCJE"), Dec("1962.00"));
        QCOMPARE(p.text(r, "HWBH"), QStringLiteral("C-01"));
        QCOMPARE(p.text(r, "FLAG"), QStringLiteral("F"));
        QCOMPARE(p.m().sumSL(), Dec("0"));

        f.msgs.answer(MB_Yes);
        p.w->negativeBox()->setChecked(true);
        p.w->btGenerate2Click();
        QCOMPARE(p.m().lineCount(), all);

        QComboBox *category = p.w->categoryBox();
        category->setCurrentIndex(category->findData(QStringLiteral("0201")));
        f.msgs.answer(MB_Yes);
        p.w->btGenerate2Click();
        QCOMPARE(p.m().lineCount(), 4);
        category->setCurrentIndex(category->findData(QStringLiteral("%")));
        p.w->locationBox()->setText(QStringLiteral("D-0"));
        f.msgs.answer(MB_Yes);
        p.w->btGenerate2Click();
        QCOMPARE(p.m().lineCount(), 5);
        for (int i = 0; i < 5; ++i) QVERIFY(p.text(i, "HWBH").startsWith(QLatin1String("D-0")));
        // A location with a LIKE wildcard is taken literally.
        p.w->locationBox()->setText(QStringLiteral("%"));
        f.msgs.answer(MB_Yes);
        p.w->btGenerate2Click();
        QCOMPARE(p.m().lineCount(), 0);
    }

    // Typing a count selects the line and gives the signed difference and
    // its amount; a typed price recomputes the amount; a typed amount stays
    // and only the totals follow; totals count selected lines only; select
    // all / none.
    void arithmeticAndTotals_data() { AddEngineColumn(); }
    void arithmeticAndTotals()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Pdd p;
        p.open();
        p.w->btGenerate2Click();
        const int a = p.rowOf(QStringLiteral("02010001")); // book 180 at 12.50
        const int b = p.rowOf(QStringLiteral("02010002")); // book 90 at 21.80
        p.type(a, "SPSL", QStringLiteral("177"));
        QCOMPARE(p.text(a, "FLAG"), QStringLiteral("T"));
        QCOMPARE(*p.num(a, "SL"), Dec("-3"));
        QCOMPARE(*p.num(a, "JE"), Dec("-37.50"));
        p.type(b, "SPSL", QStringLiteral("92.5"));
        QCOMPARE(*p.num(b, "SL"), Dec("2.5"));
        QCOMPARE(*p.num(b, "JE"), Dec("54.50"));
        QCOMPARE(p.m().sumSL(), Dec("-0.5"));
        QCOMPARE(p.m().sumJE(), Dec("17.00"));
        p.type(b, "DJ", QStringLiteral("0.15"));
        QCOMPARE(*p.num(b, "JE"), Dec("0.38")); // 2.5 x 0.15 = 0.375
        p.type(b, "JE", QStringLiteral("10"));
        QCOMPARE(*p.num(b, "DJ"), Dec("0.15"));
        QCOMPARE(p.m().sumJE(), Dec("-27.50"));
        p.type(a, "FLAG", QStringLiteral("F"));
        QCOMPARE(p.m().sumSL(), Dec("2.5"));
        QCOMPARE(p.m().sumJE(), Dec("10.00"));
        p.w->BitBtn2Click();
        QCOMPARE(p.m().sumSL(), Dec("0"));
        for (int r = 0; r < p.m().lineCount(); ++r) QCOMPARE(p.text(r, "FLAG"), QStringLiteral("F"));
        p.w->BitBtn1Click();
        QCOMPARE(p.m().sumSL(), Dec("-0.5"));
        QVERIFY(p.w->Save(0));
        QCOMPARE(Dec(p.m().headerText(QStringLiteral("ZSL")).toLatin1().constData()), Dec("-0.5"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from PDD_MX where ID=?"), {p.w->BillNo()}), p.m().lineCount());
    }

    // The ordinary save keeps unselected lines; the strict save stores the
    // selected ones only and then drops the rest from the window. A strict
    // save with nothing selected, with one goods on two selected lines, or
    // one that the database refuses, loses no line; one refused because the
    // stocktake was deleted elsewhere leaves no document shown.
    void saveModes_data() { AddEngineColumn(); }
    void saveModes()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        const QString lines = QStringLiteral("select count(*) from PDD_MX where ID=?");
        Pdd p;
        p.open();
        p.w->btGenerate2Click();
        const int n = p.m().lineCount();
        QVERIFY(n > 3);
        QVERIFY(p.w->Save(0));
        QCOMPARE(f.count(lines, {p.w->BillNo()}), n);

        // Nothing selected: refused, nothing dropped.
        QVERIFY(!p.w->Save(1));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("还没有填写盘点物品明细呢！"));
        QCOMPARE(p.m().lineCount(), n);
        QCOMPARE(f.count(lines, {p.w->BillNo()}), n);

        // One goods on two selected lines.
        p.type(0, "SPSL", QStringLiteral("1"));
        const int extra = p.m().appendLine();
        p.w->grid()->setCurrentCell(extra, QStringLiteral("SPBM"));
        p.w->FillSP(p.text(0, "SPBM"), 1);
        QCOMPARE(p.text(extra, "SPBM"), p.text(0, "SPBM"));
        QVERIFY(!p.w->Save(1));
        QVERIFY(f.msgs.lastText().contains(QStringLiteral("请只选择其中一行")));
        QCOMPARE(p.m().lineCount(), n + 1);
        p.m().removeLine(extra);

        // The database refuses the lines.
        p.type(1, "SPSL", QStringLiteral("2"));
        refuseLineInserts(f);
        QVERIFY(!p.w->Save(1));
        QVERIFY(f.msgs.lastText().startsWith(QStringLiteral("保存失败！原因：")));
        QVERIFY(f.msgs.lastText().contains(QStringLiteral("盘点明细被拒绝写入")));
        QCOMPARE(p.m().lineCount(), n);
        QCOMPARE(f.count(lines, {p.w->BillNo()}), n);
        f.db().exec(QStringLiteral("drop trigger refuse_pdd") + (f.engine == DbEngine::SQLite ? QString() : QStringLiteral(" on PDD_MX")));

        // Another workstation deleted the stocktake: refused, and the window
        // shows no document instead of one that is gone.
        f.second().exec(QStringLiteral("delete from PDD_MX where ID=?"), {p.w->BillNo()});
        f.second().exec(QStringLiteral("delete from PDD_ZB where ID=?"), {p.w->BillNo()});
        QVERIFY(!p.w->Save(1));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存失败！原因：该单已被其他用户删除，不能保存！"));
        QVERIFY(!p.m().isOpen());
        QCOMPARE(p.m().lineCount(), 0);

        // A new stocktake whose strict save succeeds keeps the two counted lines.
        Pdd q;
        q.open();
        q.w->btGenerate2Click();
        q.type(0, "SPSL", QStringLiteral("1"));
        q.type(2, "SPSL", QStringLiteral("3"));
        QVERIFY(q.w->Save(1));
        QCOMPARE(q.m().lineCount(), 2);
        QCOMPARE(f.count(lines, {q.w->BillNo()}), 2);
        QCOMPARE(f.count(QStringLiteral("select count(*) from PDD_MX where ID=? and XH in (1,2) and FLAG='T'"), {q.w->BillNo()}), 2);
        QVERIFY(!q.m().hasUnsavedData());
    }

    // Goods by hand: the warehouse first; the line takes the book values
    // (book = count, no difference yet) and the average cost. Choosing
    // another warehouse empties the lines; loading a stored stocktake or
    // choosing the same warehouse again does not.
    void handEntryAndWarehouse_data() { AddEngineColumn(); }
    void handEntryAndWarehouse()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Pdd p;
        p.open();
        p.m().setHeaderValue(QStringLiteral("CKBM"), QString());
        p.w->FillSP(QStringLiteral("02010002"), 1);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请先填写[仓库]！"));
        QCOMPARE(p.m().lineCount(), 1);
        QVERIFY(p.text(0, "SPBM").isEmpty());
        p.m().setHeaderValue(QStringLiteral("CKBM"), kWh);
        p.w->FillSP(QStringLiteral("02010002"), 1);
        QCOMPARE(p.text(0, "SPBM"), QStringLiteral("02010002"));
        QCOMPARE(*p.num(0, "ZMSL"), Dec("90"));
        QCOMPARE(*p.num(0, "SPSL"), Dec("90"));
        QVERIFY(!p.num(0, "SL"));
        QCOMPARE(*p.num(0, "DJ"), Dec("21.80"));
        QCOMPARE(p.text(0, "FLAG"), QStringLiteral("T"));
        p.w->grid()->setCurrentCell(p.m().appendLine(), QStringLiteral("SPBM"));
        p.w->FillSP(QStringLiteral("030001"), 1); // no stock row in 02
        QVERIFY(!p.num(1, "ZMSL"));
        QCOMPARE(*p.num(1, "DJ"), Dec("0"));
        p.w->grid()->setCurrentCell(p.m().appendLine(), QStringLiteral("SPBM"));
        p.w->FillSP(QStringLiteral("nothing-like-it"), 2);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("无符合条件的物品！"));
        p.m().removeLine(2);
        QVERIFY(p.w->Save(0));

        auto *combo = p.w->findChild<QComboBox *>(QStringLiteral("DBLookupComboBoxEh_CK"));
        QVERIFY(combo);
        const int same = combo->findData(kWh, Qt::UserRole);
        QVERIFY(same >= 0);
        emit combo->activated(same);
        QCOMPARE(p.m().lineCount(), 2);
        // A stored stocktake loads with its lines.
        const QString number = p.w->BillNo();
        Pdd q;
        q.w->openNumber(number);
        QCOMPARE(q.m().lineCount(), 2);
        emit combo->activated(combo->findData(QStringLiteral("03"), Qt::UserRole));
        QCOMPARE(p.m().lineCount(), 0);
        QCOMPARE(p.m().headerText(QStringLiteral("CKBM")), QStringLiteral("03"));
    }

    // Goods typed into a line lead to its counted quantity (the difference
    // beside it is read-only), and Enter there to the unit value.
    void typedGoodsLeadToTheCount()
    {
        DocumentFixture f(DbEngine::SQLite);
        Pdd p;
        p.open();
        GridView *grid = p.w->grid();
        const int row = p.m().appendLine();
        grid->setCurrentCell(row, QStringLiteral("SPBM"));
        QVERIFY(TypeInto(grid, grid->viewRow(row), QStringLiteral("SPBM"), QStringLiteral("02010002")));
        QCoreApplication::processEvents();
        QCOMPARE(p.text(row, "SPBM"), QStringLiteral("02010002"));
        const auto field = [&] { return p.m().lines().column(grid->currentIndex().column()).field; };
        QCOMPARE(grid->currentSourceRow(), row);
        QCOMPARE(field(), QStringLiteral("SPSL"));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(field(), QStringLiteral("DJ"));
    }

    // A title click sorts the lines, ascending then descending; a line
    // inserted goes in where it is shown; the lines are stored in the order
    // shown and numbered so.
    void titleClickSortsTheLines_data() { AddEngineColumn(); }
    void titleClickSortsTheLines()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Pdd p;
        p.open();
        p.w->btGenerate2Click();
        const int n = p.m().lineCount();
        QVERIFY(n > 3);
        GridView *grid = p.w->grid();
        const int book = p.m().lines().columnIndex(QStringLiteral("ZMSL"));
        const auto shown = [&](const char *field) {
            QStringList out;
            for (int r = 0; r < n; ++r) out << ShownText(grid, r, QString::fromLatin1(field));
            return out;
        };
        const auto bookShown = [&](int r) { return *NumberValue(p.m().lines().value(grid->sourceRow(r), book)); };
        const QStringList unsorted = shown("SPBM");

        grid->sortByTitle(book);
        QCOMPARE(grid->sortColumn(), book);
        for (int r = 1; r < n; ++r) QVERIFY(bookShown(r - 1) <= bookShown(r));
        grid->sortByTitle(book);
        QCOMPARE(grid->sortOrder(), Qt::DescendingOrder);
        for (int r = 1; r < n; ++r) QVERIFY(bookShown(r - 1) >= bookShown(r));
        const QStringList sorted = shown("SPBM");
        QVERIFY(sorted != unsorted);

        // A count typed into the first line shown stays on that line.
        const int first = grid->sourceRow(0);
        p.type(first, "SPSL", QStringLiteral("1"));
        QCOMPARE(shown("SPBM"), sorted);
        // A line inserted goes in before the current one as shown.
        grid->setCurrentCell(grid->sourceRow(2), QStringLiteral("SPBM"));
        auto *insert = p.w->findChild<QAbstractButton *>(QStringLiteral("nbInsert"));
        QVERIFY(insert);
        insert->click();
        QCOMPARE(p.m().lineCount(), n + 1);
        QCOMPARE(ShownText(grid, 2, QStringLiteral("SPBM")), QString());
        QCOMPARE(ShownText(grid, 3, QStringLiteral("SPBM")), sorted.at(2));
        QCOMPARE(grid->currentIndex().row(), 2);
        p.m().removeLine(grid->currentSourceRow());
        QCOMPARE(shown("SPBM"), sorted);
        QVERIFY(p.w->Save(0));
        QStringList stored;
        for (const DbRow &r : f.db().rows(QStringLiteral("select SPBM from PDD_MX where ID=? order by XH"), {p.w->BillNo()}))
            stored << r.text(QStringLiteral("SPBM"));
        QCOMPARE(stored, sorted);
        QCOMPARE(shown("SPBM"), sorted);
        QStringList numbers;
        for (int r = 1; r <= n; ++r) numbers << QString::number(r);
        QCOMPARE(shown("XH"), numbers);
        QCOMPARE(p.text(grid->sourceRow(0), "FLAG"), QStringLiteral("T"));
        QVERIFY(!p.m().hasUnsavedData());
    }

    // The audit posts the selected differences signed; with the book check
    // a book quantity changed since the count refuses it and nothing
    // moves; without it the stale difference posts; cancelling restores.
    void audit_data() { AddEngineColumn(); }
    void audit()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Db &db = f.db();
        Pdd p;
        p.open();
        p.w->btGenerate2Click();
        const int a = p.rowOf(QStringLiteral("02010001")); // 180, 2250.00
        const int b = p.rowOf(QStringLiteral("02010002")); // 90, 1962.00
        p.type(a, "SPSL", QStringLiteral("177"));
        p.type(b, "SPSL", QStringLiteral("95"));
        // Another workstation's issue changes 02010002's book quantity.
        f.second().exec(QStringLiteral("update KC_KCDTB set KCSL=88, KCJE=1918.40 where CKBM='02' and SPBM='02010002'"));
        QVERIFY(p.w->verifyBox()->isChecked());
        p.w->btOKClick();
        QVERIFY(f.msgs.lastText().contains(QStringLiteral("的[帐面数量]发生变化，其值(即当前库存数量)为88。")));
        QCOMPARE(p.m().lineCount(), 2); // the strict save kept the two counted lines
        QCOMPARE(AuditFlag(db, QStringLiteral("PDD"), p.w->BillNo()), QStringLiteral("F"));
        QCOMPARE(stockQty(db, QStringLiteral("02010001")), Dec("180"));

        p.w->verifyBox()->setChecked(false);
        p.w->btOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("审核通过成功！"));
        QCOMPARE(AuditFlag(db, QStringLiteral("PDD"), p.w->BillNo()), QStringLiteral("T"));
        QCOMPARE(stockQty(db, QStringLiteral("02010001")), Dec("177"));
        QCOMPARE(ReadStock(db, kWh, QStringLiteral("02010001"))->amount, Dec("2212.50"));
        QCOMPARE(stockQty(db, QStringLiteral("02010002")), Dec("93")); // 88 + 5, the stale difference
        // Audited: read-only, not deletable.
        p.w->BitBtn2Click();
        QCOMPARE(p.text(0, "FLAG"), QStringLiteral("T"));
        p.w->tbDeleteClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("该单已审核通过，不能删除！"));

        p.w->btNotOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("取消审核成功！"));
        QCOMPARE(stockQty(db, QStringLiteral("02010001")), Dec("180"));
        QCOMPARE(stockQty(db, QStringLiteral("02010002")), Dec("88"));
    }

    // The uncounted goods: stocked goods (zero stock too) missing from the
    // stocktake's stored lines, also when a stored line has no goods; and
    // those missing from the warehouse's stored sheet.
    void uncounted_data() { AddEngineColumn(); }
    void uncounted()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Db &db = f.db();
        db.exec(QStringLiteral("update KC_KCDTB set KCSL=0, KCJE=0 where CKBM='02' and SPBM='02030005'"));
        const int all = f.count(QStringLiteral("select count(*) from KC_KCDTB where CKBM='02'"));
        Pdd p;
        p.open();
        p.w->sbLPSPClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("该先保存盘点单！"));
        p.m().appendLine();
        p.w->FillSP(QStringLiteral("02010001"), 1);
        QVERIFY(p.w->Save(0));
        db.exec(QStringLiteral("insert into PDD_MX(ID,XH,FLAG) values(?,9,'T')"), {p.w->BillNo()});
        Stocktake::StockFilter any;
        QVector<DbRow> missing = Stocktake::uncountedGoods(db, false, kWh, p.w->BillNo(), any);
        QCOMPARE(missing.size(), all - 1);
        bool zeroListed = false;
        for (const DbRow &r : missing) {
            QVERIFY(r.text(QStringLiteral("BM")) != QLatin1String("02010001"));
            zeroListed = zeroListed || r.text(QStringLiteral("BM")) == QLatin1String("02030005");
        }
        QVERIFY(zeroListed);
        Stocktake::StockFilter tools;
        tools.category = QStringLiteral("0203");
        QCOMPARE(Stocktake::uncountedGoods(db, false, kWh, p.w->BillNo(), tools).size(), 5);

        storeSheetRow(db, kWh, 1, QStringLiteral("02020001"), "1");
        db.exec(QStringLiteral("insert into PDD_FB(CKBM,XH,SPSL) values('02',2,1)"));
        QCOMPARE(Stocktake::uncountedGoods(db, true, kWh, QString(), any).size(), all - 1);

        // The list window of the sheet opens empty and lists on 汇总, by
        // category and location.
        TFormKC_LPMX list(nullptr, 1, kWh, QString(), &db);
        QCOMPARE(list.windowTitle(), QStringLiteral("漏盘物品明细表"));
        QCOMPARE(list.rows().rowCount(), 0);
        list.tbHZClick();
        QCOMPARE(list.rows().rowCount(), all - 1);
        list.locationBox()->setText(QStringLiteral("C-1"));
        list.tbHZClick();
        QCOMPARE(list.rows().rowCount(), 2); // C-12, C-13; C-11 is on the sheet

    }
};

QTEST_MAIN(TestStocktake)
#include "test_stocktake.moc"
