// Hot keys: modifier values, scopes, look-up, the editor's rules and its
// window; Enter as Tab and synthetic key chords.
#include "core/kinds/KindRegistry.h"
#include "core/ui/HotKeyDefinitions.h"
#include "core/ui/HotKeys.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/session/SessionState.h"
#include "core/ui/TFormHotKeyDef.h"
#include "core/grid/GridView.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Beside the kinds the core registers, one of this test alone, with
// neither a print row nor a catalogue row: its scope comes from the
// registry alone.
KindFacts inspectionKind()
{
    // The kind has only a code and a caption. The editor lists it after the catalogue's kinds and
    // shows the caption as its full name.
    KindFacts k;
    k.code = QStringLiteral("SJD");
    k.caption = QStringLiteral("送检单");
    return k;
}
// The call runs during static initialisation, before any test slot, so SJD is already registered
// when the editor builds its scopes; the bool only exists to force the call.
const bool kgKinds = RegisterKindFacts(inspectionKind);

// Every row is written with CTRL, ALT and SHIFT all "F" and an empty KEY_LIST. The lookups below
// match on MOD_VALUE and KEY_VALUE alone; row 11 answers Ctrl+Shift+F4 through MOD_VALUE 6 despite
// its "F" flags.
void addHotKey(Db &db, int xh, int mod, const QVariant &key, const QString &range)
{
    db.exec(QStringLiteral("insert into GG_KEY_HOT(XH,ITEM,CTRL,ALT,SHIFT,MOD_VALUE,KEY_VALUE,KEY_LIST,RANGE) "
                           "values(?,?,?,?,?,?,?,?,?)"),
            {xh, QStringLiteral("命令%1 物品").arg(xh), QStringLiteral("F"), QStringLiteral("F"), QStringLiteral("F"),
             mod, key, QString(), range});
}
} // namespace

class TestHotKeys : public QObject {
    Q_OBJECT
private slots:
    // init runs before every test function, so HotKeyNo, LoginName and OtherRights set by one test
    // never reach the next.
    void init()
    {
        ResetSession();
        Session().GoodsTerm = QStringLiteral("物料");
    }

    // Alt counts 1, Ctrl 2 and Shift 4, and the value is their sum, so Ctrl+Shift gives 6. The
    // keypad flag adds nothing, so all three plus keypad still give 7.
    void modifierValues_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("value");
        QTest::newRow("none") << int(Qt::NoModifier) << 0;
        QTest::newRow("alt") << int(Qt::AltModifier) << 1;
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << 2;
        QTest::newRow("shift") << int(Qt::ShiftModifier) << 4;
        QTest::newRow("ctrl+shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << 6;
        QTest::newRow("all, keypad ignored") << int(Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier) << 7;
    }
    void modifierValues()
    {
        QFETCH(int, modifiers);
        QFETCH(int, value);
        QCOMPARE(ModifierValue(Qt::KeyboardModifiers(modifiers)), value);
    }

    // The codes follow the Windows virtual-key numbering: F4 is 115 (0x73), and letters and digits
    // are their upper-case character codes. The keypad flag turns 5 into 0x65, and an unknown key
    // gives 0.
    void virtualKeyCodes()
    {
        QCOMPARE(VirtualKeyCode(Qt::Key_F4), 115);
        QCOMPARE(VirtualKeyCode(Qt::Key_F12), 0x7B);
        QCOMPARE(VirtualKeyCode(Qt::Key_A), 0x41);
        QCOMPARE(VirtualKeyCode(Qt::Key_5), 0x35);
        QCOMPARE(VirtualKeyCode(Qt::Key_5, Qt::KeypadModifier), 0x65);
        QCOMPARE(VirtualKeyCode(Qt::Key_Return), 0x0D);
        QCOMPARE(VirtualKeyCode(Qt::Key_Delete), 0x2E);
        QCOMPARE(VirtualKeyCode(Qt::Key_unknown), 0);
    }

    void scopesAndLookUp_data() { AddEngineColumn(); }
    void scopesAndLookUp()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("hk"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        // Clearing the shipped rows leaves only the five added below in play.
        db.exec(QStringLiteral("delete from GG_KEY_HOT"));
        addHotKey(db, 11, 6, 115, QStringLiteral("DHD,RKD,THD,"));  // Ctrl+Shift+F4
        addHotKey(db, 12, 1, 0x41, QStringLiteral("DHD,THD,"));     // Alt+A elsewhere
        addHotKey(db, 13, 0, QVariant(), QStringLiteral("RKD,"));   // no key assigned
        addHotKey(db, 14, 0, 115, QStringLiteral("rkd,"));          // scopes match without letter case
        addHotKey(db, 15, 2, 0x41, QStringLiteral("RKD"));          // no trailing comma: not in scope
        // In scope RKD, row 13 drops out for its null key, row 15 because "RKD" lacks the trailing
        // comma, and row 12 for naming other scopes. Row 14 stays, because the scope match ignores
        // letter case.
        const HotKeyTable rkd = OpenHotKeys(db, QStringLiteral("RKD"));
        QVERIFY(rkd.isOpen);
        QList<int> actions;
        for (const HotKey &k : rkd.keys) actions << k.actionNo;
        // Row 14 (MOD_VALUE 0) comes before row 11 (MOD_VALUE 6) whatever their insertion order.
        QCOMPARE(actions, QList<int>({14, 11})); // by modifier value, then key
        QCOMPARE(FindHotKey(115, Qt::ControlModifier | Qt::ShiftModifier, rkd), 11);
        QCOMPARE(Session().HotKeyNo, 11);
        // Ctrl alone gives MOD_VALUE 2, which is not row 11's 6, so no key answers and HotKeyNo
        // falls back to 0.
        QCOMPARE(FindHotKey(115, Qt::ControlModifier, rkd), 0);
        QCOMPARE(Session().HotKeyNo, 0);
        QCOMPARE(FindHotKey(115, Qt::NoModifier, rkd), 14);
        QCOMPARE(FindHotKey(0, Qt::NoModifier, rkd), 0); // a null key never answers
        // Alt+A exists only as row 12, which lies outside scope RKD.
        QCOMPARE(FindHotKey(0x41, Qt::AltModifier, rkd), 0);
        QKeyEvent altA(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier);
        // The event overload turns Key_A into 0x41 and Alt into 1 before looking them up, here in
        // the THD table where row 12 lives.
        QCOMPARE(FindHotKey(&altA, OpenHotKeys(db, QStringLiteral("THD"))), 12);
    }

    void editorRules_data() { AddEngineColumn(); }
    void editorRules()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("hkd"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        MsgRecorder msgs;
        HotKeyDefinitions defs(db);
        QStringList asked;
        // The check only records each right code it is asked for; the save results below show how
        // often it is consulted.
        defs.setRightCheck([&](QWidget *, const QString &code) { return asked << code, false; });
        defs.open();
        QStringList scopes;
        for (const HotKeyScope &s : defs.scopes()) scopes << s.shortName;
        // 全部, the registered kinds (a kind without a print row too) in the
        // catalogue's order of their tables, one the catalogue lacks after
        // them, then the other print rows below 80.
        QStringList expected{QStringLiteral("%")};
        // The kinds are added in the order the catalogue GG_TB_ZB lists their header tables,
        // matched without letter case.
        for (const DbRow &r : db.rows(QStringLiteral("select TableName from GG_TB_ZB order by ID")))
            for (const KindFacts *k : RegisteredKindFacts())
                if (k->headerTable().compare(r.text(QStringLiteral("TableName")), Qt::CaseInsensitive) == 0) expected << k->code;
        // This guards the list comparison from passing with no catalogued kind at all.
        QVERIFY(expected.contains(QStringLiteral("RKD")));
        expected << QStringLiteral("SJD");
        // Print rows whose short name is already a registered kind are skipped, so no scope
        // appears twice.
        for (const DbRow &r : db.rows(QStringLiteral("select ShortName from GG_PZ where ID<80 order by ID")))
            if (!FindKindFacts(r.text(QStringLiteral("ShortName")))) expected << r.text(QStringLiteral("ShortName"));
        QCOMPARE(scopes, expected);
        QCOMPARE(defs.scopes().at(int(expected.indexOf(QStringLiteral("SJD")))).fullName, QStringLiteral("送检单"));
        QVERIFY(scopes.contains(QStringLiteral("SPBQ")));
        QVERIFY(!scopes.contains(QStringLiteral("WXD")));

        // Scope SPBQ must not offer action 101 but must offer 404. Its KEY_VALUE is shown as the
        // key name "F4" rather than the number 115.
        defs.setScope(QStringLiteral("SPBQ"));
        GridModel &rows = defs.rows();
        int search = -1;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QVERIFY(rows.value(r, QStringLiteral("XH")).toInt() != 101); // a document-only action
            if (rows.value(r, QStringLiteral("XH")).toInt() == 404) search = r;
        }
        QVERIFY(search >= 0);
        QCOMPARE(rows.displayText(search, rows.columnIndex(QStringLiteral("ITEM"))), QStringLiteral("弹出<<物料搜索>>窗口"));
        QCOMPARE(rows.displayText(search, rows.columnIndex(QStringLiteral("KEY_VALUE"))), QStringLiteral("F4"));
        // The total is kept to prove at the end that the saves only edit rows.
        const int total = db.scalar(QStringLiteral("select count(*) from GG_KEY_HOT")).toInt();

        defs.setScope(QStringLiteral("RKD"));
        const int n = rows.rowCount();
        QVERIFY(n > 1);
        defs.setScope(QStringLiteral("%"));
        // The "%" scope holds every row, so it shows at least as many as RKD.
        QVERIFY(rows.rowCount() >= n);
        defs.setScope(QStringLiteral("RKD"));
        int row = -1;
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, QStringLiteral("XH")).toInt() == 501) row = r;
        QVERIFY(row >= 0);
        // Edits through the grid's check boxes and key list keep the shown
        // shortcut and the modifier value in step.
        const int ctrl = rows.columnIndex(QStringLiteral("CTRL")), shift = rows.columnIndex(QStringLiteral("SHIFT"));
        const int key = rows.columnIndex(QStringLiteral("KEY_VALUE"));
        QVERIFY(rows.setData(rows.index(row, ctrl), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(rows.setData(rows.index(row, shift), Qt::Checked, Qt::CheckStateRole));
        // Checking Ctrl and Shift and entering 0x73 recomputes MOD_VALUE as 2 + 4 = 6 and KEY_LIST
        // as "Ctrl+Shift+F4"; KEY_LIST itself takes no direct edits.
        QVERIFY(rows.setData(rows.index(row, key), 0x73, Qt::EditRole));
        QCOMPARE(rows.value(row, QStringLiteral("MOD_VALUE")).toInt(), 6);
        QCOMPARE(rows.value(row, QStringLiteral("KEY_LIST")).toString(), QStringLiteral("Ctrl+Shift+F4"));
        QVERIFY(!(rows.flags(rows.index(row, rows.columnIndex(QStringLiteral("KEY_LIST")))) & Qt::ItemIsEditable));
        QVERIFY(defs.hasUnsavedData());
        QVERIFY(defs.save(nullptr));
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功！"));
        QVERIFY(!defs.hasUnsavedData());
        // A table read afresh from the database finds the saved key, so the save reached
        // GG_KEY_HOT.
        QCOMPARE(FindHotKey(0x73, Qt::ControlModifier | Qt::ShiftModifier, OpenHotKeys(db, QStringLiteral("RKD"))), 501);
        // Taking the key away empties the shortcut.
        QVERIFY(rows.setData(rows.index(row, key), QVariant(), Qt::EditRole));
        QCOMPARE(rows.value(row, QStringLiteral("KEY_LIST")).toString(), QString());
        QVERIFY(defs.save(nullptr));
        QCOMPARE(asked, QStringList({"SetupHotKey"})); // asked at the first save only
        QCOMPARE(FindHotKey(0x73, Qt::ControlModifier | Qt::ShiftModifier, OpenHotKeys(db, QStringLiteral("RKD"))), 0);
        // Edited, never inserted or deleted.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_KEY_HOT")).toInt(), total);
    }

    void saveRefusedWithoutTheRight_data() { AddEngineColumn(); }
    void saveRefusedWithoutTheRight()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("hkr"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        MsgRecorder msgs;
        // The login is not "admin", and OtherRights, a quoted comma-separated list, lacks
        // 'SetupHotKey', so the account set's own check refuses the save.
        Session().LoginName = QStringLiteral("zhang");
        Session().OtherRights = QStringLiteral("'SetupBL'");
        QWidget window;
        HotKeyDefinitions defs(db); // the account set's own rights check
        defs.open();
        defs.setScope(QStringLiteral("RKD"));
        defs.rows().setValue(0, QStringLiteral("KEY_VALUE"), 0x70);
        QVERIFY(!defs.save(&window));
        QVERIFY(msgs.sawText(QStringLiteral("对不起")));
        // After the refusal the edit stays pending and nothing is written; the same pending edit
        // is saved once the right is added, with no new edit needed.
        QVERIFY(defs.hasUnsavedData());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_KEY_HOT where KEY_VALUE=?"), {0x70}).toInt(), 0);
        // Granted later in the same dialog: the save goes through.
        Session().OtherRights = QStringLiteral("'SetupBL','SetupHotKey'");
        QVERIFY(defs.save(&window));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_KEY_HOT where KEY_VALUE=?"), {0x70}).toInt(), 1);
    }

    void editorWindowAsksBeforeLosingEdits_data() { AddEngineColumn(); }
    void editorWindowAsksBeforeLosingEdits()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("hkw"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        MsgRecorder msgs;
        TFormHotKeyDef dlg(nullptr, QStringLiteral("RKD"), db);
        dlg.definitions().setRightCheck({});
        QCOMPARE(dlg.windowTitle(), QStringLiteral("热键(快捷键)定义"));
        auto *range = dlg.findChild<QComboBox *>(QStringLiteral("DBLookupComboBox_Range"));
        QVERIFY(range);
        // The scope combo shows the full name of the scope the dialog was opened with, RKD.
        QCOMPARE(range->currentText(), QStringLiteral("采购入库单"));
        // A kind without a print row has its scope too.
        dlg.setScope(QStringLiteral("SJD"));
        QCOMPARE(range->currentText(), QStringLiteral("送检单"));
        dlg.setScope(QStringLiteral("RKD"));
        auto *grid = dlg.findChild<GridView *>(QStringLiteral("DBGridEh1"));
        QVERIFY(grid);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Editing a check box through the grid's model marks the definitions as unsaved, so
        // leaving will ask first.
        grid->model()->setData(grid->model()->index(0, 2), Qt::Checked, Qt::CheckStateRole);
        // The answer is queued before Escape because the question is modal. Answering No, which is
        // also the default button, keeps the dialog open.
        msgs.answer(MB_No);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(msgs.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
        QCOMPARE(msgs.seen().last().defaultButton, int(MB_No));
        QVERIFY(dlg.isVisible());
        dlg.findChild<QToolButton *>(QStringLiteral("tbSave"))->click();
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功！"));
        // The messages are cleared after the save so the count proves that Exit asks nothing when
        // no edits are pending.
        msgs.clear();
        dlg.findChild<QToolButton *>(QStringLiteral("tbExit"))->click();
        QCOMPARE(msgs.count(), 0);
        QVERIFY(!dlg.isVisible());
    }

    void enterMovesToTheNextControl()
    {
        QWidget window;
        auto *first = new QLineEdit(&window);
        auto *barcode = new QLineEdit(&window);
        auto *remark = new QPlainTextEdit(&window);
        auto *grid = new GridView(&window);
        GridModel model;
        model.setColumns({GridColumn::text(QStringLiteral("A")).asEditable()});
        model.appendRow();
        grid->setGridModel(&model);
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{first, barcode, remark, grid}) layout->addWidget(w);
        MarkNoEnterToTab(barcode);
        QList<int> actions;
        auto *keys = new WindowKeyHandler(&window, [&](int action) { actions << action; });
        HotKeyTable table;
        // Each HotKey is given as action, modifier value and key code, so 501 is Ctrl (2) with
        // Enter (0x0D).
        table.keys << HotKey{404, 0, 115} << HotKey{501, 2, 0x0D}; // F4, Ctrl+Enter
        keys->setHotKeys(table);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        first->setFocus();
        // An unmarked line edit passes Enter on as Tab, moving the focus to the next widget in tab
        // order.
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), barcode);
        QTest::keyClick(barcode, Qt::Key_Return); // marked: Enter stays here
        QCOMPARE(QApplication::focusWidget(), barcode);
        QTest::keyClick(barcode, Qt::Key_F4);
        QCOMPARE(actions, QList<int>({404}));
        QCOMPARE(Session().HotKeyNo, 404);
        // A hot key on Enter runs its action and moves nothing.
        QTest::keyClick(barcode, Qt::Key_Return, Qt::ControlModifier);
        // Ctrl+Enter matches 501, so the hot key wins over both Enter-as-Tab and staying put.
        QCOMPARE(actions, QList<int>({404, 501}));
        QCOMPARE(QApplication::focusWidget(), barcode);
        // Enter in a grid stays with the grid.
        grid->setFocus();
        // EnterToTab returns false for a grid, leaving Enter to the grid's own editing.
        QVERIFY(!EnterToTab(&window, grid, Qt::Key_Return, 0));
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() == grid || grid->isAncestorOf(QApplication::focusWidget()));
        // A recognised hot key types nothing, whatever the key.
        QVERIFY(EnterToTab(&window, first, Qt::Key_A, 7));
        QVERIFY(!EnterToTab(&window, first, Qt::Key_A, 0));
        QVERIFY(!EnterToTab(&window, first, Qt::Key_Return, 0, Qt::ControlModifier)); // a line break

        // Shift+Tab sent by the program moves the focus back.
        barcode->setFocus();
        QCOMPARE(QApplication::focusWidget(), barcode);
        // SendKeys sends the keys as one chord, so this is Shift+Tab and the focus moves back from
        // the barcode box to the first edit.
        SendKeys(Qt::Key_Shift, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
        // Enter in a multi-line box moves on like anywhere else unless marked.
        remark->setFocus();
        QTest::keyClick(remark, Qt::Key_Return);
        // The multi-line box is not marked, so Enter moves the focus on to the grid.
        QVERIFY(QApplication::focusWidget() == grid || grid->isAncestorOf(QApplication::focusWidget()));
    }
};

QTEST_MAIN(TestHotKeys)
#include "test_hot_keys.moc"
