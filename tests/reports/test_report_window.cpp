// The report window base as a group summary configures it: creation order
// and period list, group choice with its labels (年月 on both engines),
// two-level titles, conditions from the condition dialog, zeros shown
// empty and the totals row, a refusal, a failing run that leaves the window
// usable, a run that replaces the one still streaming, the jobs of a
// run reading one moment, and the stored column layout of a window that
// names its key; a sorted run sorted whole, its totals row last.
#include "core/accountset/PgServer.h"
#include "core/grid/GridHeaderView.h"
#include "core/grid/GridSortProxy.h"
#include "core/grid/GridView.h"
#include "core/grid/TFormSetDisplayStyle.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/MsgBox.h"
#include "reports/conditions/TFormCX_TJ.h"
#include "reports/frame/ReportFilters.h"
#include "reports/frame/ReportWindow.h"
#include "reports/frame/ResultRowSource.h"
#include "reports/stock/TFormKc001.h"
#include "reports/stock/TFormKc003.h"
#include "reports/stock/TFormKc005.h"
#include "reports/stock/TFormKc009.h"
#include "support/PickerFixture.h"
#include "support/ReportWindowRuns.h"
#include "support/XlsxReadBack.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <atomic>

namespace {
// Transfers summed by a group of the window's choice.
class SampleGroupWindow : public TReportWindow {
public:
    bool failNext = false;

    explicit SampleGroupWindow(Db &db) : TReportWindow(nullptr, db)
    {
        beginReport({.formName = QStringLiteral("FormSample"),
                     .caption = QStringLiteral("调拨汇总表"),
                     .conditionKey = QStringLiteral("CG_101"),
                     .dates = ReportDates::WorkDate,
                     .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbTJ"), QStringLiteral("tbDC"),
                                 QStringLiteral("tbExit")}});
        m_from = addWarehouseBox(QStringLiteral("DBLookupComboBox_CK"), QStringLiteral("调出仓库："));
        addGroupChoice({{QStringLiteral("调出仓库"), QStringLiteral("Z.DCCKBM"), QStringLiteral("Z.DCCKMC")},
                        {QStringLiteral("年月"), db.yearMonth(QStringLiteral("Z.RQ")), db.yearMonth(QStringLiteral("Z.RQ"))},
                        {QString(), QString(), QString()}});
        addField(QStringLiteral("BM"), QStringLiteral("编码"), true, 10, 30, 1);
        addField(QStringLiteral("MC"), QStringLiteral("名称"), true, 20, 60, 1);
        addField(QStringLiteral("SL"), QStringLiteral("调拨|数量"), true, 10, 0, 8);
        addField(QStringLiteral("JE"), QStringLiteral("调拨|金额"), true, 10, 0, 8);
        finishReport();
    }
    QComboBox *groupBox() const { return findChild<QComboBox *>(QStringLiteral("ComboBox1")); }

protected:
    std::optional<QVector<StreamJob>> prepareRun() override
    {
        const GroupChoice *g = currentGroup();
        if (!g) {
            MsgBox(this, QStringLiteral("请选择汇总方式！"), QStringLiteral("提示："), MsgIcon::Warning);
            return std::nullopt;
        }
        SqlCondition s{QStringLiteral("select %1 as BM,%2 as MC,sum(M.SL) as SL,sum(M.JE) as JE from DBD_ZB Z,DBD_MX M "
                                      "where Z.ID=M.ID and Z.SH=? and Z.RQ>=? and Z.RQ<?")
                           .arg(g->codeExpr, g->nameExpr),
                       {QStringLiteral("T"), dateFrom()->date().startOfDay(), dateTo()->date().addDays(1).startOfDay()}};
        if (!conditionText().isEmpty()) {
            s.sql += QStringLiteral(" and ");
            s += conditionText();
        }
        s += WarehouseFilter(db(), QStringLiteral("Z.DCCKBM"), FilterCode(m_from));
        s.sql += QStringLiteral(" group by %1,%2 order by 1").arg(g->codeExpr, g->nameExpr);
        if (failNext) s.sql = QStringLiteral("select * from NO_SUCH_TABLE");
        failNext = false;
        return QVector<StreamJob>{[s](StreamSink &sink) { sink.stream(0, s.sql, s.params); }};
    }
    void completeRun() override
    {
        clearZeros({QStringLiteral("SL"), QStringLiteral("JE")});
        appendTotalsRow(QStringLiteral("合计"), QStringLiteral("MC"), {QStringLiteral("SL"), QStringLiteral("JE")});
    }

private:
    QComboBox *m_from = nullptr;
};

// Stock rows and, beside them, their count: two jobs of one run.
class TwoJobWindow : public TReportWindow {
public:
    qint64 counted = -1;
    int failJob = -1; // the job whose next run reads a missing table

    explicit TwoJobWindow(Db &db) : TReportWindow(nullptr, db)
    {
        beginReport({.formName = QStringLiteral("FormTwoJobs"),
                     .caption = QStringLiteral("库存核对"),
                     .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbExit")}});
        addField(QStringLiteral("CKBM"), QStringLiteral("仓库"), true, 10, 10, 1);
        addField(QStringLiteral("SPBM"), QStringLiteral("编码"), true, 10, 30, 1);
        addField(QStringLiteral("KCSL"), QStringLiteral("数量"), true, 10, 0, 8);
        finishReport();
    }

protected:
    std::optional<QVector<StreamJob>> prepareRun() override
    {
        counted = -1;
        const QString table = QStringLiteral("KC_KCDTB"), missing = QStringLiteral("NO_SUCH_TABLE");
        const QString rows = QStringLiteral("select CKBM,SPBM,KCSL from %1 order by CKBM,SPBM").arg(failJob == 0 ? missing : table);
        const QString count = QStringLiteral("select count(*) as N from %1").arg(failJob == 1 ? missing : table);
        failJob = -1;
        return QVector<StreamJob>{[rows](StreamSink &sink) { sink.stream(0, rows, {}); },
                                  [count](StreamSink &sink) { sink.stream(1, count, {}); }};
    }
    void takeRows(int tag, const QVector<DbRow> &rows) override
    {
        if (tag == 0) TReportWindow::takeRows(tag, rows);
        else counted = rows.first().value(QStringLiteral("N")).toLongLong();
    }
};

// Stock rows in columns of its own; the layout key is all it says of the
// operator's column layout.
class LayoutWindow : public TReportWindow {
public:
    LayoutWindow(Db &db, const QString &layoutKey) : TReportWindow(nullptr, db)
    {
        beginReport({.formName = QStringLiteral("FormLayoutSample"),
                     .caption = QStringLiteral("库存清单"),
                     .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbBL"), QStringLiteral("tbExit")},
                     .layoutKey = layoutKey});
        useColumns({GridColumn::text(QStringLiteral("SPBM"), QStringLiteral("编码")).withWidth(100),
                    GridColumn::decimal(QStringLiteral("KCSL"), QStringLiteral("数量"), 4).withWidth(100),
                    GridColumn::decimal(QStringLiteral("KCJE"), QStringLiteral("金额"), 2).withWidth(100)});
        finishReport();
    }
    int column(const char *field) { return table().columnIndex(QString::fromLatin1(field)); }
    QString title(const char *field) { return table().column(column(field)).title; }

protected:
    std::optional<QVector<StreamJob>> prepareRun() override
    {
        return QVector<StreamJob>{[](StreamSink &sink) {
            sink.stream(0, QStringLiteral("select SPBM,KCSL,KCJE from KC_KCDTB order by CKBM,SPBM"), {});
        }};
    }
};

// Rows the job makes itself and hands over in batches, their numbers in no
// order, and the totals row.
class BatchWindow : public TReportWindow {
public:
    static constexpr int kBatches = 6, kBatchRows = 400, kRows = kBatches * kBatchRows;

    explicit BatchWindow(Db &db) : TReportWindow(nullptr, db)
    {
        beginReport({.formName = QStringLiteral("FormBatches"),
                     .caption = QStringLiteral("批次清单"),
                     .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbDC"), QStringLiteral("tbExit")}});
        addField(QStringLiteral("BM"), QStringLiteral("编码"), true, 10, 30, 1);
        addField(QStringLiteral("SL"), QStringLiteral("数量"), true, 10, 0, 8);
        finishReport();
    }

protected:
    std::optional<QVector<StreamJob>> prepareRun() override
    {
        return QVector<StreamJob>{[](StreamSink &sink) {
            QRandomGenerator rng(5);
            for (int b = 0; b < kBatches; ++b) {
                QVector<DbRow> rows;
                for (int i = 0; i < kBatchRows; ++i) {
                    DbRow r;
                    r.append(QStringLiteral("BM"), QStringLiteral("%1").arg(b * kBatchRows + i, 5, 10, QChar(u'0')));
                    r.append(QStringLiteral("SL"), QString::number(rng.bounded(100000)) + QStringLiteral(".5"));
                    rows << r;
                }
                sink.send(0, rows);
            }
        }};
    }
    void completeRun() override
    {
        appendTotalsRow(QStringLiteral("合计"), QStringLiteral("BM"), {QStringLiteral("SL")});
    }
};

// The grid of a BatchWindow shows every row in the order, the totals row
// last, and numbers its rows by their places.
void checkSortedWithTotalsLast(BatchWindow &w, Qt::SortOrder order)
{
    GridView *g = w.grid();
    const int sl = w.table().columnIndex(QStringLiteral("SL"));
    QCOMPARE(g->model()->rowCount(), BatchWindow::kRows + 1);
    for (int r = 1; r < BatchWindow::kRows; ++r) {
        const Decimal a = *NumberValue(w.table().value(g->sourceRow(r - 1), sl));
        const Decimal b = *NumberValue(w.table().value(g->sourceRow(r), sl));
        QVERIFY2(order == Qt::AscendingOrder ? !(b < a) : !(a < b), qPrintable(QStringLiteral("row %1").arg(r)));
    }
    QCOMPARE(w.table().value(g->sourceRow(BatchWindow::kRows), QStringLiteral("BM")).toString(), QStringLiteral("合计"));
    for (int r = 0; r <= BatchWindow::kRows; ++r)
        QCOMPARE(g->model()->headerData(r, Qt::Vertical, Qt::DisplayRole).toInt(), r + 1);
}

QStringList rowsOf(TReportWindow &w)
{
    QStringList out;
    GridModel &t = w.table();
    for (int r = 0; r < t.rowCount(); ++r)
        out << QStringList{Cell(w, r, "BM"), Cell(w, r, "MC"), t.displayText(r, t.columnIndex("SL")),
                           t.displayText(r, t.columnIndex("JE"))}
                   .join(u'|');
    return out;
}

void addTransfers(ReportFixture &f)
{
    f.transfer("T1", QDateTime(QDate(2026, 1, 20), QTime(8, 0)), "0101", "02", {{"01010001", "10", "52"}});
    f.transfer("T2", QDateTime(QDate(2026, 3, 2), QTime(8, 0)), "0101", "02", {{"01010002", "5", "25.75"}});
    f.transfer("T3", QDateTime(QDate(2026, 3, 3), QTime(8, 0)), "02", "0101",
               {{"02010001", "4", "50"}, {"02010002", "-4", "-50"}});
    f.db().exec("update DBD_ZB set DCCKMC=case when DCCKBM='0101' then '钢材库' else '五金工具仓库' end");
    f.db().exec("update DBD_ZB set BZ='急用' where ID='T2'");
}
} // namespace

class TestReportWindow : public QObject {
    Q_OBJECT
private slots:
    // The stock menu opens the three stock reports.
    void menuItems()
    {
        for (const char *item : {"KC_KCCX", "KC_KCBJ", "KC_DBMXB"}) QVERIFY2(HasMenuWindow(QString::fromLatin1(item)), item);
    }

    // On an account set whose tables cannot be read the three windows open
    // all the same (nothing reaches the menu) and say once what failed.
    void unreadableAccountSet()
    {
        TempHome home;
        QTemporaryDir dir;
        TFormDM dm; // the open account set, whose templates are asked for
        Db &empty = dm.MainConnection;
        OpenFreshDb(empty, DbEngine::SQLite, dir.path());
        ResetSession();
        Session().OperatorCode = QStringLiteral("000");
        Session().LoginName = QStringLiteral("admin");
        {
            MsgRecorder msgs;
            TFormKc001 list(nullptr, empty);
            QCOMPARE(msgs.count(), 1);
            QVERIFY(msgs.sawText(QStringLiteral("读取打印格式失败！")));
            QCOMPARE(list.table().rowCount(), 0);
        }
        {
            MsgRecorder msgs;
            TFormKc003 alarm(nullptr, empty); // no template: the first list says it
            QCOMPARE(msgs.count(), 1);
            QVERIFY(msgs.sawText(QStringLiteral("读取失败！")));
        }
        {
            MsgRecorder msgs;
            TFormKc009 transfers(nullptr, empty);
            QCOMPARE(msgs.count(), 1);
        }
    }

    void groupSummary_data() { AddEngineColumn(); }
    void groupSummary()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addTransfers(f);
        SampleGroupWindow w(f.db());
        QCOMPARE(w.objectName(), QStringLiteral("FormSample"));
        QCOMPARE(w.periodBox()->count(), 15);
        QCOMPARE(w.periodBox()->currentText(), QStringLiteral("时段选择"));
        QCOMPARE(FilterCode(w.findChild<QComboBox *>("DBLookupComboBox_CK")), QStringLiteral("%"));

        // The choice labels code and name.
        QCOMPARE(w.table().column(0).title, QStringLiteral("调出仓库编码"));
        QCOMPARE(w.table().column(1).title, QStringLiteral("调出仓库名称"));
        // Two-level titles: the common title over 数量 and 金额.
        auto *header = qobject_cast<GridHeaderView *>(w.grid()->horizontalHeader());
        QVERIFY(header && header->hasTwoLevels());
        QCOMPARE(GridHeaderView::upperTitle(w.table().column(2).title), QStringLiteral("调拨"));
        QCOMPARE(GridHeaderView::lowerTitle(w.table().column(2).title), QStringLiteral("数量"));
        GridView plain;
        QVERIFY(header->sizeHint().height() > plain.horizontalHeader()->sizeHint().height());

        w.periodBox()->setCurrentIndex(w.periodBox()->findText(QStringLiteral("本月")));
        QCOMPARE(w.dateFrom()->date(), QDate(2026, 3, 1));
        RunReport(w);
        // A group whose sums are zero shows empty cells; the totals row last.
        QCOMPARE(rowsOf(w), (QStringList{"0101|钢材库|5.00|25.75", "02|五金工具仓库||", "|合计|5.00|25.75"}));

        // 年月: one group per month, the name hidden, this year up to today.
        w.groupBox()->setCurrentText(QStringLiteral("年月"));
        QCOMPARE(w.table().rowCount(), 0);
        QCOMPARE(w.table().column(0).title, QStringLiteral("年月"));
        QVERIFY(!w.grid()->isColumnVisible(1));
        QCOMPARE(w.dateFrom()->date(), QDate(2026, 1, 1));
        QCOMPARE(w.dateTo()->date(), QDate(2026, 3, 15));
        RunReport(w);
        QCOMPARE(rowsOf(w), (QStringList{"2026-01|2026-01|10.00|52.00", "2026-03|2026-03|5.00|25.75", "合计||15.00|77.75"}));

        // No choice: refused, nothing shown, the cursor back.
        w.groupBox()->setCurrentIndex(2);
        QSignalSpy finished(&w, &TReportWindow::runFinished);
        RunReport(w);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请选择汇总方式！"));
        QCOMPARE(w.table().rowCount(), 0);
        QCOMPARE(finished.count(), 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    // A run after a title sort comes back sorted as a whole (not batch by
    // batch) with one sort at its end; the totals row stays last on screen,
    // in print and in export, ascending and descending.
    void sortedRunsKeepTotalsLast_data() { AddEngineColumn(); }
    void sortedRunsKeepTotalsLast()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        BatchWindow w(f.db());
        RunReport(w);
        GridView *g = w.grid();
        const int sl = w.table().columnIndex(QStringLiteral("SL"));
        g->sortByTitle(sl);
        checkSortedWithTotalsLast(w, Qt::AscendingOrder);

        const int before = g->sortProxy()->rankings();
        RunReport(w);
        QCOMPARE(g->sortProxy()->rankings() - before, 1);
        checkSortedWithTotalsLast(w, Qt::AscendingOrder);
        QVERIFY(!QApplication::overrideCursor());

        g->sortByTitle(sl);
        checkSortedWithTotalsLast(w, Qt::DescendingOrder);
        // The template print reads the rows as shown.
        const ResultRowSource printed(g);
        QCOMPARE(printed.rowCount(), BatchWindow::kRows + 1);
        QCOMPARE(printed.value(0, QStringLiteral("BM")), w.table().value(g->sourceRow(0), QStringLiteral("BM")));
        QCOMPARE(printed.value(BatchWindow::kRows, QStringLiteral("BM")).toString(), QStringLiteral("合计"));
        // The export too: title, titles, then the rows from line 3.
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/批次.xlsx");
        SetFileDialogHook([&](const FileDialogRequest &) { return file; });
        const auto unhook = qScopeGuard([] { SetFileDialogHook({}); });
        w.tbDCClick();
        const XlsxSheet sheet = ReadXlsxSheet(file);
        QVERIFY(sheet.ok);
        QCOMPARE(sheet.cell(QStringLiteral("A3")).text, w.table().value(g->sourceRow(0), QStringLiteral("BM")).toString());
        QCOMPARE(sheet.cell(QStringLiteral("A%1").arg(BatchWindow::kRows + 3)).text, QStringLiteral("合计"));
        QVERIFY(sheet.cell(QStringLiteral("A%1").arg(BatchWindow::kRows + 4)).text.isEmpty());
    }

    // On a small screen the conditions continue on a further line: every
    // caption and choice whole and inside the window.
    void narrowWindowKeepsConditionsWhole_data() { AddEngineColumn(); }
    void narrowWindowKeepsConditionsWhole()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        TFormKc005 w(nullptr, f.db());
        for (const int width : {1000, 640}) {
            w.resize(width, 600);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCoreApplication::processEvents();
            // The window takes the width it is given: its conditions do
            // not hold it wider than the screen.
            QCOMPARE(w.width(), width);
            QList<QWidget *> shown;
            for (QRadioButton *b : w.findChildren<QRadioButton *>()) shown << b;
            for (QLabel *l : w.findChildren<QLabel *>())
                if (l->buddy()) shown << l;
            QVERIFY(shown.size() >= 5);
            for (QWidget *c : shown) {
                const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
                QVERIFY2(c->width() >= c->sizeHint().width(), qPrintable(QStringLiteral("%1 at %2").arg(c->property("text").toString()).arg(width)));
                QVERIFY2(r.right() < w.width(), qPrintable(QStringLiteral("%1 at %2").arg(c->property("text").toString()).arg(width)));
            }
        }
    }

    // A run that fails says why; the window stays usable and the next run fills it.
    void failedRunAndReplacedRun_data() { AddEngineColumn(); }
    void failedRunAndReplacedRun()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addTransfers(f);
        SampleGroupWindow w(f.db());
        w.periodBox()->setCurrentIndex(w.periodBox()->findText(QStringLiteral("今年")));
        w.failNext = true;
        RunReport(w);
        QVERIFY(f.msgs.lastText().startsWith(QStringLiteral("查询失败！")));
        QCOMPARE(w.table().rowCount(), 0);
        QVERIFY(!QApplication::overrideCursor());
        RunReport(w);
        QCOMPARE(w.table().rowCount(), 3);

        // A second run started while the first streams replaces it.
        w.tbHZClick();
        w.tbHZClick();
        QVERIFY(w.waitForRun());
        QCOMPARE(rowsOf(w), (QStringList{"0101|钢材库|15.00|77.75", "02|五金工具仓库||", "|合计|15.00|77.75"}));
    }

    // Export waits for the whole result: its button is off while a run
    // streams and on again when the run ends.
    void exportIsOffWhileARunStreams_data() { AddEngineColumn(); }
    void exportIsOffWhileARunStreams()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addTransfers(f);
        SampleGroupWindow w(f.db());
        w.periodBox()->setCurrentIndex(w.periodBox()->findText(QStringLiteral("今年")));
        QToolButton *dc = w.toolButton(QStringLiteral("tbDC"));
        QVERIFY(dc && dc->isEnabled());
        w.tbHZClick();
        QVERIFY(w.isRunning());
        QVERIFY(!dc->isEnabled());
        QVERIFY(w.waitForRun());
        QVERIFY(dc->isEnabled());
        // A failed run gives it back too.
        w.failNext = true;
        RunReport(w);
        QVERIFY(f.msgs.lastText().startsWith(QStringLiteral("查询失败！")));
        QVERIFY(dc->isEnabled());
    }

    // The jobs of a run read one moment: a stock row committed elsewhere
    // before the first statement of a run (taken side by side where the
    // engine shares a snapshot, else in turn) is in neither the rows nor
    // their count; a failing job fails the run and the next run reads anew.
    void jobsOfARunReadOneMoment_data() { AddEngineColumn(); }
    void jobsOfARunReadOneMoment()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        const QString path = f.db().handle().databaseName();
        const PgParams pg = engine == DbEngine::PostgreSQL ? ConnectionParams(f.db()) : PgParams{};
        TwoJobWindow w(f.db());
        std::atomic<int> added{0};
        w.setStatementHook([&](int) {
            // At the first statement of the run, in whichever job comes first.
            const int n = ++added;
            if (n % 2 == 0) return;
            Db p(QStringLiteral("beside%1").arg(n));
            if (engine == DbEngine::PostgreSQL) p.openPostgres(pg);
            else p.openSqlite(path);
            p.exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values(?,?,?,?,?)"),
                   {QStringLiteral("09"), QStringLiteral("X%1").arg(n), Decimal(1).toVariant(), Decimal(1).toVariant(),
                    Decimal().toVariant()});
        });
        for (int run = 0; run < 2; ++run) {
            const int before = f.count(QStringLiteral("select count(*) from KC_KCDTB"));
            RunReport(w);
            QCOMPARE(f.count(QStringLiteral("select count(*) from KC_KCDTB")), before + 1);
            QCOMPARE(w.table().rowCount(), before);
            QCOMPARE(w.counted, qint64(before));
        }
        w.setStatementHook({});
        for (int failing : {0, 1}) {
            w.failJob = failing;
            const int said = f.msgs.count();
            RunReport(w);
            QCOMPARE(f.msgs.count(), said + 1);
            QVERIFY(f.msgs.lastText().startsWith(QStringLiteral("查询失败！")));
            RunReport(w);
            QCOMPARE(w.counted, qint64(f.count(QStringLiteral("select count(*) from KC_KCDTB"))));
            QCOMPARE(w.table().rowCount(), int(w.counted));
        }
    }

    // A window that names its layout key: 表栏 edits the operator's layout
    // of that key, a run keeps it, and the next window of the key opens with
    // it; a window without a key keeps the program's columns.
    void storedColumnLayout_data() { AddEngineColumn(); }
    void storedColumnLayout()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        const QString key = QStringLiteral("FormLayoutSample");
        {
            LayoutWindow w(f.db(), key);
            QCOMPARE(w.title("SPBM"), QStringLiteral("物品编码")); // the account set's label, no layout stored yet
            WhenShown<TFormSetDisplayStyle>([](TFormSetDisplayStyle *dialog) {
                GridModel &rows = dialog->setup().rows();
                for (int r = 0; r < rows.rowCount(); ++r) {
                    const QString field = rows.value(r, QStringLiteral("FieldName")).toString();
                    if (field == QLatin1String("SPBM"))
                        rows.setData(rows.index(r, rows.columnIndex(QStringLiteral("DisplayName_New"))),
                                     QStringLiteral("物品代码"), Qt::EditRole);
                    if (field == QLatin1String("KCSL"))
                        rows.setData(rows.index(r, rows.columnIndex(QStringLiteral("DisplayWidth"))), 77, Qt::EditRole);
                    if (field == QLatin1String("KCJE"))
                        rows.setData(rows.index(r, rows.columnIndex(QStringLiteral("AllowDisplay"))), Qt::Unchecked,
                                     Qt::CheckStateRole);
                }
                dialog->findChild<QSpinBox *>(QStringLiteral("SpinEdit_LS"))->setValue(1);
                dialog->findChild<QToolButton *>(QStringLiteral("tbSave"))->click();
                dialog->findChild<QToolButton *>(QStringLiteral("tbExit"))->click();
            });
            w.toolButton(QStringLiteral("tbBL"))->click();
            QVERIFY(f.msgs.sawText(QStringLiteral("保存成功！")));
            QCOMPARE(w.title("SPBM"), QStringLiteral("物品代码"));
            RunReport(w);
            QVERIFY(w.table().rowCount() > 0);
            QCOMPARE(w.title("SPBM"), QStringLiteral("物品代码")); // the run's formats leave it alone
            QVERIFY(!w.grid()->isColumnVisible(w.column("KCJE")));
        }
        LayoutWindow again(f.db(), key);
        QCOMPARE(again.title("SPBM"), QStringLiteral("物品代码"));
        QCOMPARE(again.grid()->columnWidth(again.column("KCSL")), 77);
        QVERIFY(!again.grid()->isColumnVisible(again.column("KCJE")));
        QCOMPARE(again.grid()->frozenColumns(), 1);

        LayoutWindow keyless(f.db(), QString());
        RunReport(keyless);
        QVERIFY(keyless.title("SPBM") != QStringLiteral("物品代码"));
        QVERIFY(keyless.grid()->isColumnVisible(keyless.column("KCJE")));
        QCOMPARE(keyless.grid()->frozenColumns(), 0);
    }

    // 条件 keeps what the dialog defined for the next run; 取消 keeps the old.
    void conditions_data() { AddEngineColumn(); }
    void conditions()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addTransfers(f);
        SampleGroupWindow w(f.db());
        w.periodBox()->setCurrentIndex(w.periodBox()->findText(QStringLiteral("今年")));
        WhenShown<TFormCX_TJ>([](TFormCX_TJ *dialog) {
            auto *grid = dialog->findChild<GridView *>("DBGridEh1");
            for (int i = 0; i < dialog->items().size(); ++i)
                if (dialog->items()[i].caption == QStringLiteral("备注"))
                    grid->setCurrentIndex(grid->model()->index(grid->viewRow(i), 0));
            dialog->findChild<QLineEdit *>("Edit_STR")->setText(QStringLiteral("急"));
            dialog->BitBtn4Click();
            dialog->BitBtn3Click();
        });
        w.tbTJClick();
        QCOMPARE(w.conditionText().params, QVariantList{QStringLiteral("%急%")});
        RunReport(w);
        QCOMPARE(rowsOf(w), (QStringList{"0101|钢材库|5.00|25.75", "|合计|5.00|25.75"}));

        WhenShown<TFormCX_TJ>([](TFormCX_TJ *dialog) { dialog->reject(); });
        w.tbTJClick();
        QCOMPARE(w.conditionText().params.size(), 1);
    }
};

QTEST_MAIN(TestReportWindow)
#include "test_report_window.moc"
