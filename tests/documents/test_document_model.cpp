// The document model on a whole account set, on both engines: numbering and
// the first save, the line check and renumbering, the line arithmetic, delete,
// and another workstation's audit or delete seen by a stale model.
#include "core/codes/BillNo.h"
#include "core/session/SessionState.h"
#include "documents/DocumentModel.h"
#include "documents/kinds/TFormCG_RKD.h"
#include "support/DecimalTestOutput.h"
#include "support/DocumentFixture.h"
#include "support/TableReads.h"

namespace {
// The number GetNewBillNo hands out first for a receipt on a fresh fixture (checked in the first
// test); tests that store documents directly reuse it so the model and the stored rows agree.
const QString kFirst = QStringLiteral("2603020101100001");

// Fills one line the way the window would: goods code, a name built from the code, then quantity
// and price as decimals. Setting quantity and price through lines() runs the model's line
// arithmetic, so JE is already computed afterwards; for example, 3 at 1.235 gives 3.71.
void setLine(DocumentModel &m, int row, const QString &goods, const QString &qty, const QString &price)
{
    m.lines().setValue(row, QStringLiteral("SPBM"), goods);
    m.lines().setValue(row, QStringLiteral("SPMC"), QStringLiteral("物品") + goods);
    m.lines().setValue(row, QStringLiteral("SL"), Dec(qty.toLatin1()).toVariant());
    m.lines().setValue(row, QStringLiteral("DJ"), Dec(price.toLatin1()).toVariant());
}

// Reads a line field as a Decimal. When the model holds no number there, such as an amount it
// refused, the result is a default Decimal, which the tests compare against Decimal().
Decimal lineDecimal(const DocumentModel &m, int row, const char *field)
{
    return NumberValue(m.lines().value(row, QString::fromLatin1(field))).value_or(Decimal());
}

// Lists the stored lines of one receipt as "XH:SPBM" in XH order, so a single comparison checks
// both the renumbering and which goods were written.
QStringList storedGoods(Db &db, const QString &number)
{
    QStringList out;
    for (const DbRow &r : db.rows(QStringLiteral("select XH,SPBM from RKD_MX where ID=? order by XH"), {number}))
        out << r.text(QStringLiteral("XH")) + QLatin1Char(':') + r.text(QStringLiteral("SPBM"));
    return out;
}

// The stored serial for user 0101 and kind RKD. It is 0 both when the row is missing and when it
// holds 0, because toInt on an empty result gives 0.
int storedSerial(Db &db)
{
    return db.scalar(QStringLiteral("select LSH from GG_LSH where YGBM='0101' and DJLX='RKD'")).toInt();
}

// The statements that wrote lines into RKD_MX during the work: on SQLite
// those whose text names the table, on PostgreSQL the runs of a statement
// trigger on its inserts.
qint64 lineInsertStatements(Db &db, const std::function<void()> &work)
{
    // On SQLite the count comes from the statements whose text names RKD_MX. On PostgreSQL, a
    // per-statement trigger logs one row for each insert statement, however many lines that
    // statement carries.
    if (!db.isPostgres()) return TableReadsDuring(db, QStringLiteral("RKD_MX"), work);
    db.exec(QStringLiteral("create table T_LINE_INSERTS(N integer)"));
    db.exec(QStringLiteral("create function t_line_inserts() returns trigger language plpgsql as "
                           "'begin insert into T_LINE_INSERTS values(1); return null; end'"));
    db.exec(QStringLiteral("create trigger t_line_inserts after insert on RKD_MX for each statement "
                           "execute function t_line_inserts()"));
    // The work runs only after the trigger exists, so each insert the save makes is counted
    // exactly once.
    work();
    return db.scalar(QStringLiteral("select count(*) from T_LINE_INSERTS")).toLongLong();
}
} // namespace

// Each test builds its own DocumentFixture. f.second() stands for another workstation on the same
// account set, and f.msgs counts the messages the fixture has shown.
class TestDocumentModel : public QObject {
    Q_OBJECT
private slots:
    // AddEngineColumn gives the test one row per engine, and KG_ENGINE reads that row back.
    void firstSaveStoresTheSerialOnce_data() { AddEngineColumn(); }
    void firstSaveStoresTheSerialOnce()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        const QString number = GetNewBillNo(f.db(), QStringLiteral("RKD"));
        QCOMPARE(number, kFirst);
        DocumentModel m(f.db(), ReceiptKind());
        m.createNew(number, {{QStringLiteral("CKBM"), QStringLiteral("01")}, {QStringLiteral("GHSBM"), QStringLiteral("01001")}});
        QCOMPARE(m.state(), DocumentModel::State::New);
        QCOMPARE(m.lineCount(), 1);
        // A new document counts as unsaved from the start, so closing it still prompts even though
        // the number itself was never stored.
        QVERIFY(m.hasUnsavedData()); // a new number is unsaved even untouched
        QCOMPARE(m.headerText(QStringLiteral("ZDR")), QStringLiteral("张伟"));
        QCOMPARE(m.headerText(QStringLiteral("SH")), QStringLiteral("F"));
        setLine(m, 0, QStringLiteral("01010001"), QStringLiteral("3"), QStringLiteral("1.235"));
        // 3 × 1.235 = 3.705, which rounds half away from zero to 3.71.
        QCOMPARE(lineDecimal(m, 0, "JE"), Dec("3.71"));
        QVERIFY(m.checkLines().ok);
        // Creating the document and checking its lines stores no serial; only the save does.
        QCOMPARE(storedSerial(f.db()), 0);

        const auto saved = m.save();
        QVERIFY2(saved.ok, qPrintable(saved.error));
        // The number was still free, so the save kept it rather than moving to the next one.
        QVERIFY(!saved.number.changed());
        QCOMPARE(m.state(), DocumentModel::State::Saved);
        QVERIFY(!m.hasUnsavedData());
        QCOMPARE(storedSerial(f.db()), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB where ID=? and ZDR='张伟' and SH='F'"), {number}), 1);
        QCOMPARE(storedGoods(f.db(), number), QStringList{QStringLiteral("1:01010001")});
        QCOMPARE(Decimal::fromVariant(f.db().scalar(QStringLiteral("select ZJE from RKD_ZB where ID=?"), {number}), 2),
                 Dec("3.71"));
        // Because the serial now stands at 1, the next number continues from the one just saved.
        QCOMPARE(GetNewBillNo(f.db(), QStringLiteral("RKD")), QStringLiteral("2603020101100002"));

        // A later save of the same document stores no serial.
        f.db().exec(QStringLiteral("update GG_LSH set LSH=0 where YGBM='0101' and DJLX='RKD'"));
        // The serial was reset to 0 on the line above, so if this second save still reads 0
        // afterwards, a later save of the same document has stored no serial.
        m.setHeaderValue(QStringLiteral("BZ"), QStringLiteral("第二次保存"));
        QVERIFY(m.save().ok);
        QCOMPARE(storedSerial(f.db()), 0);
        QCOMPARE(f.db().scalar(QStringLiteral("select BZ from RKD_ZB where ID=?"), {number}).toString(),
                 QStringLiteral("第二次保存"));
    }

    void failedFirstSaveKeepsTheDocumentNew_data() { AddEngineColumn(); }
    void failedFirstSaveKeepsTheDocumentNew()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        DocumentModel m(f.db(), ReceiptKind());
        m.createNew(kFirst, {});
        setLine(m, 0, QStringLiteral("01010001"), QStringLiteral("2"), QStringLiteral("5"));
        // Renaming the line table makes the save fail after the header insert, which tests whether
        // the whole write is rolled back.
        f.db().exec(QStringLiteral("alter table RKD_MX rename to RKD_MX_AWAY"));
        const auto failed = m.save();
        QVERIFY(!failed.ok);
        QVERIFY(!failed.error.isEmpty());
        QVERIFY(m.isNew());
        // The header row, the serial and the New state all remain as they were before the failed
        // save.
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB")), 0); // the header went back too
        QCOMPARE(storedSerial(f.db()), 0);
        // Once the table is back, the same model saves normally, and only now does the serial
        // become 1.
        f.db().exec(QStringLiteral("alter table RKD_MX_AWAY rename to RKD_MX"));
        QVERIFY(m.save().ok);
        QVERIFY(!m.isNew());
        QCOMPARE(storedSerial(f.db()), 1);
    }

    // Another workstation saved the number first: the plain insert never
    // overwrites its document; this one is saved under the next number.
    void numberSavedElsewhereIsNeverOverwritten_data() { AddEngineColumn(); }
    void numberSavedElsewhereIsNeverOverwritten()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        DocumentModel m(f.db(), ReceiptKind());
        m.createNew(kFirst, {});
        setLine(m, 0, QStringLiteral("01010002"), QStringLiteral("1"), QStringLiteral("5"));
        // The other workstation stores kFirst first, with two lines and a different maker, while
        // this model still holds kFirst as a new number.
        StoreReceipt(f.second(), kFirst, QStringLiteral("李娜"),
                     false, {{QStringLiteral("01010001"), QStringLiteral("4"), QStringLiteral("2")},
                             {QStringLiteral("01010003"), QStringLiteral("1"), QStringLiteral("1")}});
        const auto saved = m.save();
        QVERIFY2(saved.ok, qPrintable(saved.error));
        // The save notices the taken number and moves to the next one. Its result reports the
        // change, and the other document's header and lines stay as they were.
        QVERIFY(saved.number.changed());
        QCOMPARE(m.billNo(), QStringLiteral("2603020101100002"));
        QCOMPARE(f.db().scalar(QStringLiteral("select ZDR from RKD_ZB where ID=?"), {kFirst}).toString(), QStringLiteral("李娜"));
        QCOMPARE(storedGoods(f.db(), kFirst), (QStringList{QStringLiteral("1:01010001"), QStringLiteral("2:01010003")}));
        QCOMPARE(storedGoods(f.db(), m.billNo()), QStringList{QStringLiteral("1:01010002")});
        // The lines in the model follow the new number too, so their ID matches the header that
        // was written.
        QCOMPARE(m.lines().value(0, QStringLiteral("ID")).toString(), m.billNo());
    }

    // Lines are written back as delete, then insert: a removed or inserted
    // line renumbers the rest without colliding on the key.
    void linesAreRenumberedAtEverySave_data() { AddEngineColumn(); }
    void linesAreRenumberedAtEverySave()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        StoreReceipt(f.db(), kFirst, QStringLiteral("张伟"), false,
                     {{QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1")},
                      {QStringLiteral("A2"), QStringLiteral("2"), QStringLiteral("1")},
                      {QStringLiteral("A3"), QStringLiteral("3"), QStringLiteral("1")}});
        // FLAG is a column the window does not show. It is set on A3 to check that a line keeps
        // its unseen columns through the delete-and-insert write.
        f.db().exec(QStringLiteral("update RKD_MX set FLAG='T' where SPBM='A3'"));
        DocumentModel m(f.db(), ReceiptKind());
        QVERIFY(m.load(kFirst));
        // Loading recomputes the totals, but because they equal the stored ones, the document is
        // not marked as changed.
        QVERIFY(!m.hasUnsavedData()); // loading computes the totals without changing them
        // Removing A2 (row 1) leaves A1 and A3, which are then saved as 1 and 2.
        QVERIFY(m.removeLine(1));
        QVERIFY(m.checkLines().ok);
        QVERIFY(m.save().ok);
        QCOMPARE(storedGoods(f.db(), kFirst), (QStringList{QStringLiteral("1:A1"), QStringLiteral("2:A3")}));
        // Columns the window does not show travel with the line.
        QCOMPARE(f.db().scalar(QStringLiteral("select FLAG from RKD_MX where ID=? and SPBM='A3'"), {kFirst}).toString(),
                 QStringLiteral("T"));

        // Inserting at row 0 pushes the other lines down, so after the save they are stored as A4,
        // A1, A3 with XH 1 to 3.
        const int row = m.insertLine(0);
        QCOMPARE(row, 0);
        setLine(m, 0, QStringLiteral("A4"), QStringLiteral("4"), QStringLiteral("1"));
        QVERIFY(m.checkLines().ok);
        QVERIFY(m.save().ok);
        QCOMPARE(storedGoods(f.db(), kFirst),
                 (QStringList{QStringLiteral("1:A4"), QStringLiteral("2:A1"), QStringLiteral("3:A3")}));
        // The quantities left are 4 (A4), 1 (A1) and 3 (A3), giving a ZSL of 8.
        QCOMPARE(Decimal::fromVariant(f.db().scalar(QStringLiteral("select ZSL from RKD_ZB where ID=?"), {kFirst}), 2),
                 Dec("8"));
    }

    // A document of many lines is saved in a few statements of many lines,
    // not one per line, in the lines' order; lines that store other
    // columns (no price) go in statements of their own.
    void manyLinesAreSavedInFewStatements_data() { AddEngineColumn(); }
    void manyLinesAreSavedInFewStatements()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        DocumentModel m(f.db(), ReceiptKind());
        m.createNew(kFirst, {{QStringLiteral("CKBM"), QStringLiteral("01")}});
        constexpr int kLines = 600;
        QStringList expected;
        for (int r = 0; r < kLines; ++r) {
            // The new document starts with one line, so a line is appended only from row 1 onward.
            if (r >= m.lineCount()) m.appendLine();
            const QString goods = QStringLiteral("G%1").arg(r, 4, 10, QLatin1Char('0'));
            // r % 200 == 150 picks rows 150, 350 and 550. Three lines have no price, and they
            // store a different set of columns from the rest.
            if (r % 200 == 150) { // no price
                m.lines().setValue(r, QStringLiteral("SPBM"), goods);
                m.lines().setValue(r, QStringLiteral("SPMC"), QStringLiteral("物品") + goods);
                m.lines().setValue(r, QStringLiteral("SL"), Dec("2").toVariant());
            } else {
                setLine(m, r, goods, QStringLiteral("2"), QStringLiteral("1.5"));
            }
            expected << QStringLiteral("%1:").arg(r + 1) + goods;
        }
        QVERIFY(m.checkLines().ok);
        // Only the save runs inside the counted work; the trigger and the statement reads cover
        // nothing else.
        const qint64 statements = lineInsertStatements(f.db(), [&] {
            const auto saved = m.save();
            QVERIFY2(saved.ok, qPrintable(saved.error));
        });
        // 600 lines must go in at most 20 insert statements, which rules out writing one statement
        // per line.
        QVERIFY2(statements <= 20, qPrintable(QString::number(statements)));
        QCOMPARE(storedGoods(f.db(), kFirst), expected);
        // The three lines without a price are stored with DJ null rather than 0.
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where ID=? and DJ is null"), {kFirst}), 3);
        // 600 lines of quantity 2 add up to 1200.
        QCOMPARE(Decimal::fromVariant(f.db().scalar(QStringLiteral("select sum(SL) from RKD_MX where ID=?"), {kFirst}), 2),
                 Dec("1200"));
    }

    void lineCheckDropsEmptyLinesAndRefusesMissingQuantities_data() { AddEngineColumn(); }
    void lineCheckDropsEmptyLinesAndRefusesMissingQuantities()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        DocumentModel m(f.db(), ReceiptKind());
        m.createNew(kFirst, {});
        setLine(m, 0, QStringLiteral("B1"), QStringLiteral("2"), QStringLiteral("1"));
        // An appended line with no goods is dropped by checkLines instead of being refused.
        m.appendLine(); // no goods: dropped
        // A quantity of -1 is accepted; only a missing or zero quantity is refused.
        setLine(m, m.appendLine(), QStringLiteral("B2"), QStringLiteral("-1"), QStringLiteral("1"));
        setLine(m, m.appendLine(), QStringLiteral("B3"), QStringLiteral("0"), QStringLiteral("1"));
        setLine(m, m.appendLine(), QStringLiteral("B4"), QStringLiteral("1"), QStringLiteral("1"));
        auto check = m.checkLines();
        QVERIFY(!check.ok);
        // Once the empty row 1 is gone, B2 moves to row 1 and B3, with quantity 0, sits at row 2.
        // The check stops there.
        QCOMPARE(check.row, 2); // B3, after the empty line went
        QCOMPARE(check.message, QStringLiteral("当前行的[数量]还没有填写呢！"));
        // The check leaves four lines: B1, B2, B3 and B4.
        QCOMPARE(m.lineCount(), 4);
        // The lines before the refusal are numbered; a negative quantity passes.
        QCOMPARE(m.lines().value(1, QStringLiteral("XH")).toInt(), 2);
        // The lines before the refusal already carry their XH and the document number, which shows
        // that checkLines numbers lines as it goes.
        QCOMPARE(m.lines().value(1, QStringLiteral("ID")).toString(), kFirst);

        m.removeLine(2);
        QVERIFY(m.checkLines().ok);
        // Once B3 is removed, B4 moves to row 2 and is numbered 3.
        QCOMPARE(m.lines().value(2, QStringLiteral("XH")).toInt(), 3);

        // Clearing the goods on every line empties them all, so the check drops each one and
        // refuses the now empty document with its own message.
        for (int r = m.lineCount() - 1; r >= 0; --r) m.lines().setValue(r, QStringLiteral("SPBM"), QString());
        check = m.checkLines();
        QVERIFY(!check.ok);
        QCOMPARE(check.message, QStringLiteral("还没有填写物品明细呢！"));
        QCOMPARE(m.lineCount(), 0);
    }

    void lineArithmetic_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        // 1.5 × 4.35 = 6.525, which rounds half away from zero to 6.53.
        QTest::newRow("half away from zero") << "1.5" << "4.35" << "6.53";
        // 7 × 0.145 = 1.015, which rounds to 1.02.
        QTest::newRow("exact product") << "7" << "0.145" << "1.02";
        QTest::newRow("four decimals") << "3" << "1.235" << "3.71";
        // -2 × 5.005 = -10.01 exactly; a negative product keeps its sign.
        QTest::newRow("negative") << "-2" << "5.005" << "-10.01";
    }
    void lineArithmetic()
    {
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        DocumentFixture f(DbEngine::SQLite);
        DocumentModel m(f.db(), ReceiptKind());
        m.createNew(kFirst, {});
        setLine(m, 0, QStringLiteral("C1"), qty, price);
        QCOMPARE(lineDecimal(m, 0, "JE"), Dec(amount.toLatin1()));
        setLine(m, m.appendLine(), QStringLiteral("C2"), QStringLiteral("2"), QStringLiteral("1"));
        // The header totals are rounded to 2 decimals, so a first amount of 6.53 plus the second
        // line's 2 gives a ZJE of 8.53.
        QCOMPARE(NumberValue(m.headerValue(QStringLiteral("ZJE"))).value(), (Dec(amount.toLatin1()) + Dec("2")).round(2));
        QCOMPARE(NumberValue(m.headerValue(QStringLiteral("ZSL"))).value(), (Dec(qty.toLatin1()) + Dec("2")).round(2));

        // An amount typed in gives the price (2 decimals).
        m.lines().setValue(1, QStringLiteral("JE"), Dec("5").toVariant());
        QCOMPARE(lineDecimal(m, 1, "DJ"), Dec("2.50"));

        // The program refills a line: the quantity is reset while the
        // arithmetic is off, and the same price must still give the amount.
        m.setCalcEnabled(false);
        // While the arithmetic is off, assignLineValue changes only the quantity, and the old
        // amount of 5 stays.
        m.assignLineValue(1, QStringLiteral("SL"), Dec("1").toVariant());
        QCOMPARE(lineDecimal(m, 1, "JE"), Dec("5")); // untouched while off
        m.setCalcEnabled(true);
        // With the arithmetic back on, assigning the price recomputes the amount: quantity 1 ×
        // 2.50 = 2.50.
        m.assignLineValue(1, QStringLiteral("DJ"), Dec("2.50").toVariant());
        QCOMPARE(lineDecimal(m, 1, "JE"), Dec("2.50"));
        // sumJE adds the first line's amount to the recomputed 2.50.
        QCOMPARE(m.sumJE(), Dec(amount.toLatin1()) + Dec("2.50"));
    }

    // Amounts and totals out of range become 0; the model passes each
    // refusal on when it happens and shows nothing itself.
    void arithmeticRefusesWithoutShowing()
    {
        DocumentFixture f(DbEngine::SQLite);
        // Taking the message count first lets the end of the test prove that the model showed
        // nothing itself.
        const int shown = f.msgs.count();
        DocumentModel m(f.db(), ReceiptKind());
        QStringList refused;
        // The model emits refused once for each value it rejects; the test collects the texts
        // instead of showing them.
        connect(&m, &DocumentModel::refused, &m, [&](const QString &text) { refused << text; });
        m.createNew(kFirst, {});
        // 100000 × 100000 = 10000000000 is out of range, so JE becomes 0 and one refusal carries
        // the computed value.
        setLine(m, 0, QStringLiteral("C1"), QStringLiteral("100000"), QStringLiteral("100000"));
        QCOMPARE(lineDecimal(m, 0, "JE"), Decimal());
        QCOMPARE(refused, QStringList{QStringLiteral("[金额]的值[10000000000]超出允许范围！")});

        refused.clear();
        setLine(m, 0, QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("6000000000"));
        // Each line's 6000000000 is within range on its own, but their total of 12000000000 is
        // not. Only ZJE is refused and set to 0.
        setLine(m, m.appendLine(), QStringLiteral("C2"), QStringLiteral("1"), QStringLiteral("6000000000"));
        QCOMPARE(refused, QStringList{QStringLiteral("[总金额]的值[12000000000]超出允许范围！")});
        QCOMPARE(NumberValue(m.headerValue(QStringLiteral("ZJE"))).value(), Decimal());
        // sumJE still returns the unclamped total, 12000000000, even though the header shows 0.
        QCOMPARE(m.sumJE(), Dec("12000000000"));

        // Refusals of lines filled outside the model come the same way.
        refused.clear();
        // passRefusals re-emits texts collected elsewhere through the same signal, in the order
        // given.
        m.passRefusals({QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(refused, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(f.msgs.count(), shown);
    }

    void deleteRemovesAnUnauditedDocumentOnly_data() { AddEngineColumn(); }
    void deleteRemovesAnUnauditedDocumentOnly()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        const QString audited = QStringLiteral("2603020101100002");
        StoreReceipt(f.db(), kFirst, QStringLiteral("张伟"), false, {{QStringLiteral("D1"), QStringLiteral("1"), QStringLiteral("1")}});
        StoreReceipt(f.db(), audited, QStringLiteral("张伟"), true, {{QStringLiteral("D1"), QStringLiteral("1"), QStringLiteral("1")}});
        DocumentModel m(f.db(), ReceiptKind());
        QVERIFY(m.load(kFirst));
        // An empty string means the delete went through. It removes both the header and the lines
        // and closes the model.
        QCOMPARE(m.remove(), QString());
        QVERIFY(!m.isOpen());
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB where ID=?"), {kFirst}), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where ID=?"), {kFirst}), 0);

        QVERIFY(m.load(audited));
        QCOMPARE(m.state(), DocumentModel::State::Audited);
        // An audited document is refused with a message, and the model stays open with its lines
        // kept.
        QCOMPARE(m.remove(), QStringLiteral("该单已审核通过，不能删除！"));
        QVERIFY(m.isOpen());
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where ID=?"), {audited}), 1);

        // A document never saved leaves nothing behind.
        m.createNew(QStringLiteral("2603020101100003"), {});
        QCOMPARE(m.remove(), QString());
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB")), 1);
    }

    // An audited document keeps its lines; its remark may still be saved.
    void auditedDocumentSavesOnlyItsRemark_data() { AddEngineColumn(); }
    void auditedDocumentSavesOnlyItsRemark()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        StoreReceipt(f.db(), kFirst, QStringLiteral("张伟"), true,
                     {{QStringLiteral("E1"), QStringLiteral("1"), QStringLiteral("1")},
                      {QStringLiteral("E2"), QStringLiteral("1"), QStringLiteral("1")}});
        DocumentModel m(f.db(), ReceiptKind());
        QVERIFY(m.load(kFirst));
        // Once a document is audited, appendLine returns -1 and removeLine returns false, so its
        // lines cannot change.
        QCOMPARE(m.appendLine(), -1);
        QVERIFY(!m.removeLine(0));
        m.setHeaderValue(QStringLiteral("BZ"), QStringLiteral("已到货"));
        // Changing the remark marks the audited document as unsaved, and the save writes only the
        // header.
        QVERIFY(m.hasUnsavedData());
        QVERIFY(m.checkLines().ok);
        QVERIFY(m.save().ok);
        QCOMPARE(f.db().scalar(QStringLiteral("select BZ from RKD_ZB where ID=?"), {kFirst}).toString(), QStringLiteral("已到货"));
        QCOMPARE(storedGoods(f.db(), kFirst), (QStringList{QStringLiteral("1:E1"), QStringLiteral("2:E2")}));
    }

    // Another workstation audits (or deletes) the document after this model
    // read it: the stale model can neither delete it nor write its lines.
    void staleModelCannotDeleteOrOverwrite_data() { AddEngineColumn(); }
    void staleModelCannotDeleteOrOverwrite()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        StoreReceipt(f.db(), kFirst, QStringLiteral("张伟"), false,
                     {{QStringLiteral("F1"), QStringLiteral("5"), QStringLiteral("2")}});
        DocumentModel stale(f.db(), ReceiptKind());
        QVERIFY(stale.load(kFirst));
        // The second connection audits the document after the stale model has read it as
        // unaudited.
        f.second().exec(QStringLiteral("update RKD_ZB set SH='T', SHR='李娜' where ID=?"), {kFirst});

        // The delete checks the stored audit flag rather than the one the model read, so it is
        // refused and nothing is removed.
        QCOMPARE(stale.remove(), QStringLiteral("该单已审核通过，不能删除！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB where ID=?"), {kFirst}), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where ID=?"), {kFirst}), 1);

        stale.lines().setValue(0, QStringLiteral("SL"), Dec("50").toVariant());
        // The save is refused with the message that another user changed the audit state. The
        // stored quantity stays 5, and the audit mark stays in place.
        auto saved = stale.save();
        QVERIFY(!saved.ok);
        QCOMPARE(saved.error, QStringLiteral("该单的审核状态已被其他用户改变，请重新打开该单！"));
        QCOMPARE(Decimal::fromVariant(f.db().scalar(QStringLiteral("select SL from RKD_MX where ID=?"), {kFirst}), 4), Dec("5"));
        QCOMPARE(f.db().scalar(QStringLiteral("select SH from RKD_ZB where ID=?"), {kFirst}).toString(), QStringLiteral("T"));

        // Deleted elsewhere: the save fails and leaves no lines without a header.
        f.second().exec(QStringLiteral("delete from RKD_MX where ID=?"), {kFirst});
        f.second().exec(QStringLiteral("delete from RKD_ZB where ID=?"), {kFirst});
        // stale2 loads the document only after it has been stored again; then the other connection
        // deletes it underneath the model.
        DocumentModel stale2(f.db(), ReceiptKind());
        StoreReceipt(f.db(), kFirst, QStringLiteral("张伟"), false, {{QStringLiteral("F1"), QStringLiteral("5"), QStringLiteral("2")}});
        QVERIFY(stale2.load(kFirst));
        f.second().exec(QStringLiteral("delete from RKD_MX where ID=?"), {kFirst});
        f.second().exec(QStringLiteral("delete from RKD_ZB where ID=?"), {kFirst});
        stale2.setHeaderValue(QStringLiteral("BZ"), QStringLiteral("改"));
        // Saving a document deleted elsewhere fails without writing any lines, so no lines are
        // left without a header.
        saved = stale2.save();
        QVERIFY(!saved.ok);
        QCOMPARE(saved.error, QStringLiteral("该单已被其他用户删除，不能保存！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where ID=?"), {kFirst}), 0);
        // Removing it also reports that another user deleted it, rather than reporting success.
        QCOMPARE(stale2.remove(), QStringLiteral("该单已被其他用户删除！"));
    }
};

// QTEST_MAIN builds the application object that the tests need and runs every private slot in
// order.
QTEST_MAIN(TestDocumentModel)
#include "test_document_model.moc"
