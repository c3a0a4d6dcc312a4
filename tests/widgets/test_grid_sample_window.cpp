// A small list window configured on the shared grid layer, as the list and
// document windows configure it: account-set labels and decimals, custom
// fields, a footer, the operator's layout saved through the column-setup
// dialog and restored in a new window, and the window's hot keys.
#include "core/session/DataModule.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/session/SessionState.h"
#include "core/grid/CustomFields.h"
#include "core/grid/FieldFormat.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/grid/TFormSetDisplayStyle.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// What a list window of a later subsystem writes: columns, then the shared
// routines, then its own actions.
class SampleLinesWindow : public QWidget {
public:
    GridModel lines;
    GridView *grid;
    QLineEdit *barcode;
    QList<int> actions;

    SampleLinesWindow()
    {
        setObjectName(QStringLiteral("SampleLinesWindow"));
        auto *layout = new QVBoxLayout(this);
        barcode = new QLineEdit(this);
        barcode->setObjectName(QStringLiteral("Edit_TXM"));
        // Marking the barcode box keeps Enter in it instead of moving the focus on, as the hot-key
        // test shows for a marked box; F4 is still read there below.
        MarkNoEnterToTab(barcode);
        grid = new GridView(this);
        grid->setObjectName(QStringLiteral("DBGridEh1"));
        layout->addWidget(barcode);
        layout->addWidget(grid);

        // The columns given a null title (SPBM, SPMC, SX01) take their titles from the session's
        // terms, so with GoodsTerm "物料" SPBM reads "物料编码" and SX01 reads AttrName1. The decimals
        // come from the account set's GG_TB_XS, so SL shows three places and DJ shows four.
        lines.setColumns({GridColumn::integer(QStringLiteral("XH"), QStringLiteral("序号")).withWidth(40),
                          GridColumn::text(QStringLiteral("SPBM"), QString(), 30).asEditable(),
                          GridColumn::text(QStringLiteral("SPMC"), QString(), 50).withWidth(160),
                          GridColumn::text(QStringLiteral("SX01"), QString(), 50),
                          GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量")).asEditable(),
                          GridColumn::decimal(QStringLiteral("DJ"), QStringLiteral("单价")).asEditable(),
                          GridColumn::decimal(QStringLiteral("JE"), QStringLiteral("金额")).asEditable()});
        // The model must be attached before AddCustomFields, ApplyGridLayout and SetGridFooter,
        // because each of them takes the grid and not the model.
        grid->setGridModel(&lines);
        // This appends the custom-field columns, DEF1 among them, after the window's own columns
        // and hidden. The test finds DEF1 at a positive index, reading its value "批1", while the
        // grid does not show it.
        AddCustomFields(grid, QStringLiteral("0"));
        // The layout saved for scope "RKD" is applied after the custom fields exist, so the saved
        // title, visibility and width of DEF1 can land on it. This is what brings the operator's
        // layout into the second window built by the test.
        ApplyGridLayout(grid, QStringLiteral("RKD"));
        // SPBM's footer shows the record count ("合计(记录:2)" for two rows). SL and JE show sums in
        // their own decimals: 2.5 + 10 = 12.500 and 3.09 + 1 = 4.09.
        SetGridFooter(grid, QStringLiteral("SPBM"), QStringLiteral("SL,JE"));
        // The handler is parented to the window and hands each matched action number to the
        // lambda, which appends it to actions.
        auto *keys = new WindowKeyHandler(this, [this](int action) { actions << action; });
        keys->setHotKeys(OpenHotKeys(QStringLiteral("RKD")));
        resize(900, 400);
    }

    // The footer sums are taken from the rows the model holds, so they are refreshed after every
    // load.
    void load(Db &db)
    {
        lines.loadRows(db.rows(QStringLiteral("select * from T_LINES order by XH")));
        grid->refreshFooter();
    }
};
} // namespace

class TestGridSampleWindow : public QObject {
    Q_OBJECT
private slots:
    // The test runs once per row added by AddEngineColumn; KG_ENGINE reads that row's engine.
    void listWindowOnTheLayer_data() { AddEngineColumn(); }
    void listWindowOnTheLayer()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        TFormDM dm;
        Db &db = dm.MainConnection;
        OpenFreshAccountSet(db, engine, dir.path(), true);
        // The session is reset before the terms are set, so the titles checked below depend only
        // on these values.
        ResetSession();
        Session().GoodsTerm = QStringLiteral("物料");
        Session().AttrName1 = QStringLiteral("规格");
        Session().OperatorCode = QStringLiteral("001");
        // With 数量 set to 3 places and 单价 to 4, row 1 shows SL 2.5 as "2.500" and DJ 1.2345
        // unrounded.
        db.exec(QStringLiteral("update GG_TB_XS set XSW=? where XM=?"), {3, QStringLiteral("数量")});
        db.exec(QStringLiteral("update GG_TB_XS set XSW=? where XM=?"), {4, QStringLiteral("单价")});
        // T_LINES carries a DEF1 that the window's own columns never name; only the custom-field
        // step makes it a grid column.
        db.exec(QStringLiteral("create table T_LINES (XH int not null primary key, SPBM varchar(30), SPMC varchar(50), "
                               "SX01 varchar(50), SL numeric(18,4), DJ numeric(18,4), JE numeric(18,2), DEF1 varchar(50))"));
        db.exec(QStringLiteral("insert into T_LINES values(1,'0101','螺丝','M6',?,?,?,'批1')"),
                {QStringLiteral("2.5"), QStringLiteral("1.2345"), QStringLiteral("3.09")});
        db.exec(QStringLiteral("insert into T_LINES values(2,'0102','螺母','M6',?,?,?,null)"),
                {QStringLiteral("10"), QStringLiteral("0.1"), QStringLiteral("1")});
        // The recorder collects the message boxes so that "保存成功！" from the setup dialog can be
        // checked after it closes.
        MsgRecorder msgs;

        SampleLinesWindow w;
        w.load(db);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        GridModel &m = w.lines;
        // Labels and decimals of the account set.
        QCOMPARE(m.column(m.columnIndex(QStringLiteral("SPBM"))).title, QStringLiteral("物料编码"));
        QCOMPARE(m.column(m.columnIndex(QStringLiteral("SPMC"))).title, QStringLiteral("物料名称"));
        QCOMPARE(m.column(m.columnIndex(QStringLiteral("SX01"))).title, QStringLiteral("规格"));
        QCOMPARE(m.displayText(0, m.columnIndex(QStringLiteral("SL"))), QStringLiteral("2.500"));
        QCOMPARE(m.displayText(0, m.columnIndex(QStringLiteral("DJ"))), QStringLiteral("1.2345"));
        QCOMPARE(m.displayText(0, m.columnIndex(QStringLiteral("JE"))), QStringLiteral("3.09"));
        const int def1 = m.columnIndex(QStringLiteral("DEF1"));
        QVERIFY(def1 > 0);
        QVERIFY(!w.grid->isColumnVisible(def1)); // until the operator shows it
        QCOMPARE(m.value(0, def1).toString(), QStringLiteral("批1"));
        // Footer.
        QCOMPARE(w.grid->footerText(QStringLiteral("SPBM")), QStringLiteral("合计(记录:2)"));
        QCOMPARE(w.grid->footerText(QStringLiteral("SL")), QStringLiteral("12.500"));
        QCOMPARE(w.grid->footerText(QStringLiteral("JE")), QStringLiteral("4.09"));

        // The operator shows DEF1 under his own title, narrows 名称 and
        // freezes two columns in the column-setup dialog, and saves.
        QTimer::singleShot(0, [&] {
            // The zero-delay timer is queued before SetupGridColumns, so this lambda runs inside
            // the modal dialog's event loop, where the dialog is the active modal widget.
            auto *dlg = qobject_cast<TFormSetDisplayStyle *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("表栏设置"));
            // The setup grid has one row per field, found by FieldName. Its DisplayName_New,
            // AllowDisplay and DisplayWidth cells become the field's title, visibility and width
            // on save.
            GridModel &rows = dlg->setup().rows();
            for (int r = 0; r < rows.rowCount(); ++r) {
                const QString field = rows.value(r, QStringLiteral("FieldName")).toString();
                if (field == QLatin1String("DEF1")) {
                    rows.setData(rows.index(r, rows.columnIndex(QStringLiteral("DisplayName_New"))),
                                 QStringLiteral("批号"), Qt::EditRole);
                    rows.setData(rows.index(r, rows.columnIndex(QStringLiteral("AllowDisplay"))), Qt::Checked,
                                 Qt::CheckStateRole);
                }
                if (field == QLatin1String("SPMC"))
                    rows.setData(rows.index(r, rows.columnIndex(QStringLiteral("DisplayWidth"))), 90, Qt::EditRole);
            }
            // SpinEdit_LS sets the number of frozen columns, checked as 2 after the dialog closes.
            dlg->findChild<QSpinBox *>(QStringLiteral("SpinEdit_LS"))->setValue(2);
            dlg->findChild<QToolButton *>(QStringLiteral("tbSave"))->click();
            // Exit closes the dialog, which is what lets SetupGridColumns return to the test.
            dlg->findChild<QToolButton *>(QStringLiteral("tbExit"))->click();
        });
        Session().LoginName = QStringLiteral("admin"); // holds every right
        // This blocks until the dialog closes; the checks below show the saved layout is applied
        // to w at once.
        SetupGridColumns(w.grid, QStringLiteral("RKD"));
        QVERIFY(msgs.sawText(QStringLiteral("保存成功！")));
        QCOMPARE(m.column(def1).title, QStringLiteral("批号"));
        QVERIFY(w.grid->isColumnVisible(def1));
        QCOMPARE(w.grid->columnWidth(m.columnIndex(QStringLiteral("SPMC"))), 90);
        QCOMPARE(w.grid->frozenColumns(), 2);

        // A new window of the same operator comes up with that layout.
        SampleLinesWindow again;
        again.load(db);
        again.show();
        // def1 can be reused here because both windows build the same columns and custom fields in
        // the same order.
        QCOMPARE(again.lines.column(def1).title, QStringLiteral("批号"));
        QVERIFY(again.grid->isColumnVisible(def1));
        QVERIFY(again.grid->columnWidth(def1) > 20); // shown with the width it had before it was hidden
        QCOMPARE(again.grid->columnWidth(again.lines.columnIndex(QStringLiteral("SPMC"))), 90);
        QCOMPARE(again.grid->frozenColumns(), 2);
        // Frozen columns are drawn by a separate child table view named "frozenColumns", which
        // becomes visible when columns are frozen.
        QVERIFY(again.findChild<QTableView *>(QStringLiteral("frozenColumns"))->isVisible());
        again.close();

        // Hot keys of the scope: F4 is the goods search of the shipped data.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.barcode->setFocus();
        QTest::keyClick(w.barcode, Qt::Key_F4);
        // F4 matches action 404 in scope RKD; the lookup reports the number to the handler and
        // also leaves it in Session().HotKeyNo.
        QCOMPARE(w.actions, QList<int>({404}));
        QCOMPARE(Session().HotKeyNo, 404);
        QTest::keyClick(w.barcode, Qt::Key_F10); // no action on F10
        QCOMPARE(w.actions, QList<int>({404}));
        // A key with no match sets HotKeyNo back to 0 rather than leaving the last action.
        QCOMPARE(Session().HotKeyNo, 0);
    }
};

QTEST_MAIN(TestGridSampleWindow)
#include "test_grid_sample_window.moc"
