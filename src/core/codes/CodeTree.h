#pragma once
// Category trees of the tree tables (BM, MC, FL parent code "*" at the top,
// QY_FLAG "T" enabled), loaded one level at a time: the top level at once,
// each branch when it is first opened.
#include "core/db/Db.h"

class QTreeWidget;
class QTreeWidgetItem;

// Modes of LoadCodeTree.
enum CodeTreeMode {
    TreeAllRows = 0,      // every row; root data "*"
    TreeGoodsCategories = 1, // enabled rows, orphan categories, "新增类别" and "刷新列表"
    TreeEnabledRows = 2,  // enabled rows
    TreeFlatEnabled = 3,  // every enabled row under the root, no levels
};

// Node data (Qt::UserRole): the code; the root's is "*" (mode 0) or "%".
inline constexpr int CodeTreeCodeRole = Qt::UserRole;
// Data of the two command nodes of mode 1.
inline const QString kTreeAddNewCode = QStringLiteral("AddNewCode");
inline const QString kTreeRefresh = QStringLiteral("RefreshTreeView");

// The tree's "Tag" property is 1 while it loads, so that change handlers can
// ignore the load.
bool IsTreeLoading(const QTreeWidget *tree);
QString TreeItemCode(const QTreeWidgetItem *item);

// Clears the tree and loads the root with the top level. An empty table
// first gets the row 01 第一类 (errors of that insert are ignored).
void LoadCodeTree(const Db &db, QTreeWidget *tree, const QString &rootCaption, int mode, const QString &table);

// Loads the children of parent (the selected node when none is given) unless
// it has some already; forced (a reload asked for by the program, not by the
// user opening the node) deletes them first and reloads.
void LoadCodeTreeChildren(const Db &db, QTreeWidget *tree, const QString &parentCode, const QString &table,
                          int mode, bool forced = false, QTreeWidgetItem *parent = nullptr);
