#pragma once
// Category trees of the tree tables (BM, MC, FL parent code "*" at the top,
// QY_FLAG "T" enabled), read one level at a time: the top level at once,
// each branch when it is first opened. The nodes as data; the tree widget
// they fill: core/ui/CodeTreeWidget.h.
#include "core/db/Db.h"

#include <QVector>

// Modes of a tree.
enum CodeTreeMode {
    TreeAllRows = 0,      // every row; root data "*"
    TreeGoodsCategories = 1, // enabled rows, orphan categories, "新增类别" and "刷新列表"
    TreeEnabledRows = 2,  // enabled rows
    TreeFlatEnabled = 3,  // every enabled row under the root, no levels
};

// Data of the two command nodes of mode 1.
inline const QString kTreeAddNewCode = QStringLiteral("AddNewCode");
inline const QString kTreeRefresh = QStringLiteral("RefreshTreeView");

struct CodeTreeNode {
    QString text; // "code.name", "??.请归类", a command's caption
    QString code; // the node's data
    bool hasChildren = false; // rows the tree shows lie under it: openable before its branch is read
};

// The root's code: "*" in mode 0, else "%".
QString CodeTreeRootCode(int mode);

// What a tree shows at first: the nodes under the root and, in mode 1, the
// command nodes beside it. An empty table first gets the row 01 第一类
// (errors of that insert are ignored). Throws DbError "无效的表名：..." for a
// table name that is no plain identifier, before any statement.
struct CodeTreeTop {
    QVector<CodeTreeNode> nodes;
    QVector<CodeTreeNode> commands;
};
CodeTreeTop ReadCodeTreeTop(const Db &db, int mode, const QString &table);

// The children of a node (enabled ones only in modes above 0), in code order.
QVector<CodeTreeNode> ReadCodeTreeChildren(const Db &db, const QString &parentCode, const QString &table, int mode);
