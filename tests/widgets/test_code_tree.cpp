// Category trees: the loading modes, the first category of an empty table,
// the orphan categories of the goods tree and the lazily loaded branches.
#include "core/ui/CodeTreeWidget.h"
#include "core/db/Db.h"
#include "support/TestSupport.h"

#include <QTreeWidget>

namespace {
void makeTree(Db &db, const QString &table)
{
    db.exec(QStringLiteral("create table %1 (BM varchar(20) not null primary key, MC varchar(40) not null, "
                           "FL varchar(20), CC int, QY_FLAG varchar(1))").arg(table));
}
// CC is 0 for a top-level row ("*") and otherwise half the parent's length, e.g. parent "01" gives
// 1. QY_FLAG is 'T' or 'F' from the enabled flag.
void addNode(Db &db, const QString &table, const QString &bm, const QString &mc, const QString &fl, bool enabled = true)
{
    db.exec(QStringLiteral("insert into %1(BM,MC,FL,CC,QY_FLAG) values(?,?,?,?,?)").arg(table),
            {bm, mc, fl, fl == QLatin1String("*") ? 0 : fl.size() / 2, enabled ? "T" : "F"});
}
// Collects the column-0 texts of the direct children in tree order.
QStringList texts(const QTreeWidgetItem *parent)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i) out << parent->child(i)->text(0);
    return out;
}
// Top-level items are the children of the invisible root, so they reuse texts().
QStringList topTexts(const QTreeWidget &tree)
{
    return texts(tree.invisibleRootItem());
}
} // namespace

class TestCodeTree : public QObject {
    Q_OBJECT
private slots:
    void modes_data() { AddEngineColumn(); }
    // Rows 02 and 0102 are disabled, so they tell the all-rows modes apart from the enabled-only
    // modes.
    void modes()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("tree"));
        OpenFreshDb(db, engine, dir.path());
        makeTree(db, QStringLiteral("T_CAT"));
        addNode(db, "T_CAT", "01", "食品", "*");
        addNode(db, "T_CAT", "02", "停用", "*", false);
        addNode(db, "T_CAT", "03", "文具", "*");
        addNode(db, "T_CAT", "0101", "饮料", "01");
        addNode(db, "T_CAT", "0102", "旧货", "01", false);

        QTreeWidget tree;
        QList<bool> loadingSeen;
        // Logs IsTreeLoading at each change of current item, so the test can tell that the
        // loader's own selection happens while the tree is marked as loading.
        connect(&tree, &QTreeWidget::currentItemChanged, &tree, [&] { loadingSeen << IsTreeLoading(&tree); });

        // In TreeAllRows the root carries the code "*" and lists every top row, disabled 02
        // included, each labelled "code.name".
        LoadCodeTree(db, &tree, QStringLiteral("全部类别"), TreeAllRows, QStringLiteral("T_CAT"));
        QCOMPARE(topTexts(tree), QStringList{QStringLiteral("全部类别")});
        QTreeWidgetItem *root = tree.topLevelItem(0);
        QCOMPARE(TreeItemCode(root), QStringLiteral("*"));
        QCOMPARE(texts(root), (QStringList{"01.食品", "02.停用", "03.文具"}));
        QCOMPARE(TreeItemCode(root->child(0)), QStringLiteral("01"));
        QVERIFY(root->isExpanded());
        QCOMPARE(tree.currentItem(), root);
        QCOMPARE(tree.indentation(), 19);
        QVERIFY(!IsTreeLoading(&tree));
        QVERIFY(!loadingSeen.isEmpty() && loadingSeen.first()); // the load's own change is marked
        QCOMPARE(root->child(0)->childCount(), 0); // branches wait until opened

        // In TreeEnabledRows the root code is "%" and disabled 02 is left out. The single top item
        // shows that the earlier load's items were replaced, not added to.
        LoadCodeTree(db, &tree, QStringLiteral("全部类别"), TreeEnabledRows, QStringLiteral("T_CAT"));
        root = tree.topLevelItem(0);
        QCOMPARE(TreeItemCode(root), QStringLiteral("%"));
        QCOMPARE(texts(root), (QStringList{"01.食品", "03.文具"}));
        QCOMPARE(tree.topLevelItemCount(), 1);

        // The flat mode puts every enabled row directly under the root in code order. 0101
        // therefore falls between 01 and 03, and disabled 0102 is absent.
        LoadCodeTree(db, &tree, QStringLiteral("全部"), TreeFlatEnabled, QStringLiteral("T_CAT"));
        root = tree.topLevelItem(0);
        QCOMPARE(texts(root), (QStringList{"01.食品", "0101.饮料", "03.文具"}));

        // Branches: loaded once when opened, enabled rows only in modes above 0.
        LoadCodeTree(db, &tree, QStringLiteral("全部类别"), TreeEnabledRows, QStringLiteral("T_CAT"));
        QTreeWidgetItem *food = tree.topLevelItem(0)->child(0);
        // Food is made current before its branch is loaded; afterwards the children hang under
        // that item and it is expanded.
        tree.setCurrentItem(food);
        LoadCodeTreeChildren(db, &tree, QStringLiteral("01"), QStringLiteral("T_CAT"), TreeEnabledRows);
        QCOMPARE(texts(food), QStringList{QStringLiteral("0101.饮料")});
        QVERIFY(food->isExpanded());
        addNode(db, "T_CAT", "0103", "茶叶", "01");
        LoadCodeTreeChildren(db, &tree, QStringLiteral("01"), QStringLiteral("T_CAT"), TreeEnabledRows);
        QCOMPARE(food->childCount(), 1); // already loaded: nothing happens
        // The trailing true forces a reload, which picks up 0103, stored after the first load.
        LoadCodeTreeChildren(db, &tree, QStringLiteral("01"), QStringLiteral("T_CAT"), TreeEnabledRows, true);
        QCOMPARE(texts(food), (QStringList{"0101.饮料", "0103.茶叶"}));
        // Reloading in TreeAllRows adds disabled 0102 in code order.
        LoadCodeTreeChildren(db, &tree, QStringLiteral("01"), QStringLiteral("T_CAT"), TreeAllRows, true);
        QCOMPARE(texts(food), (QStringList{"0101.饮料", "0102.旧货", "0103.茶叶"}));
    }

    void firstCategoryOnlyForAnEmptyTable_data() { AddEngineColumn(); }
    void firstCategoryOnlyForAnEmptyTable()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("first"));
        OpenFreshDb(db, engine, dir.path());
        makeTree(db, QStringLiteral("T_EMPTY"));
        QTreeWidget tree;
        // An empty table gets a first row inserted, 01 named 第一类, which the next lines find stored
        // with FL '*' and QY_FLAG 'T'.
        LoadCodeTree(db, &tree, QStringLiteral("全部"), TreeEnabledRows, QStringLiteral("T_EMPTY"));
        QCOMPARE(texts(tree.topLevelItem(0)), QStringList{QStringLiteral("01.第一类")});
        const auto row = db.firstRow(QStringLiteral("select * from T_EMPTY"));
        QVERIFY(row);
        QCOMPARE(row->text("FL"), QStringLiteral("*"));
        QCOMPARE(row->text("QY_FLAG"), QStringLiteral("T"));

        // Every top row disabled: the tree stays empty and nothing is invented.
        makeTree(db, QStringLiteral("T_OFF"));
        addNode(db, "T_OFF", "05", "停用", "*", false);
        // The table is not empty, only fully disabled, so no row is added and the count stays at
        // 1.
        LoadCodeTree(db, &tree, QStringLiteral("全部"), TreeEnabledRows, QStringLiteral("T_OFF"));
        QCOMPARE(tree.topLevelItem(0)->childCount(), 0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_OFF")).toInt(), 1);

        // A table the first row cannot go into: the error is ignored.
        db.exec(QStringLiteral("create table T_STRICT (BM varchar(20) not null primary key, MC varchar(40), "
                               "FL varchar(20), QY_FLAG varchar(1), EXTRA varchar(5) not null)"));
        // EXTRA is not null and gets no value, so the first-row insert fails. The load goes on
        // without an exception and leaves the root empty.
        LoadCodeTree(db, &tree, QStringLiteral("全部"), TreeAllRows, QStringLiteral("T_STRICT"));
        QCOMPARE(tree.topLevelItem(0)->childCount(), 0);
    }

    void goodsCategoriesShowOrphans_data() { AddEngineColumn(); }
    void goodsCategoriesShowOrphans()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("orphans"));
        OpenFreshDb(db, engine, dir.path());
        makeTree(db, QStringLiteral("BM_SPLB"));
        makeTree(db, QStringLiteral("BM_GHSLB"));
        db.exec(QStringLiteral("create table BM_SP (BM varchar(20) not null primary key, MC varchar(40), LB varchar(20))"));
        addNode(db, "BM_SPLB", "01", "食品", "*");
        addNode(db, "BM_GHSLB", "01", "本地", "*");
        // The goods categories are 01 (present in BM_SPLB), 09 twice, null, empty and "%"; every
        // value except 01 is missing from the category table.
        const QList<QVariant> lbs = {QStringLiteral("01"), QStringLiteral("09"), QStringLiteral("09"), QVariant(QMetaType(QMetaType::QString)),
                                     QStringLiteral(""), QStringLiteral("%")};
        int n = 0;
        for (const QVariant &lb : lbs)
            db.exec(QStringLiteral("insert into BM_SP(BM,MC,LB) values(?,?,?)"), {QStringLiteral("G%1").arg(++n), QStringLiteral("x"), lb});

        QTreeWidget tree;
        LoadCodeTree(db, &tree, QStringLiteral("全部类别"), TreeGoodsCategories, QStringLiteral("BM_SPLB"));
        // This mode adds two command items after the root, 新增类别 and 刷新列表.
        QCOMPARE(topTexts(tree), (QStringList{"全部类别", "新增类别", "刷新列表"}));
        QTreeWidgetItem *root = tree.topLevelItem(0);
        QStringList children = texts(root);
        QCOMPARE(children.first(), QStringLiteral("01.食品"));
        children.removeFirst();
        // The orphans are sorted before comparing, so the test does not depend on the order in
        // which the loader adds them.
        children.sort();
        QCOMPARE(children, (QStringList{"09.请归类", "??.请归类", "@@.请归类"}));
        QStringList codes;
        for (int i = 1; i < root->childCount(); ++i) codes << TreeItemCode(root->child(i));
        codes.sort();
        QCOMPARE(codes, (QStringList{"09", "??", "@@"}));
        // The command items are told apart by their item codes, kTreeAddNewCode and kTreeRefresh,
        // not by their texts.
        QCOMPARE(TreeItemCode(tree.topLevelItem(1)), kTreeAddNewCode);
        QCOMPARE(TreeItemCode(tree.topLevelItem(2)), kTreeRefresh);

        // Other mode-1 trees keep the command nodes but show no goods orphans.
        LoadCodeTree(db, &tree, QStringLiteral("全部"), TreeGoodsCategories, QStringLiteral("BM_GHSLB"));
        QCOMPARE(topTexts(tree), (QStringList{"全部", "新增类别", "刷新列表"}));
        QCOMPARE(texts(tree.topLevelItem(0)), QStringList{QStringLiteral("01.本地")});
    }
};

QTEST_MAIN(TestCodeTree)
#include "test_code_tree.moc"
