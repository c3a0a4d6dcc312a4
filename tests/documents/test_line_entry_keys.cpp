// Goods entry from the keyboard alone, in the document windows of the
// demo account set on both engines: 新增 leaves the focus in the first
// line's goods cell, and scan, quantity, Enter, price, Enter leads to the
// next line's goods cell, so one scan after another fills line after line.
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/session/SessionState.h"
#include "documents/kinds/TFormCG_RKD.h"
#include "documents/kinds/TFormKC_PDD.h"
#include "documents/kinds/TFormLY_CKD.h"
#include "support/DecimalTestOutput.h"
#include "support/DocumentFixture.h"

#include <QApplication>
#include <functional>
#include <memory>

namespace {
using MakeWindow = std::function<std::unique_ptr<DocumentWindow>()>;

template <class W> MakeWindow maker()
{
    return [] { return std::unique_ptr<DocumentWindow>(std::make_unique<W>()); };
}

// Keys as a keyboard (or a scanner) sends them, each to the control that
// has the focus then; the cell editor closes and the line moves after the key.
void typeAndEnter(const QString &text)
{
    for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}
} // namespace

class TestLineEntryKeys : public QObject {
    Q_OBJECT
private slots:
    void scanOneItemAfterAnother_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("engine");
        for (const DbEngine engine : {DbEngine::SQLite, DbEngine::PostgreSQL}) {
            const char *name = engine == DbEngine::SQLite ? "sqlite" : "postgres";
            for (const char *window : {"receipt", "issue", "stocktake"})
                QTest::addRow("%s %s", window, name) << QString::fromLatin1(window) << int(engine);
        }
    }
    void scanOneItemAfterAnother()
    {
        QFETCH(QString, window);
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        const QMap<QString, std::pair<MakeWindow, QString>> windows{
            {QStringLiteral("receipt"), {maker<TFormCG_RKD>(), QStringLiteral("SL")}},
            {QStringLiteral("issue"), {maker<TFormLY_CKD>(), QStringLiteral("SL")}},
            {QStringLiteral("stocktake"), {maker<TFormKC_PDD>(), QStringLiteral("SPSL")}}};
        const QString warehouse = QStringLiteral("0101");
        // Two goods the warehouse holds, so that every kind finds them.
        QStringList goods;
        for (const DbRow &r : f.db().rows(QStringLiteral("select SPBM from KC_KCDTB where CKBM=? and KCSL>0 order by SPBM"),
                                          {warehouse}))
            goods << r.text(QStringLiteral("SPBM"));
        QVERIFY(goods.size() >= 2);
        Session().DefaultCK = warehouse;

        std::unique_ptr<DocumentWindow> w = windows.value(window).first();
        const QString quantity = windows.value(window).second;
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        GridView *grid = w->grid();
        DocumentModel &m = w->model();
        const auto at = [&] {
            const QModelIndex i = grid->currentIndex();
            return QStringLiteral("%1:%2").arg(grid->sourceRow(i.row())).arg(m.lines().column(i.column()).field);
        };
        const auto line = [&](int row, const char *field) { return m.lines().value(row, QString::fromLatin1(field)).toString(); };

        // 新增: the first line's goods cell has the focus.
        w->tbADDClick();
        m.setHeaderValue(QStringLiteral("CKBM"), warehouse);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(m.lineCount(), 1);
        QCOMPARE(at(), QStringLiteral("0:SPBM"));

        // Scan, quantity, Enter, price, Enter: the next line's goods cell.
        typeAndEnter(goods[0]);
        QCOMPARE(line(0, "SPBM"), goods[0]);
        QCOMPARE(at(), QStringLiteral("0:") + quantity);
        typeAndEnter(QStringLiteral("3"));
        QCOMPARE(at(), QStringLiteral("0:DJ"));
        typeAndEnter(QStringLiteral("2.5"));
        QCOMPARE(NumberValue(m.lines().value(0, QStringLiteral("DJ"))), std::optional<Decimal>(Dec("2.5")));
        QCOMPARE(m.lineCount(), 2);
        QCOMPARE(at(), QStringLiteral("1:SPBM"));
        QCOMPARE(QApplication::focusWidget(), grid);

        // The next scan lands in the new line, not in the price; Enter on
        // the price as it came ends the line too.
        typeAndEnter(goods[1]);
        QCOMPARE(line(1, "SPBM"), goods[1]);
        QCOMPARE(line(0, "SPBM"), goods[0]);
        QCOMPARE(NumberValue(m.lines().value(0, QStringLiteral("DJ"))), std::optional<Decimal>(Dec("2.5")));
        typeAndEnter(QStringLiteral("4"));
        typeAndEnter(QString());
        QCOMPARE(m.lineCount(), 3);
        QCOMPARE(at(), QStringLiteral("2:SPBM"));

        // Enter on a price further up leads to the empty line below, no
        // second empty line is made.
        grid->setCurrentCell(0, QStringLiteral("DJ"));
        typeAndEnter(QString());
        QCOMPARE(m.lineCount(), 3);
        QCOMPARE(at(), QStringLiteral("2:SPBM"));
        // Enter elsewhere keeps its place.
        grid->setCurrentCell(0, QStringLiteral("JE"));
        typeAndEnter(QString());
        QCOMPARE(at(), QStringLiteral("0:JE"));
    }
};

QTEST_MAIN(TestLineEntryKeys)
#include "test_line_entry_keys.moc"
