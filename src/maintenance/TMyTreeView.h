#pragma once
// A tree of check boxes whose ticks follow the tree: a ticked node ticks its
// parent; an unticked node unticks its parent only when none of the
// parent's children is ticked any more (only the direct parent changes,
// higher levels are left alone); every descendant takes the node's state.
// These rules apply to the user's ticks only; SetNodeChecked sets one node.
#include <QTreeWidget>

class TMyTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TMyTreeView(QWidget *parent = nullptr);

    // A new node with a check box, unticked.
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text);
    static bool IsNodeChecked(const QTreeWidgetItem *node);
    void SetNodeChecked(QTreeWidgetItem *node, bool state);
    void CheckParentNode(QTreeWidgetItem *node);
    void CheckChildNodes(QTreeWidgetItem *node);
    // Every node, depth first in tree order.
    QList<QTreeWidgetItem *> allNodes() const;
    // As a click on the node's check box: toggles it, then the rules.
    void toggleByUser(QTreeWidgetItem *node);

signals:
    // After the user ticked or unticked a node, before the rules run.
    void OnCheckCilck(QTreeWidgetItem *node, bool ticked);

private:
    void userChanged(QTreeWidgetItem *node);
    bool m_setting = false; // the program is setting states: no rules
};
