// The tree windows (goods and supplier categories, warehouses, departments,
// asset categories) on both engines: the first row of an empty tree, the
// next codes of the top level and of a node, the code walk of the save, the
// level written, the delete guards of every tree, codes that children or
// other rows keep, the re-check inside the save, the node change with
// unsaved rows and the closing question.
#include "core/codes/CodeTree.h"
#include "core/reportui/ReportPreview.h"
#include "core/ui/CodeTreeWidget.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/MenuWindows.h"
#include "masterdata/CodeTreeWindows.h"
#include "support/PickerFixture.h"
#include "support/XlsxReadBack.h"

#include <QToolButton>
#include <QTreeWidget>

namespace {
template <class T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
void click(QWidget *w, const char *name) { child<QAbstractButton>(w, name)->click(); }

QTreeWidgetItem *findNode(QTreeWidgetItem *from, const QString &code)
{
    if (TreeItemCode(from) == code) return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QTreeWidgetItem *hit = findNode(from->child(i), code)) return hit;
    return nullptr;
}
// Selects a node as the user does: a click opens its branch too.
void selectNode(CodeTreeWindow &w, const QString &code)
{
    QTreeWidgetItem *item = findNode(w.tree()->topLevelItem(0), code);
    QVERIFY2(item, qPrintable(code));
    w.tree()->setCurrentItem(item);
    emit w.tree()->itemClicked(item, 0);
}
int rowOf(GridModel &m, const QString &code)
{
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.value(r, QStringLiteral("BM")).toString() == code) return r;
    return -1;
}
} // namespace

class TestCodeTrees : public QObject {
    Q_OBJECT
private slots:
    void windowsOpenFromTheMenu()
    {
        for (const char *item : {"ZL_SPLB", "ZL_GHSLB", "ZL_CK", "ZL_BM", "ZL_ZCLB", "ZL_ZW", "ZL_ZJFS", "ZL_SYZT",
                                 "ZL_PY", "ZL_GHS", "ZL_YG"})
            QVERIFY2(HasMenuWindow(QString::fromLatin1(item)), item);
    }

    void codeMessages_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("message");
        QTest::newRow("child of the node") << "0201" << "02" << "";
        QTest::newRow("top level") << "07" << "*" << "";
        QTest::newRow("outside the parent") << "0301" << "02" << "当前行[编码]的前2位必须是[02]！";
        QTest::newRow("empty") << "" << "02" << "当前行[编码]还没有填呢！";
        QTest::newRow("star") << "*" << "*" << "当前行[编码]不能为[*]！";
        QTest::newRow("zero") << "0" << "*" << "当前行[编码]不能为[0]！";
    }
    void codeMessages()
    {
        QFETCH(QString, code);
        QFETCH(QString, parent);
        QFETCH(QString, message);
        QCOMPARE(CodeTreeRows::CodeMessage(code, parent), message);
    }

    // An empty goods-category tree gets 01 第一类; then 02 at the top and
    // 0201 under 02; the save writes the level of the node and reloads its
    // branch; a child outside its parent's code stops the save.
    void newCodesLevelsAndWalk_data() { AddEngineColumn(); }
    void newCodesLevelsAndWalk()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        fx.db().exec(QStringLiteral("delete from BM_SPLB"));
        TFormZL_SPLB w(nullptr, fx.db());
        QCOMPARE(w.objectName(), QStringLiteral("FormZL_SPLB"));
        QCOMPARE(w.windowTitle(), QStringLiteral("物品类别"));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_SPLB where BM='01' and MC='第一类' and FL='*'")), 1);
        GridModel &m = w.rows().model();
        QCOMPARE(m.rowCount(), 1);
        click(&w, "nbInsert");
        QCOMPARE(m.value(1, QStringLiteral("BM")).toString(), QStringLiteral("02"));
        QCOMPARE(m.value(1, QStringLiteral("FL")).toString(), QStringLiteral("*"));
        QCOMPARE(m.value(1, QStringLiteral("QY_FLAG")).toString(), QStringLiteral("T"));
        QVERIFY(TypeInto(w.grid(), 1, QStringLiteral("MC"), QStringLiteral("五金")));
        click(&w, "tbSave");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_SPLB where FL='*' and CC=0")), 2);
        QVERIFY(findNode(w.tree()->topLevelItem(0), QStringLiteral("02")));

        selectNode(w, QStringLiteral("02"));
        QCOMPARE(m.rowCount(), 0);
        click(&w, "nbInsert");
        QCOMPARE(m.value(0, QStringLiteral("BM")).toString(), QStringLiteral("0201"));
        click(&w, "nbInsert");
        QCOMPARE(m.value(1, QStringLiteral("BM")).toString(), QStringLiteral("0202"));
        // A code outside the node stops the save before anything is written.
        QVERIFY(TypeInto(w.grid(), 1, QStringLiteral("BM"), QStringLiteral("0301")));
        fx.msgs.clear();
        click(&w, "tbSave");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行[编码]的前2位必须是[02]！"));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_SPLB where FL='02'")), 0);
        QVERIFY(TypeInto(w.grid(), 1, QStringLiteral("BM"), QStringLiteral("0202")));
        click(&w, "tbSave");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_SPLB where FL='02' and CC=1")), 2);
        QCOMPARE(findNode(w.tree()->topLevelItem(0), QStringLiteral("02"))->childCount(), 2);
    }

    // Each tree refuses to delete a node with children and a node that other
    // rows name, with its own message; a free leaf goes.
    void deleteGuards_data()
    {
        AddEngineColumn();
    }
    void deleteGuards()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        fx.db().exec(QStringLiteral("insert into BM_GHSLB(BM,MC,FL,CC,QY_FLAG) values('0101','钢材','01',1,'T')"));
        fx.db().exec(QStringLiteral("insert into BM_ZCLB(BM,MC,FL,CC,QY_FLAG) values('09','空类','*',0,'T')"));
        fx.db().exec(QStringLiteral("insert into BM_CK(BM,MC,FL,CC,QY_FLAG) values('04','空库','*',0,'T')"));
        struct Case {
            std::function<CodeTreeWindow *()> open;
            QString node, code, message;
        };
        const QString noRow;
        const QList<Case> cases{
            {[&] { return new TFormZL_SPLB(nullptr, fx.db()); }, "*", "01", "请先删除该类别的下级类别！"},
            {[&] { return new TFormZL_SPLB(nullptr, fx.db()); }, "01", "0101", "请先删除该商品类别所属的商品资料！"},
            {[&] { return new TFormZL_GHSLB(nullptr, fx.db()); }, "*", "01", "请先删除该类别的下级类别！"},
            {[&] { return new TFormZL_GHSLB(nullptr, fx.db()); }, "*", "02", "请先删除该类别所属的供货商资料！"},
            {[&] { return new TFormZL_CK(nullptr, fx.db()); }, "*", "01", "请先删除该仓库的下级仓库！"},
            {[&] { return new TFormZL_CK(nullptr, fx.db()); }, "01", "0101", "该[仓库]在[库存]中已使用，不能删除！"},
            {[&] { return new TFormZL_BM(nullptr, fx.db()); }, "*", "04", "请先删除该部门的下级部门！"},
            {[&] { return new TFormZL_BM(nullptr, fx.db()); }, "*", "01", "该[部门]在[员工]中已使用，不能删除！"},
            {[&] { return new TFormZL_ZCLB(nullptr, fx.db()); }, "*", "01", "请先删除该类别的下级类别！"},
            {[&] { return new TFormZL_ZCLB(nullptr, fx.db()); }, "01", "0101", "请先删除该类别所属的固定资产资料！"},
            {[&] { return new TFormZL_ZCLB(nullptr, fx.db()); }, "*", "09", noRow},
            {[&] { return new TFormZL_CK(nullptr, fx.db()); }, "*", "04", noRow},
        };
        for (const Case &c : cases) {
            std::unique_ptr<CodeTreeWindow> w(c.open());
            if (c.node != QLatin1String("*")) selectNode(*w, c.node);
            GridModel &m = w->rows().model();
            const int row = rowOf(m, c.code);
            QVERIFY2(row >= 0, qPrintable(c.code));
            w->grid()->setCurrentCell(row, QStringLiteral("BM"));
            fx.msgs.clear();
            click(w.get(), "nbDelete");
            if (c.message.isEmpty()) {
                QCOMPARE(fx.msgs.count(), 0);
                QCOMPARE(rowOf(m, c.code), -1);
                click(w.get(), "tbSave");
                QCOMPARE(fx.msgs.lastText(), QStringLiteral("保存成功！"));
                QCOMPARE(fx.count(QStringLiteral("select count(*) from %1 where BM=?").arg(w->rows().kind().table), {c.code}), 0);
            } else {
                QCOMPARE(fx.msgs.lastText(), c.message);
                QVERIFY(rowOf(m, c.code) >= 0);
            }
        }
    }

    // A saved code that children or other rows name keeps it; a free one may
    // change; a deletion that another workstation's stock came to need
    // meanwhile fails the save and writes nothing.
    void codesOthersKeep_data() { AddEngineColumn(); }
    void codesOthersKeep()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        fx.db().exec(QStringLiteral("insert into BM_CK(BM,MC,FL,CC,QY_FLAG) values('04','空库','*',0,'T')"));
        fx.db().exec(QStringLiteral("insert into BM_CK(BM,MC,FL,CC,QY_FLAG) values('05','备用库','*',0,'T')"));
        TFormZL_CK w(nullptr, fx.db());
        GridModel &m = w.rows().model();
        QVERIFY(!TypeInto(w.grid(), rowOf(m, QStringLiteral("01")), QStringLiteral("BM"), QStringLiteral("09")));
        QCOMPARE(fx.msgs.lastText(), CodeChangeRefusalText());
        QVERIFY(!TypeInto(w.grid(), rowOf(m, QStringLiteral("02")), QStringLiteral("BM"), QStringLiteral("09")));
        QVERIFY(TypeInto(w.grid(), rowOf(m, QStringLiteral("04")), QStringLiteral("BM"), QStringLiteral("07")));
        w.grid()->setCurrentCell(rowOf(m, QStringLiteral("05")), QStringLiteral("BM"));
        click(&w, "nbDelete");
        QCOMPARE(rowOf(m, QStringLiteral("05")), -1);

        // Meanwhile a document of another workstation takes warehouse 05.
        fx.db().exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values('05','01010001',1,1,1)"));
        fx.msgs.clear();
        click(&w, "tbSave");
        QVERIFY2(fx.msgs.lastText().startsWith(QStringLiteral("保存失败！原因：该[仓库]")), qPrintable(fx.msgs.lastText()));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_CK where BM in ('04','05')")), 2);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_CK where BM='07'")), 0);
        QVERIFY(w.rows().model().hasPendingChanges());

        fx.db().exec(QStringLiteral("delete from KC_KCDTB where CKBM='05'"));
        click(&w, "tbSave");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_CK where BM in ('04','05')")), 0);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_CK where BM='07' and FL='*'")), 1);
    }

    // Leaving a node with unsaved rows: No drops them; Yes with a save that
    // is refused stays on the node with the rows; the closing question.
    void nodeChangeAndClosing_data() { AddEngineColumn(); }
    void nodeChangeAndClosing()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        TFormZL_BM w(nullptr, fx.db());
        GridModel &m = w.rows().model();
        click(&w, "nbInsert");
        const int rows = m.rowCount();
        m.setValue(rows - 1, QStringLiteral("BM"), QString());
        fx.msgs.answer(MB_Yes);
        selectNode(w, QStringLiteral("04"));
        QCOMPARE(fx.msgs.seen().at(0).text, QStringLiteral("数据没有保存，现在保存吗？"));
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行[编码]还没有填呢！"));
        QCOMPARE(TreeItemCode(w.tree()->currentItem()), QStringLiteral("*"));
        QCOMPARE(m.rowCount(), rows);

        fx.msgs.answer(MB_No);
        selectNode(w, QStringLiteral("04"));
        QCOMPARE(w.rows().parentCode(), QStringLiteral("04"));
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_BM")), 7);

        click(&w, "nbInsert");
        fx.msgs.clear();
        fx.msgs.answer(MB_No);
        QVERIFY(!w.FormCloseQuery());
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("数据没有保存，您确信要退出吗"));
    }


    // The tree shows the expand arrow only on nodes with children (disabled
    // ones count in these windows), and opening a node reads its branch
    // without selecting it.
    void branchesOpenWhenExpanded_data() { AddEngineColumn(); }
    void branchesOpenWhenExpanded()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        for (const char *row : {"'98','无下级','*','T'", "'99','停用下级','*','T'", "'9901','停用','99','F'"})
            fx.db().exec(QStringLiteral("insert into BM_BM(BM,MC,FL,QY_FLAG) values(%1)").arg(QLatin1String(row)));
        TFormZL_BM w(nullptr, fx.db());
        QTreeWidgetItem *root = w.tree()->topLevelItem(0);
        QStringList shown, expected;
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem *item = root->child(i);
            const bool hasChildren =
                fx.count(QStringLiteral("select count(*) from BM_BM where FL=?"), {TreeItemCode(item)}) > 0;
            QCOMPARE(item->childCount(), 0);
            shown << TreeItemCode(item) + (item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator ? QStringLiteral("+") : QString());
            expected << TreeItemCode(item) + (hasChildren ? QStringLiteral("+") : QString());
        }
        QCOMPARE(shown, expected);
        QVERIFY(expected.contains(QStringLiteral("98")) && expected.contains(QStringLiteral("99+")));
        QVERIFY(expected.contains(QStringLiteral("04+")));

        QTreeWidgetItem *branch = findNode(root, QStringLiteral("04"));
        branch->setExpanded(true);
        QCOMPARE(branch->childCount(), fx.count(QStringLiteral("select count(*) from BM_BM where FL='04'")));
        QCOMPARE(w.tree()->currentItem(), root);
        QCOMPARE(w.rows().parentCode(), QStringLiteral("*"));
    }

    // A click on another node whose change the refused save stops: the tree
    // stays on the node whose rows are shown, selection included.
    void refusedNodeChangeKeepsTheTreeOnTheNode_data() { AddEngineColumn(); }
    void refusedNodeChangeKeepsTheTreeOnTheNode()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        TFormZL_BM w(nullptr, fx.db());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        GridModel &m = w.rows().model();
        click(&w, "nbInsert");
        m.setValue(m.rowCount() - 1, QStringLiteral("BM"), QString());
        QTreeWidget *tree = w.tree();
        QTreeWidgetItem *root = tree->topLevelItem(0);
        QTreeWidgetItem *other = findNode(root, QStringLiteral("04"));
        fx.msgs.answer(MB_Yes);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(other).center());
        QCoreApplication::processEvents();
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行[编码]还没有填呢！"));
        QCOMPARE(tree->currentItem(), root);
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>({root}));
        QCOMPARE(w.rows().parentCode(), QStringLiteral("*"));
    }

    // Export writes what the grid shows under the caption in 黑体 18; print
    // previews it as a table with the caption.
    void exportAndPrint_data() { AddEngineColumn(); }
    void exportAndPrint()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        TFormZL_CK w(nullptr, fx.db());
        const QString file = fx.dir.path() + QStringLiteral("/ck.xlsx");
        SetFileDialogHook([&](const FileDialogRequest &) { return file; });
        click(&w, "tbDC");
        SetFileDialogHook({});
        const XlsxSheet sheet = ReadXlsxSheet(file);
        QVERIFY(sheet.ok);
        QCOMPARE(sheet.cell(QStringLiteral("A1")).text, QStringLiteral("仓库资料"));
        QCOMPARE(sheet.fontOfA1, QStringLiteral("黑体"));
        QCOMPARE(sheet.fontSizeOfA1, 18.0);
        bool named = false;
        for (const XlsxCell &c : sheet.cells) named = named || c.text == QStringLiteral("五金工具仓库");
        QVERIFY(named);

        QString page;
        SetReportPreviewHook([&](TReportPreview &p) { page = p.document().pageText(0); });
        click(&w, "tbPrint");
        SetReportPreviewHook({});
        QVERIFY2(page.contains(QStringLiteral("仓库资料")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("劳保办公用品仓库")));
    }
};

QTEST_MAIN(TestCodeTrees)
#include "test_code_trees.moc"
