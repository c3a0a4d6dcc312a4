// The flat code lists (positions, ways of acquiring assets, use states) and
// the pinyin table on both engines: the next code and the values of new
// rows, the missing code, codes that other rows keep, the closing
// question; a character added to the pinyin table gives its initial.
#include "core/codes/PinyinInitials.h"
#include "masterdata/CodeListDialog.h"
#include "support/PickerFixture.h"

#include <QToolButton>

namespace {
void click(QWidget *w, const char *name) { w->findChild<QAbstractButton *>(QString::fromLatin1(name))->click(); }
int rowOf(GridModel &m, const QString &field, const QString &code)
{
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.value(r, field).toString() == code) return r;
    return -1;
}
} // namespace

class TestFlatCodeLists : public QObject {
    Q_OBJECT
private slots:
    // A new row of each list gets the next code and the list's values; a
    // row without code stops the save; the saved rows are there.
    void newRowsAndSave_data()
    {
        AddEngineColumn();
    }
    void newRowsAndSave()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        struct Case {
            std::function<CodeListDialog *()> open;
            QString table, question;
            bool useState;
        };
        const QList<Case> cases{
            {[&] { return new TFormZL_ZW(nullptr, fx.db()); }, "BM_ZW", "数据还没有保存，您确信要退出吗？", false},
            {[&] { return new TFormZL_ZJFS(nullptr, fx.db()); }, "BM_ZJFS", "数据没有保存，您确信要退出吗", false},
            {[&] { return new TFormZL_SYZT(nullptr, fx.db()); }, "BM_SYZT", "数据没有保存，您确信要退出吗", true},
        };
        for (const Case &c : cases) {
            std::unique_ptr<CodeListDialog> dlg(c.open());
            GridModel &m = dlg->list().model();
            const int before = fx.count(QStringLiteral("select count(*) from %1").arg(c.table));
            const QString next = QStringLiteral("%1").arg(
                fx.count(QStringLiteral("select max(BM) from %1").arg(c.table)) + 1, 2, 10, QLatin1Char('0'));
            click(dlg.get(), "nbInsert");
            const int row = m.rowCount() - 1;
            QCOMPARE(m.value(row, QStringLiteral("BM")).toString(), next);
            QCOMPARE(m.value(row, QStringLiteral("QY_FLAG")).toString(), QStringLiteral("T"));
            if (c.useState) QCOMPARE(m.value(row, QStringLiteral("JTZJ")).toString(), QStringLiteral("F"));
            QVERIFY(TypeInto(dlg->grid(), row, QStringLiteral("MC"), QStringLiteral("新项")));
            m.setValue(row, QStringLiteral("BM"), QString());
            fx.msgs.clear();
            click(dlg.get(), "tbSave");
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行[编码]还没有填呢！"));
            QCOMPARE(fx.count(QStringLiteral("select count(*) from %1").arg(c.table)), before);
            // A code that exists is refused as typed.
            QVERIFY(!TypeInto(dlg->grid(), row, QStringLiteral("BM"), QStringLiteral("01")));
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("该编码已存在!"));
            QVERIFY(TypeInto(dlg->grid(), row, QStringLiteral("BM"), next));
            click(dlg.get(), "tbSave");
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("保存成功！"));
            QCOMPARE(fx.count(QStringLiteral("select count(*) from %1 where BM=? and MC='新项' and QY_FLAG='T'").arg(c.table),
                              {next}),
                     1);
            click(dlg.get(), "nbInsert");
            fx.msgs.clear();
            fx.msgs.answer(MB_No);
            dlg->reject();
            QCOMPARE(fx.msgs.lastText(), c.question);
            QVERIFY(fx.msgs.count() == 1);
        }
    }

    // A position that employees hold and the asset codes that assets hold
    // stay; a free one goes.
    void codesInUseStay_data() { AddEngineColumn(); }
    void codesInUseStay()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        {
            TFormZL_ZW dlg(nullptr, fx.db());
            GridModel &m = dlg.list().model();
            dlg.grid()->setCurrentCell(rowOf(m, QStringLiteral("BM"), QStringLiteral("01")), QStringLiteral("BM"));
            click(&dlg, "nbDelete");
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("该[职务]在[员工]中已使用，不能删除！"));
            QVERIFY(!TypeInto(dlg.grid(), rowOf(m, QStringLiteral("BM"), QStringLiteral("01")), QStringLiteral("BM"),
                              QStringLiteral("09")));
            fx.db().exec(QStringLiteral("update BM_YG set ZW='01' where ZW='02'"));
            dlg.grid()->setCurrentCell(rowOf(m, QStringLiteral("BM"), QStringLiteral("02")), QStringLiteral("BM"));
            click(&dlg, "nbDelete");
            QCOMPARE(rowOf(m, QStringLiteral("BM"), QStringLiteral("02")), -1);
            // Someone takes the position before the save: nothing is written.
            fx.db().exec(QStringLiteral("update BM_YG set ZW='02' where BM='0101'"));
            click(&dlg, "tbSave");
            QVERIFY(fx.msgs.lastText().startsWith(QStringLiteral("保存失败！原因：")));
            QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_ZW where BM='02'")), 1);
        }
        TFormZL_SYZT dlg(nullptr, fx.db());
        GridModel &m = dlg.list().model();
        dlg.grid()->setCurrentCell(rowOf(m, QStringLiteral("BM"), QStringLiteral("01")), QStringLiteral("BM"));
        click(&dlg, "nbDelete");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("该[使用状态]在[固定资产]中已使用，不能删除！"));
        QVERIFY(rowOf(m, QStringLiteral("BM"), QStringLiteral("01")) >= 0);
    }

    // A character the built-in tables lack gets its initial from the table,
    // kept in upper case.
    void pinyinTable_data() { AddEngineColumn(); }
    void pinyinTable()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        const QString rare = QString::fromUtf16(u"丂"); // a GBK extension character
        QCOMPARE(GetJP(rare, fx.db()).contains(QLatin1Char('K')), false);
        TFormZL_PY dlg(nullptr, fx.db());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("拼音首字"));
        GridModel &m = dlg.list().model();
        click(&dlg, "nbInsert");
        const int row = m.rowCount() - 1;
        QVERIFY(m.value(row, QStringLiteral("HZ")).isNull());
        QVERIFY(TypeInto(dlg.grid(), row, QStringLiteral("HZ"), rare + QStringLiteral("x")));
        QCOMPARE(m.value(row, QStringLiteral("HZ")).toString(), rare);
        QVERIFY(TypeInto(dlg.grid(), row, QStringLiteral("SZM"), QStringLiteral("k")));
        click(&dlg, "tbSave");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from GG_HZ where HZ=? and SZM='K'"), {rare}), 1);
        QCOMPARE(GetJP(rare + QStringLiteral("A"), fx.db()), QStringLiteral("KA"));
    }
};

QTEST_MAIN(TestFlatCodeLists)
#include "test_flat_code_lists.moc"
