// The value-list picker opened through its launcher on both engines: title,
// components, input limits from the catalogue, the filter in lower case,
// new rows with the next code and their initials, the refused save, the
// closing question, and the chosen code and name.
#include "core/ui/PickerLaunchers.h"
#include "core/grid/GridRoutines.h"
#include "masterdata/TFormChoiceCode.h"
#include "support/PickerFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {
// Widgets are looked up by type and object name, using the names the dialog gives its components.
template <class T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
GridView *gridOf(QWidget *w) { return child<GridView>(w, "DBGridEh1"); }
QLineEdit *filterOf(QWidget *w) { return child<QLineEdit>(w, "Edit_FilterContent"); }
void click(QWidget *w, const char *name) { child<QAbstractButton>(w, name)->click(); }
} // namespace

class TestChoiceCode : public QObject {
    Q_OBJECT
private slots:
    // AddEngineColumn adds one data row per database engine, and KG_ENGINE reads it, so each test
    // runs once on each engine.
    void filterEditSaveChoose_data() { AddEngineColumn(); }
    void filterEditSaveChoose()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        // Unit 05 is disabled so the test can show that disabled values are still listed and can
        // be chosen; the final choice in this test returns 05.
        fx.db().exec(QStringLiteral("update BM_JLDW set QY_FLAG='F' where BM='05'")); // 把, disabled
        const int before = fx.count(QStringLiteral("select count(*) from BM_JLDW"));
        const QString maxCode = fx.db().scalar(QStringLiteral("select max(BM) from BM_JLDW")).toString();
        // The next code is the highest code plus one, zero-padded to that code's width. For
        // example, a maximum of "09" gives "10", and a maximum of "12" gives "13".
        const QString nextCode = QStringLiteral("%1").arg(maxCode.toInt() + 1, maxCode.size(), 10, QLatin1Char('0'));

        // The callback runs when the next TFormChoiceCode is shown, which happens inside the
        // ChoiceCode call below. Everything in the lambda therefore runs while the picker is open,
        // and the checks after the call see what it returned.
        WhenShown<TFormChoiceCode>([&](TFormChoiceCode *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("<<计量单位>>选择"));
            const QList<QPair<const char *, QString>> buttons{
                {"tbSave", "保存[&S]"}, {"tbChoice", "选中[&O]"}, {"tbJP", "简拼[&J]"}, {"tbExit", "退出[&E]"},
                {"CheckBox1", "双击选中"}};
            for (const auto &[name, text] : buttons) QCOMPARE(child<QAbstractButton>(dlg, name)->text(), text);
            QVERIFY(child<QCheckBox>(dlg, "CheckBox1")->isChecked());
            auto *field = child<QComboBox>(dlg, "ComboBox_FilterItems");
            // The four entries are 全部 plus the three fields the filter steps use below: 编码, 名称 and
            // 简拼.
            QCOMPARE(field->count(), 4);
            QCOMPARE(field->currentText(), QStringLiteral("全部"));
            QVERIFY(child<QWidget>(dlg, "DBNavigator1"));
            GridView *grid = gridOf(dlg);
            GridModel *m = grid->gridModel();
            QStringList titles;
            for (const GridColumn &c : m->columns()) titles << c.title;
            QCOMPARE(titles, QStringList({"编码", "名称", "简拼", "启用"}));
            // Input limits of the catalogue.
            QCOMPARE(m->column(m->columnIndex(QStringLiteral("BM"))).size, 10);
            QCOMPARE(m->column(m->columnIndex(QStringLiteral("MC"))).size, 10);
            // Every row, the disabled one too.
            QCOMPARE(ShownRows(grid), before);

            // Lower-case initials: 把 (B) and 包 (B) under 全部.
            QTest::keyClicks(filterOf(dlg), QStringLiteral("b"));
            QCOMPARE(ShownRows(grid), 2);
            QCOMPARE(ShownText(grid, 0, QStringLiteral("MC")), QStringLiteral("把"));
            // Up and Down in the filter text move the grid.
            filterOf(dlg)->setFocus();
            // Row 0 is made current first so that Down and Up have a known starting row.
            grid->setCurrentIndex(grid->model()->index(0, 1));
            QTest::keyClick(filterOf(dlg), Qt::Key_Down);
            QCOMPARE(grid->currentIndex().row(), 1);
            QTest::keyClick(filterOf(dlg), Qt::Key_Up);
            QCOMPARE(grid->currentIndex().row(), 0);
            // The arrow keys move the grid without touching the filter text.
            QCOMPARE(filterOf(dlg)->text(), QStringLiteral("b"));
            filterOf(dlg)->setText(QStringLiteral("qk"));
            QCOMPARE(ShownRows(grid), 1);
            QCOMPARE(ShownText(grid, 0, QStringLiteral("MC")), QStringLiteral("千克"));
            // A new field clears the text; 编码 matches the beginning only.
            field->setCurrentText(QStringLiteral("编码"));
            QVERIFY(filterOf(dlg)->text().isEmpty());
            QCOMPARE(ShownRows(grid), before);
            filterOf(dlg)->setText(QStringLiteral("1"));
            // Under 编码 the text "1" keeps only codes that start with 1.
            for (int r = 0; r < ShownRows(grid); ++r) QVERIFY(ShownText(grid, r, QStringLiteral("BM")).startsWith('1'));
            // A chosen field looks in that column alone.
            filterOf(dlg)->setText(QStringLiteral("千"));
            // Under 编码 a name character matches nothing, because only the code column is searched.
            QCOMPARE(ShownRows(grid), 0);
            field->setCurrentText(QStringLiteral("名称"));
            filterOf(dlg)->setText(QStringLiteral("克"));
            QCOMPARE(ShownRows(grid), 1);
            filterOf(dlg)->setText(QStringLiteral("qk"));
            QCOMPARE(ShownRows(grid), 0);
            field->setCurrentText(QStringLiteral("简拼"));
            filterOf(dlg)->setText(QStringLiteral("qk"));
            QCOMPARE(ShownRows(grid), 1);
            // Going back to index 0 (全部) clears the text, so every row is in sight before the
            // insert.
            field->setCurrentIndex(0);

            // A new row: the next code at its width, enabled; the name sets
            // the initials.
            click(dlg, "nbInsert");
            QCOMPARE(ShownRows(grid), before + 1);
            const int added = grid->currentIndex().row();
            QCOMPARE(ShownText(grid, added, QStringLiteral("BM")), nextCode);
            QCOMPARE(ShownText(grid, added, QStringLiteral("QY_FLAG")), QStringLiteral("T"));
            // TypeInto returns whether the grid accepted the value. Typing the name fills 简拼 from
            // it.
            QVERIFY(TypeInto(grid, added, QStringLiteral("MC"), QStringLiteral("立方米")));
            QCOMPARE(ShownText(grid, added, QStringLiteral("JP")), QStringLiteral("LFM"));
            // A typed code that exists is refused.
            QVERIFY(!TypeInto(grid, added, QStringLiteral("BM"), QStringLiteral("01")));
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("该编码已存在!"));
            QCOMPARE(ShownText(grid, added, QStringLiteral("BM")), nextCode);
            // A second row without a name stops the save; without a code
            // too, the code is named.
            click(dlg, "nbInsert");
            const int empty = grid->currentIndex().row();
            // Messages are cleared so that lastText refers only to this save.
            fx.msgs.clear();
            click(dlg, "tbSave");
            // With a code present, the missing name is reported and the cursor moves to the name
            // cell.
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行的[名称]还没有填呢！"));
            QCOMPARE(grid->currentIndex().row(), empty);
            QCOMPARE(grid->currentIndex().column(), grid->gridModel()->columnIndex(QStringLiteral("MC")));
            QVERIFY(TypeInto(grid, empty, QStringLiteral("BM"), QString()));
            // With both the code and the name empty, the code is the one reported.
            click(dlg, "tbSave");
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行的[编码]还没有填呢！"));
            QCOMPARE(grid->currentIndex().row(), empty);
            QCOMPARE(grid->currentIndex().column(), grid->gridModel()->columnIndex(QStringLiteral("BM")));
            // A refused save writes nothing at all, including the first new row, which was
            // complete.
            QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_JLDW")), before);
            // The incomplete row is deleted so that the next save can succeed.
            click(dlg, "nbDelete");
            click(dlg, "tbSave");
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("保存成功！"));
            QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_JLDW where BM=? and MC=? and JP=? and QY_FLAG='T'"),
                              {nextCode, QStringLiteral("立方米"), QStringLiteral("LFM")}),
                     1);

            // Disabled values can be chosen; Enter in a filter chooses.
            filterOf(dlg)->setText(QStringLiteral("把"));
            QCOMPARE(ShownRows(grid), 1);
            filterOf(dlg)->setFocus();
            QTest::keyClick(filterOf(dlg), Qt::Key_Return);
            QVERIFY(!dlg->isVisible());
        });
        QString code = QStringLiteral("旧"), name = QStringLiteral("旧名");
        // Code and name start with other values; a successful choice returns true and overwrites
        // both.
        QVERIFY(ChoiceCode(code, name, QStringLiteral("计量单位"), QStringLiteral("BM_JLDW"), QString()));
        QCOMPARE(code, QStringLiteral("05"));
        QCOMPARE(name, QStringLiteral("把"));
    }

    void callerFilterAndClosingQuestion_data() { AddEngineColumn(); }
    void callerFilterAndClosingQuestion()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        WhenShown<TFormChoiceCode>([&](TFormChoiceCode *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("<<规格>>选择"));
            GridView *grid = gridOf(dlg);
            // The caller's text filters at once: 加强型 JQX and 经济型 JJX.
            QCOMPARE(filterOf(dlg)->text(), QStringLiteral("j"));
            QCOMPARE(ShownRows(grid), 2);
            // A new value added and chosen without saving: the closing
            // question, answered No, keeps the picker open.
            click(dlg, "nbInsert");
            const int added = grid->currentIndex().row();
            QCOMPARE(ShownText(grid, added, QStringLiteral("BM")), QStringLiteral("04"));
            // The new, empty row does not match "j" but stays visible under the filter.
            QCOMPARE(ShownRows(grid), 3); // a new row stays in sight under the filter
            // Ctrl+V types the clipboard into the cell.
            QGuiApplication::clipboard()->setText(QStringLiteral("加长型"));
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(added, grid->gridModel()->columnIndex(QStringLiteral("MC"))));
            QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(ShownText(grid, added, QStringLiteral("MC")), QStringLiteral("加长型"));
            // The initials are derived from the pasted name, just as they are from typed text.
            QCOMPARE(ShownText(grid, added, QStringLiteral("JP")), QStringLiteral("JCX"));
            fx.msgs.clear();
            // answer sets the reply that the next message box will return.
            fx.msgs.answer(MB_No);
            click(dlg, "tbChoice");
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("数据没有保存，您确信要退出吗"));
            QCOMPARE(fx.msgs.seen().last().defaultButton, int(MB_No));
            QVERIFY(dlg->isVisible());
            // "+" chooses; Yes closes without saving.
            fx.msgs.answer(MB_Yes);
            // The same closing question comes again, and this time Yes closes the picker.
            QTest::keyClick(grid, Qt::Key_Plus);
            QVERIFY(!dlg->isVisible());
        });
        QString code, name;
        QVERIFY(ChoiceCode(code, name, QStringLiteral("规格"), QStringLiteral("BM_SX02"), QStringLiteral("j")));
        QCOMPARE(code, QStringLiteral("04"));
        QCOMPARE(name, QStringLiteral("加长型"));
        // The chosen value is returned to the caller but was never written to the table.
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_SX02 where BM='04'")), 0);

        // Cancelled: code and name stay as they were.
        WhenShown<TFormChoiceCode>([&](TFormChoiceCode *dlg) {
            gridOf(dlg)->setFocus();
            // Nothing was changed, so Escape closes without a question and ChoiceCode returns
            // false.
            QTest::keyClick(gridOf(dlg), Qt::Key_Escape);
            QVERIFY(!dlg->isVisible());
        });
        code = QStringLiteral("01");
        name = QStringLiteral("标准型");
        // The four-argument call opens the picker without filter text. A cancelled pick leaves the
        // caller's code and name untouched.
        QVERIFY(!ChoiceCode(code, name, QStringLiteral("规格"), QStringLiteral("BM_SX02")));
        QCOMPARE(code, QStringLiteral("01"));
        QCOMPARE(name, QStringLiteral("标准型"));
    }

    void initialsRebuilt_data() { AddEngineColumn(); }
    void initialsRebuilt()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        // The initials are set to a wrong value so the rebuild has something to correct. "\?"
        // keeps the two question marks from being read as the start of a trigraph.
        fx.db().exec(QStringLiteral("update BM_SX03 set JP='?\?' where BM='05'"));
        WhenShown<TFormChoiceCode>([&](TFormChoiceCode *dlg) {
            fx.msgs.answer(MB_Yes);
            click(dlg, "tbJP");
            // The first message is the confirmation question; the last one reports success.
            QCOMPARE(fx.msgs.seen().first().text, QStringLiteral("您确信要重新生成简拼吗？"));
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("生成简拼成功！"));
            // The rebuild leaves no unsaved changes, so Exit closes without asking.
            QVERIFY(!HasUnsavedData(&dlg->editor().model()));
            click(dlg, "tbExit");
            QVERIFY(!dlg->isVisible());
        });
        QString code, name;
        QVERIFY(!ChoiceCode(code, name, QStringLiteral("品牌"), QStringLiteral("BM_SX03")));
        QCOMPARE(fx.db().scalar(QStringLiteral("select JP from BM_SX03 where BM='05'")).toString(), QStringLiteral("CC"));
    }

    // The initials rebuild writes the cache too, so it stops at a row
    // without a name exactly as the save does.
    void initialsRebuildRefusesAnIncompleteRow_data() { AddEngineColumn(); }
    void initialsRebuildRefusesAnIncompleteRow()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        const int before = fx.count(QStringLiteral("select count(*) from BM_BSYY"));
        WhenShown<TFormChoiceCode>([&](TFormChoiceCode *dlg) {
            GridView *grid = gridOf(dlg);
            click(dlg, "nbInsert");
            // The new row has a code but no name.
            QVERIFY(TypeInto(grid, grid->currentIndex().row(), QStringLiteral("BM"), QStringLiteral("98")));
            fx.msgs.clear();
            click(dlg, "tbJP");
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行的[名称]还没有填呢！"));
            // The refused rebuild has written nothing to the table.
            QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_BSYY")), before);
            // Yes answers the closing question, so the unsaved row is dropped.
            fx.msgs.answer(MB_Yes);
            click(dlg, "tbExit");
        });
        QString code, name;
        QVERIFY(!ChoiceCode(code, name, QStringLiteral("报损原因"), QStringLiteral("BM_BSYY")));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_BSYY")), before);
    }

    void failedSaveRollsBack_data() { AddEngineColumn(); }
    void failedSaveRollsBack()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        const int before = fx.count(QStringLiteral("select count(*) from BM_BSYY"));
        WhenShown<TFormChoiceCode>([&](TFormChoiceCode *dlg) {
            GridView *grid = gridOf(dlg);
            // Two new rows typed with one code: the second insert fails and
            // the first is rolled back with it.
            for (int i = 0; i < 2; ++i) {
                click(dlg, "nbInsert");
                const int row = grid->currentIndex().row();
                // Both new rows accept code 99 while they are typed; the clash only appears at
                // save time.
                QVERIFY(TypeInto(grid, row, QStringLiteral("BM"), QStringLiteral("99")));
                QVERIFY(TypeInto(grid, row, QStringLiteral("MC"), QStringLiteral("受潮")));
            }
            // The name of the first existing reason changes too.
            QVERIFY(TypeInto(grid, 0, QStringLiteral("MC"), QStringLiteral("自然损耗改")));
            click(dlg, "tbSave");
            QVERIFY(fx.msgs.lastText().startsWith(QStringLiteral("保存失败！原因：")));
            QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_BSYY")), before);
            // The existing row keeps its stored name.
            QCOMPARE(fx.db().scalar(QStringLiteral("select MC from BM_BSYY where BM='01'")).toString(),
                     QStringLiteral("自然损耗"));
            // The cache is kept: the question still comes on closing.
            fx.msgs.answer(MB_Yes);
            click(dlg, "tbExit");
            // The edits are still held in the grid, so closing still asks.
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("数据没有保存，您确信要退出吗"));
        });
        QString code, name;
        QVERIFY(!ChoiceCode(code, name, QStringLiteral("报损原因"), QStringLiteral("BM_BSYY")));
        // A cancelled pick returns false and leaves the empty code empty.
        QVERIFY(code.isEmpty());
    }

    // Another workstation renamed a unit after the picker read it: the
    // picker's save and its initials rebuild both fail and write nothing.
    void unitChangedElsewhereIsNotOverwritten_data() { AddEngineColumn(); }
    void unitChangedElsewhereIsNotOverwritten()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        Db other(QStringLiteral("other_workstation"));
        // A second connection to the same database stands in for the other workstation.
        OpenSecondConnection(other, fx.db());
        WhenShown<TFormChoiceCode>([&](TFormChoiceCode *dlg) {
            GridView *grid = gridOf(dlg);
            QCOMPARE(ShownText(grid, 0, QStringLiteral("BM")), QStringLiteral("01"));
            QVERIFY(TypeInto(grid, 0, QStringLiteral("MC"), QStringLiteral("只")));
            // This change is made after the picker has loaded row 01, so the picker's copy is out
            // of date.
            other.exec(QStringLiteral("update BM_JLDW set MC='枚' where BM='01'"));
            click(dlg, "tbSave");
            QVERIFY2(fx.msgs.lastText().startsWith(QStringLiteral("保存失败！原因：要修改的记录[01]已被其他用户修改或删除")),
                     qPrintable(fx.msgs.lastText()));
            fx.msgs.answer(MB_Yes);
            click(dlg, "tbJP");
            QVERIFY2(fx.msgs.lastText().startsWith(QStringLiteral("生成简拼失败！原因：要修改的记录[01]")),
                     qPrintable(fx.msgs.lastText()));
            QCOMPARE(other.scalar(QStringLiteral("select MC from BM_JLDW where BM='01'")).toString(), QStringLiteral("枚"));
            // The grid keeps the value the user typed, so nothing is lost.
            QCOMPARE(ShownText(grid, 0, QStringLiteral("MC")), QStringLiteral("只"));
            fx.msgs.answer(MB_Yes);
            click(dlg, "tbExit");
        });
        QString code, name;
        QVERIFY(!ChoiceCode(code, name, QStringLiteral("计量单位"), QStringLiteral("BM_JLDW")));
    }

    void databaseFailureReported_data() { AddEngineColumn(); }
    void databaseFailureReported()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        WhenShown<TFormChoiceCode>([&](TFormChoiceCode *dlg) {
            GridView *grid = gridOf(dlg);
            const int rows = ShownRows(grid);
            // The table is dropped while the picker is open, so the next database access fails.
            fx.db().exec(QStringLiteral("drop table BM_SX03"));
            // The checks cannot reach the table: the value is refused and
            // the window stays usable.
            QVERIFY(!TypeInto(grid, 0, QStringLiteral("BM"), QStringLiteral("99")));
            QVERIFY(fx.msgs.lastText().startsWith(QStringLiteral("检查失败！原因：")));
            // The refused code leaves the cell at its old value.
            QCOMPARE(ShownText(grid, 0, QStringLiteral("BM")), QStringLiteral("01"));
            click(dlg, "nbInsert");
            QVERIFY(fx.msgs.lastText().startsWith(QStringLiteral("操作失败！原因：")));
            // The failed insert adds no row to the grid.
            QCOMPARE(ShownRows(grid), rows);
            click(dlg, "tbExit");
            QVERIFY(!dlg->isVisible());
        });
        QString code, name;
        QVERIFY(!ChoiceCode(code, name, QStringLiteral("品牌"), QStringLiteral("BM_SX03")));
        // A list that cannot be read opens no window.
        QVERIFY(!ChoiceCode(code, name, QStringLiteral("品牌"), QStringLiteral("BM_SX03")));
        QVERIFY(fx.msgs.lastText().startsWith(QStringLiteral("打开失败！原因：")));
    }

    void emptyList_data() { AddEngineColumn(); }
    void emptyList()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        // The table is emptied to cover the first code and choosing in an empty list.
        fx.db().exec(QStringLiteral("delete from BM_BSYY"));
        WhenShown<TFormChoiceCode>([&](TFormChoiceCode *dlg) {
            GridView *grid = gridOf(dlg);
            // Choosing in an empty list does nothing.
            click(dlg, "tbChoice");
            QVERIFY(dlg->isVisible());
            QCOMPARE(fx.msgs.count(), 0);
            // The first code of an empty list.
            click(dlg, "nbInsert");
            // In an empty list the first code is 01.
            QCOMPARE(ShownText(grid, 0, QStringLiteral("BM")), QStringLiteral("01"));
            QVERIFY(TypeInto(grid, 0, QStringLiteral("MC"), QStringLiteral("霉变")));
            click(dlg, "tbSave");
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("保存成功！"));
            click(dlg, "nbInsert");
            QCOMPARE(ShownText(grid, 1, QStringLiteral("BM")), QStringLiteral("02"));
            click(dlg, "nbDelete");
            // The first row is already saved, so deleting the unsaved second row leaves nothing
            // unsaved.
            QVERIFY(!HasUnsavedData(&dlg->editor().model()));
            // A double-click chooses while "双击选中" is ticked.
            const QModelIndex cell = grid->model()->index(0, 1);
            // A single click first makes the cell current, and the double-click then chooses it.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            QVERIFY(!dlg->isVisible());
        });
        QString code, name;
        QVERIFY(ChoiceCode(code, name, QStringLiteral("报损原因"), QStringLiteral("BM_BSYY")));
        QCOMPARE(code, QStringLiteral("01"));
        QCOMPARE(name, QStringLiteral("霉变"));
        // The saved row's initials were derived from its name.
        QCOMPARE(fx.db().scalar(QStringLiteral("select JP from BM_BSYY where BM='01'")).toString(), QStringLiteral("MB"));
    }
};

// QTEST_MAIN provides main, which runs every slot in this class.
QTEST_MAIN(TestChoiceCode)
#include "test_choice_code.moc"
