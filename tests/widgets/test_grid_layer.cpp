// The shared grid layer: labels and decimals of the account set, the
// operator's layout round trip (also when custom fields come and go),
// footers, title sorting that keeps unsaved edits, and cached saves.
#include "core/session/SessionState.h"
#include "core/grid/ColumnLayoutSetup.h"
#include "core/grid/CustomFields.h"
#include "core/grid/FieldFormat.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridSortProxy.h"
#include "core/grid/GridView.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Lines of a stock document as a window would declare them.
QVector<GridColumn> lineColumns()
{
    // Seven columns at fixed indexes: XH 0, SPBM 1, SPMC 2, SX01 3, SL 4, DJ 5, JE 6. Tests below
    // rely on these places; for example, custom fields start at 7. Only SPBM and the three
    // decimals are editable.
    return {GridColumn::integer(QStringLiteral("XH"), QStringLiteral("序号")),
            GridColumn::text(QStringLiteral("SPBM"), QStringLiteral("编码"), 30).asEditable(),
            GridColumn::text(QStringLiteral("SPMC"), QStringLiteral("名称"), 50),
            GridColumn::text(QStringLiteral("SX01"), QStringLiteral("属性1"), 50),
            GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量")).asEditable(),
            GridColumn::decimal(QStringLiteral("DJ"), QStringLiteral("单价")).asEditable(),
            GridColumn::decimal(QStringLiteral("JE"), QStringLiteral("金额")).asEditable()};
}

// A loaded row keyed by lower-case names, so loading must match fields without regard to case. The
// name is derived from the code: "A" gives "物品A".
DbRow line(int xh, const QString &bm, const QString &sl, const QString &dj, const QString &je)
{
    DbRow r;
    r.append(QStringLiteral("xh"), xh); // lower case, as PostgreSQL reports names
    r.append(QStringLiteral("spbm"), bm);
    r.append(QStringLiteral("spmc"), QStringLiteral("物品") + bm);
    r.append(QStringLiteral("sl"), sl);
    r.append(QStringLiteral("dj"), dj);
    r.append(QStringLiteral("je"), je);
    return r;
}

// Leaves a single decimals group in GG_TB_XS. FW lists its fields between commas and XSW is their
// number of places.
void setGroup(Db &db, const QString &fw, int decimals)
{
    db.exec(QStringLiteral("delete from GG_TB_XS"));
    db.exec(QStringLiteral("insert into GG_TB_XS(XM,XSW,FW) values(?,?,?)"), {QStringLiteral("组"), decimals, fw});
}

// Replaces the custom field list. Each name's last character gives its sequence number and
// description, so "DEF3" gets XH 3 and "自定义3", the title it shows when no stored layout renames
// it.
void setCustomFields(Db &db, const QStringList &names)
{
    db.exec(QStringLiteral("delete from GG_ZD"));
    for (const QString &n : names)
        db.exec(QStringLiteral("insert into GG_ZD(XH,MC,LX,KD,XSW,SM) values(?,?,?,?,?,?)"),
                {n.right(1).toInt(), n, QStringLiteral("字符型"), 20, 0, QStringLiteral("自定义") + n.right(1)});
}

// Stands in for a document window: the seven line columns, then the custom fields of GG_ZD added
// through AddCustomFields. The model is declared before the view, so it is destroyed after the
// view that points at it.
struct Window {
    GridModel model;
    GridView view;
    explicit Window(Db &db)
    {
        model.setColumns(lineColumns());
        view.setGridModel(&model);
        AddCustomFields(&view, db, QStringLiteral("0"));
        view.resize(700, 300);
    }
};
} // namespace

class TestGridLayer : public QObject {
    Q_OBJECT
private slots:
    // init runs before every test function, so each starts from a reset session. GoodsTerm and
    // AttrName1 feed the titles checked in goodsTermAndAttributeLabels.
    void init()
    {
        ResetSession();
        Session().GoodsTerm = QStringLiteral("物料");
        Session().AttrName1 = QStringLiteral("规格");
        Session().OperatorCode = QStringLiteral("001");
        Session().OtherRights = QStringLiteral("'SetupBL'"); // may save layouts; the check itself is tested below
    }

    void decimalTexts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("shown");
        // Each row gives a value, a number of places and the expected text. The expected 1.01
        // would not come from rounding the binary double nearest 1.005, which lies just below it,
        // and -1.005 goes to -1.01, away from zero.
        QTest::newRow("half up") << "1.005" << 2 << "1.01";
        QTest::newRow("half away from zero") << "-1.005" << 2 << "-1.01";
        QTest::newRow("no point at 0") << "12.5" << 0 << "13";
        QTest::newRow("padded") << "3" << 4 << "3.0000";
        QTest::newRow("negative rounds to zero") << "-0.004" << 2 << "0.00";
        // -0.004 rounds to zero and shows no minus sign. 1.5e-3 is 0.0015, which gives 0.002 at
        // three places. Empty text and text that is not a number come back unchanged.
        QTest::newRow("exponent") << "1.5e-3" << 3 << "0.002";
        QTest::newRow("empty") << "" << 2 << "";
        QTest::newRow("not a number kept") << "abc" << 2 << "abc";
    }
    void decimalTexts()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, shown);
        QCOMPARE(FormatNumberValue(value, decimals), shown);
    }

    // Field names such as SPMC, spbm and SPTM take the GoodsTerm as a prefix; lower case is
    // matched too. MC is renamed only because of its goodsRole, SX01 takes AttrName1, and BZ keeps
    // its own title.
    void goodsTermAndAttributeLabels()
    {
        GridModel m;
        GridColumn other = GridColumn::text(QStringLiteral("MC"), QStringLiteral("名称"));
        other.goodsRole = GoodsRole::Name; // a name field under another field name
        m.setColumns({GridColumn::text(QStringLiteral("SPMC")), GridColumn::text(QStringLiteral("spbm")),
                      GridColumn::text(QStringLiteral("SPTM")), other, GridColumn::text(QStringLiteral("SX01")),
                      GridColumn::text(QStringLiteral("BZ"), QStringLiteral("备注"))});
        // Given no formatting list and false, only the renaming by name and role is checked here.
        FormatColumns(m, {}, false);
        QCOMPARE(m.column(0).title, QStringLiteral("物料名称"));
        QCOMPARE(m.column(1).title, QStringLiteral("物料编码"));
        QCOMPARE(m.column(2).title, QStringLiteral("物料条码"));
        QCOMPARE(m.column(3).title, QStringLiteral("物料名称"));
        QCOMPARE(m.column(4).title, QStringLiteral("规格"));
        QCOMPARE(m.column(5).title, QStringLiteral("备注"));
    }

    // The data function supplies the engine column that KG_ENGINE reads in the test below.
    void decimalsOfTheGroups_data() { AddEngineColumn(); }
    void decimalsOfTheGroups()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("dec"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        GridModel m;
        m.setColumns(lineColumns());
        m.loadRows({line(1, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("12.34567"), QStringLiteral("24.69"))});

        // With FW ",DJ," and 4 places, DJ's 12.34567 shows as 12.3457 and the column's size
        // becomes 4.
        setGroup(db, QStringLiteral(",DJ,"), 4);
        SetFieldsFormat(m, db);
        QCOMPARE(m.displayText(0, m.columnIndex(QStringLiteral("DJ"))), QStringLiteral("12.3457"));
        QCOMPARE(m.column(m.columnIndex(QStringLiteral("DJ"))).size, 4);
        // A field in no group shows two decimals.
        QCOMPARE(m.displayText(0, m.columnIndex(QStringLiteral("SL"))), QStringLiteral("2.00"));

        // With 0 places, the same value shows as 12, with no decimal point.
        setGroup(db, QStringLiteral(",DJ,"), 0);
        SetFieldsFormat(m, db);
        QCOMPARE(m.displayText(0, m.columnIndex(QStringLiteral("DJ"))), QStringLiteral("12"));

        // Without both commas the group does not hold the field.
        setGroup(db, QStringLiteral("DJ,"), 4);
        SetFieldsFormat(m, db);
        // Because "DJ," lacks the leading comma, DJ is in no group and falls back to two places:
        // 12.35.
        QCOMPARE(m.displayText(0, m.columnIndex(QStringLiteral("DJ"))), QStringLiteral("12.35"));

        // A result set keeps the decimals it accepts when the layout formats it.
        setGroup(db, QStringLiteral(",DJ,"), 3);
        // A result-set model is formatted through ApplyGridLayout with an empty form name. The
        // group's 3 places end up in displayDecimals, and the column's size is expected to be 4.
        GridModel result;
        result.setResultSet(true);
        QVERIFY(AddDataField(result, QStringLiteral("DJ"), QStringLiteral("单价"), true, 10, 0, 8));
        GridView view;
        view.setGridModel(&result);
        ApplyGridLayout(&view, db, QStringLiteral("001"), QString());
        QCOMPARE(result.column(0).size, 4);
        QCOMPARE(result.column(0).displayDecimals, 3);
    }

    void layoutRoundTripFollowsFieldNames_data() { AddEngineColumn(); }
    void layoutRoundTripFollowsFieldNames()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("lay"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        MsgRecorder msgs;
        // MsgRecorder catches the message boxes, so the save's confirmation can be read back
        // below.
        setCustomFields(db, {QStringLiteral("DEF1"), QStringLiteral("DEF2"), QStringLiteral("DEF3")});
        {
            Window w(db);
            ColumnLayoutSetup setup(db, &w.view, QStringLiteral("RKD"), QStringLiteral("001"));
            setup.open();
            GridModel &rows = setup.rows();
            // Ten rows: the seven line columns plus DEF1 to DEF3, one row per column.
            QCOMPARE(rows.rowCount(), 10);
            auto rowOf = [&](const QString &field) {
                for (int r = 0; r < rows.rowCount(); ++r)
                    if (rows.value(r, QStringLiteral("FieldName")).toString() == field) return r;
                return -1;
            };
            // Rows are found by FieldName rather than by index, since each row's field name is
            // what ties the stored layout to a column.
            rows.setValue(rowOf(QStringLiteral("DEF3")), QStringLiteral("DisplayName_New"), QStringLiteral("批次"));
            rows.setValue(rowOf(QStringLiteral("DEF3")), QStringLiteral("AllowDisplay"), QStringLiteral("T"));
            rows.setValue(rowOf(QStringLiteral("DEF3")), QStringLiteral("DisplayWidth"), 150);
            rows.setValue(rowOf(QStringLiteral("SX01")), QStringLiteral("AllowDisplay"), QStringLiteral("F"));
            rows.setValue(rowOf(QStringLiteral("DJ")), QStringLiteral("DisplayWidth"), 111);
            // Freezing two columns is saved along with the rows. Saving needs the SetupBL right,
            // which init grants through OtherRights.
            setup.setFrozenCount(2);
            QVERIFY(setup.save(nullptr));
            QCOMPARE(msgs.lastText(), QStringLiteral("保存成功！"));
        }
        // The same columns: everything comes back.
        {
            // A new window with the same columns: for operator 001, every saved title, visibility,
            // width and frozen count is reapplied.
            Window w(db);
            ApplyGridLayout(&w.view, db, QStringLiteral("001"), QStringLiteral("RKD"));
            const int def3 = w.model.columnIndex(QStringLiteral("DEF3"));
            QCOMPARE(w.model.column(def3).title, QStringLiteral("批次"));
            QVERIFY(w.view.isColumnVisible(def3));
            QCOMPARE(w.view.columnWidth(def3), 150);
            QVERIFY(!w.view.isColumnVisible(w.model.columnIndex(QStringLiteral("SX01"))));
            QCOMPARE(w.view.columnWidth(w.model.columnIndex(QStringLiteral("DJ"))), 111);
            QCOMPARE(w.view.frozenColumns(), 2);
            // The other operator has his own layout (none).
            Window other(db);
            // Operator 002 has no stored rows, so DEF3 keeps the default title that
            // setCustomFields gave it.
            ApplyGridLayout(&other.view, db, QStringLiteral("002"), QStringLiteral("RKD"));
            QCOMPARE(other.model.column(other.model.columnIndex(QStringLiteral("DEF3"))).title,
                     QStringLiteral("自定义3"));
        }
        // DEF2 removed: DEF3 moves one place left and keeps its own layout;
        // the column now at its old place is left alone.
        setCustomFields(db, {QStringLiteral("DEF1"), QStringLiteral("DEF3")});
        {
            Window w(db);
            ApplyGridLayout(&w.view, db, QStringLiteral("001"), QStringLiteral("RKD"));
            const int def3 = w.model.columnIndex(QStringLiteral("DEF3"));
            // Without DEF2, DEF1 sits at 7 and DEF3 at 8. The stored rows follow DEF3 by field
            // name, so its title and width move with it, while DEF1 keeps its default title.
            QCOMPARE(def3, 8);
            QCOMPARE(w.model.column(def3).title, QStringLiteral("批次"));
            QCOMPARE(w.view.columnWidth(def3), 150);
            QCOMPARE(w.model.column(7).title, QStringLiteral("自定义1"));
        }
        // DEF0-like case: a field added before DEF3 shifts it right.
        setCustomFields(db, {QStringLiteral("DEF1"), QStringLiteral("DEF2"), QStringLiteral("DEF3"),
                             QStringLiteral("DEF4")});
        {
            // DEF2 is back before DEF3, pushing DEF3 to 9, and DEF4 is new. DEF3 still finds its
            // row by name. DEF4 has no stored row, so it keeps its default title and stays hidden.
            Window w(db);
            ApplyGridLayout(&w.view, db, QStringLiteral("001"), QStringLiteral("RKD"));
            QCOMPARE(w.model.column(w.model.columnIndex(QStringLiteral("DEF3"))).title, QStringLiteral("批次"));
            const int def4 = w.model.columnIndex(QStringLiteral("DEF4"));
            QCOMPARE(w.model.column(def4).title, QStringLiteral("自定义4"));
            QVERIFY(!w.view.isColumnVisible(def4)); // a new custom field stays hidden
            // The dialog drops no row and offers the new field.
            ColumnLayoutSetup setup(db, &w.view, QStringLiteral("RKD"), QStringLiteral("001"));
            setup.open();
            // Eleven rows: the ten stored ones plus one for DEF4.
            QCOMPARE(setup.rows().rowCount(), 11);
        }
    }

    void storedRowsWithoutFieldNames_data() { AddEngineColumn(); }
    // Stored rows here carry an index and an old title but no FieldName. Such a row is applied
    // only while the column at that index still shows the old title.
    void storedRowsWithoutFieldNames()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("old"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        setCustomFields(db, {});
        // Rows stored by index only: applied while the column there still
        // has the title they were stored with.
        auto add = [&](int xh, const QString &old, const QString &own) {
            db.exec(QStringLiteral("insert into GG_TB_GS(CZYBM,BBName,XH,DisplayName_Old,DisplayName_New,DisplayWidth,"
                                   "AllowDisplay) values(?,?,?,?,?,?,?)"),
                    {QStringLiteral("001"), QStringLiteral("RKD"), xh, old, own, 90, QStringLiteral("T")});
        };
        // At index 4 the title is still "数量" (SL), so the new title applies.
        add(4, QStringLiteral("数量"), QStringLiteral("入库数量"));
        // At index 5 the row expects "金额", but DJ sits there with "单价", so this row is skipped.
        add(5, QStringLiteral("金额"), QStringLiteral("错位"));
        Window w(db);
        ApplyGridLayout(&w.view, db, QStringLiteral("001"), QStringLiteral("RKD"));
        QCOMPARE(w.model.column(4).title, QStringLiteral("入库数量"));
        QCOMPARE(w.model.column(5).title, QStringLiteral("单价"));
    }

    void frozenCountBounds_data() { AddEngineColumn(); }
    void frozenCountBounds()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("ls"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        setCustomFields(db, {});
        // No custom fields leaves seven columns, so a stored frozen count of 7 equals the column
        // count.
        db.exec(QStringLiteral("insert into GG_TB_LS(CZYBM,BBName,LS) values(?,?,?)"),
                {QStringLiteral("001"), QStringLiteral("RKD"), 7});
        Window w(db);
        ApplyGridLayout(&w.view, db, QStringLiteral("001"), QStringLiteral("RKD"));
        // At the column count the stored value is ignored and nothing is frozen. Six, one fewer,
        // applies.
        QCOMPARE(w.view.frozenColumns(), 0); // equal to the column count: ignored
        db.exec(QStringLiteral("update GG_TB_LS set LS=6"));
        ApplyGridLayout(&w.view, db, QStringLiteral("001"), QStringLiteral("RKD"));
        QCOMPARE(w.view.frozenColumns(), 6);
    }

    void closingNeedsMoreShownColumnsThanFrozen_data() { AddEngineColumn(); }
    void closingNeedsMoreShownColumnsThanFrozen()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("close"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        setCustomFields(db, {});
        MsgRecorder msgs;
        Window w(db);
        ColumnLayoutSetup setup(db, &w.view, QStringLiteral("RKD"), QStringLiteral("001"));
        setup.open();
        // Only rows 0 to 2 stay shown, as many as will be frozen.
        for (int r = 0; r < setup.rows().rowCount(); ++r)
            setup.rows().setValue(r, QStringLiteral("AllowDisplay"), r < 3 ? QStringLiteral("T") : QStringLiteral("F"));
        setup.setFrozenCount(3);
        // Closing is refused until more columns are shown than frozen. The message asks for 4
        // shown columns, one more than the three frozen.
        QVERIFY(!setup.closeQuery(nullptr));
        QCOMPARE(msgs.lastText(), QStringLiteral("显示列不能少于4！"));
        setup.rows().setValue(3, QStringLiteral("AllowDisplay"), QStringLiteral("T"));
        // Showing row 3 makes four shown columns. Closing then succeeds and the frozen count of 3
        // reaches the view.
        QVERIFY(setup.closeQuery(nullptr));
        QCOMPARE(w.view.frozenColumns(), 3);
    }

    void withoutTheRightOnlyTitlesChange_data() { AddEngineColumn(); }
    void withoutTheRightOnlyTitlesChange()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("right"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        setCustomFields(db, {});
        MsgRecorder msgs;
        Window w(db);
        QStringList asked;
        ColumnLayoutSetup setup(db, &w.view, QStringLiteral("RKD"), QStringLiteral("001"));
        // The check returns true to deny, and it records the right code it was asked about.
        setup.setRightCheck([&](QWidget *, const QString &code) {
            asked << code;
            return true; // denied
        });
        setup.open();
        setup.rows().setValue(2, QStringLiteral("DisplayName_New"), QStringLiteral("品名"));
        setup.rows().setValue(2, QStringLiteral("AllowDisplay"), QStringLiteral("F"));
        setup.rows().setValue(2, QStringLiteral("DisplayWidth"), 222);
        // Save and clear both fail under the denied right, and GG_TB_GS stays empty.
        QVERIFY(!setup.save(nullptr));
        QVERIFY(!setup.clear(nullptr));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_TB_GS")).toInt(), 0);
        QVERIFY(setup.closeQuery(nullptr));
        setup.close();
        // A denied right is asked again on each of save, clear and close, three times in all. A
        // granted right below is asked only once per dialog.
        QCOMPARE(asked, QStringList({"SetupBL", "SetupBL", "SetupBL"}));
        // Closing still puts the new title on the view. The hidden flag and the width of 222 are
        // not applied without the right.
        QCOMPARE(w.model.column(2).title, QStringLiteral("品名"));
        QVERIFY(w.view.isColumnVisible(2));
        QVERIFY(w.view.columnWidth(2) != 222);
    }

    void clearedLayoutIsSeededAgain_data() { AddEngineColumn(); }
    void clearedLayoutIsSeededAgain()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("clr"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        setCustomFields(db, {});
        MsgRecorder msgs;
        Window w(db);
        int checks = 0;
        ColumnLayoutSetup setup(db, &w.view, QStringLiteral("RKD"), QStringLiteral("001"));
        // The comma expression counts the call and returns false, meaning the right is granted.
        setup.setRightCheck([&](QWidget *, const QString &) { return ++checks, false; });
        setup.open();
        // Saving with no edits still stores seven rows, one per column.
        QVERIFY(setup.save(nullptr));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_TB_GS")).toInt(), 7);
        QVERIFY(setup.clear(nullptr));
        QVERIFY(setup.save(nullptr));
        // Save, clear and save again share one check.
        QCOMPARE(checks, 1); // asked once per dialog
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_TB_GS")).toInt(), 0);
        ColumnLayoutSetup again(db, &w.view, QStringLiteral("RKD"), QStringLiteral("001"));
        again.open();
        // After a clear and a save, nothing is stored, so a new dialog seeds its seven rows again
        // from the view's columns.
        QCOMPARE(again.rows().rowCount(), 7);
    }

    // Rows arriving in an empty grid widen the row-number column: the
    // cells move right and the titles with them.
    void titlesStayOverTheirCellsWhenRowsArrive()
    {
        GridModel m;
        m.setColumns(lineColumns());
        GridView v;
        v.setGridModel(&m);
        v.resize(600, 300);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Twelve rows take the row numbers from one digit to two at row 10. After every append,
        // the row-number header must end where the cells begin, and the column titles must start
        // at the same x.
        for (int n = 1; n <= 12; ++n) {
            m.appendRow({{QStringLiteral("SPBM"), QString::number(n)}});
            QCoreApplication::processEvents();
            QVERIFY(v.verticalHeader()->width() > 0);
            QCOMPARE(v.horizontalHeader()->geometry().left(), v.viewport()->geometry().left());
            QCOMPARE(v.verticalHeader()->geometry().right() + 1, v.viewport()->geometry().left());
        }
    }

    void footerCountsAndSums()
    {
        GridModel m;
        QVector<GridColumn> cols = lineColumns();
        cols << GridColumn::decimal(QStringLiteral("L"), QStringLiteral("L列"));
        m.setColumns(cols);
        m.loadRows({line(1, QStringLiteral("A"), QStringLiteral("0.1"), QStringLiteral("1"), QStringLiteral("1.005")),
                    line(2, QStringLiteral("B"), QStringLiteral("0.2"), QStringLiteral("1"), QStringLiteral("2"))});
        m.setValue(0, QStringLiteral("L"), QStringLiteral("5"));
        GridView v;
        v.setGridModel(&m);
        // SPBM gets the record count, and SL and JE get two-place sums. JE is 1.005 + 2 = 3.005,
        // which shows as 3.01, and 0.1 + 0.2 shows as exactly 0.30.
        SetGridFooter(&v, QStringLiteral("SPBM"), QStringLiteral("SL,JE"));
        QCOMPARE(v.footerText(QStringLiteral("SPBM")), QStringLiteral("合计(记录:2)"));
        QCOMPARE(v.footerText(QStringLiteral("SL")), QStringLiteral("0.30"));
        QCOMPARE(v.footerText(QStringLiteral("JE")), QStringLiteral("3.01"));
        QCOMPARE(v.footerText(QStringLiteral("DJ")), QString());
        // L is summed too, because "L" is found inside the text "SL,JE". Only row 0 holds a value
        // for L, so the sum is 5.00.
        QCOMPARE(v.footerText(QStringLiteral("L")), QStringLiteral("5.00")); // plain text search in "SL,JE"
        m.appendRow({{QStringLiteral("SL"), QStringLiteral("1")}});
        // The footer follows rows added later: the count becomes 3 and SL becomes 0.30 + 1 = 1.30.
        QCOMPARE(v.footerText(QStringLiteral("SPBM")), QStringLiteral("合计(记录:3)"));
        QCOMPARE(v.footerText(QStringLiteral("SL")), QStringLiteral("1.30"));
        v.setFooterText(QStringLiteral("SPBM"), QStringLiteral("合  计"));
        QCOMPARE(v.footerText(QStringLiteral("SPBM")), QStringLiteral("合  计"));
    }

    void cellsStayUnderTheirTitles()
    {
        // Three-digit row numbers, then one digit: the row-number column
        // narrows, and the cells and their titles move together.
        GridModel m;
        m.setColumns(lineColumns());
        QVector<DbRow> many;
        // 150 rows give three-digit row numbers, so the row-number header is wide before the
        // reload.
        for (int i = 1; i <= 150; ++i) many << line(i, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
        m.loadRows(many);
        GridView v;
        v.setGridModel(&m);
        v.resize(600, 300);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        const int wide = v.viewport()->geometry().left();
        // Reloading five rows leaves one digit. The cells start further left, and both headers
        // must follow them.
        m.loadRows(many.mid(0, 5));
        QCoreApplication::processEvents();
        const QRect cells = v.viewport()->geometry();
        QVERIFY(cells.left() < wide);
        QCOMPARE(v.horizontalHeader()->geometry().left(), cells.left());
        QCOMPARE(v.verticalHeader()->geometry().right() + 1, cells.left());
    }

    void fillColumnTakesTheSpareRoom()
    {
        // The name column widens to the window's edge and narrows back when
        // the window does; the width kept for the layout stays its own.
        GridModel m;
        m.setColumns(lineColumns());
        GridView v;
        v.setGridModel(&m);
        const int nameColumn = m.columnIndex(QStringLiteral("SPMC"));
        const int ownWidth = v.columnWidth(nameColumn);
        // SPMC is named as the fill column after ownWidth was read, so ownWidth is the width the
        // column has apart from filling.
        v.setFillColumn(QStringLiteral("SPMC"));
        const auto lastEdge = [&] {
            int right = 0;
            for (int c = 0; c < m.columnCount(); ++c)
                if (!v.isColumnHidden(c)) right += v.columnWidth(c);
            return right;
        };
        v.resize(1200, 300);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // At 1200 pixels wide, the shown columns add up to exactly the viewport width, while the
        // model's stored width stays at ownWidth.
        QCOMPARE(lastEdge(), v.viewport()->width());
        QCOMPARE(m.column(nameColumn).width, ownWidth);
        v.resize(200, 300);
        QCoreApplication::processEvents();
        // At 200 pixels there is no spare room, and the name column falls back to its own width,
        // not below it.
        QCOMPARE(v.columnWidth(nameColumn), ownWidth);
        // Another column dragged wider takes its room from the name first.
        v.resize(1200, 300);
        QCoreApplication::processEvents();
        const int filled = v.columnWidth(nameColumn);
        // Widening SX01 by 40 takes the 40 from the name column, so the columns still end at the
        // viewport's right edge.
        v.setColumnWidth(m.columnIndex(QStringLiteral("SX01")), v.columnWidth(m.columnIndex(QStringLiteral("SX01"))) + 40);
        QCOMPARE(v.columnWidth(nameColumn), filled - 40);
        QCOMPARE(lastEdge(), v.viewport()->width());
    }

    void rowsReadAsTheListScrolls()
    {
        GridModel m;
        QVector<GridColumn> cols = lineColumns();
        GridColumn tick = GridColumn::text(QStringLiteral("XZ")).asCheckBox();
        tick.calculated = true;
        tick.transient = true;
        cols.prepend(tick);
        m.setColumns(cols);
        QVector<DbRow> all;
        // Codes run from G25 down to G01, so sorting by code reverses the load order. Only the
        // first ten rows are loaded at first.
        for (int i = 1; i <= 25; ++i)
            all << line(i, QStringLiteral("G%1").arg(26 - i, 2, 10, QLatin1Char('0')), QStringLiteral("1"),
                        QStringLiteral("1"), QStringLiteral("1"));
        m.loadRows(all.mid(0, 10));
        int next = 10, reads = 0;
        // Each read appends the next ten rows and reports whether any remain. The first read takes
        // rows 10 to 19 and returns true, since 20 is less than 25.
        m.setMoreRows([&](GridModel &model) {
            ++reads;
            model.appendLoadedRows(all.mid(next, 10));
            next += 10;
            return next < all.size();
        });
        // A row the user adds stays after the rows read later.
        m.appendRow({{QStringLiteral("SPBM"), QStringLiteral("NEW")}});
        QVERIFY(m.canFetchMore({}));
        // After one fetch there are 21 rows: 10 loaded, 10 read, and the user's NEW row, which was
        // added earlier but is still kept last, at index 20.
        m.fetchMore({});
        QCOMPARE(m.rowCount(), 21);
        QCOMPARE(m.value(20, QStringLiteral("SPBM")).toString(), QStringLiteral("NEW"));
        // Sorting sorts the whole list, not the rows read so far.
        GridView v;
        v.setGridModel(&m);
        v.sortByTitle(m.columnIndex(QStringLiteral("SPBM")));
        QVERIFY(!m.canFetchMore({}));
        // Sorting reads the rest: the second read takes rows 20 to 24 and returns false. That
        // gives 25 rows plus NEW, and G01 comes first.
        QCOMPARE(reads, 2);
        QCOMPARE(m.rowCount(), 26);
        QCOMPARE(v.model()->index(0, m.columnIndex(QStringLiteral("SPBM"))).data().toString(), QStringLiteral("G01"));
        // A column held for the view alone changes without leaving anything to save.
        m.commitCache();
        // XZ is calculated and transient, so setting it after commitCache leaves nothing pending.
        m.setValue(3, QStringLiteral("XZ"), QStringLiteral("T"));
        QVERIFY(!m.hasPendingChanges());
        // A new load drops the reader.
        m.setMoreRows([](GridModel &) { return true; });
        // The replacement reader would always report more rows, but a new load drops any reader,
        // so no fetch is offered.
        m.loadRows(all.mid(0, 3));
        QVERIFY(!m.canFetchMore({}));
    }

    void titleClicksSortAndKeepEdits()
    {
        GridModel m;
        m.setColumns(lineColumns());
        m.loadRows({line(1, QStringLiteral("B"), QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("10")),
                    line(2, QStringLiteral("A"), QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("9")),
                    line(3, QStringLiteral("C"), QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("100"))});
        GridView v;
        v.setGridModel(&m);
        v.resize(600, 200);
        v.show();
        const int sl = m.columnIndex(QStringLiteral("SL"));
        // An unsaved edit typed into the grid.
        QVERIFY(v.model()->setData(v.model()->index(1, sl), QStringLiteral("50"), Qt::EditRole));
        // The edit went through the view's sort model onto row 1 (code A), taking its SL from 9 to
        // 50.
        auto column = [&](int c) {
            QStringList shown;
            for (int r = 0; r < v.model()->rowCount(); ++r) shown << v.model()->index(r, c).data().toString();
            return shown;
        };
        // Title clicks go ascending, descending, then ascending again. The order is numeric: 10,
        // 50, 100, where text order would put 100 before 50.
        v.horizontalHeader()->sectionClicked(sl);
        QCOMPARE(column(sl), QStringList({"10.00", "50.00", "100.00"})); // numbers, not text order
        QCOMPARE(v.sortOrder(), Qt::AscendingOrder);
        v.horizontalHeader()->sectionClicked(sl);
        QCOMPARE(column(sl), QStringList({"100.00", "50.00", "10.00"}));
        v.horizontalHeader()->sectionClicked(sl);
        QCOMPARE(column(sl), QStringList({"10.00", "50.00", "100.00"}));
        // The model underneath keeps its order and the edit.
        QCOMPARE(m.value(1, QStringLiteral("SL")).toString(), QStringLiteral("50.00"));
        // The model's own row order is untouched. Row 1 still holds the edit, and HasUnsavedData
        // reports it.
        QCOMPARE(m.rowState(1), GridModel::RowState::Modified);
        QVERIFY(HasUnsavedData(&v));
        // Filtering away the edited row and back keeps it too.
        v.sortProxy()->setRowFilter([](const GridModel &g, int row) {
            return g.value(row, QStringLiteral("SPBM")).toString() != QLatin1String("A");
        });
        // The filter hides row A, leaving two rows. Removing the filter must bring the row back
        // with its edit still pending.
        QCOMPARE(v.model()->rowCount(), 2);
        v.sortProxy()->setRowFilter({});
        QCOMPARE(m.value(1, QStringLiteral("SL")).toString(), QStringLiteral("50.00"));
        QVERIFY(m.hasPendingChanges());
    }

    // Title clicks order Chinese names by pinyin, as a clerk looks them up,
    // while numbers keep their numeric order, decimals and signs included.
    void titleClicksSortChineseByPinyin()
    {
        // Names given in an order unlike pinyin, so a sort by code point or load order would fail
        // the comparison.
        const QStringList names{QStringLiteral("中国"), QStringLiteral("张三"), QStringLiteral("李四"),
                                QStringLiteral("王五"), QStringLiteral("白菜"), QStringLiteral("赵六"),
                                QStringLiteral("阿明"), QStringLiteral("陈明")};
        // Amounts mix signs and decimals: text order would put "-1.5" before "-20" and "10" before
        // "2".
        const QStringList amounts{QStringLiteral("10"), QStringLiteral("-1.5"), QStringLiteral("2.5"),
                                  QStringLiteral("0.25"), QStringLiteral("2"), QStringLiteral("100"),
                                  QStringLiteral("-20"), QStringLiteral("9.99")};
        QVector<DbRow> rows;
        for (int i = 0; i < names.size(); ++i) {
            DbRow r;
            r.append(QStringLiteral("xh"), i + 1);
            r.append(QStringLiteral("spbm"), QStringLiteral("B%1").arg(i));
            r.append(QStringLiteral("spmc"), names[i]);
            r.append(QStringLiteral("sl"), amounts[i]);
            rows << r;
        }
        GridModel m;
        m.setColumns(lineColumns());
        m.loadRows(rows);
        GridView v;
        v.setGridModel(&m);
        auto column = [&](int c) {
            QStringList shown;
            for (int r = 0; r < v.model()->rowCount(); ++r) shown << v.model()->index(r, c).data().toString();
            return shown;
        };
        const int mc = m.columnIndex(QStringLiteral("SPMC")), sl = m.columnIndex(QStringLiteral("SL"));
        const QStringList byPinyin{QStringLiteral("阿明"), QStringLiteral("白菜"), QStringLiteral("陈明"),
                                   QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("张三"),
                                   QStringLiteral("赵六"), QStringLiteral("中国")};
        // The first click sorts ascending by pinyin, and the second click gives the exact reverse.
        v.horizontalHeader()->sectionClicked(mc);
        QCOMPARE(column(mc), byPinyin);
        v.horizontalHeader()->sectionClicked(mc);
        QStringList reversed(byPinyin.crbegin(), byPinyin.crend());
        QCOMPARE(column(mc), reversed);
        v.horizontalHeader()->sectionClicked(sl);
        // Stored amounts show with the default two places, in numeric order from -20 up to 100.
        QCOMPARE(column(sl), QStringList({"-20.00", "-1.50", "0.25", "2.00", "2.50", "9.99", "10.00", "100.00"}));
    }

    void openEditorCountsAsUnsaved()
    {
        GridModel m;
        m.setColumns(lineColumns());
        m.loadRows({line(1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"))});
        GridView v;
        v.setGridModel(&m);
        v.resize(600, 200);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QVERIFY(!HasUnsavedData(&v));
        const QModelIndex cell = v.model()->index(0, m.columnIndex(QStringLiteral("SPBM")));
        v.setCurrentIndex(cell);
        v.edit(cell);
        auto *editor = v.viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("B"));
        // Asking HasUnsavedData counts the open editor. By the time it returns, the editor's text
        // "B" is in the model.
        QVERIFY(HasUnsavedData(&v));
        QCOMPARE(m.value(0, QStringLiteral("SPBM")).toString(), QStringLiteral("B"));
        // A row appended and not yet saved is unsaved data as well.
        GridModel fresh;
        fresh.setColumns(lineColumns());
        QVERIFY(!HasUnsavedData(&fresh));
        // A bare appended row, holding no values, also counts as unsaved data.
        fresh.appendRow();
        QVERIFY(HasUnsavedData(&fresh));
    }

    // The first text typed on a cell not being edited opens its editor and
    // lands in it, whether a key brings it or an input method commits it;
    // a cell that cannot be edited opens nothing.
    void typedTextOpensTheCell_data()
    {
        // In each row, the text is sent either as a key press or as an input-method commit. stored
        // is what the cell must hold afterwards.
        QTest::addColumn<bool>("inputMethod");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("key") << false << "SPBM" << QStringLiteral("中") << QStringLiteral("中");
        QTest::newRow("input method") << true << "SPBM" << QStringLiteral("中文") << QStringLiteral("中文");
        // SPMC is not editable, so the typed text is dropped and the loaded "物品A" stays.
        QTest::newRow("input method, read-only cell") << true << "SPMC" << QStringLiteral("中文")
                                                      << QStringLiteral("物品A");
    }
    void typedTextOpensTheCell()
    {
        QFETCH(bool, inputMethod);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        GridModel m;
        m.setColumns(lineColumns());
        m.loadRows({line(1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"))});
        GridView v;
        v.setGridModel(&m);
        v.resize(600, 200);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.setCurrentIndex(v.model()->index(0, m.columnIndex(field)));
        // The event goes to the view itself, not to any editor, as typing on a cell that is not
        // yet being edited does.
        if (inputMethod) {
            QInputMethodEvent event;
            event.setCommitString(text);
            QCoreApplication::sendEvent(&v, &event);
        } else {
            QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, text);
            QCoreApplication::sendEvent(&v, &event);
        }
        auto *editor = v.viewport()->findChild<QLineEdit *>();
        // An editor is expected, and visible, only where the text is to be stored, that is, on the
        // editable SPBM cell.
        QCOMPARE(editor != nullptr && editor->isVisible(), stored == text);
        if (editor) QCOMPARE(editor->text(), text);
        // postPendingEdit writes any open editor's text into the model before the stored value is
        // checked.
        v.postPendingEdit();
        QCOMPARE(m.value(0, field).toString(), stored);
    }

    void editInAFrozenColumnIsPosted()
    {
        GridModel m;
        m.setColumns(lineColumns());
        m.loadRows({line(1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"))});
        GridView v;
        v.setGridModel(&m);
        v.setFrozenColumns(2); // XH and SPBM stay in sight
        v.resize(600, 200);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Frozen columns are drawn by a child QTableView named "frozenColumns". The edit is made
        // there, not in the main view.
        auto *frozen = v.findChild<QTableView *>(QStringLiteral("frozenColumns"));
        QVERIFY(frozen);
        const QModelIndex cell = v.model()->index(0, m.columnIndex(QStringLiteral("SPBM")));
        frozen->setCurrentIndex(cell);
        frozen->edit(cell);
        auto *editor = frozen->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("B"));
        // The save posts the open editor wherever it sits, as in the rest of the grid.
        QVERIFY(HasUnsavedData(&v));
        // HasUnsavedData posted the frozen view's editor, just as it does for the main view's.
        QCOMPARE(m.value(0, QStringLiteral("SPBM")).toString(), QStringLiteral("B"));
    }

    void auditedDocumentsFreezeBlueColumns()
    {
        GridModel m;
        m.setColumns(lineColumns());
        m.loadRows({line(1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"))});
        GridView v;
        v.setGridModel(&m);
        const int sl = m.columnIndex(QStringLiteral("SL")), mc = m.columnIndex(QStringLiteral("SPMC"));
        // Editable columns have blue titles, (0,0,255). Read-only columns return no foreground at
        // all.
        QCOMPARE(m.headerData(sl, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 255));
        QVERIFY(!m.headerData(mc, Qt::Horizontal, Qt::ForegroundRole).isValid());
        QVERIFY(m.flags(m.index(0, sl)) & Qt::ItemIsEditable);
        QVERIFY(!(m.flags(m.index(0, mc)) & Qt::ItemIsEditable));
        // SetEditColumnsReadOnly removes the edit flag from editable columns, and setData then
        // refuses. Passing false gives both back.
        SetEditColumnsReadOnly(&v, true);
        QVERIFY(!(m.flags(m.index(0, sl)) & Qt::ItemIsEditable));
        QVERIFY(!m.setData(m.index(0, sl), QStringLiteral("9"), Qt::EditRole));
        SetEditColumnsReadOnly(&v, false);
        QVERIFY(m.setData(m.index(0, sl), QStringLiteral("9"), Qt::EditRole));

        QWidget window;
        auto *supplier = new QLineEdit(&window);
        auto *remark = new QLineEdit(&window);
        auto *picker = new QPushButton(&window);
        // Only the widgets marked here are disabled by EnableEditControls(false). The unmarked
        // remark field stays enabled.
        MarkDisabledWhenAudited(supplier);
        MarkDisabledWhenAudited(picker);
        EnableEditControls(&window, false);
        QVERIFY(!supplier->isEnabled());
        QVERIFY(!picker->isEnabled());
        QVERIFY(remark->isEnabled());
        EnableEditControls(&window, true);
        QVERIFY(supplier->isEnabled());
    }

    void typedNumbersGoThroughTheWindowCheck()
    {
        GridModel m;
        m.setColumns(lineColumns());
        m.appendRow();
        const int sl = m.columnIndex(QStringLiteral("SL"));
        QVERIFY(!m.setData(m.index(0, sl), QStringLiteral("x1"), Qt::EditRole)); // no number
        // Without a window check, a decimal cell takes its text rounded to its two places: 1.005
        // is stored as 1.01.
        QVERIFY(m.setData(m.index(0, sl), QStringLiteral("1.005"), Qt::EditRole));
        QCOMPARE(m.value(0, sl).toString(), QStringLiteral("1.01"));
        QStringList checked;
        // The window's check gets the column, the typed text and a value to fill in. Returning
        // false refuses the text. Here any text with a point is refused, and other text is stored
        // as typed.
        SetBCDOnSetText(m, [&](const GridColumn &c, const QString &text, QVariant &value) {
            checked << c.field;
            if (text.contains('.')) return false;
            value = text;
            return true;
        });
        QVERIFY(!m.setData(m.index(0, sl), QStringLiteral("2.5"), Qt::EditRole));
        QVERIFY(m.setData(m.index(0, sl), QStringLiteral("3"), Qt::EditRole));
        // The check's value is stored as given, "3", not reformatted to 3.00. The check ran twice,
        // once for 2.5 and once for 3.
        QCOMPARE(m.value(0, sl).toString(), QStringLiteral("3"));
        QCOMPARE(checked, QStringList({"SL", "SL"}));

        // The shared check: too many decimals are refused with a message
        // naming the column, the value stays; an accepted text is exact.
        MsgRecorder msgs;
        SetBCDOnSetText(m, CheckNumeric());
        m.columnRef(sl).size = 3;
        // With a size of 3, four decimal places are too many. The edit is refused, the message
        // names the column's title, and the value stays 3.
        QVERIFY(!m.setData(m.index(0, sl), QStringLiteral("1.2345"), Qt::EditRole));
        QVERIFY(msgs.sawText(QStringLiteral("数量")));
        QCOMPARE(m.value(0, sl).toString(), QStringLiteral("3"));
        QVERIFY(m.setData(m.index(0, sl), QStringLiteral("0.125"), Qt::EditRole));
        // Accepted text is kept exactly at three places, even though it shows rounded to two.
        QCOMPARE(NumberValue(m.value(0, sl))->toString(3), QStringLiteral("0.125"));
        QCOMPARE(m.displayText(0, sl), QStringLiteral("0.13")); // shown with two decimals
        // Empty text is accepted and clears the cell to null.
        QVERIFY(m.setData(m.index(0, sl), QString(), Qt::EditRole));
        QVERIFY(m.value(0, sl).isNull());
    }

    void resultSetFields()
    {
        GridModel m;
        // The last argument selects the field kind. The test expects kind 5 to be refused and only
        // four columns to be added.
        QVERIFY(AddDataField(m, QStringLiteral("MC"), QStringLiteral("名称"), true, 10, 20, 1));
        // An empty title falls back to the field name, and false leaves the column hidden.
        QVERIFY(AddDataField(m, QStringLiteral("N"), QString(), false, 0, 0, 3));
        QVERIFY(AddDataField(m, QStringLiteral("RQ"), QStringLiteral("日期"), true, 0, 10, 11));
        QVERIFY(AddDataField(m, QStringLiteral("SJ"), QStringLiteral("时间"), true, 0, 0, 11));
        QVERIFY(!AddDataField(m, QStringLiteral("X"), QStringLiteral("x"), true, 0, 0, 5));
        QCOMPARE(m.columnCount(), 4);
        QCOMPARE(m.column(1).title, QStringLiteral("N"));
        QVERIFY(!m.column(1).visible);
        m.appendRow({{QStringLiteral("RQ"), QStringLiteral("2026-03-01 08:05:09")},
                     {QStringLiteral("SJ"), QStringLiteral("2026-03-01 08:05:09")}});
        // RQ and SJ get the same text and share a kind. RQ, with 10 as its sixth argument, shows
        // only the date part; SJ, with 0, shows the time as well.
        QCOMPARE(m.displayText(0, 2), QStringLiteral("2026-03-01"));
        QCOMPARE(m.displayText(0, 3), QStringLiteral("2026-03-01 08:05:09"));
    }

    void columnsKeepTheirKindInWorkbooks()
    {
        GridModel m;
        QVector<GridColumn> cols = lineColumns();
        cols << GridColumn::date(QStringLiteral("RQ"), QStringLiteral("日期"), true);
        // Hiding SX01 must not drop it from the workbook; it is only marked hidden.
        cols[3].visible = false;
        m.setColumns(cols);
        // There is one entry per column, in grid order. Codes are text so leading zeros survive,
        // XH is an integer, SL is a decimal, and the added RQ is a date-time that shows the time.
        const QList<ExcelColumn> x = ExcelColumnsOf(m);
        QCOMPARE(x.size(), cols.size());
        QCOMPARE(x[1].type, ExcelFieldType::Text); // codes keep their leading zeros
        QCOMPARE(x[4].type, ExcelFieldType::Decimal);
        QCOMPARE(x[0].type, ExcelFieldType::Integer);
        QVERIFY(x[3].hidden);
        QCOMPARE(x[7].type, ExcelFieldType::DateTime);
        QVERIFY(x[7].showTime);
    }

    void cachedEditsSaveInOneGo_data() { AddEngineColumn(); }
    void cachedEditsSaveInOneGo()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("save"));
        OpenFreshDb(db, engine, dir.path());
        // The key is the pair (ID, XH), which is the list passed to applyUpdates.
        db.exec(QStringLiteral("create table T_L (ID varchar(16) not null, XH int not null, SPBM varchar(30), "
                               "SL numeric(18,4), primary key(ID,XH))"));
        for (int i = 1; i <= 3; ++i)
            db.exec(QStringLiteral("insert into T_L(ID,XH,SPBM,SL) values(?,?,?,?)"),
                    {QStringLiteral("D1"), i, QStringLiteral("S%1").arg(i), QStringLiteral("1.5")});
        GridModel m;
        m.setColumns({GridColumn::text(QStringLiteral("ID")), GridColumn::integer(QStringLiteral("XH")),
                      GridColumn::text(QStringLiteral("SPBM")).asEditable(),
                      GridColumn::decimal(QStringLiteral("SL"), QString(), 4).asEditable()});
        m.loadRows(db.rows(QStringLiteral("select * from T_L order by XH")));
        QCOMPARE(m.value(0, QStringLiteral("SL")).toString().toDouble(), 1.5);
        m.setValue(0, QStringLiteral("SL"), QStringLiteral("2.0001"));
        // The cache now holds an edit to row 0, the removal of XH 2, and the new row XH 4 below.
        m.removeRowAt(1);
        // A quote inside SPBM and an empty SL check that values arrive intact and that empty text
        // is saved as null.
        m.appendRow({{QStringLiteral("ID"), QStringLiteral("D1")}, {QStringLiteral("XH"), 4},
                     {QStringLiteral("SPBM"), QStringLiteral("O'Neil")}, {QStringLiteral("SL"), QStringLiteral("")}});
        {
            DbTransaction tx(db);
            // applyUpdates runs inside the transaction, and commitCache follows only after commit
            // has returned. If the save fails, the pending changes stay for another try.
            m.applyUpdates(db, QStringLiteral("T_L"), {QStringLiteral("ID"), QStringLiteral("XH")});
            tx.commit();
        }
        m.commitCache();
        QVERIFY(!m.hasPendingChanges());
        const auto rows = db.rows(QStringLiteral("select XH,SPBM,SL from T_L order by XH"));
        QCOMPARE(rows.size(), 3);
        // SL has four places, so 2.0001 comes back exact. XH 2 is gone, and XH 3 follows XH 1.
        QCOMPARE(NumberValue(rows[0].value(QStringLiteral("SL")))->toPlainString(), QStringLiteral("2.0001"));
        QCOMPARE(rows[1].value(QStringLiteral("XH")).toInt(), 3);
        QCOMPARE(rows[2].text(QStringLiteral("SPBM")), QStringLiteral("O'Neil"));
        QVERIFY(rows[2].value(QStringLiteral("SL")).isNull());
        // A failed save leaves the cache as it was.
        m.setValue(0, QStringLiteral("XH"), 3); // duplicate key
        // Row 0's key is changed to XH 3, which already exists, so the update must throw.
        // commitCache is never reached.
        try {
            DbTransaction tx(db);
            m.applyUpdates(db, QStringLiteral("T_L"), {QStringLiteral("ID"), QStringLiteral("XH")});
            tx.commit();
            QFAIL("a duplicate key must fail");
        } catch (const DbError &) {
        }
        // The cache still has its changes, and the table still holds its three rows.
        QVERIFY(m.hasPendingChanges());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_L")).toInt(), 3);
    }

    // An edit of a row that another workstation deleted meanwhile must not
    // be reported as saved.
    void editOfARowDeletedElsewhereFails_data() { AddEngineColumn(); }
    void editOfARowDeletedElsewhereFails()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("gone"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_G (BM varchar(16) not null primary key, MC varchar(30))"));
        db.exec(QStringLiteral("insert into T_G(BM,MC) values(?,?)"), {QStringLiteral("01"), QStringLiteral("甲")});
        GridModel m;
        m.setColumns({GridColumn::text(QStringLiteral("BM")), GridColumn::text(QStringLiteral("MC")).asEditable()});
        m.loadRows(db.rows(QStringLiteral("select * from T_G")));
        db.exec(QStringLiteral("delete from T_G")); // elsewhere
        // The row was deleted after loading, so the update finds no row to change. The test
        // expects a DbError with text, not silent success.
        m.setValue(0, QStringLiteral("MC"), QStringLiteral("乙"));
        bool failed = false;
        try {
            DbTransaction tx(db);
            // The key list names BM alone, the table's primary key, so the update targets that row
            // alone.
            m.applyUpdates(db, QStringLiteral("T_G"), {QStringLiteral("BM")});
            tx.commit();
        } catch (const DbError &e) {
            failed = true;
            QVERIFY(!e.text().isEmpty());
        }
        // The failed save leaves the edit pending.
        QVERIFY(failed);
        QVERIFY(m.hasPendingChanges());
    }

    // Names that become part of statements: a custom field whose name is no
    // plain identifier, or one an engine reads as its own (a row id, a key
    // word), is left out, and a save names a crafted table or
    // column as invalid before any statement runs.
    void craftedNamesNeverReachStatements_data() { AddEngineColumn(); }
    void craftedNamesNeverReachStatements()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("crafted"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        db.exec(QStringLiteral("delete from GG_ZD"));
        // Only DEF1 is a plain identifier that is no engine word. The others carry statement text,
        // start with a digit, are quoted, or are rowid or Select.
        const QStringList names = {QStringLiteral("DEF1"), QStringLiteral("DEF2=DEF2,MC"),
                                   QStringLiteral("DEF3 from BM_SP;--"), QStringLiteral("2DEF"), QStringLiteral("\"DEF4\""),
                                   QStringLiteral("rowid"), QStringLiteral("Select")};
        for (int i = 0; i < names.size(); ++i)
            db.exec(QStringLiteral("insert into GG_ZD(XH,MC,LX,KD,XSW,SM) values(?,?,?,?,?,?)"),
                    {i + 1, names[i], QStringLiteral("字符型"), 20, 0, QStringLiteral("自定义")});
        const QVector<CustomField> fields = LoadCustomFields(db);
        // LoadCustomFields keeps only DEF1.
        QCOMPARE(fields.size(), 1);
        QCOMPARE(fields.first().name, QStringLiteral("DEF1"));
        Window w(db);
        QVERIFY(w.model.hasColumn(QStringLiteral("DEF1")));
        // The window gets one column beyond the seven line columns.
        QCOMPARE(w.model.columnCount(), lineColumns().size() + 1);

        db.exec(QStringLiteral("create table T_N (BM varchar(16) not null primary key, MC varchar(30))"));
        db.exec(QStringLiteral("insert into T_N(BM,MC) values('01','甲')"));
        // Each call saves a one-row model whose row is new, under the given table and column
        // names. It returns an empty string on success or the DbError's text.
        const auto saveWith = [&](const QString &table, const QString &column) {
            GridModel m;
            m.setColumns({GridColumn::text(QStringLiteral("BM")), GridColumn::text(column).asEditable()});
            m.appendRow({{QStringLiteral("BM"), QStringLiteral("02")}, {column, QStringLiteral("乙")}});
            try {
                DbTransaction tx(db);
                m.applyUpdates(db, table, {QStringLiteral("BM")});
                tx.commit();
                return QString();
            } catch (const DbError &e) {
                return e.text();
            }
        };
        // A column name carrying statement text is named invalid in the error.
        QCOMPARE(saveWith(QStringLiteral("T_N"), QStringLiteral("MC) select '03','x' --")),
                 QStringLiteral("无效的列名：MC) select '03','x' --"));
        // A table name carrying statement text is likewise named invalid.
        QCOMPARE(saveWith(QStringLiteral("T_N(BM,MC) values('09','x');--"), QStringLiteral("MC")),
                 QStringLiteral("无效的表名：T_N(BM,MC) values('09','x');--"));
        // Neither failed save inserted a row; T_N still holds only row 01.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_N")).toInt(), 1);
        // With plain names the same save succeeds and adds row 02.
        QVERIFY(saveWith(QStringLiteral("T_N"), QStringLiteral("MC")).isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_N")).toInt(), 2);
    }
};

QTEST_MAIN(TestGridLayer)
#include "test_grid_layer.moc"
