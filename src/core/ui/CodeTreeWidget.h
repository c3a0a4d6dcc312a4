#pragma once
// The category trees in a tree widget: the root with the top level at once,
// each branch when it is first opened (the nodes: core/codes/CodeTree.h).
#include "core/codes/CodeTree.h"

class QTreeWidget;
class QTreeWidgetItem;

// Node data (Qt::UserRole): the code; the root's is "*" (mode 0) or "%".
inline constexpr int CodeTreeCodeRole = Qt::UserRole;

// The tree's "Tag" property is 1 while it loads, so that change handlers can
// ignore the load.
bool IsTreeLoading(const QTreeWidget *tree);
QString TreeItemCode(const QTreeWidgetItem *item);

// Clears the tree and loads the root with the top level (ReadCodeTreeTop).
void LoadCodeTree(const Db &db, QTreeWidget *tree, const QString &rootCaption, int mode, const QString &table);

// Loads the children of parent (the selected node when none is given) unless
// it has some already; forced (a reload asked for by the program, not by the
// user opening the node) deletes them first and reloads.
void LoadCodeTreeChildren(const Db &db, QTreeWidget *tree, const QString &parentCode, const QString &table,
                          int mode, bool forced = false, QTreeWidgetItem *parent = nullptr);

// Puts the tree's current item back on node without a change signal, from
// within a handler that refuses the change. A mouse press selects the clicked
// node after the change handler has run, so the selection is put back once
// the press is done as well.
void KeepTreeOnNode(QTreeWidget *tree, QTreeWidgetItem *node);
