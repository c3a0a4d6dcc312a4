#include "core/codes/CodeTree.h"

#include "core/codes/CodeRoutines.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace {

const char *kTag = "Tag";

QIcon nodeIcon()
{
    // Closed folder normally, open folder when selected.
    static const QIcon icon = [] {
        QIcon i;
        QStyle *style = QApplication::style();
        i.addPixmap(style->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16), QIcon::Normal);
        i.addPixmap(style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
        return i;
    }();
    return icon;
}

QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text, const QString &code, bool mayHaveChildren)
{
    auto *item = new QTreeWidgetItem(parent, {text});
    item->setData(0, CodeTreeCodeRole, code);
    item->setToolTip(0, text);
    item->setIcon(0, nodeIcon());
    // Branches load when first opened, so show them as openable until then.
    item->setChildIndicatorPolicy(mayHaveChildren ? QTreeWidgetItem::ShowIndicator
                                                  : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return item;
}

void checkTable(const QString &table)
{
    if (!IsPlainIdentifier(table)) throw DbError(QStringLiteral("无效的表名：") + table);
}

// The categories that goods use but the category table lacks.
void addOrphanCategories(const Db &db, QTreeWidgetItem *root)
{
    const QVector<DbRow> rows = db.rows(QStringLiteral(
        "select distinct LB from BM_SP where LB not in (select BM from BM_SPLB where BM is not null) or LB is null "
        "order by LB"));
    bool emptyShown = false;
    for (const DbRow &r : rows) {
        QString code = r.values().value(0).toString();
        if (code.isEmpty()) {
            if (emptyShown) continue; // null and "" are one node
            emptyShown = true;
            code = QStringLiteral("??");
        } else if (code == QLatin1String("%")) {
            code = QStringLiteral("@@");
        }
        addNode(root, code + QStringLiteral(".请归类"), code, false);
    }
}

} // namespace

bool IsTreeLoading(const QTreeWidget *tree) { return tree->property(kTag).toInt() == 1; }

QString TreeItemCode(const QTreeWidgetItem *item) { return item ? item->data(0, CodeTreeCodeRole).toString() : QString(); }

void LoadCodeTree(const Db &db, QTreeWidget *tree, const QString &rootCaption, int mode, const QString &table)
{
    checkTable(table);
    tree->setProperty(kTag, 1);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setIndentation(19);
    tree->setHeaderHidden(true);
    tree->setUpdatesEnabled(false);
    const auto finish = qScopeGuard([tree] {
        tree->setUpdatesEnabled(true);
        tree->setProperty(kTag, 0);
    });
    tree->clear();
    auto *root = new QTreeWidgetItem(tree, {rootCaption});
    root->setData(0, CodeTreeCodeRole, mode == TreeAllRows ? QStringLiteral("*") : QStringLiteral("%"));
    root->setToolTip(0, rootCaption);
    root->setIcon(0, nodeIcon());

    QString sql;
    if (mode == TreeFlatEnabled)
        sql = QStringLiteral("select BM,MC,QY_FLAG from %1 where QY_FLAG = 'T'").arg(table);
    else
        sql = QStringLiteral("select BM,MC,FL,QY_FLAG from %1 where FL = '*'%2").arg(
            table, mode > TreeAllRows ? QStringLiteral(" and QY_FLAG = 'T'") : QString());
    sql += QStringLiteral(" order by BM");

    // The first category is made only for a table that has no row at all: a
    // tree whose top rows are merely disabled must not get an invented one.
    if (db.scalar(QStringLiteral("select count(*) from ") + table).toLongLong() == 0) {
        try {
            if (mode == TreeFlatEnabled)
                db.exec(QStringLiteral("insert into %1(BM,MC,QY_FLAG) values(?,?,?)").arg(table),
                        {QStringLiteral("01"), QStringLiteral("第一类"), QStringLiteral("T")});
            else
                db.exec(QStringLiteral("insert into %1(BM,MC,QY_FLAG,FL) values(?,?,?,?)").arg(table),
                        {QStringLiteral("01"), QStringLiteral("第一类"), QStringLiteral("T"), QStringLiteral("*")});
        } catch (const DbError &) {
            // The tree simply stays empty.
        }
    }

    const bool levels = mode != TreeFlatEnabled;
    for (const DbRow &r : db.rows(sql)) {
        const QString code = r.text(QStringLiteral("BM"));
        addNode(root, code + QLatin1Char('.') + r.text(QStringLiteral("MC")), code, levels);
    }
    if (mode == TreeGoodsCategories) {
        // Orphans exist only for the goods categories; the other mode-1 trees
        // (supplier categories, departments, asset categories) show none.
        if (table.compare(QLatin1String("BM_SPLB"), Qt::CaseInsensitive) == 0) addOrphanCategories(db, root);
        addNode(tree->invisibleRootItem(), QStringLiteral("新增类别"), kTreeAddNewCode, false);
        addNode(tree->invisibleRootItem(), QStringLiteral("刷新列表"), kTreeRefresh, false);
    }
    root->setExpanded(true);
    tree->setCurrentItem(root);
}

void LoadCodeTreeChildren(const Db &db, QTreeWidget *tree, const QString &parentCode, const QString &table, int mode,
                          bool forced, QTreeWidgetItem *parent)
{
    checkTable(table);
    QTreeWidgetItem *node = parent ? parent : tree->currentItem();
    if (!node) return;
    if (forced) qDeleteAll(node->takeChildren());
    if (node->childCount() > 0) return;
    const QString sql = QStringLiteral("select BM,MC from %1 where FL = ?%2 order by BM")
                            .arg(table, mode > TreeAllRows ? QStringLiteral(" and QY_FLAG = 'T'") : QString());
    const int oldTag = tree->property(kTag).toInt();
    tree->setProperty(kTag, 1);
    for (const DbRow &r : db.rows(sql, {parentCode})) {
        const QString code = r.text(QStringLiteral("BM"));
        addNode(node, code + QLatin1Char('.') + r.text(QStringLiteral("MC")), code, true);
    }
    if (node->childCount() == 0) node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    node->setExpanded(true);
    tree->setProperty(kTag, oldTag);
}
