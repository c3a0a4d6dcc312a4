// The rights editor on the demo account set, both engines: the strings it
// stores for menu, document, warehouse and other rights; the tree's parent
// rules; tokens without a row dropped (a disabled warehouse); groups chosen,
// saved and copied into their employees; save and group update as one
// transaction with their failure messages; the group table editor; and the
// logged-in user's own rights and menu after the editor closes.
#include "app/FormMain.h"
#include "app/MainMenuTable.h"
#include "core/accountset/AccountSetCatalog.h"
#include "core/grid/GridView.h"
#include "core/kinds/KindRegistry.h"
#include "core/kinds/StockMovements.h"
#include "core/session/DataModule.h"
#include "core/session/Rights.h"
#include "core/session/SessionState.h"
#include "core/ui/MainMenuTree.h"
#include "core/ui/MdiChild.h"
#include "maintenance/RightsStore.h"
#include "maintenance/TFormSetupQX.h"
#include "maintenance/TFormZL_QXZ.h"
#include "maintenance/TMyTreeView.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {
struct Fixture {
    explicit Fixture(DbEngine e) : engine(e)
    {
        OpenConfigFiles();
        OpenFreshAccountSet(dm.MainConnection, engine, dir.path(), true);
        ResetSession();
        SessionState &s = Session();
        s.LoginName = QStringLiteral("admin");
        s.OperatorCode = QStringLiteral("000");
        s.OperatorName = QStringLiteral("管理员");
    }
    Db &db() { return dm.MainConnection; }
    QString text(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toString(); }
    QString employee(const QString &column, const QString &code)
    {
        return text(QStringLiteral("select %1 from BM_YG where BM=?").arg(column), {code});
    }
    void openSecond(Db &other)
    {
        if (engine == DbEngine::PostgreSQL) other.openPostgres(TestPgParams(db().handle().databaseName()));
        else other.openSqlite(db().handle().databaseName());
    }
    // Updates of BM_YG rows of the code fail from now on.
    void refuseUpdatesOf(const QString &code)
    {
        if (engine == DbEngine::SQLite) {
            db().exec(QStringLiteral("create trigger refuse_yg before update on BM_YG when new.BM='%1' "
                                     "begin select raise(abort,'员工行被拒绝修改'); end")
                          .arg(code));
        } else {
            db().exec(QStringLiteral("create function refuse_yg() returns trigger language plpgsql as $$ begin "
                                     "if new.BM = '%1' then raise exception '员工行被拒绝修改'; end if; "
                                     "return new; end $$")
                          .arg(code));
            db().exec(QStringLiteral("create trigger refuse_yg before update on BM_YG for each row "
                                     "execute function refuse_yg()"));
        }
    }

    TempHome home;
    QTemporaryDir dir;
    TFormDM dm;
    DbEngine engine;
    MsgRecorder msgs;
};

QTreeWidget *ownerTree(TFormSetupQX &w) { return w.findChild<QTreeWidget *>(QStringLiteral("tv")); }

void choose(TFormSetupQX &w, const QString &code)
{
    QTreeWidgetItem *node = w.ownerNode(code);
    QVERIFY2(node, qPrintable(code));
    ownerTree(w)->setCurrentItem(node);
    QCOMPARE(w.selectedCode(), code);
}

void groupMode(TFormSetupQX &w) { w.findChild<QRadioButton *>(QStringLiteral("RadioButton_QXZ"))->setChecked(true); }

int rowOf(GridModel &m, const QString &field, const QString &value)
{
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.value(r, field).toString() == value) return r;
    return -1;
}

// A click on a check box of a grid page, as the user makes it.
void tick(GridModel &m, const QString &keyField, const QString &key, const QString &field, bool on)
{
    const int r = rowOf(m, keyField, key);
    QVERIFY2(r >= 0, qPrintable(key));
    QVERIFY(m.setData(m.index(r, m.columnIndex(field)), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

void clearPage(TFormSetupQX &w, int page)
{
    w.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(page);
    w.findChild<QPushButton *>(QStringLiteral("btSelectNone"))->click();
}

void chooseGroup(TFormSetupQX &w, const QString &groupName)
{
    auto *combo = w.findChild<QComboBox *>(QStringLiteral("DBLookupComboboxEh_QXZ"));
    const int i = combo->findText(groupName);
    QVERIFY2(i >= 0, qPrintable(groupName));
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

void save(TFormSetupQX &w) { w.findChild<QToolButton *>(QStringLiteral("tbSave"))->click(); }
} // namespace

class TestRightsEditor : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ResetSession(); }

    void menuCaptions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("accelerator cut") << "导出(&O)" << "导出";
        QTest::newRow("item with accelerator") << "采购入库单(&R)" << "采购入库单";
        QTest::newRow("accelerator first kept whole") << "(&A)关于" << "(&A)关于";
        QTest::newRow("plain") << "权限设置" << "权限设置";
        QTest::newRow("separator") << "-" << "";
    }
    void menuCaptions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        QCOMPARE(GetMenuCaption(caption), shown);
    }

    // The menu page lists every item of the main menu, under its parent,
    // with the caption the menu shows; the document page every catalogued
    // document type, a new one included, then the opening stock.
    void candidatesComeFromMenuAndCatalogue_data() { AddEngineColumn(); }
    void candidatesComeFromMenuAndCatalogue()
    {
        KG_ENGINE(engine);
        Fixture f(engine);
        f.db().exec(QStringLiteral("insert into GG_TB_ZB(ID,TableName,DisplayName,IsType,IsUse,BillName) "
                                   "values('499','XSDD_ZB','销售订单','2','T','销售订单')"));
        TFormSetupQX w(nullptr, f.db());
        choose(w, QStringLiteral("0201"));
        int items = 0;
        for (const MainMenuItem &it : MainMenuItems()) {
            ++items;
            QTreeWidgetItem *node = w.menuNode(QString::fromLatin1(it.name));
            QVERIFY2(node, it.name);
            QCOMPARE(node->parent() ? node->parent()->data(0, Qt::UserRole).toString() : QString(),
                     QString::fromLatin1(it.parent));
        }
        QCOMPARE(w.menuTree()->allNodes().size(), items);
        QCOMPARE(w.menuNode(QStringLiteral("CG_RKD"))->text(0), QStringLiteral("采购入库单"));
        QCOMPARE(w.menuNode(QStringLiteral("ZT_SPKC"))->parent()->text(0), QStringLiteral("期初建帐"));

        GridModel &docs = w.pages().model(RightsPages::Documents);
        QStringList codes, names;
        for (int r = 0; r < docs.rowCount(); ++r) {
            codes << docs.value(r, QStringLiteral("DJLX")).toString();
            names << docs.value(r, QStringLiteral("DJMC")).toString();
        }
        // The catalogue's document tables in its order, the one added above
        // after them, the opening stock last; every registered kind among them.
        QStringList expected;
        for (const CatalogTable &t : AccountSetCatalog::Standard().tables) {
            const QString code = t.tableName.section(u'_', 0, 0);
            if (!t.billName.isEmpty() && code != OpeningStockCode()) expected << code;
        }
        expected << QStringLiteral("XSDD") << OpeningStockCode();
        QCOMPARE(codes, expected);
        for (const KindFacts *kind : RegisteredKindFacts()) QVERIFY2(codes.contains(kind->code), qPrintable(kind->code));
        QCOMPARE(names.first(), QStringLiteral("采购订货单"));
        QCOMPARE(names.last(), QStringLiteral("期初库存单"));
        QCOMPARE(docs.headerData(docs.columnIndex(QStringLiteral("QX7")), Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("反审权"));
    }

    // What each page stores, in the order of its rows.
    void storedStrings_data() { AddEngineColumn(); }
    void storedStrings()
    {
        KG_ENGINE(engine);
        Fixture f(engine);
        TFormSetupQX w(nullptr, f.db());
        choose(w, QStringLiteral("0201"));
        for (int page = 0; page < 4; ++page) clearPage(w, page);

        // Menu: a second-level item ticks its top-level menu.
        w.menuTree()->toggleByUser(w.menuNode(QStringLiteral("CG_RKD")));
        w.menuTree()->toggleByUser(w.menuNode(QStringLiteral("XT_QX")));
        // Documents: 查看权 ticks the row, then 删除权..反审权 taken away again.
        GridModel &docs = w.pages().model(RightsPages::Documents);
        tick(docs, QStringLiteral("DJLX"), QStringLiteral("RKD"), QStringLiteral("QX1"), true);
        for (int n = 3; n <= 7; ++n) tick(docs, QStringLiteral("DJLX"), QStringLiteral("RKD"), OperationField(n), false);
        tick(docs, QStringLiteral("DJLX"), QStringLiteral("QCKCD"), QStringLiteral("QX1"), true);
        tick(docs, QStringLiteral("DJLX"), QStringLiteral("QCKCD"), QStringLiteral("QX1"), false);
        tick(docs, QStringLiteral("DJLX"), QStringLiteral("CKD"), QStringLiteral("QX6"), true);
        // Warehouses and other rights, ticked out of their order.
        GridModel &ck = w.pages().model(RightsPages::Warehouses);
        tick(ck, QStringLiteral("BM"), QStringLiteral("03"), QStringLiteral("XZ"), true);
        tick(ck, QStringLiteral("BM"), QStringLiteral("0101"), QStringLiteral("XZ"), true);
        GridModel &qt = w.pages().model(RightsPages::Others);
        tick(qt, QStringLiteral("ZJF"), QStringLiteral("KCTZ"), QStringLiteral("XZ"), true);
        tick(qt, QStringLiteral("ZJF"), QStringLiteral("SEE_ALL_DJ"), QStringLiteral("XZ"), true);
        save(w);

        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(f.employee(QStringLiteral("QX_CD"), QStringLiteral("0201")), QStringLiteral("'XT','XT_QX','YW','CG_RKD'"));
        QCOMPARE(f.employee(QStringLiteral("QX_DJ"), QStringLiteral("0201")), QStringLiteral("'RKD1','RKD2','CKD6'"));
        QCOMPARE(f.employee(QStringLiteral("QX_CK"), QStringLiteral("0201")), QStringLiteral("'0101','03'"));
        QCOMPARE(f.employee(QStringLiteral("QX_QT"), QStringLiteral("0201")), QStringLiteral("'SEE_ALL_DJ','KCTZ'"));

        // Shown again as stored; 全撤 everywhere stores empty strings.
        choose(w, QStringLiteral("0202"));
        choose(w, QStringLiteral("0201"));
        QCOMPARE(w.shownRights().bills, QStringLiteral("'RKD1','RKD2','CKD6'"));
        for (int page = 0; page < 4; ++page) clearPage(w, page);
        save(w);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
        for (const char *c : {"QX_CD", "QX_DJ", "QX_CK", "QX_QT"})
            QCOMPARE(f.employee(QString::fromLatin1(c), QStringLiteral("0201")), QString());
        // 全选 of the documents grants every operation of every type.
        clearPage(w, 1);
        w.findChild<QPushButton *>(QStringLiteral("btSelectALL"))->click();
        QCOMPARE(RightTokens(w.shownRights().bills).size(), docs.rowCount() * 7);
    }

    // Tokens without a row in the window are dropped by the next save: a
    // warehouse disabled since, a menu item or document type not offered.
    void tokensWithoutRowDropped_data() { AddEngineColumn(); }
    void tokensWithoutRowDropped()
    {
        KG_ENGINE(engine);
        Fixture f(engine);
        f.db().exec(QStringLiteral("update BM_CK set QY_FLAG='F' where BM='0102'"));
        f.db().exec(QStringLiteral("update BM_YG set QX_CD=?, QX_DJ=? where BM='0101'"),
                    {QStringLiteral("'ZL_SPZL','NO_SUCH_ITEM','KC_KCCX'"), QStringLiteral("'RKD1','XYZ1','RKD6'")});
        TFormSetupQX w(nullptr, f.db());
        choose(w, QStringLiteral("0101"));
        QCOMPARE(rowOf(w.pages().model(RightsPages::Warehouses), QStringLiteral("BM"), QStringLiteral("0102")), -1);
        save(w);
        QCOMPARE(f.employee(QStringLiteral("QX_CK"), QStringLiteral("0101")), QStringLiteral("'01','0101','02','03'"));
        QCOMPARE(f.employee(QStringLiteral("QX_CD"), QStringLiteral("0101")), QStringLiteral("'ZL_SPZL','KC_KCCX'"));
        QCOMPARE(f.employee(QStringLiteral("QX_DJ"), QStringLiteral("0101")), QStringLiteral("'RKD1','RKD6'"));
        QCOMPARE(f.employee(QStringLiteral("QX_QT"), QStringLiteral("0101")), QStringLiteral("'SEE_ALL_DJ','SEE_ALL_KC'"));
    }

    // The tree's rules: a tick reaches the direct parent only; an untick
    // reaches it only when no sibling is ticked; descendants follow.
    void treeParentRules()
    {
        TMyTreeView tree;
        QTreeWidgetItem *top = tree.addNode(nullptr, QStringLiteral("系统维护"));
        QTreeWidgetItem *mid = tree.addNode(top, QStringLiteral("期初建帐"));
        QTreeWidgetItem *a = tree.addNode(mid, QStringLiteral("帐套数据清理"));
        QTreeWidgetItem *b = tree.addNode(mid, QStringLiteral("物品期初库存"));
        QTreeWidgetItem *other = tree.addNode(top, QStringLiteral("数据备份"));
        QList<QPair<QTreeWidgetItem *, bool>> fired;
        connect(&tree, &TMyTreeView::OnCheckCilck, this,
                [&](QTreeWidgetItem *n, bool on) { fired.append({n, on}); });
        const auto states = [&] {
            QString s;
            for (QTreeWidgetItem *n : {top, mid, a, b, other}) s += TMyTreeView::IsNodeChecked(n) ? u'1' : u'0';
            return s;
        };

        tree.toggleByUser(b); // third level: its parent, not the top
        QCOMPARE(states(), QStringLiteral("01010"));
        QCOMPARE(fired.size(), 1);
        QCOMPARE(fired.first().first, b);
        QVERIFY(fired.first().second);
        tree.toggleByUser(a);
        QCOMPARE(states(), QStringLiteral("01110"));
        tree.toggleByUser(a); // one of two unticked: the parent stays
        QCOMPARE(states(), QStringLiteral("01010"));
        tree.toggleByUser(b); // the last one: the parent goes
        QCOMPARE(states(), QStringLiteral("00000"));
        tree.toggleByUser(top); // every descendant follows
        QCOMPARE(states(), QStringLiteral("11111"));
        tree.toggleByUser(mid); // its children follow; its parent keeps a ticked child
        QCOMPARE(states(), QStringLiteral("10001"));
        tree.toggleByUser(other);
        QCOMPARE(states(), QStringLiteral("00000"));
        // The program's own settings fire nothing and move no other node.
        fired.clear();
        tree.SetNodeChecked(a, true);
        QCOMPARE(states(), QStringLiteral("00100"));
        QVERIFY(fired.isEmpty());
    }

    // A real click on a node's check box runs the rules; a click on its text
    // does not change it.
    void treeClick()
    {
        TMyTreeView tree;
        QTreeWidgetItem *top = tree.addNode(nullptr, QStringLiteral("业务管理"));
        QTreeWidgetItem *child = tree.addNode(top, QStringLiteral("采购入库单"));
        tree.expandAll();
        tree.resize(300, 200);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QStyleOptionViewItem option;
        option.initFrom(&tree);
        option.rect = tree.visualItemRect(child);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box.center());
        QVERIFY(TMyTreeView::IsNodeChecked(child));
        QVERIFY(TMyTreeView::IsNodeChecked(top));
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(child).center() + QPoint(40, 0));
        QVERIFY(TMyTreeView::IsNodeChecked(child));
    }

    // Choosing a group copies its strings (saved with the group code); later
    // changes of the group reach its employees only through the update,
    // which reaches every one of them and no one else.
    void groupsAndGroupUpdate_data() { AddEngineColumn(); }
    void groupsAndGroupUpdate()
    {
        KG_ENGINE(engine);
        Fixture f(engine);
        TFormSetupQX w(nullptr, f.db());
        choose(w, QStringLiteral("0202"));
        chooseGroup(w, QStringLiteral("领用人员组"));
        QCOMPARE(w.shownRights().warehouses, QStringLiteral("'02','03'"));
        QCOMPARE(f.employee(QStringLiteral("QX_CK"), QStringLiteral("0202")), QStringLiteral("'02'")); // not yet stored
        save(w);
        QCOMPARE(f.employee(QStringLiteral("QXZ"), QStringLiteral("0202")), QStringLiteral("0003"));
        // Menu tokens in the tree's order; the group's own parents stay as the group has them.
        QCOMPARE(f.employee(QStringLiteral("QX_CD"), QStringLiteral("0202")),
                 QStringLiteral("'XT_ChangePass','LY_CKD','LY_TKD','KC_KCCX'"));
        QCOMPARE(f.employee(QStringLiteral("QX_DJ"), QStringLiteral("0202")),
                 QStringLiteral("'CKD1','CKD2','CKD5','TKD1','TKD2','TKD5'"));
        QCOMPARE(f.employee(QStringLiteral("QX_CK"), QStringLiteral("0202")), QStringLiteral("'02','03'"));
        choose(w, QStringLiteral("040101"));
        chooseGroup(w, QStringLiteral("领用人员组"));
        save(w);

        // The group changes; its employees keep their own strings.
        f.db().exec(QStringLiteral("update BM_QXZ set QX_CK=?, QX_QT=? where BM='0003'"),
                    {QStringLiteral("'03'"), QStringLiteral("'SetupBL'")});
        QCOMPARE(f.employee(QStringLiteral("QX_CK"), QStringLiteral("0202")), QStringLiteral("'02','03'"));
        groupMode(w);
        QVERIFY(!w.findChild<QComboBox *>(QStringLiteral("DBLookupComboboxEh_QXZ"))->isVisibleTo(&w));
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("btUpdate"))->isVisibleTo(&w));
        choose(w, QStringLiteral("0003"));
        f.msgs.clear();
        w.findChild<QPushButton *>(QStringLiteral("btUpdate"))->click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("更新成功！"));
        for (const char *code : {"0202", "040101"}) {
            QCOMPARE(f.employee(QStringLiteral("QX_CK"), QString::fromLatin1(code)), QStringLiteral("'03'"));
            QCOMPARE(f.employee(QStringLiteral("QX_QT"), QString::fromLatin1(code)), QStringLiteral("'SetupBL'"));
        }
        QCOMPARE(f.employee(QStringLiteral("QX_CK"), QStringLiteral("0201")), QStringLiteral("'01','0101','0102','02'"));

        // 未分配权限组 clears every box; saved, the employee has no group.
        w.findChild<QRadioButton *>(QStringLiteral("RadioButton_YG"))->setChecked(true);
        choose(w, QStringLiteral("0202"));
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("DBLookupComboboxEh_QXZ"))->currentText(),
                 QStringLiteral("领用人员组"));
        chooseGroup(w, QStringLiteral("未分配权限组"));
        QCOMPARE(w.shownRights(), RightsStrings{});
        save(w);
        QCOMPARE(f.employee(QStringLiteral("QXZ"), QStringLiteral("0202")), QString());
        QCOMPARE(f.employee(QStringLiteral("QX_DJ"), QStringLiteral("0202")), QString());
    }

    // Save and update are one transaction each: a failure shows its message
    // and leaves every row as it was; a row changed elsewhere since it was
    // read is not overwritten.
    void failuresWriteNothing_data() { AddEngineColumn(); }
    void failuresWriteNothing()
    {
        KG_ENGINE(engine);
        Fixture f(engine);
        // Group 0001 gets two members, the second of which refuses updates.
        f.db().exec(QStringLiteral("update BM_YG set QXZ='0001' where BM in ('0101','0302')"));
        const QString before0101 = f.employee(QStringLiteral("QX_DJ"), QStringLiteral("0101"));
        f.refuseUpdatesOf(QStringLiteral("0302"));

        TFormSetupQX w(nullptr, f.db());
        choose(w, QStringLiteral("0302"));
        clearPage(w, 2);
        save(w);
        QVERIFY2(f.msgs.lastText().startsWith(QStringLiteral("保存失败！原因：")), qPrintable(f.msgs.lastText()));
        QVERIFY(f.msgs.lastText().contains(QStringLiteral("员工行被拒绝修改")));
        QCOMPARE(f.employee(QStringLiteral("QX_CK"), QStringLiteral("0302")), QStringLiteral("'02','03'"));

        groupMode(w);
        choose(w, QStringLiteral("0001"));
        w.findChild<QPushButton *>(QStringLiteral("btUpdate"))->click();
        QVERIFY2(f.msgs.lastText().startsWith(QStringLiteral("更新失败！原因：")), qPrintable(f.msgs.lastText()));
        QCOMPARE(f.employee(QStringLiteral("QX_DJ"), QStringLiteral("0101")), before0101);
        QVERIFY(!f.db().inTransaction());

        // Another workstation grants a right after the window read the row.
        w.findChild<QRadioButton *>(QStringLiteral("RadioButton_YG"))->setChecked(true);
        choose(w, QStringLiteral("0201"));
        {
            Db other(QStringLiteral("second_workstation"));
            f.openSecond(other);
            other.exec(QStringLiteral("update BM_YG set QX_QT=? where BM='0201'"), {QStringLiteral("'KCTZ'")});
        }
        clearPage(w, 2);
        save(w);
        QVERIFY2(f.msgs.lastText().startsWith(QStringLiteral("保存失败！原因：[0201]的权限已被其他用户修改或删除")),
                 qPrintable(f.msgs.lastText()));
        QCOMPARE(f.employee(QStringLiteral("QX_QT"), QStringLiteral("0201")), QStringLiteral("'KCTZ'"));
        QCOMPARE(f.employee(QStringLiteral("QX_CK"), QStringLiteral("0201")), QStringLiteral("'01','0101','0102','02'"));
        // Chosen afresh, it saves.
        choose(w, QStringLiteral("0202"));
        choose(w, QStringLiteral("0201"));
        clearPage(w, 2);
        save(w);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(f.employee(QStringLiteral("QX_CK"), QStringLiteral("0201")), QString());
        QCOMPARE(f.employee(QStringLiteral("QX_QT"), QStringLiteral("0201")), QStringLiteral("'KCTZ'"));
    }

    // Nothing chosen: 保存, 全选 and the update do nothing.
    void nothingChosenDoesNothing_data() { AddEngineColumn(); }
    void nothingChosenDoesNothing()
    {
        KG_ENGINE(engine);
        Fixture f(engine);
        TFormSetupQX w(nullptr, f.db());
        QCOMPARE(w.pages().model(RightsPages::Documents).rowCount(), 0);
        QCOMPARE(w.menuTree()->topLevelItemCount(), 0);
        w.findChild<QPushButton *>(QStringLiteral("btSelectALL"))->click();
        save(w);
        groupMode(w);
        w.findChild<QPushButton *>(QStringLiteral("btUpdate"))->click();
        QCOMPARE(f.msgs.count(), 0);
    }

    // The group list: the first group gets 01, the next 02; a typed code
    // that exists is refused; a row without a code stops the save.
    void groupTableEditor_data() { AddEngineColumn(); }
    void groupTableEditor()
    {
        KG_ENGINE(engine);
        Fixture f(engine);
        f.db().exec(QStringLiteral("delete from BM_QXZ"));
        TFormZL_QXZ editor(nullptr, f.db());
        editor.insertRow();
        editor.insertRow();
        ListEditModel &m = editor.groups().model();
        QCOMPARE(m.value(0, QStringLiteral("BM")).toString(), QStringLiteral("01"));
        QCOMPARE(m.value(1, QStringLiteral("BM")).toString(), QStringLiteral("02"));
        QCOMPARE(m.value(1, QStringLiteral("QY_FLAG")).toString(), QStringLiteral("T"));
        m.setData(m.index(0, m.columnIndex(QStringLiteral("MC"))), QStringLiteral("仓管组"), Qt::EditRole);
        m.setData(m.index(1, m.columnIndex(QStringLiteral("BM"))), QString(), Qt::EditRole);
        QVERIFY(!editor.tbSaveClick());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("当前行[编码]还没有填呢！"));
        QCOMPARE(f.text(QStringLiteral("select count(*) from BM_QXZ")), QStringLiteral("0"));
        m.removeRowAt(1);
        QVERIFY(editor.tbSaveClick());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(f.text(QStringLiteral("select MC from BM_QXZ where BM='01'")), QStringLiteral("仓管组"));
        editor.insertRow();
        const int row = m.rowCount() - 1;
        QVERIFY(!m.setData(m.index(row, m.columnIndex(QStringLiteral("BM"))), QStringLiteral("01"), Qt::EditRole));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("该编码已存在!"));
        QCOMPARE(m.value(row, QStringLiteral("BM")).toString(), QStringLiteral("02"));
        // Closing with the unsaved row asks; No keeps the window.
        f.msgs.answer(MB_No);
        editor.reject();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
        QCOMPARE(editor.result(), 0);
    }

    // An employee opens the editor from the main menu, grants himself an
    // item and takes a warehouse away; when the editor closes, his rights in
    // the login state and the main menu follow at once.
    void closingReloadsOwnRights_data() { AddEngineColumn(); }
    void closingReloadsOwnRights()
    {
        KG_ENGINE(engine);
        Fixture f(engine);
        f.db().exec(QStringLiteral("update BM_YG set QX_CD=? where BM='0101'"),
                    {QStringLiteral("'XT','XT_QX','ZL_SPZL'")});
        SessionState &s = Session();
        s.LoginName = QStringLiteral("ZW");
        s.OperatorCode = QStringLiteral("0101");
        s.OperatorName = QStringLiteral("张伟");
        s.MenuRights = QStringLiteral("'XT','XT_QX','ZL_SPZL'");
        s.WarehouseRights = QStringLiteral("'01','0101','0102','02','03'");
        TFormMain main;
        main.ShowNavigator();
        QVERIFY(!main.menuAction(QStringLiteral("CG_RKD"))->isEnabled());
        main.MenuItemClick(QStringLiteral("XT_QX"));
        QVERIFY(FormSetupQX);
        QCOMPARE(main.tabBar()->count(), 2);
        choose(*FormSetupQX, QStringLiteral("0101"));
        QCOMPARE(FormSetupQX->shownRights().menu, QStringLiteral("'XT','XT_QX','ZL_SPZL'"));
        FormSetupQX->menuTree()->toggleByUser(FormSetupQX->menuNode(QStringLiteral("CG_RKD")));
        tick(FormSetupQX->pages().model(RightsPages::Warehouses), QStringLiteral("BM"), QStringLiteral("02"),
             QStringLiteral("XZ"), false);
        save(*FormSetupQX);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
        QVERIFY(!main.menuAction(QStringLiteral("CG_RKD"))->isEnabled()); // not before closing
        FormSetupQX->close();
        QVERIFY(!FormSetupQX);
        QCOMPARE(s.MenuRights, QStringLiteral("'XT','XT_QX','ZL_SPZL','YW','CG_RKD'"));
        QCOMPARE(s.WarehouseRights, QStringLiteral("'01','0101','0102','03'"));
        QVERIFY(main.menuAction(QStringLiteral("CG_RKD"))->isEnabled());
        QVERIFY(!main.menuAction(QStringLiteral("LY_CKD"))->isEnabled());
        QCOMPARE(main.tabBar()->count(), 1);
    }
};

QTEST_MAIN(TestRightsEditor)
#include "test_rights_editor.moc"
