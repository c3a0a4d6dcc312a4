/*
 * Keeps a list window's category tree, filter field and text, page size box and page buttons in
 * step with one query, and reloads the list through the spec's load callback. m_query is the query
 * last loaded: queryShown reads the widgets over it, reload replaces it only after a load
 * succeeds, and showQuery writes it back into the widgets when a reload is refused or fails.
 * m_restoring mutes the widget handlers during that write. A click on a command node goes to the
 * spec's callback, when one is set, instead of loading a list.
 */
#include "masterdata/PagedListPanel.h"

#include "core/ui/CodeTreeWidget.h"
#include "core/codes/SearchConditions.h"
#include "core/ui/ComboBoxFill.h"
#include "core/grid/GridView.h"
#include "core/numbers/NumberText.h"
#include "core/session/DataModule.h"
#include "core/ui/MsgBox.h"
#include "masterdata/GoodsRows.h"
#include "masterdata/PageBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace {
// Depth-first, the node itself before its children; the first match is returned.
QTreeWidgetItem *findNode(QTreeWidgetItem *from, const QString &code)
{
    if (TreeItemCode(from) == code) return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QTreeWidgetItem *hit = findNode(from->child(i), code)) return hit;
    return nullptr;
}
} // namespace

PagedListPanel::PagedListPanel(QWidget *window, Db &db, const PagedListWidgets &widgets, PagedListSpec spec)
    : QObject(window), m_window(window), m_db(db), m_spec(std::move(spec)), m_tree(widgets.tree),
      m_fields(widgets.fields), m_filter(widgets.filter), m_pageSize(widgets.pageSize), m_pageLabel(widgets.pageLabel),
      m_first(widgets.first), m_prior(widgets.prior), m_next(widgets.next), m_last(widgets.last), m_grid(widgets.grid)
{
    // The saved page size, or the spec's default when none is saved; a negative value becomes 0,
    // which turns paging off.
    m_query.pageSize =
        std::max(0, DefaultIni().readInteger(m_spec.windowName, QStringLiteral("PageSize"), m_spec.defaultPageSize));
    m_pageSize->setText(QString::number(m_query.pageSize));
    if (m_spec.partnerFieldsType >= 0)
        FillPartnerFields(m_fields, m_spec.partnerFieldsType);
    else
        FillGoodsFields(m_fields);
    m_query.filterField = m_fields->currentText();
    try {
        loadTree();
    } catch (const DbError &e) {
        // The window opens all the same; the list comes with the next reload.
        ErrorBox(m_window, QStringLiteral("读取失败！"), e.text());
    }
    m_query.node = TreeItemCode(m_tree->currentItem());
    // No current node reads as the root, "%".
    if (m_query.node.isEmpty()) m_query.node = QStringLiteral("%");

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) { treeChanged(item); });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { treeClicked(item); });
    // Expansions while the tree is being filled are ignored; only later ones load the branch.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (!IsTreeLoading(m_tree)) loadBranch(item);
    });
    connect(m_fields, &QComboBox::currentIndexChanged, this, [this] {
        // With paging off, the clear itself reloads the list through the text handler below.
        if (!m_restoring) m_filter->clear();
    });
    connect(m_filter, &QLineEdit::textChanged, this, [this] {
        // Without paging every keystroke filters; with paging Enter does.
        if (!m_restoring && m_query.pageSize == 0) reloadFirstPage();
    });
    connect(m_pageSize, &QLineEdit::editingFinished, this, &PagedListPanel::pageSizeEdited);
    connect(m_first, &QAbstractButton::clicked, this, [this] { goToPage(1); });
    connect(m_prior, &QAbstractButton::clicked, this, [this] { goToPage(m_query.page - 1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { goToPage(m_query.page + 1); });
    connect(m_last, &QAbstractButton::clicked, this, [this] { goToPage(m_pageCount); });
}

QString PagedListPanel::rootCaption() const
{
    return m_spec.rootCaption.isEmpty() ? GoodsRows::Term() + QStringLiteral("类别") : m_spec.rootCaption;
}

void PagedListPanel::loadTree()
{
    LoadCodeTree(m_db, m_tree, rootCaption(), m_spec.treeMode, m_spec.treeTable);
    if (m_spec.commandNodes) return;
    // Walks backwards from the last item so removals do not shift the items still to check; item
    // 0, the root, is never removed.
    for (int i = m_tree->topLevelItemCount() - 1; i > 0; --i)
        if (isCommand(TreeItemCode(m_tree->topLevelItem(i)))) delete m_tree->takeTopLevelItem(i);
}

bool PagedListPanel::isCommand(const QString &code) const { return code == kTreeAddNewCode || code == kTreeRefresh; }

PagedListQuery PagedListPanel::queryShown() const
{
    // Page size and page come from the loaded query, not from the widgets: a typed page size
    // counts only once its edit is finished.
    PagedListQuery q = m_query;
    const QString code = TreeItemCode(m_tree->currentItem());
    // A command node is no list of its own: the list stays the one shown.
    if (!code.isEmpty() && !isCommand(code)) q.node = code;
    q.filterField = m_fields->currentText();
    q.filterText = m_filter->text();
    return q;
}

void PagedListPanel::showQuery(const PagedListQuery &q)
{
    m_restoring = true;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (QTreeWidgetItem *node = findNode(m_tree->topLevelItem(i), q.node)) {
            KeepTreeOnNode(m_tree, node);
            break;
        }
    }
    m_fields->setCurrentText(q.filterField);
    m_filter->setText(q.filterText);
    m_pageSize->setText(QString::number(q.pageSize));
    m_restoring = false;
}

bool PagedListPanel::reload(const PagedListQuery &next)
{
    if (m_spec.beforeReload && !m_spec.beforeReload()) {
        // The rows the user wanted kept stay, with the node, filter and page
        // they belong to.
        showQuery(m_query);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const PageResult page = m_spec.load(next);
        // Only a successful load replaces the query, so after a failure m_query still describes
        // the rows shown.
        m_query = next;
        m_pageCount = page.pageCount;
        m_recordCount = page.recordCount;
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        ErrorBox(m_window, QStringLiteral("读取失败！"), e.text());
        showQuery(m_query);
        return false;
    }
    QApplication::restoreOverrideCursor();
    ShowPageInfo(m_first, m_prior, m_next, m_recordCount, m_pageCount, m_query.page, m_query.pageSize, m_pageLabel,
                 m_last);
    // The first row becomes current after every successful load.
    if (m_grid->model() && m_grid->model()->rowCount() > 0) m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
    return true;
}

bool PagedListPanel::reloadFirstPage()
{
    PagedListQuery q = queryShown();
    q.page = 1;
    return reload(q);
}

bool PagedListPanel::goToPage(int page)
{
    PagedListQuery q = m_query;
    // Clamped to the known pages, with at least page 1: on page 5 of 5, next asks for 6 and gets
    // 5; with 0 pages any request gives 1. The loaded query is used, so filter text that has not
    // been applied is not picked up.
    q.page = std::clamp(page, 1, std::max(1, m_pageCount));
    return reload(q);
}

void PagedListPanel::treeChanged(QTreeWidgetItem *item)
{
    // Skipped while restoring or filling the tree, and for command nodes, which keep the list that
    // is shown.
    if (!item || m_restoring || IsTreeLoading(m_tree) || isCommand(TreeItemCode(item))) return;
    reloadFirstPage();
}

void PagedListPanel::treeClicked(QTreeWidgetItem *item)
{
    if (!item) return;
    const QString code = TreeItemCode(item);
    // A click on a command node only reaches the spec's callback and loads no branch.
    if (isCommand(code)) {
        if (m_spec.commandNode) m_spec.commandNode(code);
        return;
    }
    loadBranch(item);
}

void PagedListPanel::loadBranch(QTreeWidgetItem *item)
{
    const QString code = TreeItemCode(item);
    // The root and the pseudo-category nodes have no children to load.
    if (!item->parent() || GoodsRows::IsPseudoNode(code)) return;
    try {
        LoadCodeTreeChildren(m_db, m_tree, code, m_spec.treeTable, m_spec.treeMode, false, item);
    } catch (const DbError &e) {
        ErrorBox(m_window, QStringLiteral("读取失败！"), e.text());
    }
}

void PagedListPanel::pageSizeEdited()
{
    if (m_restoring) return;
    const int size = std::max(0, StrToIntZero(m_pageSize->text().trimmed()));
    // An unchanged size only rewrites the box in its normalised form, without a reload.
    if (size == m_query.pageSize) {
        m_pageSize->setText(QString::number(size));
        return;
    }
    PagedListQuery q = queryShown();
    q.pageSize = size;
    q.page = 1;
    // On success the box shows the size now in use; on failure showQuery has already put back the
    // old one.
    if (reload(q)) m_pageSize->setText(QString::number(m_query.pageSize));
}

QString PagedListPanel::nodeCode() const { return TreeItemCode(m_tree->currentItem()); }

QString PagedListPanel::nodeCaption() const
{
    return m_tree->currentItem() ? m_tree->currentItem()->text(0) : QString();
}

// No current item counts as the root.
bool PagedListPanel::nodeIsRoot() const { return !m_tree->currentItem() || m_tree->currentItem() == m_tree->topLevelItem(0); }

bool PagedListPanel::nodeHasChildren()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node) return false;
    const QString code = TreeItemCode(node);
    // Children are loaded first so an unexpanded category answers correctly; a DbError from that
    // load is not caught here and reaches the caller.
    if (node->parent() && !GoodsRows::IsPseudoNode(code))
        LoadCodeTreeChildren(m_db, m_tree, code, m_spec.treeTable, m_spec.treeMode, false, node);
    return node->childCount() > 0;
}

void PagedListPanel::reloadTree()
{
    {
        // Blocking the tree's signals keeps the rebuild from reloading the list at every
        // current-item change; a single reload follows.
        const QSignalBlocker block(m_tree);
        loadTree();
    }
    reloadFirstPage();
}

void PagedListPanel::savePageSize() const
{
    // The applied page size is stored, not the box's text.
    DefaultIni().writeInteger(m_spec.windowName, QStringLiteral("PageSize"), m_query.pageSize);
}
