// A keeper limited to some warehouses opens a document of another one by no
// route: the number box, the document opener, a double click in the document
// search, the issue journal or the goods ledger, and the prior/next hot keys
// all apply the rule that prior/next and the reference chooser apply. A
// number refused is told as a number not found. A document the window still
// shows after the keeper's rights narrowed is neither saved, deleted,
// audited nor its audit cancelled.
#include "core/grid/GridView.h"
#include "core/codes/BillNo.h"
#include "core/session/SessionState.h"
#include "core/ui/MdiChild.h"
#include "documents/DocumentOpener.h"
#include "documents/kinds/TFormLY_CKD.h"
#include "reports/frame/ReportFilters.h"
#include "reports/journals/TFormCX_LSZ.h"
#include "reports/ledger/TFormCX_TZ.h"
#include "reports/search/TFormCX_FindDJ.h"
#include "support/ReportWindowRuns.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <memory>

namespace {
const QString kGoods = QStringLiteral("01010001");
const QString kBefore = QStringLiteral("C1"), kTarget = QStringLiteral("C2"), kAfter = QStringLiteral("C3");
// The keeper's warehouse, and one he may not see.
const char *const kOwn = "02";
const char *const kOther = "03";

QVariantMap issueHead(const char *warehouse)
{
    return {{"CKBM", warehouse}, {"BMBM", "03"},   {"BMMC", "仓储部"}, {"JSRBM", "0302"},
            {"JSRMC", "陈静"},   {"JBRBM", "0301"}, {"JBRMC", "刘洋"},   {"ZDR", "管理员"}};
}

// Three issues in number order, the middle one in the warehouse given.
void addIssues(ReportFixture &f, const char *targetWarehouse, bool audited = true)
{
    const QDateTime day(QDate(2026, 3, 10), QTime(9, 0));
    f.document("CKD", kBefore, day, issueHead(kOwn), {{kGoods, "1", "5"}});
    f.document("CKD", kTarget, day, issueHead(targetWarehouse), {{kGoods, "2", "10"}}, audited);
    f.document("CKD", kAfter, day, issueHead(kOwn), {{kGoods, "3", "15"}});
}

// The keeper: his own warehouse only; every maker's documents and the
// issue's bill rights, so that the warehouse alone decides.
void loginKeeper()
{
    SessionState &s = Session();
    s.OperatorCode = QStringLiteral("9901");
    s.OperatorName = QStringLiteral("刘洋");
    s.LoginName = QStringLiteral("LY");
    s.WarehouseRights = QStringLiteral("'02'");
    s.OtherRights = QStringLiteral("'SEE_ALL_DJ'");
    s.BillRights = QStringLiteral("'CKD1','CKD2','CKD3','CKD6','CKD7'");
    s.MenuRights = QStringLiteral("'LY_CKD'");
}

struct MainParts {
    QWidget main;
    QMdiArea *area = new QMdiArea(&main);
    QTabBar *tabs = new QTabBar(&main);
    MainParts()
    {
        tabs->addTab(QStringLiteral("导航窗口"));
        SetMainWindowParts(&main, area, tabs);
        main.resize(900, 600);
        area->resize(900, 560);
        main.show();
        QApplication::setActiveWindow(&main);
    }
    ~MainParts()
    {
        delete FormLY_CKD;
        SetMainWindowParts(nullptr, nullptr, nullptr);
    }
};

// The view row of a report showing that number in that field; -1 when none.
int viewRowOf(TReportWindow &w, const QString &field, const QString &id)
{
    for (int v = 0; v < w.grid()->model()->rowCount(); ++v)
        if (Cell(w, w.grid()->sourceRow(v), field) == id) return v;
    return -1;
}

// A report run while its user saw every warehouse, its row of the number
// made current; the double click comes after the rights narrowed (the
// rights editor, or the document moved to another warehouse meanwhile).
void currentRowOf(TReportWindow &w, const QString &field)
{
    RunReport(w);
    const int v = viewRowOf(w, field, kTarget);
    QVERIFY2(v >= 0, qPrintable(field));
    w.grid()->setCurrentIndex(w.grid()->model()->index(v, w.table().columnIndex(field)));
}

void setMarch(TReportWindow &w)
{
    w.dateFrom()->setDate(QDate(2026, 3, 1));
    w.dateTo()->setDate(QDate(2026, 3, 31));
}

bool showsTarget()
{
    return FormLY_CKD && FormLY_CKD->model().isOpen() && FormLY_CKD->BillNo() == kTarget
        && FormLY_CKD->model().lineCount() > 0;
}

int auditedCount(ReportFixture &f, const QString &id)
{
    return f.count(QStringLiteral("select count(*) from CKD_ZB where ID=? and SH='T'"), {id});
}
} // namespace

class TestDocumentRoutes : public QObject {
    Q_OBJECT
private slots:
    void everyRouteAppliesTheWarehouseRule_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("visible");
        for (const char *route : {"number box", "opener", "document search", "journal", "ledger", "next key", "prior key"})
            for (const bool visible : {true, false})
                for (const DbEngine engine : {DbEngine::SQLite, DbEngine::PostgreSQL})
                    QTest::addRow("%s, %s, %s", route, visible ? "visible" : "hidden",
                                  engine == DbEngine::SQLite ? "sqlite" : "postgres")
                        << int(engine) << QString::fromLatin1(route) << visible;
    }
    void everyRouteAppliesTheWarehouseRule()
    {
        KG_ENGINE(engine);
        QFETCH(QString, route);
        QFETCH(bool, visible);
        ReportFixture f(engine);
        addIssues(f, visible ? kOwn : kOther);
        MainParts parts;
        QVERIFY(QTest::qWaitForWindowActive(&parts.main));

        // The reports are read while every warehouse is seen.
        std::unique_ptr<TReportWindow> report;
        if (route == QLatin1String("document search")) {
            auto *w = new TFormCX_FindDJ(nullptr, f.db());
            report.reset(w);
            setMarch(*w);
            QVERIFY(w->chooseKind(QStringLiteral("CKD_ZB")));
            currentRowOf(*w, QStringLiteral("ID"));
        } else if (route == QLatin1String("journal")) {
            auto *w = new TFormCX_LSZ_LY(nullptr, f.db());
            report.reset(w);
            setMarch(*w);
            currentRowOf(*w, QStringLiteral("DJID"));
        } else if (route == QLatin1String("ledger")) {
            auto *w = new TFormCX_TZ(nullptr, f.db());
            report.reset(w);
            SetFilterCode(w->warehouseBox(), QStringLiteral("%"));
            w->openWithGoods(QStringLiteral("%"), kGoods, QDate(2026, 3, 1), QDate(2026, 3, 31));
            QVERIFY(w->waitForRun(60000));
            const int v = viewRowOf(*w, QStringLiteral("ID"), kTarget);
            QVERIFY(v >= 0);
            w->grid()->setCurrentIndex(w->grid()->model()->index(v, w->table().columnIndex(QStringLiteral("ID"))));
        }
        loginKeeper();
        // The document windows' routes start on a document the keeper sees.
        if (route == QLatin1String("number box") || route.endsWith(QLatin1String("key"))) {
            OpenDJ(QStringLiteral("领用出库单"), route == QLatin1String("prior key") ? kAfter : kBefore);
            QVERIFY(FormLY_CKD);
            QTRY_VERIFY(FormLY_CKD->isAncestorOf(QApplication::focusWidget()));
        }
        f.msgs.clear();

        if (route == QLatin1String("number box")) {
            auto *box = FormLY_CKD->findChild<QLineEdit *>(QStringLiteral("Edit_ID"));
            QVERIFY(box);
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, kTarget);
            FormLY_CKD->Edit_IDExit(); // the box is left
        } else if (route == QLatin1String("opener")) {
            OpenDJ(QStringLiteral("CKD_ZB"), kTarget);
        } else if (route == QLatin1String("document search")) {
            static_cast<TFormCX_FindDJ *>(report.get())->DBGridEh2DblClick();
        } else if (route == QLatin1String("journal")) {
            static_cast<TFormCX_LSZ *>(report.get())->DBGridEh1DblClick();
        } else if (route == QLatin1String("ledger")) {
            static_cast<TFormCX_TZ *>(report.get())->DBGridEh2DblClick();
        } else {
            QTest::keyClick(QApplication::focusWidget(),
                            route == QLatin1String("next key") ? Qt::Key_PageDown : Qt::Key_PageUp,
                            Qt::ControlModifier);
        }

        QCOMPARE(showsTarget(), visible);
        if (route.endsWith(QLatin1String("key"))) {
            // Stepping passes over what the keeper may not see.
            QVERIFY(FormLY_CKD);
            QCOMPARE(FormLY_CKD->BillNo(), visible ? kTarget : route == QLatin1String("next key") ? kAfter : kBefore);
            QCOMPARE(f.msgs.count(), 0);
        } else if (visible) {
            QCOMPARE(f.msgs.count(), 0);
        } else {
            // Told as a number nobody has used; no new document of it either.
            QCOMPARE(f.msgs.lastText(), DocumentNotFoundText(kTarget));
            QVERIFY(!FormLY_CKD || !FormLY_CKD->model().isOpen());
        }
    }

    // The window still shows a document of another warehouse (opened before
    // the keeper's rights narrowed): its save, delete, audit and the cancel
    // of its audit are refused below the window, and nothing changes.
    void actionsOnADocumentNoLongerSeenAreRefused_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("refusal");
        const QString notFound = DocumentNotFoundText(kTarget);
        for (const DbEngine engine : {DbEngine::SQLite, DbEngine::PostgreSQL}) {
            const char *name = engine == DbEngine::SQLite ? "sqlite" : "postgres";
            QTest::addRow("cancel audit, %s", name) << int(engine) << "cancel audit"
                                                    << QStringLiteral("取消审核失败！原因：") + notFound;
            QTest::addRow("audit, %s", name) << int(engine) << "audit" << QStringLiteral("保存失败！原因：") + notFound;
            QTest::addRow("save, %s", name) << int(engine) << "save" << QStringLiteral("保存失败！原因：") + notFound;
            QTest::addRow("delete, %s", name) << int(engine) << "delete" << QStringLiteral("删除失败！原因：") + notFound;
        }
    }
    void actionsOnADocumentNoLongerSeenAreRefused()
    {
        KG_ENGINE(engine);
        QFETCH(QString, action);
        QFETCH(QString, refusal);
        ReportFixture f(engine);
        const bool audited = action == QLatin1String("cancel audit");
        addIssues(f, kOther, audited);
        f.stock(QString::fromLatin1(kOther), kGoods, QStringLiteral("8"), QStringLiteral("40"));
        MainParts parts;
        OpenDJ(QStringLiteral("CKD"), kTarget);
        QVERIFY(showsTarget());
        loginKeeper();
        f.msgs.clear();
        if (action == QLatin1String("save")) FormLY_CKD->model().setHeaderValue(QStringLiteral("BZ"), QStringLiteral("改"));
        if (action == QLatin1String("delete")) f.msgs.answer(MB_Yes);

        if (action == QLatin1String("cancel audit")) FormLY_CKD->btNotOKClick();
        else if (action == QLatin1String("audit")) FormLY_CKD->btOKClick();
        else if (action == QLatin1String("save")) FormLY_CKD->tbSaveClick();
        else FormLY_CKD->tbDeleteClick();

        QCOMPARE(f.msgs.lastText(), refusal);
        QCOMPARE(auditedCount(f, kTarget), audited ? 1 : 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from CKD_MX where ID=?"), {kTarget}), 1);
        QCOMPARE(f.db().scalar(QStringLiteral("select BZ from CKD_ZB where ID=?"), {kTarget}).toString(), QString());
        QCOMPARE(f.count(QStringLiteral("select count(*) from KC_KCDTB where CKBM=? and SPBM=? and KCSL=8"),
                         {QString::fromLatin1(kOther), kGoods}),
                 1);
    }
};

QTEST_MAIN(TestDocumentRoutes)
#include "test_document_routes.moc"
