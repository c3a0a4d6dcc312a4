/*
 * Builds a one-column check-box tree on QTreeWidget. Its itemChanged signal sends a user's tick to
 * userChanged, which emits OnCheckCilck and then applies the parent and child rules. States the
 * class sets itself run under m_setting, so they do not set off the rules again.
 */
#include "maintenance/TMyTreeView.h"

#include <QHeaderView>

TMyTreeView::TMyTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // A change of state made by the check box itself (mouse or space key)
    // is the user's; the program's own changes pass under m_setting.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node, int column) {
        if (!m_setting && column == 0) userChanged(node);
    });
}

QTreeWidgetItem *TMyTreeView::addNode(QTreeWidgetItem *parent, const QString &text)
{
    // Signals are blocked while the node is built, so setting its text and first state reports no
    // change.
    const QSignalBlocker block(this);
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, text);
    // No automatic tristate: the tree's own rules decide the parents.
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    node->setCheckState(0, Qt::Unchecked);
    return node;
}

bool TMyTreeView::IsNodeChecked(const QTreeWidgetItem *node) { return node && node->checkState(0) == Qt::Checked; }

void TMyTreeView::SetNodeChecked(QTreeWidgetItem *node, bool state)
{
    if (!node) return;
    // The earlier value is restored rather than cleared, so a call made while the flag is already
    // set leaves it set.
    const bool was = m_setting;
    m_setting = true;
    node->setCheckState(0, state ? Qt::Checked : Qt::Unchecked);
    m_setting = was;
}

void TMyTreeView::CheckParentNode(QTreeWidgetItem *node)
{
    QTreeWidgetItem *parent = node ? node->parent() : nullptr;
    if (!parent) return;
    if (IsNodeChecked(node)) {
        SetNodeChecked(parent, true);
        return;
    }
    for (int i = 0; i < parent->childCount(); ++i)
        if (IsNodeChecked(parent->child(i))) return;
    SetNodeChecked(parent, false);
}

void TMyTreeView::CheckChildNodes(QTreeWidgetItem *node)
{
    if (!node) return;
    const bool state = IsNodeChecked(node);
    for (int i = 0; i < node->childCount(); ++i) {
        // Each child is set and then recursed into, so the whole subtree takes the state;
        // SetNodeChecked keeps these changes from running the rules again.
        SetNodeChecked(node->child(i), state);
        CheckChildNodes(node->child(i));
    }
}

QList<QTreeWidgetItem *> TMyTreeView::allNodes() const
{
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(const_cast<TMyTreeView *>(this)); *it; ++it) nodes << *it;
    return nodes;
}

void TMyTreeView::toggleByUser(QTreeWidgetItem *node)
{
    // This change passes through itemChanged unguarded, so it runs the rules like a click on the
    // box.
    if (node) node->setCheckState(0, IsNodeChecked(node) ? Qt::Unchecked : Qt::Checked);
}

void TMyTreeView::userChanged(QTreeWidgetItem *node)
{
    emit OnCheckCilck(node, IsNodeChecked(node));
    // The parent rule touches only the direct parent; the child rule runs after it.
    if (node->parent()) CheckParentNode(node);
    if (node->childCount() > 0) CheckChildNodes(node);
}
