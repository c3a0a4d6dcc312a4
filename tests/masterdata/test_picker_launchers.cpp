// The launchers' one protocol: true when the user chose, the choice in the
// out arguments, nothing changed otherwise; the supplier chooser over the
// rows a typed code matched, on both engines; and the launchers whose
// windows come later, which open nothing until they are registered.
#include "core/ui/PickerLaunchers.h"
#include "core/session/SessionState.h"
#include "masterdata/TFormShowGHS.h"
#include "support/PickerFixture.h"

#include <QLabel>
#include <numeric>
#include <QPushButton>

namespace {
// Replaces one registered window for the life of the object.
template <class F> class SwapWindow {
public:
    SwapWindow(F &slot, F replacement) : m_slot(slot), m_old(slot) { m_slot = std::move(replacement); }
    ~SwapWindow() { m_slot = m_old; }

private:
    F &m_slot;
    F m_old;
};

DbRow goodsRow(const QString &code, const QString &name)
{
    DbRow r;
    r.append(QStringLiteral("BM"), code);
    r.append(QStringLiteral("TM"), QString());
    r.append(QStringLiteral("MC"), name);
    r.append(QStringLiteral("SX01"), QStringLiteral("M6"));
    r.append(QStringLiteral("SX02"), QString());
    r.append(QStringLiteral("JLDW"), QStringLiteral("个"));
    r.append(QStringLiteral("SL"), 3);
    return r;
}
} // namespace

class TestPickerLaunchers : public QObject {
    Q_OBJECT
private slots:
    void supplierChooser_data() { AddEngineColumn(); }
    void supplierChooser()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        const QVector<DbRow> rows =
            fx.db().rows(QStringLiteral("select * from BM_GHS where BM like ? order by BM"), {QStringLiteral("0%")});
        QCOMPARE(rows.size(), 8);
        // Confirmed on the third row: that supplier, as the caller read it.
        WhenShown<TFormShowGHS>([&](TFormShowGHS *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("<<供货商>>选择"));
            QCOMPARE(dlg->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                     QStringLiteral("双击.回车或+ =>选中  Esc=>退出"));
            QCOMPARE(dlg->findChild<QPushButton *>(QStringLiteral("btChoice"))->text(), QStringLiteral("选中(&O)"));
            GridView *grid = dlg->grid();
            QStringList shown;
            for (int c = 0; c < grid->gridModel()->columnCount(); ++c)
                if (!grid->isColumnHidden(c)) shown << grid->gridModel()->column(c).title;
            QCOMPARE(shown, QStringList({"编码", "名称", "地址", "电话", "手机"}));
            QVERIFY(!(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable));
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
            QVERIFY(!dlg->isVisible());
        });
        DbRow chosen;
        QVERIFY(ShowGHS(rows, chosen));
        QCOMPARE(chosen.text(QStringLiteral("BM")), rows.at(2).text(QStringLiteral("BM")));
        QCOMPARE(chosen.text(QStringLiteral("MC")), rows.at(2).text(QStringLiteral("MC")));

        // Cancelled with Esc: false, and still the supplier that was current.
        WhenShown<TFormShowGHS>([&](TFormShowGHS *dlg) {
            dlg->grid()->setFocus();
            QTest::keyClick(dlg->grid(), Qt::Key_Down);
            QTest::keyClick(dlg->grid(), Qt::Key_Escape);
            QVERIFY(!dlg->isVisible());
        });
        chosen = DbRow();
        QVERIFY(!ShowGHS(rows, chosen));
        QCOMPARE(chosen.text(QStringLiteral("BM")), rows.at(1).text(QStringLiteral("BM")));

        // "+" confirms too; one row needs no window; none is no choice.
        WhenShown<TFormShowGHS>([&](TFormShowGHS *dlg) {
            QTest::keyClick(dlg->grid(), Qt::Key_Plus);
            QVERIFY(!dlg->isVisible());
        });
        QVERIFY(ShowGHS(rows, chosen));
        QCOMPARE(chosen.text(QStringLiteral("BM")), rows.at(0).text(QStringLiteral("BM")));
        QVERIFY(ShowGHS({rows.at(4)}, chosen));
        QCOMPARE(chosen.text(QStringLiteral("BM")), rows.at(4).text(QStringLiteral("BM")));
        chosen = DbRow();
        QVERIFY(!ShowGHS({}, chosen));
        QVERIFY(chosen.names().isEmpty());
    }

    // The chooser's columns share the window's width as their widths say,
    // once it is shown and after every resize; squeezing the window below
    // the columns' minimum and back gives the same columns again.
    void supplierChooserColumnsFillTheWindow()
    {
        PickerFixture fx(DbEngine::SQLite);
        const QVector<DbRow> rows =
            fx.db().rows(QStringLiteral("select * from BM_GHS where BM like ? order by BM"), {QStringLiteral("0%")});
        WhenShown<TFormShowGHS>([&](TFormShowGHS *dlg) {
            GridView *grid = dlg->grid();
            auto widths = [grid] {
                QList<int> w;
                for (int c = 0; c < grid->gridModel()->columnCount(); ++c)
                    if (!grid->isColumnHidden(c)) w << grid->columnWidth(c);
                return w;
            };
            auto sum = [](const QList<int> &w) { return std::accumulate(w.begin(), w.end(), 0); };
            QCOMPARE(sum(widths()), grid->viewport()->width());
            const QList<int> first = widths();
            QVERIFY(first.at(1) > first.at(0)); // the name gets more room than the code
            const QSize size = dlg->size();
            dlg->resize(160, size.height());
            QCoreApplication::processEvents();
            dlg->resize(size);
            QCoreApplication::processEvents();
            QCOMPARE(widths(), first);
            const int room = grid->viewport()->width();
            dlg->resize(size.width() * 2, size.height());
            QCoreApplication::processEvents();
            const int wider = grid->viewport()->width();
            QVERIFY(wider > room);
            QCOMPARE(sum(widths()), wider);
            for (int i = 0; i < first.size(); ++i)
                QVERIFY(std::abs(widths().at(i) - first.at(i) * wider / room) <= int(first.size()));
        });
        DbRow chosen;
        ShowGHS(rows, chosen);
    }

    void goodsChooserProtocol()
    {
        ResetSession();
        Session().AttrName1 = QStringLiteral("规格");
        Session().AttrName2 = QStringLiteral("型号");
        int opened = 0;
        QVector<GridColumn> seenColumns;
        int answerRow = -1;
        SwapWindow swap(PickerWindowRegistry().showSP,
                        PickerWindows::RowChooser([&](QWidget *, const QVector<DbRow> &, const QVector<GridColumn> &cols,
                                                      int &current) {
                            ++opened;
                            seenColumns = cols;
                            if (answerRow < 0) return false;
                            current = answerRow;
                            return true;
                        }));
        const QVector<DbRow> two{goodsRow(QStringLiteral("0101"), QStringLiteral("螺丝")),
                                 goodsRow(QStringLiteral("0102"), QStringLiteral("螺母"))};
        DbRow chosen;
        // One row: chosen without a window.
        QVERIFY(ShowSP({two.at(1)}, chosen));
        QCOMPARE(chosen.text(QStringLiteral("BM")), QStringLiteral("0102"));
        QCOMPARE(opened, 0);
        // Cancelled: no choice, the row passed in untouched.
        QVERIFY(!ShowSP(two, chosen));
        QCOMPARE(opened, 1);
        QCOMPARE(chosen.text(QStringLiteral("BM")), QStringLiteral("0102"));
        // The five columns with the attribute captions, the rest hidden.
        QStringList shown;
        for (const GridColumn &c : seenColumns)
            if (c.visible) shown << c.field + QLatin1Char(':') + c.title;
        QCOMPARE(shown, QStringList({"BM:编码", "MC:名称", "SX01:规格", "SX02:型号", "JLDW:单位"}));
        QCOMPARE(seenColumns.size(), 7);
        // Confirmed: the chosen row as the caller read it, its stock too.
        answerRow = 0;
        QVERIFY(ShowSP(two, chosen));
        QCOMPARE(chosen.text(QStringLiteral("MC")), QStringLiteral("螺丝"));
        QCOMPARE(chosen.value(QStringLiteral("SL")).toInt(), 3);
        // The caller's own columns win.
        QVector<GridColumn> own{GridColumn::text(QStringLiteral("BM"), QStringLiteral("编码")),
                                GridColumn::text(QStringLiteral("SL"), QStringLiteral("数量"))};
        QVERIFY(ShowSP(two, chosen, own));
        QCOMPARE(seenColumns.size(), 2);
        QCOMPARE(seenColumns.at(1).title, QStringLiteral("数量"));
    }

    void laterWindowsOpenOnceRegistered()
    {
        // Not registered yet: nothing opens, nothing changes.
        SwapWindow a(PickerWindowRegistry().choiceSP, PickerWindows::ListChooser());
        SwapWindow b(PickerWindowRegistry().searchSP, PickerWindows::LineSearch());
        SwapWindow c(PickerWindowRegistry().showPicture, PickerWindows::PictureViewer());
        QStringList list{QStringLiteral("0"), QStringLiteral("0")};
        QVERIFY(!ChoiceSP(list));
        QCOMPARE(list, QStringList({"0", "0"}));
        ShowSPPicture(QStringLiteral("0101"));

        // Registered: the list goes to the window and comes back with codes.
        PickerWindowRegistry().choiceSP = [](QWidget *, QStringList &l) {
            if (l.value(1) != QLatin1String("0")) return false;
            l = QStringList{QStringLiteral("0101")};
            return true;
        };
        QVERIFY(ChoiceSP(list));
        QCOMPARE(list, QStringList({"0101"}));
        QStringList pictures;
        PickerWindowRegistry().showPicture = [&](QWidget *, const QString &goods, const QString &warehouse) {
            pictures << goods + QLatin1Char('/') + warehouse;
        };
        ShowSPPicture(QString(), QStringLiteral("01")); // no goods: no window
        ShowSPPicture(QStringLiteral("0101"), QStringLiteral("01"));
        QCOMPARE(pictures, QStringList({"0101/01"}));
        int searches = 0;
        PickerWindowRegistry().searchSP = [&](QWidget *, GridView *, int mode) { searches += mode == 1 ? 10 : 1; };
        GridView lines;
        SearchSP(&lines, 1);
        SearchSP(nullptr, 0);
        QCOMPARE(searches, 10);
    }
};

QTEST_MAIN(TestPickerLaunchers)
#include "test_picker_launchers.moc"
