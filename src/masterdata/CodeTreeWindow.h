#pragma once
// The window of a tree table: the tree of codes on the left (every row,
// disabled ones too), the children of the selected node in a cached grid
// with the navigator, a memo that explains the window, save, export and
// print. Each tree table is a description (CodeTreeKind) on this base.
#include "core/ui/MdiChild.h"
#include "masterdata/CodeTreeRows.h"

#include <QWidget>

class GridView;
class QKeyEvent;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

class CodeTreeWindow : public QWidget, public TChildCloseQuery {
    Q_OBJECT
public:
    CodeTreeWindow(QWidget *parent, Db &db, CodeTreeKind kind);

    CodeTreeRows &rows() { return m_rows; }
    GridView *grid() const { return m_grid; }
    QTreeWidget *tree() const { return m_tree; }

    // Writes the cached changes after the code walk; false when refused or
    // failed (after the message).
    bool save();
    bool FormCloseQuery() override;

public slots:
    void tbSaveClick() { save(); }
    void tbDCClick();
    void tbPrintClick();
    void insertRow();
    void deleteRow();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void nodeChanged(QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void nodeClicked(QTreeWidgetItem *item);
    bool loadNode(QTreeWidgetItem *item);
    bool handleKey(QWidget *focus, QKeyEvent *event);

    Db &m_db;
    CodeTreeRows m_rows;
    QTreeWidget *m_tree = nullptr;
    GridView *m_grid = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    bool m_closeAsked = false;
};

// The depth of a node below the tree's root (the root 0).
int TreeNodeLevel(const QTreeWidgetItem *item);
