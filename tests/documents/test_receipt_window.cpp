// The purchase receipt window on a whole account set, on both engines: the
// new document and its defaults, the rights its number entry tests, the
// supplier rules, the header check, goods entry on the lines, save, delete,
// the questions before unsaved edits are dropped, the audit buttons, print,
// export, and a stale second workstation.
#include "core/grid/ExportToExcel.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/codes/BillNo.h"
#include "core/reportui/ReportPreview.h"
#include "core/session/SessionState.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/PickerLaunchers.h"
#include "documents/DocumentLineImport.h"
#include "documents/TFormCX_CKDJ.h"
#include "documents/kinds/PurchaseRules.h"
#include "documents/kinds/TFormCG_RKD.h"
#include "support/DecimalTestOutput.h"
#include "support/DocumentFixture.h"
#include "support/PickerFixture.h"
#include "support/XlsxReadBack.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QMenu>
#include <QToolButton>

namespace {
const QString kFirst = QStringLiteral("2603020101100001");
const QString kSecond = QStringLiteral("2603020101100002");

struct Receipt {
    std::unique_ptr<TFormCG_RKD> w;
    explicit Receipt(Db *db = nullptr) : w(std::make_unique<TFormCG_RKD>(nullptr, db)) {}
    template <class T> T *child(const char *name) const { return w->findChild<T *>(QString::fromLatin1(name)); }
    DocumentModel &m() const { return w->model(); }
    QString head(const char *field) const { return m().headerText(QString::fromLatin1(field)); }
    QString numberBox() const { return child<QLineEdit>("Edit_ID")->text(); }
    QString line(int row, const char *field) const { return m().lines().value(row, QString::fromLatin1(field)).toString(); }
    Decimal lineNumber(int row, const char *field) const
    {
        return NumberValue(m().lines().value(row, QString::fromLatin1(field))).value_or(Decimal());
    }
    // Types into the supplier code box and leaves it.
    void typeSupplier(const QString &text) const
    {
        auto *box = child<QLineEdit>("DBEdit_GHSBM");
        box->setText(text);
        box->setModified(true);
        emit box->editingFinished();
    }
    // A new receipt with one line of goods 01010001 (quantity 2).
    void newWithLine() const
    {
        w->tbADDClick();
        w->FillSP(QStringLiteral("01010001"), 1);
        m().lines().setValue(0, QStringLiteral("SL"), Decimal(2).toVariant());
    }
};

// The stock of goods in warehouse CK as stored: quantity and amount.
struct StockOf {
    Decimal quantity, amount;
    static StockOf read(Db &db, const QString &goods, const QString &warehouse)
    {
        const auto row = db.firstRow(QStringLiteral("select KCSL, KCJE from KC_KCDTB where CKBM=? and SPBM=?"),
                                     {warehouse, goods});
        if (!row) return {};
        return {Decimal::fromVariant(row->value(QStringLiteral("KCSL")), 4),
                Decimal::fromVariant(row->value(QStringLiteral("KCJE")), 4)};
    }
};

// Answers the next reference chooser with a number (empty: cancels it).
void answerReferenceChooser(const QString &number)
{
    QTimer::singleShot(0, [number] {
        auto *chooser = qobject_cast<TFormCX_CKDJ *>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        chooser->ChosenID = number;
        if (number.isEmpty()) chooser->reject();
        else chooser->accept();
    });
}

// Answers the row choosers of the launchers.
struct RowChoice {
    int current = 0;
    bool confirm = true;
    int shown = 0;
    RowChoice()
    {
        auto chooser = [this](QWidget *, const QVector<DbRow> &, const QVector<GridColumn> &, int &cur) {
            ++shown;
            cur = current;
            return confirm;
        };
        PickerWindowRegistry().showGHS = chooser;
        PickerWindowRegistry().showSP = chooser;
    }
    ~RowChoice()
    {
        PickerWindowRegistry().showGHS = {};
        PickerWindowRegistry().showSP = {};
    }
};
} // namespace

class TestReceiptWindow : public QObject {
    Q_OBJECT
private slots:
    void newDocumentTakesItsDefaults_data() { AddEngineColumn(); }
    void newDocumentTakesItsDefaults()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        {
            Receipt r;
            QCOMPARE(r.w->objectName(), QStringLiteral("TFormCG_RKD"));
            QCOMPARE(r.w->windowTitle(), QStringLiteral("采购入库单"));
            QVERIFY(!r.m().isOpen());
            r.w->tbADDClick();
            QCOMPARE(r.numberBox(), kFirst);
            QVERIFY(r.w->IsNewBill());
            QCOMPARE(r.head("ZDR"), QStringLiteral("张伟"));
            QCOMPARE(r.head("CKBM"), QStringLiteral("01"));
            QCOMPARE(r.head("CKMC"), QStringLiteral("原材料仓库"));
            QCOMPARE(r.head("JBRBM"), QStringLiteral("0101"));
            QCOMPARE(r.head("JBRMC"), QStringLiteral("张伟"));
            QCOMPARE(r.head("GHSBM"), QStringLiteral("01001"));
            QCOMPARE(r.head("GHSMC"), QStringLiteral("上海宝联钢材贸易有限公司"));
            QCOMPARE(r.child<QLineEdit>("DBEdit_GHSMC")->text(), QStringLiteral("上海宝联钢材贸易有限公司"));
            QCOMPARE(r.child<QComboBox>("DBLookupComboboxEh_CK")->currentText(), QStringLiteral("01"));
            QCOMPARE(r.child<QDateEdit>("DateTimePicker_RQ")->date(), QDate(2026, 3, 2));
            QCOMPARE(r.m().lineCount(), 1);
            QVERIFY(r.child<QPushButton>("btOK")->isEnabled());
            QVERIFY(!r.child<QPushButton>("btNotOK")->isEnabled());
            QCOMPARE(f.msgs.count(), 0);
        }
        // A default supplier that does not exist: the first supplier by code.
        Session().DefaultGHS = QStringLiteral("99999");
        {
            Receipt r;
            r.w->tbADDClick();
            QCOMPARE(r.head("GHSBM"), QStringLiteral("01001"));
        }
        // No supplier at all: one is made.
        f.db().exec(QStringLiteral("delete from BM_GHS"));
        {
            Receipt r;
            r.w->tbADDClick();
            QCOMPARE(r.head("GHSBM"), QStringLiteral("10001"));
            QCOMPARE(r.head("GHSMC"), QStringLiteral("我的供货商"));
            QCOMPARE(f.count(QStringLiteral("select count(*) from BM_GHS where BM='10001' and JP='WDGHS' and QY_FLAG='T'")), 1);
        }
    }

    void numberEntryTestsTheRights_data()
    {
        QTest::addColumn<QString>("billRights");
        QTest::addColumn<QString>("otherRights");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no see right") << "'RKD2'" << "" << kFirst << false << "查看权";
        QTest::newRow("new without add right") << "'RKD1'" << "" << "2603020101109999" << false << "新增权";
        QTest::newRow("other maker without SEE_ALL_DJ") << "'RKD1'" << "" << kSecond << false << "查看所有员工单据权";
        QTest::newRow("other maker with SEE_ALL_DJ") << "'RKD1'" << "'SEE_ALL_DJ'" << kSecond << true << "";
        QTest::newRow("own document") << "'RKD1'" << "" << kFirst << true << "";
        QTest::newRow("new with add right") << "'RKD1','RKD2'" << "" << "2603020101109999" << true << "";
    }
    void numberEntryTestsTheRights()
    {
        QFETCH(QString, billRights);
        QFETCH(QString, otherRights);
        QFETCH(QString, number);
        QFETCH(bool, opened);
        QFETCH(QString, refusal);
        DocumentFixture f(DbEngine::SQLite);
        StoreReceipt(f.db(), kFirst, QStringLiteral("张伟"), false, {{QStringLiteral("01010001"), QStringLiteral("1"), QStringLiteral("1")}});
        StoreReceipt(f.db(), kSecond, QStringLiteral("李娜"), false, {{QStringLiteral("01010001"), QStringLiteral("1"), QStringLiteral("1")}});
        f.loginAs(QStringLiteral("0101"), false, billRights, otherRights);
        Receipt r;
        r.w->openNumber(number);
        QCOMPARE(r.m().isOpen(), opened);
        QCOMPARE(r.numberBox(), opened ? number : QString());
        if (refusal.isEmpty()) QCOMPARE(f.msgs.count(), 0);
        else QVERIFY2(f.msgs.sawText(refusal), qPrintable(f.msgs.lastText()));
    }

    void supplierEntry_data() { AddEngineColumn(); }
    void supplierEntry()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        RowChoice choice;
        Receipt r;
        r.w->tbADDClick();

        // Initials in part.
        r.typeSupplier(QStringLiteral("wxhg"));
        QCOMPARE(r.head("GHSBM"), QStringLiteral("01002"));
        QCOMPARE(choice.shown, 0);

        // Several matches: a cancelled choice changes nothing, a confirmed one sets it.
        const int matching = SupplierEntry::matches(f.db(), QStringLiteral("0512"), true).size();
        QVERIFY(matching > 1);
        choice.confirm = false;
        choice.current = 1;
        r.typeSupplier(QStringLiteral("0512"));
        QCOMPARE(choice.shown, 1);
        QCOMPARE(r.head("GHSBM"), QStringLiteral("01002"));
        QCOMPARE(r.child<QLineEdit>("DBEdit_GHSBM")->text(), QStringLiteral("01002"));
        choice.confirm = true;
        r.typeSupplier(QStringLiteral("0512"));
        const QString second = SupplierEntry::matches(f.db(), QStringLiteral("0512"), true).at(1).text(QStringLiteral("BM"));
        QCOMPARE(r.head("GHSBM"), second);

        // The price box re-prices; it never replaces a supplier disabled since.
        f.db().exec(QStringLiteral("update BM_GHS set QY_FLAG='F' where BM=?"), {second});
        r.w->priceBox()->setChecked(true);
        r.w->CheckBox_PriceClick();
        QCOMPARE(r.head("GHSBM"), second);

        // A text that matches nothing warns and empties the supplier; the
        // save then stops at the supplier.
        f.msgs.clear();
        r.typeSupplier(QStringLiteral("不存在的供货商"));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("无符合条件的供货商！"));
        QCOMPARE(f.msgs.seen().last().icon, MsgIcon::Warning);
        QCOMPARE(r.head("GHSBM"), QString());
        QCOMPARE(r.head("GHSMC"), QString());
        r.w->FillSP(QStringLiteral("01010001"), 1);
        QVERIFY(!r.w->Save(0));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("还没有填写[供货商]呢！"));

        // The picker's choice.
        PickerWindowRegistry().choiceGHS = [](QWidget *, QString &code, QString &name) {
            code = QStringLiteral("01003");
            name = QStringLiteral("x");
            return true;
        };
        r.w->btTSClick();
        PickerWindowRegistry().choiceGHS = {};
        QCOMPARE(r.head("GHSBM"), QStringLiteral("01003"));
        QCOMPARE(r.head("GHSMC"), QStringLiteral("苏州长城润滑油经营部"));
        // A picked supplier disabled meanwhile changes nothing.
        PickerWindowRegistry().choiceGHS = [&](QWidget *, QString &code, QString &name) {
            code = second;
            name = QStringLiteral("x");
            return true;
        };
        r.w->btTSClick();
        PickerWindowRegistry().choiceGHS = {};
        QCOMPARE(r.head("GHSBM"), QStringLiteral("01003"));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("无符合条件的供货商！"));
    }

    // With the price box ticked a change of supplier re-prices every line
    // at that supplier's last receipt price; the amount follows the price,
    // and the price is never derived back from the rounded amount.
    void supplierChangeRepricesLines()
    {
        DocumentFixture f(DbEngine::SQLite);
        StoreReceipt(f.db(), QStringLiteral("OLD1"), QStringLiteral("张伟"), true,
                     {{QStringLiteral("01010001"), QStringLiteral("1"), QStringLiteral("0.15")}}, QStringLiteral("01002"));
        Receipt r;
        r.w->tbADDClick();
        r.w->FillSP(QStringLiteral("01010001"), 1);
        r.w->FillSP(QStringLiteral("01010002"), 3);
        r.m().lines().setValue(0, QStringLiteral("SL"), Dec("0.7").toVariant());
        QCOMPARE(r.lineNumber(0, "DJ"), Dec("5.2"));
        r.w->priceBox()->setChecked(true);
        r.typeSupplier(QStringLiteral("01002"));
        QCOMPARE(r.lineNumber(0, "DJ"), Dec("0.15"));
        QCOMPARE(r.lineNumber(0, "JE"), Dec("0.11"));
        QCOMPARE(r.lineNumber(1, "DJ"), Dec("5.15")); // no receipt from 01002: the goods' price
        QCOMPARE(NumberValue(r.m().headerValue(QStringLiteral("ZJE"))).value(), Dec("5.26"));
        // Unticked, a change of supplier leaves the prices alone.
        r.w->priceBox()->setChecked(false);
        r.typeSupplier(QStringLiteral("01001"));
        QCOMPARE(r.lineNumber(0, "DJ"), Dec("0.15"));
    }

    void headerCheckOrder()
    {
        DocumentFixture f(DbEngine::SQLite);
        Receipt r;
        r.w->tbADDClick();
        r.w->FillSP(QStringLiteral("01010001"), 1);
        for (const char *field : {"GHSBM", "CKBM", "JBRBM"}) r.m().setHeaderValue(QString::fromLatin1(field), QString());
        const QStringList expected{QStringLiteral("还没有填写[供货商]呢！"), QStringLiteral("还没有填写[仓库]呢！"),
                                   QStringLiteral("还没有填写[经办人]呢！")};
        const QStringList fill{QStringLiteral("GHSBM"), QStringLiteral("CKBM"), QStringLiteral("JBRBM")};
        const QStringList values{QStringLiteral("01001"), QStringLiteral("01"), QStringLiteral("0101")};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!r.w->CheckZB());
            QCOMPARE(f.msgs.lastText(), expected[i]);
            r.m().setHeaderValue(fill[i], values[i]);
        }
        QVERIFY(r.w->CheckZB());
        // A warehouse the user may not see shows no text in its list: refused too.
        r.m().setHeaderValue(QStringLiteral("CKBM"), QStringLiteral("ZZ"));
        QVERIFY(!r.w->CheckZB());
        QCOMPARE(f.msgs.lastText(), expected[1]);
    }

    // The line arithmetic's refusal of an amount out of range comes from the
    // model; the window shows it, once, and the amount is 0.
    void amountOutOfRangeIsShown()
    {
        DocumentFixture f(DbEngine::SQLite);
        Receipt r;
        r.newWithLine();
        GridView *grid = r.w->grid();
        QVERIFY(TypeInto(grid, 0, QStringLiteral("SL"), QStringLiteral("100000")));
        f.msgs.clear();
        QVERIFY(TypeInto(grid, 0, QStringLiteral("DJ"), QStringLiteral("100000")));
        QCOMPARE(f.msgs.count(), 1);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("[金额]的值[10000000000]超出允许范围！"));
        QCOMPARE(f.msgs.lastCaption(), QStringLiteral("提示："));
        QCOMPARE(f.msgs.seen().last().icon, MsgIcon::None);
        QCOMPARE(r.lineNumber(0, "JE"), Decimal());
    }

    void goodsEntryAndSave_data() { AddEngineColumn(); }
    void goodsEntryAndSave()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        RowChoice choice;
        Receipt r;
        r.w->tbADDClick();

        // A code typed into the grid's goods cell fills the line.
        GridView *grid = r.w->grid();
        QVERIFY(TypeInto(grid, 0, QStringLiteral("SPBM"), QStringLiteral("01010003")));
        QCoreApplication::processEvents();
        QCOMPARE(r.line(0, "SPMC"), QStringLiteral("Q235钢板"));
        QCOMPARE(r.line(0, "JLDW"), QStringLiteral("千克"));
        QCOMPARE(r.lineNumber(0, "SL"), Dec("1"));
        QCOMPARE(r.lineNumber(0, "DJ"), Dec("4.6"));
        QCOMPARE(r.lineNumber(0, "JE"), Dec("4.60"));

        // Initials matching two goods: the choice decides; a cancel changes nothing.
        const int line = r.m().appendLine();
        choice.confirm = false;
        QVERIFY(TypeInto(grid, line, QStringLiteral("SPBM"), QStringLiteral("45#yg")));
        QCoreApplication::processEvents();
        QCOMPARE(choice.shown, 1);
        QCOMPARE(r.line(line, "SPBM"), QString());
        choice.confirm = true;
        choice.current = 1;
        QVERIFY(TypeInto(grid, line, QStringLiteral("SPBM"), QStringLiteral("45#yg")));
        QCoreApplication::processEvents();
        QCOMPARE(r.line(line, "SPBM"), QStringLiteral("01010002"));

        // Nothing found: the offer to add a goods item, answered No.
        f.msgs.clear();
        r.w->FillSP(QStringLiteral("没有这种物品"), 2);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("无符合条件的物品,您打算现在添加吗?"));
        QCOMPARE(r.m().lineCount(), 2);

        // Scans: the same barcode counts up the line it is on; "+n" sets the
        // quantity, a number with a point the price.
        auto *box = r.child<QLineEdit>("Edit_TXM");
        const auto scan = [&](const QString &text) {
            box->setText(text);
            QTest::keyClick(box, Qt::Key_Return);
        };
        scan(QStringLiteral("6901234500042"));
        scan(QStringLiteral("6901234500042"));
        QCOMPARE(r.m().lineCount(), 3);
        QCOMPARE(r.lineNumber(2, "SL"), Dec("2"));
        QCOMPARE(r.lineNumber(2, "JE"), Dec("77.00"));
        scan(QStringLiteral("+5"));
        QCOMPARE(r.lineNumber(2, "SL"), Dec("5"));
        scan(QStringLiteral("38.12"));
        QCOMPARE(r.lineNumber(2, "DJ"), Dec("38.12"));
        QCOMPARE(r.lineNumber(2, "JE"), Dec("190.60"));
        QCOMPARE(box->text(), QString());
        QCOMPARE(r.w->grid()->footerText(QStringLiteral("SL")), QStringLiteral("7.00"));
        QCOMPARE(r.w->grid()->footerText(QStringLiteral("JE")), QStringLiteral("200.35"));

        f.msgs.clear();
        QVERIFY(r.w->Save(0));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(f.msgs.seen().last().icon, MsgIcon::None);
        QVERIFY(!r.w->IsNewBill());
        QCOMPARE(f.count(QStringLiteral("select LSH from GG_LSH where YGBM='0101' and DJLX='RKD'")), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where ID=?"), {kFirst}), 3);
        QCOMPARE(Decimal::fromVariant(f.db().scalar(QStringLiteral("select ZJE from RKD_ZB where ID=?"), {kFirst}), 2),
                 Dec("200.35"));
        QCOMPARE(ParseDbDateTime(f.db().scalar(QStringLiteral("select RQ from RKD_ZB where ID=?"), {kFirst})).date(),
                 QDate(2026, 3, 2));

        // With the price box ticked, a new line takes the supplier's last
        // receipt price (this receipt counts once saved).
        r.w->priceBox()->setChecked(true);
        const int next = r.m().appendLine();
        r.w->grid()->setCurrentCell(next, QStringLiteral("SPBM"));
        r.w->FillSP(QStringLiteral("01010004"), 1);
        QCOMPARE(r.lineNumber(next, "DJ"), Dec("38.12"));
        r.m().removeLine(next);
        r.w->priceBox()->setChecked(false);
        const int plain = r.m().appendLine();
        r.w->grid()->setCurrentCell(plain, QStringLiteral("SPBM"));
        r.w->FillSP(QStringLiteral("01010004"), 1);
        QCOMPARE(r.lineNumber(plain, "DJ"), Dec("38.5"));

        // The lines keep their order: a title click sorts nothing.
        r.w->grid()->sortByTitle(r.m().lines().columnIndex(QStringLiteral("SPMC")));
        QCOMPARE(r.w->grid()->sortColumn(), -1);
        QCOMPARE(r.w->grid()->sourceRow(0), 0);
    }

    // The keyboard through a line: 新增 puts the focus on the first line's
    // goods cell wherever it was, so a scan fills that line; the goods lead
    // to the quantity, and Enter there (typed into or not) to the price. A
    // code typed over a line's goods refills the line as a new choice.
    void keyboardThroughALine()
    {
        DocumentFixture f(DbEngine::SQLite);
        Receipt r;
        r.w->show();
        QApplication::setActiveWindow(r.w.get());
        QVERIFY(QTest::qWaitForWindowActive(r.w.get()));
        GridView *grid = r.w->grid();
        const auto at = [&] {
            const QModelIndex i = grid->currentIndex();
            return QStringLiteral("%1:%2").arg(grid->sourceRow(i.row())).arg(r.m().lines().column(i.column()).field);
        };
        // Keys as a keyboard (or a scanner) sends them, each to the control
        // that has the focus then; the cell editor closes and the line
        // fills after the key.
        const auto keys = [](const QString &text) {
            for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        };

        QCOMPARE(QApplication::focusWidget(), r.child<QWidget>("Edit_ID"));
        r.w->tbADDClick();
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(at(), QStringLiteral("0:SPBM"));
        keys(QStringLiteral("6901234500042"));
        QCOMPARE(r.line(0, "SPBM"), QStringLiteral("01010004"));
        QCOMPARE(r.line(0, "SPMC"), QStringLiteral("不锈钢管"));
        QCOMPARE(r.numberBox(), kFirst);
        QCOMPARE(at(), QStringLiteral("0:SL"));
        keys(QStringLiteral("3"));
        QCOMPARE(r.lineNumber(0, "SL"), Dec("3"));
        QCOMPARE(r.lineNumber(0, "JE"), Dec("115.50"));
        QCOMPARE(at(), QStringLiteral("0:DJ"));
        grid->setCurrentCell(0, QStringLiteral("SL"));
        keys(QString());
        QCOMPARE(at(), QStringLiteral("0:DJ"));
        // Enter elsewhere keeps its place.
        grid->setCurrentCell(0, QStringLiteral("JE"));
        keys(QString());
        QCOMPARE(at(), QStringLiteral("0:JE"));

        // Another code over the goods: name, unit, barcode, quantity and
        // price are the new goods'.
        grid->setCurrentCell(0, QStringLiteral("SPBM"));
        keys(QStringLiteral("01010003"));
        QCOMPARE(r.line(0, "SPBM"), QStringLiteral("01010003"));
        QCOMPARE(r.line(0, "SPTM"), QStringLiteral("6901234500035"));
        QCOMPARE(r.line(0, "SPMC"), QStringLiteral("Q235钢板"));
        QCOMPARE(r.line(0, "JLDW"), QStringLiteral("千克"));
        QCOMPARE(r.lineNumber(0, "SL"), Dec("1"));
        QCOMPARE(r.lineNumber(0, "DJ"), Dec("4.6"));
        QCOMPARE(r.lineNumber(0, "JE"), Dec("4.60"));
        QCOMPARE(r.m().lineCount(), 1);
        // The same code typed again is a new choice too; a goods cell only
        // opened (F2) and left changes nothing.
        keys(QStringLiteral("5"));
        QCOMPARE(r.lineNumber(0, "SL"), Dec("5"));
        grid->setCurrentCell(0, QStringLiteral("SPBM"));
        QTest::keyClick(grid, Qt::Key_F2);
        keys(QString());
        QCOMPARE(r.lineNumber(0, "SL"), Dec("5"));
        grid->setCurrentCell(0, QStringLiteral("SPBM"));
        keys(QStringLiteral("01010003"));
        QCOMPARE(r.lineNumber(0, "SL"), Dec("1"));
        QCOMPARE(r.lineNumber(0, "JE"), Dec("4.60"));

        // 新增 from a header list: the focus leaves it for the new line.
        QVERIFY(r.w->Save(1));
        auto *handler = r.child<QComboBox>("DBLookupComboboxEh_JBR");
        handler->setFocus();
        QVERIFY(handler->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == handler);
        r.w->tbADDClick();
        QCOMPARE(r.numberBox(), kSecond);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(at(), QStringLiteral("0:SPBM"));
        QCOMPARE(r.head("JBRBM"), QStringLiteral("0101"));
    }

    // Another number, prior/next and closing ask before unsaved edits go.
    void unsavedEditsAreAskedAbout()
    {
        DocumentFixture f(DbEngine::SQLite);
        StoreReceipt(f.db(), kFirst, QStringLiteral("张伟"), false, {{QStringLiteral("01010001"), QStringLiteral("1"), QStringLiteral("1")}});
        StoreReceipt(f.db(), kSecond, QStringLiteral("张伟"), true, {{QStringLiteral("01010002"), QStringLiteral("1"), QStringLiteral("1")}});
        Receipt r;
        r.w->show();
        r.w->openNumber(kFirst);
        QVERIFY(!r.m().hasUnsavedData());
        r.m().lines().setValue(0, QStringLiteral("SL"), Decimal(9).toVariant());

        f.msgs.answer(MB_No);
        r.w->openNumber(kSecond);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("当前单据的数据还没有保存，您确信要放弃所做的修改吗？"));
        QCOMPARE(f.msgs.seen().last().defaultButton, int(MB_No));
        QCOMPARE(r.w->BillNo(), kFirst);
        QCOMPARE(r.numberBox(), kFirst);
        QCOMPARE(r.lineNumber(0, "SL"), Dec("9"));

        f.msgs.answer(MB_No);
        r.w->nextDocument();
        QCOMPARE(f.msgs.count(), 2);
        QCOMPARE(r.w->BillNo(), kFirst);

        // Closing with the edits: No keeps the window.
        f.msgs.answer(MB_No);
        QVERIFY(!r.w->close());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));

        f.msgs.answer(MB_Yes);
        r.w->nextDocument();
        QCOMPARE(r.w->BillNo(), kSecond);
        QVERIFY(r.m().isAudited());
        QVERIFY(!r.child<QDateEdit>("DateTimePicker_RQ")->isEnabled());
        QVERIFY(r.child<QPlainTextEdit>("DBMemo_BZ")->isEnabled());

        // The remark of an audited document is an edit too.
        f.msgs.clear();
        r.child<QPlainTextEdit>("DBMemo_BZ")->setPlainText(QStringLiteral("已入库"));
        f.msgs.answer(MB_No);
        QVERIFY(!r.w->close());
        QCOMPARE(f.msgs.count(), 1);
        QVERIFY(r.w->Save(1));
        QCOMPARE(f.db().scalar(QStringLiteral("select BZ from RKD_ZB where ID=?"), {kSecond}).toString(), QStringLiteral("已入库"));
        f.msgs.clear();
        QVERIFY(r.w->close());
        QCOMPARE(f.msgs.count(), 0);
    }

    void newUnsavedDocumentAsksOnClose()
    {
        DocumentFixture f(DbEngine::SQLite);
        Receipt r;
        r.w->show();
        r.w->tbADDClick();
        f.msgs.answer(MB_Yes);
        QVERIFY(r.w->close());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB")), 0);
    }

    // 新增 on an unsaved new document asks to drop it (the window stays
    // open, so not the closing question); Yes drops its edits for an empty
    // document of the same number, No keeps them.
    void addOnUnsavedNewDocumentAsksFirst()
    {
        DocumentFixture f(DbEngine::SQLite);
        Receipt r;
        r.w->show();
        r.newWithLine();
        r.m().setHeaderValue(QStringLiteral("BZ"), QStringLiteral("草稿"));
        f.msgs.clear();

        f.msgs.answer(MB_No);
        r.w->tbADDClick();
        QCOMPARE(f.msgs.count(), 1);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要放弃吗？"));
        QCOMPARE(f.msgs.seen().last().defaultButton, int(MB_No));
        QCOMPARE(r.line(0, "SPBM"), QStringLiteral("01010001"));
        QCOMPARE(r.head("BZ"), QStringLiteral("草稿"));

        f.msgs.answer(MB_Yes);
        r.w->tbADDClick();
        QCOMPARE(f.msgs.count(), 2);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要放弃吗？"));
        QVERIFY(r.w->IsNewBill());
        QCOMPARE(r.numberBox(), kFirst);
        QCOMPARE(r.m().lineCount(), 1);
        QCOMPARE(r.line(0, "SPBM"), QString());
        QCOMPARE(r.head("BZ"), QString());
        QCOMPARE(r.head("GHSBM"), QStringLiteral("01001"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB")), 0);
    }

    void deleteDocument_data() { AddEngineColumn(); }
    void deleteDocument()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        StoreReceipt(f.db(), kFirst, QStringLiteral("张伟"), false, {{QStringLiteral("01010001"), QStringLiteral("1"), QStringLiteral("1")}});
        StoreReceipt(f.db(), kSecond, QStringLiteral("张伟"), true, {{QStringLiteral("01010002"), QStringLiteral("1"), QStringLiteral("1")}});
        f.db().exec(QStringLiteral("insert into GG_LSH(YGBM,DJLX,RQ,LSH) values('0101','RKD','20260302',2)"));
        Receipt r;
        r.w->openNumber(kSecond);
        r.w->tbDeleteClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("该单已审核通过，不能删除！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB where ID=?"), {kSecond}), 1);

        r.w->openNumber(kFirst);
        f.msgs.clear();
        f.msgs.answer(MB_No);
        r.w->tbDeleteClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("您确信要删除该单吗?"));
        QCOMPARE(f.msgs.seen().last().defaultButton, int(MB_No));
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB where ID=?"), {kFirst}), 1);

        f.msgs.answer(MB_Yes);
        r.w->tbDeleteClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("删除成功！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB where ID=?"), {kFirst}), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where ID=?"), {kFirst}), 0);
        QCOMPARE(r.numberBox(), QString());
        QVERIFY(!r.m().isOpen());
        QCOMPARE(f.count(QStringLiteral("select LSH from GG_LSH where YGBM='0101' and DJLX='RKD'")), 2);

        // Without the delete right nothing is asked or deleted.
        StoreReceipt(f.db(), kFirst, QStringLiteral("张伟"), false, {{QStringLiteral("01010001"), QStringLiteral("1"), QStringLiteral("1")}});
        f.loginAs(QStringLiteral("0101"), false, QStringLiteral("'RKD1'"));
        r.w->openNumber(kFirst);
        f.msgs.clear();
        r.w->tbDeleteClick();
        QCOMPARE(f.msgs.count(), 1);
        QVERIFY(f.msgs.lastText().contains(QStringLiteral("删除权")));
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB where ID=?"), {kFirst}), 1);
    }

    // The audit buttons post through the stock service: saved first,
    // the rights, the refusal put on its line, the flag shown as stored after
    // the transaction, and a cancel that would leave negative stock refused.
    void auditButtons_data() { AddEngineColumn(); }
    void auditButtons()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Receipt r;
        r.w->show();
        r.newWithLine();
        r.w->grid()->setCurrentCell(r.m().appendLine(), QStringLiteral("SPBM"));
        r.w->FillSP(QStringLiteral("01010002"), 1);
        QCOMPARE(r.m().lineCount(), 2);
        r.m().lines().setValue(1, QStringLiteral("SL"), Decimal(3).toVariant());
        r.m().lines().setValue(1, QStringLiteral("DJ"), Dec("1.5").toVariant());
        r.w->Calculate();
        const QString ck = r.head("CKBM");
        QVERIFY(!ck.isEmpty());
        const StockOf before1 = StockOf::read(f.db(), QStringLiteral("01010001"), ck);
        const StockOf before2 = StockOf::read(f.db(), QStringLiteral("01010002"), ck);

        r.w->btOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("审核通过成功！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB where SH='T' and SHR=?"), {QStringLiteral("张伟")}), 1);
        QVERIFY(r.m().isAudited());
        QCOMPARE(r.head("SHR"), QStringLiteral("张伟"));
        QCOMPARE(r.child<QLineEdit>("DBEdit_SHR")->text(), QStringLiteral("张伟"));
        QCOMPARE(StockOf::read(f.db(), QStringLiteral("01010001"), ck).quantity, before1.quantity + Decimal(2));
        const StockOf after2 = StockOf::read(f.db(), QStringLiteral("01010002"), ck);
        QCOMPARE(after2.quantity, before2.quantity + Decimal(3));
        QCOMPARE(after2.amount, before2.amount + Dec("4.5"));
        QVERIFY(!r.child<QPushButton>("btOK")->isEnabled());
        QVERIFY(r.child<QPushButton>("btNotOK")->isEnabled());
        QVERIFY(!r.child<QComboBox>("DBLookupComboboxEh_CK")->isEnabled());
        QVERIFY(!r.child<QLineEdit>("Edit_TXM")->isEnabled());
        QVERIFY(!(r.m().lines().flags(r.m().lines().index(0, r.m().lines().columnIndex(QStringLiteral("SL"))))
                  & Qt::ItemIsEditable));
        QCOMPARE(r.m().appendLine(), -1);
        QVERIFY(!r.m().hasUnsavedData());

        // Meanwhile goods 01010002 left the warehouse: cancelling would
        // make its stock negative; refused on its line, nothing changed.
        f.db().exec(QStringLiteral("update KC_KCDTB set KCSL=1 where CKBM=? and SPBM=?"), {ck, QStringLiteral("01010002")});
        r.w->grid()->setCurrentCell(0, QStringLiteral("SL"));
        r.w->btNotOKClick();
        QVERIFY2(f.msgs.lastText().startsWith(QStringLiteral("取消审核失败！原因：")), qPrintable(f.msgs.lastText()));
        QVERIFY(f.msgs.lastText().contains(QStringLiteral("(1)将为负数！")));
        QCOMPARE(r.w->grid()->currentIndex().row(), 1);
        QVERIFY(r.m().isAudited());
        QCOMPARE(StockOf::read(f.db(), QStringLiteral("01010001"), ck).quantity, before1.quantity + Decimal(2));
        f.db().exec(QStringLiteral("update KC_KCDTB set KCSL=? where CKBM=? and SPBM=?"),
                    {(before2.quantity + Decimal(3)).toVariant(), ck, QStringLiteral("01010002")});

        // F12 (action 502) cancels the audit of an audited document.
        QWidget *target = QApplication::focusWidget();
        if (!target || !r.w->isAncestorOf(target)) target = r.w.get();
        QTest::keyClick(target, Qt::Key_F12);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("取消审核成功！"));
        QVERIFY(!r.m().isAudited());
        QVERIFY(r.child<QLineEdit>("Edit_TXM")->isEnabled());
        QCOMPARE(StockOf::read(f.db(), QStringLiteral("01010001"), ck).quantity, before1.quantity);
        QCOMPARE(StockOf::read(f.db(), QStringLiteral("01010002"), ck).quantity, before2.quantity);

        // Without the audit right nothing is posted.
        f.loginAs(QStringLiteral("0101"), false, QStringLiteral("'RKD1','RKD2'"));
        r.w->btOKClick();
        QVERIFY(f.msgs.lastText().contains(QStringLiteral("审核权")));
        QVERIFY(!r.m().isAudited());
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB where SH='T'")), 0);
        QCOMPARE(StockOf::read(f.db(), QStringLiteral("01010001"), ck).quantity, before1.quantity);
    }

    // Two workstations show the same audited receipt; the first cancels
    // and changes a quantity. The second's cancel finds the flag moved:
    // refused, nothing posted twice, and the window then shows the whole
    // document as stored.
    void staleWindowCancelIsRefused_data() { AddEngineColumn(); }
    void staleWindowCancelIsRefused()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        StoreReceipt(f.db(), kFirst, QStringLiteral("张伟"), false, {{QStringLiteral("01010001"), QStringLiteral("5"), QStringLiteral("2")}});
        Receipt first(&f.db());
        first.w->openNumber(kFirst);
        const QString ck = first.head("CKBM");
        const StockOf before = StockOf::read(f.db(), QStringLiteral("01010001"), ck);
        first.w->btOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("审核通过成功！"));
        Receipt stale(&f.second());
        stale.w->openNumber(kFirst);
        QVERIFY(stale.m().isAudited());
        first.w->btNotOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("取消审核成功！"));

        // Meanwhile the first also changed the quantity.
        first.m().lines().setValue(0, QStringLiteral("SL"), Decimal(9).toVariant());
        QVERIFY(first.w->Save(1));

        stale.w->btNotOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("取消审核失败！原因：该单状态已被其他用户改变，请重新打开该单！"));
        QVERIFY(!stale.m().isAudited());
        QVERIFY(stale.child<QPushButton>("btOK")->isEnabled());
        QCOMPARE(StockOf::read(f.db(), QStringLiteral("01010001"), ck).quantity, before.quantity);
        QCOMPARE(stale.lineNumber(0, "SL"), Dec("9"));
        QCOMPARE(stale.w->grid()->footerText(QStringLiteral("SL")), QStringLiteral("9.00"));
    }

    // Lines copied from an order add to those there: the outstanding
    // quantity, the order's price, the amount; the order is linked. An
    // order line with nothing outstanding stops the save. A receipt as
    // source and a cancelled choice leave the link as it is; a second
    // order is refused while the first one's lines are there.
    void referenceLines_data() { AddEngineColumn(); }
    void referenceLines()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.db().exec(QStringLiteral("insert into DHD_ZB(ID,RQ,GHSBM,GHSMC,ZDR,SH) values('D1',?,'01001','供货商01001','张伟','T')"),
                    {QDate(2026, 3, 1).startOfDay()});
        f.db().exec(QStringLiteral("insert into DHD_MX(ID,XH,SPBM,SPMC,JLDW,SL,WDSL,DJ,JE) values"
                                   "('D1',1,'01010002','乙','个',6,4,'2.345',14.07),('D1',2,'01010001','甲','个',3,0,5,15)"));
        StoreReceipt(f.db(), kSecond, QStringLiteral("张伟"), true, {{QStringLiteral("01010002"), QStringLiteral("7"), QStringLiteral("1.5")}});
        Receipt r;
        r.w->show();
        r.newWithLine();
        auto *tool = r.child<QToolButton>("tbCK");
        QVERIFY(tool && tool->menu());
        QCOMPARE(tool->text(), QStringLiteral("参考[&K]"));
        QCOMPARE(tool->menu()->actions().size(), 2);
        QCOMPARE(tool->menu()->actions().at(0)->text(), QStringLiteral("采购订货单(&D)"));
        QCOMPARE(tool->menu()->actions().at(1)->objectName(), QStringLiteral("PopupMenu1_RKD"));

        answerReferenceChooser(QStringLiteral("D1"));
        tool->menu()->actions().at(0)->trigger();
        QCOMPARE(r.m().lineCount(), 3);
        QCOMPARE(r.line(0, "SPBM"), QStringLiteral("01010001"));
        QCOMPARE(r.lineNumber(0, "SL"), Decimal(2));
        QCOMPARE(r.line(1, "SPBM"), QStringLiteral("01010002"));
        QCOMPARE(r.line(1, "JLDW"), QStringLiteral("个"));
        QCOMPARE(r.lineNumber(1, "SL"), Decimal(4));
        QCOMPARE(r.lineNumber(1, "DJ"), Dec("2.345"));
        QCOMPARE(r.lineNumber(1, "JE"), Dec("9.38"));
        QCOMPARE(r.lineNumber(2, "SL"), Decimal(0));
        QCOMPARE(r.head("ID_DHD"), QStringLiteral("D1"));
        QCOMPARE(r.w->grid()->currentIndex().row(), 0);
        QCOMPARE(r.m().sumSL(), Decimal(6));
        QVERIFY(!r.w->Save(0));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("当前行的[数量]还没有填写呢！"));
        QCOMPARE(r.w->grid()->currentIndex().row(), 2);
        r.m().removeLine(2);

        // A cancelled choice changes nothing: the lines stay and so does the
        // link to the order they came from (its audit moves the order's
        // quantities), from either menu item.
        answerReferenceChooser(QString());
        tool->menu()->actions().at(1)->trigger();
        QCOMPARE(r.m().lineCount(), 2);
        QCOMPARE(r.head("ID_DHD"), QStringLiteral("D1"));
        answerReferenceChooser(QString());
        tool->menu()->actions().at(0)->trigger();
        QCOMPARE(r.m().lineCount(), 2);
        QCOMPARE(r.head("ID_DHD"), QStringLiteral("D1"));

        // Lines of another receipt are added; the order stays linked.
        answerReferenceChooser(kSecond);
        tool->menu()->actions().at(1)->trigger();
        QCOMPARE(r.m().lineCount(), 3);
        QCOMPARE(r.lineNumber(2, "SL"), Decimal(7));
        QCOMPARE(r.lineNumber(2, "JE"), Dec("10.5"));
        QCOMPARE(r.head("ID_DHD"), QStringLiteral("D1"));
        // A second order is refused while the first one's lines are there:
        // its quantities would no longer be moved.
        f.db().exec(QStringLiteral("insert into DHD_ZB(ID,RQ,GHSBM,GHSMC,ZDR,SH) values('D2',?,'01001','供货商01001','张伟','T')"),
                    {QDate(2026, 3, 1).startOfDay()});
        f.db().exec(QStringLiteral("insert into DHD_MX(ID,XH,SPBM,SPMC,SL,WDSL,DJ,JE) values('D2',1,'01010001','甲',5,5,5,25)"));
        answerReferenceChooser(QStringLiteral("D2"));
        tool->menu()->actions().at(0)->trigger();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("该单已参考采购订货单(D1)，不能再参考其他采购订货单！"));
        QCOMPARE(r.m().lineCount(), 3);
        QCOMPARE(r.head("ID_DHD"), QStringLiteral("D1"));
        QVERIFY(r.w->Save(1));
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where ID=?"), {r.m().billNo()}), 3);

        // An audited document takes no lines.
        r.w->btOKClick();
        QVERIFY(r.m().isAudited());
        tool->menu()->actions().at(1)->trigger(); // no chooser comes up
        QCOMPARE(r.m().lineCount(), 3);
    }

    // The import button: a clear refusal while no import is there; with one,
    // each line appended through the grid (as the import dialog appends it)
    // takes its goods facts from the goods table, also over a name in the
    // spreadsheet, a code of no goods is refused, quantities and prices from
    // the spreadsheet are kept, a price of 0 completed, and the totals computed.
    void importLines_data() { AddEngineColumn(); }
    void importLines()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Receipt r;
        r.w->show();
        r.newWithLine();
        auto *tool = r.child<QToolButton>("tbImport");
        QVERIFY(tool);
        QCOMPARE(tool->text(), QStringLiteral("导入[&I]"));
        // Without an import registered, the button says so.
        const DocumentLineImporter registered = DocumentLineImport();
        DocumentLineImport() = {};
        tool->click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("暂时不能导入：数据导入功能尚未提供！"));
        QCOMPARE(r.m().lineCount(), 1);

        QString key;
        QString refused;
        DocumentLineImport() = [&](QWidget *, const QString &importKey, GridView *grid) {
            key = importKey;
            ImportTarget &target = *grid->gridModel();
            QCOMPARE(target.appendImportedRow({{QStringLiteral("SPBM"), QStringLiteral("01010002")}, {QStringLiteral("SL"), QStringLiteral("3")}}),
                     QString());
            QCOMPARE(target.appendImportedRow({{QStringLiteral("SPBM"), QStringLiteral("01010001")},
                                               {QStringLiteral("SPMC"), QStringLiteral("表里的名称")},
                                               {QStringLiteral("SL"), QStringLiteral("2")}, {QStringLiteral("DJ"), QStringLiteral("1.25")}}),
                     QString());
            refused = target.appendImportedRow({{QStringLiteral("SPBM"), QStringLiteral("NOSUCH")}, {QStringLiteral("SL"), QStringLiteral("1")}});
        };
        tool->click();
        DocumentLineImport() = registered;
        QCOMPARE(key, QStringLiteral("RKD"));
        QVERIFY2(refused.contains(QStringLiteral("[NOSUCH]")), qPrintable(refused));
        QCOMPARE(r.m().lineCount(), 3);
        const Decimal goodsPrice = Decimal::fromVariant(
            f.db().scalar(QStringLiteral("select DJ from BM_SP where BM='01010002'")), 4);
        const QString goodsName = f.db().scalar(QStringLiteral("select MC from BM_SP where BM='01010002'")).toString();
        QCOMPARE(r.line(1, "SPMC"), goodsName);
        QCOMPARE(r.lineNumber(1, "DJ"), goodsPrice);
        QCOMPARE(r.lineNumber(1, "JE"), (goodsPrice * Decimal(3)).round(2));
        QCOMPARE(r.line(2, "SPMC"), f.db().scalar(QStringLiteral("select MC from BM_SP where BM='01010001'")).toString());
        QCOMPARE(r.lineNumber(2, "DJ"), Dec("1.25"));
        QCOMPARE(r.lineNumber(2, "JE"), Dec("2.5"));
        QCOMPARE(r.m().sumSL(), Decimal(7));
        // The arithmetic works again after the import.
        r.m().lines().setData(r.m().lines().index(2, r.m().lines().columnIndex(QStringLiteral("SL"))), QStringLiteral("4"), Qt::EditRole);
        QCOMPARE(r.lineNumber(2, "JE"), Dec("5"));
    }

    void printAndExport_data() { AddEngineColumn(); }
    void printAndExport()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Receipt r;
        r.newWithLine();
        QString shown;
        int pages = 0;
        SetReportPreviewHook([&](TReportPreview &p) {
            pages = p.pageCount();
            shown = p.document().pageText(0);
        });
        r.w->tbPrintClick();
        SetReportPreviewHook({});
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB where ID=?"), {kFirst}), 1); // saved first
        QCOMPARE(pages, 1);
        QVERIFY2(shown.contains(QStringLiteral("华东精机采购入库单")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("45#圆钢")));
        QVERIFY(shown.contains(QStringLiteral("上海宝联钢材贸易有限公司")));
        QVERIFY(shown.contains(QStringLiteral("2026-03-02")));
        QVERIFY(shown.contains(QStringLiteral("10.40")));
        QVERIFY(shown.contains(QStringLiteral("壹拾元肆角")));

        // Without the organisation's address nothing is printed.
        Session().UnitAddress.clear();
        pages = 0;
        SetReportPreviewHook([&](TReportPreview &p) { pages = p.pageCount(); });
        r.w->tbPrintClick();
        SetReportPreviewHook({});
        QCOMPARE(pages, 0);
        QVERIFY(f.msgs.lastText().contains(QStringLiteral("地址")));

        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("rkd.xlsx"));
        SetFileDialogHook([&](const FileDialogRequest &) { return file; });
        r.w->tbDCClick();
        SetFileDialogHook({});
        const XlsxSheet sheet = ReadXlsxSheet(file);
        QVERIFY(sheet.ok);
        QCOMPARE(sheet.cell(QStringLiteral("A1")).text, QStringLiteral("华东精密机械有限公司采购入库单"));
        bool goodsShown = false;
        for (const XlsxCell &c : sheet.cells) goodsShown = goodsShown || c.text == QStringLiteral("45#圆钢");
        QVERIFY(goodsShown);

        // Without the rights nothing is printed or exported.
        f.loginAs(QStringLiteral("0101"), false, QStringLiteral("'RKD1'"));
        f.msgs.clear();
        r.w->tbPrintClick();
        r.w->tbDCClick();
        QCOMPARE(f.msgs.count(), 2);
        QVERIFY(f.msgs.seen().at(0).text.contains(QStringLiteral("打印权")));
        QVERIFY(f.msgs.seen().at(1).text.contains(QStringLiteral("导出权")));
    }

    // Second workstations still show the document unaudited after the
    // first audited it: they can neither delete it nor write its lines,
    // and after the refusal show it as stored: audited, with its own lines.
    // One deleted elsewhere leaves the window without a document.
    void staleSecondWindowCannotDeleteOrOverwrite_data() { AddEngineColumn(); }
    void staleSecondWindowCannotDeleteOrOverwrite()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        StoreReceipt(f.db(), kFirst, QStringLiteral("张伟"), false, {{QStringLiteral("01010001"), QStringLiteral("5"), QStringLiteral("2")}});
        Receipt first(&f.db());
        Receipt stale(&f.second());
        Receipt staleToo(&f.second());
        first.w->openNumber(kFirst);
        stale.w->openNumber(kFirst);
        staleToo.w->openNumber(kFirst);
        first.w->btOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("审核通过成功！"));
        QVERIFY(!stale.m().isAudited());

        f.msgs.answer(MB_Yes);
        stale.w->tbDeleteClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("删除失败！原因：该单已审核通过，不能删除！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB where ID=?"), {kFirst}), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where ID=?"), {kFirst}), 1);
        QVERIFY(stale.m().isAudited());
        QCOMPARE(stale.child<QLineEdit>("DBEdit_SHR")->text(), QStringLiteral("张伟"));
        QVERIFY(stale.child<QPushButton>("btNotOK")->isEnabled());
        QVERIFY(!stale.child<QPushButton>("btOK")->isEnabled());

        staleToo.m().lines().setValue(0, QStringLiteral("SL"), Decimal(500).toVariant());
        staleToo.w->FillSP(QStringLiteral("01010002"), 3);
        QCOMPARE(staleToo.m().lineCount(), 2);
        QVERIFY(!staleToo.w->Save(0));
        QCOMPARE(f.msgs.lastText(),
                 QStringLiteral("保存失败！原因：该单的审核状态已被其他用户改变，请重新打开该单！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where ID=?"), {kFirst}), 1);
        QCOMPARE(Decimal::fromVariant(f.db().scalar(QStringLiteral("select SL from RKD_MX where ID=?"), {kFirst}), 4), Dec("5"));
        QVERIFY(staleToo.m().isAudited());
        QCOMPARE(staleToo.m().lineCount(), 1);
        QCOMPARE(staleToo.lineNumber(0, "SL"), Dec("5"));
        QVERIFY(!staleToo.m().hasUnsavedData());
        QVERIFY(!staleToo.child<QLineEdit>("Edit_TXM")->isEnabled());

        // Deleted elsewhere: the refused save leaves no document shown.
        StoreReceipt(f.db(), kSecond, QStringLiteral("张伟"), false, {{QStringLiteral("01010001"), QStringLiteral("5"), QStringLiteral("2")}});
        stale.w->openNumber(kSecond);
        f.db().exec(QStringLiteral("delete from RKD_MX where ID=?"), {kSecond});
        f.db().exec(QStringLiteral("delete from RKD_ZB where ID=?"), {kSecond});
        stale.m().setHeaderValue(QStringLiteral("BZ"), QStringLiteral("改"));
        QVERIFY(!stale.w->Save(0));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存失败！原因：该单已被其他用户删除，不能保存！"));
        QVERIFY(!stale.m().isOpen());
        QCOMPARE(stale.numberBox(), QString());
        QCOMPARE(stale.m().lineCount(), 0);
        QVERIFY(!stale.child<QPushButton>("btOK")->isEnabled());
    }
};

QTEST_MAIN(TestReceiptWindow)
#include "test_receipt_window.moc"
