/*
 * Builds a category tree in a QTreeWidget. LoadCodeTree clears the tree and adds a root with the
 * top level and the command nodes, while LoadCodeTreeChildren fills one branch on demand. Each
 * item keeps its code in CodeTreeCodeRole. The "Tag" property is 1 during loads so that change
 * handlers can ignore the program's own changes. KeepTreeOnNode sets the current item with signals
 * blocked, now and again after the events already queued.
 */
#include "core/ui/CodeTreeWidget.h"

#include "core/db/SqlIdentifier.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace {

// The property name shared by IsTreeLoading and both loaders.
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

QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const CodeTreeNode &node)
{
    // Appended under parent, which owns the new item.
    auto *item = new QTreeWidgetItem(parent, {node.text});
    item->setData(0, CodeTreeCodeRole, node.code);
    item->setToolTip(0, node.text);
    item->setIcon(0, nodeIcon());
    // Branches load when first opened, so a node with children shows as
    // openable until then; a leaf never does.
    item->setChildIndicatorPolicy(node.hasChildren ? QTreeWidgetItem::ShowIndicator
                                                       : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return item;
}

} // namespace

bool IsTreeLoading(const QTreeWidget *tree) { return tree->property(kTag).toInt() == 1; }

QString TreeItemCode(const QTreeWidgetItem *item) { return item ? item->data(0, CodeTreeCodeRole).toString() : QString(); }

void LoadCodeTree(const Db &db, QTreeWidget *tree, const QString &rootCaption, int mode, const QString &table)
{
    RequireTableName(table);
    tree->setProperty(kTag, 1);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setIndentation(19);
    tree->setHeaderHidden(true);
    tree->setUpdatesEnabled(false);
    // Runs on every exit, including an exception from ReadCodeTreeTop, so painting comes back on
    // and Tag returns to 0.
    const auto finish = qScopeGuard([tree] {
        tree->setUpdatesEnabled(true);
        tree->setProperty(kTag, 0);
    });
    tree->clear();
    auto *root = new QTreeWidgetItem(tree, {rootCaption});
    root->setData(0, CodeTreeCodeRole, CodeTreeRootCode(mode));
    root->setToolTip(0, rootCaption);
    root->setIcon(0, nodeIcon());

    const CodeTreeTop top = ReadCodeTreeTop(db, mode, table);
    for (const CodeTreeNode &node : top.nodes) addNode(root, node);
    // Command nodes go at the top level beside the root, not under it.
    for (const CodeTreeNode &command : top.commands) addNode(tree->invisibleRootItem(), command);
    root->setExpanded(true);
    // This runs while Tag is still 1, since the guard clears it only on return, so handlers ignore
    // this selection.
    tree->setCurrentItem(root);
}

void LoadCodeTreeChildren(const Db &db, QTreeWidget *tree, const QString &parentCode, const QString &table, int mode,
                          bool forced, QTreeWidgetItem *parent)
{
    RequireTableName(table);
    QTreeWidgetItem *node = parent ? parent : tree->currentItem();
    if (!node) return;
    // takeChildren detaches the items and qDeleteAll frees them, leaving the node empty for the
    // reload below.
    if (forced) qDeleteAll(node->takeChildren());
    // Without forced, a node that already has children is not read again.
    if (node->childCount() > 0) return;
    // The earlier Tag is saved and restored rather than cleared, so a call made during another
    // load leaves that load's 1 in place.
    const int oldTag = tree->property(kTag).toInt();
    tree->setProperty(kTag, 1);
    for (const CodeTreeNode &child : ReadCodeTreeChildren(db, parentCode, table, mode)) addNode(node, child);
    // A node whose branch turned out empty loses its openable indicator.
    if (node->childCount() == 0) node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    node->setExpanded(true);
    tree->setProperty(kTag, oldTag);
}

void KeepTreeOnNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    const auto select = [tree](QTreeWidgetItem *item) {
        // The blocker keeps the tree from emitting change signals while the current item is set.
        const QSignalBlocker block(tree);
        tree->setCurrentItem(item);
    };
    if (node) select(node);
    // Queued, so it runs after the events already waiting, such as the rest of a mouse press. At
    // that point it sets the then-current item again with signals blocked.
    QMetaObject::invokeMethod(
        tree, [tree, select] { if (QTreeWidgetItem *current = tree->currentItem()) select(current); },
        Qt::QueuedConnection);
}
