/*
 * Builds a tree-table window and routes the user's actions to CodeTreeRows. The tree on the left
 * picks a node, whose direct children load into the grid; the navigator's insert and delete, the
 * save button and node changes all go through the rows object, mostly inside RunGuarded. Changing
 * nodes with unsaved rows asks first, and stays on the old node when the chosen save fails. A save
 * checks codes in shown order, writes, then rereads the node's branch in the tree. Closing asks
 * about unsaved data unless a surrounding MDI sub-window has asked already.
 */
#include "masterdata/CodeTreeWindow.h"

#include "core/codes/CodeTree.h"
#include "core/grid/ExportToExcel.h"
#include "core/ui/CodeTreeWidget.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/print/ReportPrinting.h"
#include "core/ui/MsgBox.h"
#include "masterdata/ListNavigator.h"
#include "masterdata/ListWindowParts.h"
#include "core/ui/ToolButtons.h"
#include "masterdata/PickerKeyFilter.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Counts the ancestors: a top-level item gives 0, its child 1, and a null item also gives 0.
int TreeNodeLevel(const QTreeWidgetItem *item)
{
    int level = 0;
    for (const QTreeWidgetItem *p = item ? item->parent() : nullptr; p; p = p->parent()) ++level;
    return level;
}

CodeTreeWindow::CodeTreeWindow(QWidget *parent, Db &db, CodeTreeKind kind)
    : QWidget(parent), m_db(db), m_rows(db, std::move(kind))
{
    const CodeTreeKind &k = m_rows.kind();
    setObjectName(k.windowName);
    setWindowTitle(k.caption);
    resize(900, 560);
    // Refusal messages from the rows object open over this window.
    m_rows.setMessageOwner(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *toolbar = new QHBoxLayout;
    connect(AddToolButton(this, toolbar, "tbSave", QStringLiteral("保存[&S]")), &QToolButton::clicked, this,
            &CodeTreeWindow::tbSaveClick);
    connect(AddToolButton(this, toolbar, "tbDC", QStringLiteral("导出[&O]")), &QToolButton::clicked, this,
            &CodeTreeWindow::tbDCClick);
    connect(AddToolButton(this, toolbar, "tbPrint", QStringLiteral("打印[&P]")), &QToolButton::clicked, this,
            &CodeTreeWindow::tbPrintClick);
    connect(AddToolButton(this, toolbar, "tbExit", QStringLiteral("退出[&E]")), &QToolButton::clicked, this,
            &QWidget::close);
    toolbar->addSpacing(16);
    NavigatorButtons navigatorButtons;
    QWidget *navigator = MakeNavigator(this, &navigatorButtons);
    toolbar->addWidget(navigator);
    toolbar->addStretch(1);
    layout->addLayout(toolbar);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("tv_lb"));
    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new GridView(right);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setGridModel(&m_rows.model());
    StretchWidestColumn(m_grid);
    rightLayout->addWidget(m_grid, 1);
    m_memo = new QPlainTextEdit(right);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setPlainText(k.memo);
    m_memo->setMaximumHeight(64);
    rightLayout->addWidget(m_memo);
    splitter->addWidget(m_tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 670});
    layout->addWidget(splitter, 1);

    ConnectNavigator(
        navigatorButtons, m_grid, [this] { RunGuarded(this, [this] { insertRow(); }); },
        [this] { RunGuarded(this, [this] { deleteRow(); }); });
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return handleKey(focus, e); });

    // The tree is filled and the first node read before the tree's signals are connected below, so
    // this first load raises no save question.
    RunGuarded(this, [&] {
        LoadCodeTree(m_db, m_tree, k.caption, TreeAllRows, k.table);
        loadNode(m_tree->currentItem());
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CodeTreeWindow::nodeChanged);
    connect(m_tree, &QTreeWidget::itemClicked, this, &CodeTreeWindow::nodeClicked);
    // Opening a node reads its branch as a click does.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (!IsTreeLoading(m_tree)) nodeClicked(item);
    });
}

bool CodeTreeWindow::loadNode(QTreeWidgetItem *item)
{
    if (!item) return false;
    // The rows shown take the item's depth as their CC, so a node one level below the root shows
    // children with CC 1.
    return RunGuarded(this, [&] { m_rows.load(TreeItemCode(item), TreeNodeLevel(item)); });
}

void CodeTreeWindow::nodeChanged(QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    if (!item || IsTreeLoading(m_tree)) return;
    // Answering no loads the new node anyway, and that load drops the cached changes.
    if (HasUnsavedData(m_grid)) {
        const bool keep = AskYesNo(QStringLiteral("数据没有保存，现在保存吗？"), QStringLiteral("提示："), true);
        // Rows the user wanted kept stay with their node when they could not
        // be saved.
        if (keep && !save()) {
            KeepTreeOnNode(m_tree, previous);
            return;
        }
    }
    loadNode(item);
}

void CodeTreeWindow::nodeClicked(QTreeWidgetItem *item)
{
    // The root has no parent and is not reread on a click.
    if (!item || !item->parent()) return;
    RunGuarded(this, [&] { LoadCodeTreeChildren(m_db, m_tree, TreeItemCode(item), m_rows.kind().table, TreeAllRows, false, item); });
}

void CodeTreeWindow::insertRow()
{
    const int row = m_rows.addRow();
    m_grid->setCurrentCell(row, QStringLiteral("MC"));
    m_grid->setFocus();
}

void CodeTreeWindow::deleteRow()
{
    // currentSourceRow gives the model row, not the shown position; removeRow shows its own
    // message when the code must stay.
    const int row = m_grid->currentSourceRow();
    if (row >= 0) m_rows.removeRow(row);
}

bool CodeTreeWindow::save()
{
    // The cell still open in an editor enters the model first, or the code walk and the write
    // would miss it.
    m_grid->postPendingEdit();
    const CodeTreeRows::Invalid invalid = m_rows.validate(ShownRowOrder(m_grid, m_rows.model()));
    if (invalid.found()) {
        m_grid->setCurrentCell(invalid.row, QStringLiteral("BM"));
        MsgBox(this, invalid.text, QStringLiteral("提示："), MsgIcon::Warning);
        m_grid->setFocus();
        return false;
    }
    // The current model row is remembered so the cursor can return to it, but only if the model
    // still holds that many rows after the save.
    const int current = m_grid->currentSourceRow();
    const QString error = m_rows.save();
    if (!error.isEmpty()) {
        ErrorBox(this, QStringLiteral("保存失败！"), error);
        return false;
    }
    if (current >= 0 && current < m_rows.model().rowCount()) m_grid->setCurrentCell(current, QStringLiteral("BM"));
    // The node's branch shows the rows as saved.
    if (QTreeWidgetItem *node = m_tree->currentItem()) {
        RunGuarded(this, [&] {
            // Signals are blocked so rebuilding the branch does not reach nodeChanged and its save
            // question.
            const QSignalBlocker block(m_tree);
            LoadCodeTreeChildren(m_db, m_tree, TreeItemCode(node), m_rows.kind().table, TreeAllRows, true, node);
        });
    }
    MsgBox(this, QStringLiteral("保存成功！"));
    return true;
}

void CodeTreeWindow::tbDCClick() { ExportToExcel(m_grid, windowTitle(), QStringLiteral("黑体"), 18, ExcelColumnsOf(m_rows.model())); }

void CodeTreeWindow::tbPrintClick() { PrintDataSet(windowTitle(), QString(), QString(), 0, 0, 1, 9, m_grid, this); }

bool CodeTreeWindow::FormCloseQuery()
{
    // With nothing unsaved the window closes without a question; otherwise the kind's
    // closeQuestion decides.
    if (!HasUnsavedData(m_grid)) return true;
    return AskYesNo(m_rows.kind().closeQuestion);
}

void CodeTreeWindow::closeEvent(QCloseEvent *event)
{
    // Inside the main window the sub-window has asked already.
    if (!MdiSubWindowOf(this) && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool CodeTreeWindow::handleKey(QWidget *focus, QKeyEvent *e)
{
    // Esc in an open cell editor cancels the edit; elsewhere it closes.
    const bool inCellEditor = focus != m_grid && m_grid->isAncestorOf(focus);
    if (e->key() == Qt::Key_Escape && !inCellEditor) {
        // Returning true consumes the key.
        close();
        return true;
    }
    return false;
}
