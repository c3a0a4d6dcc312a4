/*
 * Puts a GridSortProxy between the GridModel and the table, so a view row must go through
 * sourceRow or viewRow before it can index the model. Frozen columns are a second table laid over
 * the left edge. It shares the proxy, selection model and delegate, and scrollbar and header
 * signals keep it in step. placeOverlays repositions it and the footer after every geometry
 * change. The footer is recomputed from the rows the proxy shows whenever the model's rows or data
 * change. A title click sorts through the proxy and holds the sort while a list that has more rows
 * reads them all.
 */
#include "core/grid/GridView.h"

#include <algorithm>

#include "core/grid/GridDelegate.h"
#include "core/grid/GridFooter.h"
#include "core/grid/GridHeaderView.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridSortProxy.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScrollBar>

namespace {
// The same height is reserved as the bottom viewport margin in updateGeometries and given to the
// footer in placeOverlays, so the two stay equal.
constexpr int kFooterHeight = 22;

// The frozen columns are a view of their own, and their cells are edited
// there: a save must post that editor too.
class FrozenColumnsView : public QTableView {
public:
    using QTableView::QTableView;
    // Each visible editor that is a direct child of the viewport is committed, then closed with
    // NoHint, so closing it starts no Enter step.
    void postPendingEdit()
    {
        if (state() != EditingState) return;
        const auto editors = viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *editor : editors) {
            if (!editor->isVisible()) continue;
            // The commit comes before the close: once closed, the editor's text can no longer
            // reach the model.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};
} // namespace

// The proxy exists from the start, so setGridModel can hand it the model before the table sees any
// model.
GridView::GridView(QWidget *parent) : QTableView(parent)
{
    m_proxy = new GridSortProxy(this);
    setHorizontalHeader(new GridHeaderView(this));
    setItemDelegate(new GridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &GridView::sortByTitle);
    // The fill column's stored width is m_fillBase, not the stretched width. For example, a base
    // of 120 with 80 spare pixels shows 200 while the descriptor keeps 120. m_filling tells
    // fillSpareWidth's own resize apart from a drag by the user.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // Hiding a column resizes it to 0; its width is what it shows with.
        if (m_model && column < m_model->columnCount() && size > 0) {
            const bool fill = !m_fillField.isEmpty() && column == m_model->columnIndex(m_fillField);
            if (fill && !m_filling) m_fillBase = size; // dragged by the user
            m_model->columnRef(column).width = fill && m_fillBase > 0 ? m_fillBase : size;
            // Resizing any other column changes the spare room, so the fill column is fitted
            // again.
            if (!fill && !m_filling) fillSpareWidth();
        }
        updateFrozenView();
        if (m_footer) m_footer->update();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_footer) m_footer->update();
    });
}

// Old model signals are cut first so a replaced model no longer refreshes this footer.
void GridView::setGridModel(GridModel *model)
{
    if (m_model) disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_proxy->setGridModel(model);
    // The table always shows the proxy, never the model, so every index the view hands out is a
    // proxy index.
    setModel(m_proxy);
    if (m_frozen) {
        m_frozen->setModel(m_proxy);
        // setModel gives the view a new selection model, and the frozen view must share that new
        // one or the two parts would select differently.
        m_frozen->setSelectionModel(selectionModel());
    }
    syncColumns();
    auto refresh = [this] { refreshFooter(); };
    connect(m_model, &QAbstractItemModel::dataChanged, this, refresh);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, refresh);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, refresh);
    connect(m_model, &QAbstractItemModel::modelReset, this, refresh);
    // Inserted columns take their visibility and width from their descriptors, and the frozen part
    // is refitted since its first visible columns may have shifted.
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex &, int first, int last) {
        for (int c = first; c <= last; ++c) {
            const int width = m_model->column(c).width;
            setColumnHidden(c, !m_model->column(c).visible);
            if (width > 0) setColumnWidth(c, width);
        }
        updateFrozenView();
    });
}

int GridView::sourceRow(int viewRow) const
{
    // A view row out of range gives an invalid proxy index, which maps to an invalid source index
    // and so to -1.
    const QModelIndex i = m_proxy->mapToSource(m_proxy->index(viewRow, 0));
    return i.isValid() ? i.row() : -1;
}

int GridView::viewRow(int sourceRow) const
{
    if (!m_model) return -1;
    const QModelIndex i = m_proxy->mapFromSource(m_model->index(sourceRow, 0));
    return i.isValid() ? i.row() : -1;
}

int GridView::currentSourceRow() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? sourceRow(cur.row()) : -1;
}

void GridView::setCurrentCell(int sourceRow, const QString &field)
{
    if (!m_model) return;
    // An unknown field gives a negative column index, which falls back to column 0. A row the
    // filter hides has no view row, and then nothing changes.
    const int row = viewRow(sourceRow), col = std::max(0, m_model->columnIndex(field));
    if (row >= 0) setCurrentIndex(m_proxy->index(row, col));
}

void GridView::setColumnVisible(int column, bool visible)
{
    if (!m_model || column < 0 || column >= m_model->columnCount()) return;
    // The descriptor and the view are changed together so syncColumns later reapplies the same
    // visibility.
    m_model->columnRef(column).visible = visible;
    setColumnHidden(column, !visible);
    updateFrozenView();
    if (m_footer) m_footer->update();
}

bool GridView::isColumnVisible(int column) const { return !isColumnHidden(column); }

void GridView::syncColumns()
{
    if (!m_model) return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Copies: showing a column reports its old width back into the descriptor.
        const int width = m_model->column(c).width;
        setColumnHidden(c, !m_model->column(c).visible);
        if (width > 0) setColumnWidth(c, width);
    }
    // The fill base is re-read from the descriptors instead of being kept from the previous column
    // set.
    m_fillBase = -1;
    fillSpareWidth();
    // The model is told after widths and visibility are applied to the view.
    m_model->columnsChanged();
    updateFrozenView();
    refreshFooter();
}

// ---- frozen columns -------------------------------------------------------

void GridView::createFrozenView()
{
    // The overlay takes no focus, so keys and editing stay with the main view while clicks still
    // select through the shared selection model.
    m_frozen = new FrozenColumnsView(this);
    m_frozen->setObjectName(QStringLiteral("frozenColumns"));
    m_frozen->setHorizontalHeader(new GridHeaderView(m_frozen));
    m_frozen->setModel(model());
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->setItemDelegate(itemDelegate());
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->horizontalHeader()->setSectionsClickable(true);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollMode(verticalScrollMode());
    m_frozen->setSelectionMode(selectionMode());
    m_frozen->setEditTriggers(editTriggers());
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this, &GridView::sortByTitle);
    // Both scrollbars follow each other. setValue on an equal value emits nothing, so the pair
    // settles after one hop.
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
    // Row heights are copied one by one, since the overlay hides its own vertical header.
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_frozen->setRowHeight(row, size); });
    // The viewport is put below the overlay so the frozen cells are drawn over the scrolling ones.
    viewport()->stackUnder(m_frozen);
    // A double click on the frozen columns is the grid's (a list that opens
    // its row, a picker that takes it): both views show the same rows.
    connect(m_frozen, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    // A right click on the frozen columns asks for the grid's own menu.
    m_frozen->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_frozen, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (contextMenuPolicy() == Qt::CustomContextMenu)
            emit customContextMenuRequested(viewport()->mapFromGlobal(m_frozen->viewport()->mapToGlobal(at)));
    });
}

int GridView::frozenWidth() const
{
    int width = 0;
    // Only shown columns count toward the frozen ones. With a count of 2, column 0 hidden, column
    // 1 at 80 and column 2 at 100, the width is 180.
    for (int c = 0, seen = 0; c < horizontalHeader()->count() && seen < m_frozenCount; ++c) {
        if (isColumnHidden(c)) continue;
        width += columnWidth(c);
        ++seen;
    }
    return width;
}

void GridView::updateFrozenView()
{
    if (!m_frozen) return;
    if (m_frozenCount <= 0 || !model()) {
        m_frozen->hide();
        return;
    }
    int seen = 0;
    for (int c = 0; c < model()->columnCount(); ++c) {
        // The overlay shows exactly the first m_frozenCount visible columns at the main view's
        // widths, and hides every other column.
        const bool frozen = !isColumnHidden(c) && seen < m_frozenCount;
        if (frozen) ++seen;
        m_frozen->setColumnHidden(c, !frozen);
        if (frozen) m_frozen->setColumnWidth(c, columnWidth(c));
    }
    // The overlay's header copies the main sort indicator, since a title click can come from
    // either header.
    m_frozen->horizontalHeader()->setSortIndicatorShown(horizontalHeader()->isSortIndicatorShown());
    m_frozen->horizontalHeader()->setSortIndicator(m_sortColumn, m_sortOrder);
    m_frozen->show();
    placeOverlays();
}

void GridView::setFrozenColumns(int count)
{
    m_frozenCount = std::max(0, count);
    if (m_frozenCount > 0 && !m_frozen) createFrozenView();
    updateFrozenView();
    if (m_footer) m_footer->update();
}

void GridView::placeOverlays()
{
    // The overlay sits right of the row numbers, spanning the title row and the viewport. The
    // footer lies directly below the viewport and has height 0 when it is off.
    const QRect vp = viewport()->geometry();
    if (m_frozen && m_frozen->isVisible())
        m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), frozenWidth(),
                              vp.height() + horizontalHeader()->height());
    if (m_footer) m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), m_footerOn ? kFooterHeight : 0);
}

void GridView::updateGeometries()
{
    // The header sizes as the table view itself will take them: the width a
    // header has now lags behind when rows come into an empty grid, which
    // would leave the cells shifted against their titles.
    const auto span = [](const QHeaderView *h, int hint, int least, int most) {
        // The hint is clamped into the header's size limits. If the maximum is below the minimum,
        // the minimum wins, and a hidden header takes no room.
        return h->isVisible() ? std::clamp(hint, least, std::max(least, most)) : 0;
    };
    const QHeaderView *rows = verticalHeader(), *titles = horizontalHeader();
    setViewportMargins(span(rows, rows->sizeHint().width(), rows->minimumWidth(), rows->maximumWidth()),
                       span(titles, titles->sizeHint().height(), titles->minimumHeight(), titles->maximumHeight()), 0,
                       m_footerOn ? kFooterHeight : 0);
    QTableView::updateGeometries();
    placeOverlays();
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // A wider or narrower window changes the spare room, so the fill column is refitted on every
    // resize.
    fillSpareWidth();
    placeOverlays();
}

void GridView::setFillColumn(const QString &field)
{
    m_fillField = field;
    m_fillBase = -1;
    fillSpareWidth();
}

void GridView::fillSpareWidth()
{
    if (m_fillField.isEmpty() || !m_model || m_filling) return;
    const int fill = m_model->columnIndex(m_fillField);
    if (fill < 0 || isColumnHidden(fill)) return;
    // The base width is the descriptor's width when it has one, otherwise the column's current
    // width.
    if (m_fillBase <= 0) m_fillBase = m_model->column(fill).width > 0 ? m_model->column(fill).width : columnWidth(fill);
    int others = 0;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (c != fill && !isColumnHidden(c)) others += columnWidth(c);
    // With a viewport of 800, other columns totalling 500 and a base of 120, the spare room is 180
    // and the fill column gets 300. If the spare room is negative, the column keeps its base.
    const int spare = viewport()->width() - others - m_fillBase;
    // The flag stops the sectionResized handler from taking this width as a user drag and from
    // calling back in here.
    m_filling = true;
    setColumnWidth(fill, m_fillBase + std::max(0, spare));
    m_filling = false;
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // Keep a cell that moves under the frozen part in sight.
    if (m_frozenCount > 0 && cursorAction == MoveLeft && current.isValid()
        && visualRect(current).topLeft().x() < frozenWidth()) {
        const int newValue = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - frozenWidth();
        horizontalScrollBar()->setValue(newValue);
    }
    return current;
}

void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // An index in a frozen column is already shown by the overlay, so no scrolling is done for it.
    // Any other index scrolls as usual.
    if (m_frozenCount <= 0 || !m_frozen || m_frozen->isColumnHidden(index.column()))
        QTableView::scrollTo(index, hint);
}

// ---- footer ---------------------------------------------------------------

void GridView::setFooter(const QString &countField, const QString &sumFields)
{
    m_countField = countField;
    m_sumFields = sumFields;
    // The footer row takes its room once; later calls only change what it
    // counts and sums (a list that sets it after every run lays out nothing).
    if (!m_footerOn) {
        // The footer widget is created once and kept, so later calls reuse it.
        if (!m_footer) m_footer = new GridFooter(this);
        m_footerOn = true;
        m_footer->show();
        updateGeometries();
    }
    refreshFooter();
}

void GridView::setFooterText(const QString &field, const QString &text)
{
    // The key is upper-cased because refreshFooter looks texts up by the upper-cased field name.
    m_footerOwn[field.toUpper()] = text;
    refreshFooter();
}

QString GridView::footerText(const QString &field) const
{
    if (!m_footer || !m_model) return QString();
    return m_footer->text(m_model->columnIndex(field));
}

void GridView::refreshFooter()
{
    if (!m_footer || !m_model) return;
    QMap<int, QString> texts;
    // The count and sums cover the rows the proxy shows, so a row filter narrows them too.
    const int rows = m_proxy->rowCount();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn &col = m_model->column(c);
        // A text the window set takes precedence over the count, and the count over a sum.
        if (const auto own = m_footerOwn.isEmpty() ? m_footerOwn.cend() : m_footerOwn.constFind(col.field.toUpper());
            own != m_footerOwn.cend()) {
            texts[c] = *own;
        } else if (!m_countField.isEmpty() && col.field.compare(m_countField, Qt::CaseInsensitive) == 0) {
            texts[c] = QStringLiteral("合计(记录:%1)").arg(rows);
        } else if (col.type == FieldType::Decimal && !m_sumFields.isEmpty()
                   && m_sumFields.contains(col.field, Qt::CaseInsensitive)) {
            // A plain text search in the sum list, as the window gives it.
            Decimal sum;
            for (int r = 0; r < rows; ++r)
                if (const auto v = NumberValue(m_model->value(sourceRow(r), c))) sum += *v;
            texts[c] = sum.toString(std::max(col.displayDecimals, 0));
        }
    }
    m_footer->setTexts(texts);
}

// ---- sorting and editing --------------------------------------------------

void GridView::sortByTitle(int column)
{
    if (!m_titleSorting) return;
    if (!m_model || column < 0 || column >= m_model->columnCount()) return;
    // An open edit is posted first, so its text is in the model before the rows are reordered.
    postPendingEdit();
    // Reading the rest of a long list and sorting it take a while.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // A second click on an ascending column turns it descending; any other click sorts ascending.
    // Column 3 clicked twice goes ascending, then descending; column 4 then goes ascending.
    m_sortOrder = (m_sortColumn == column && m_sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder
                                                                                  : Qt::AscendingOrder;
    m_sortColumn = column;
    // The current cell is remembered by model row, so the cursor can follow its row to the row's
    // new place after the sort.
    const int keep = currentSourceRow();
    const int keepCol = currentIndex().column();
    // A list read as it scrolls is sorted whole, not only the rows seen so
    // far: the rest comes in unsorted, then one sort orders all.
    if (m_model->hasMoreRows()) {
        // Holding first makes the rows fetched next arrive unsorted. The proxy's sort call then
        // only records the column, and the guard's release runs a single sort over all rows.
        m_proxy->holdSort();
        const auto release = qScopeGuard([this] { m_proxy->releaseSort(); });
        m_model->fetchAllRows();
        m_proxy->sort(column, m_sortOrder);
    } else {
        m_proxy->sort(column, m_sortOrder);
    }
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, m_sortOrder);
    if (m_frozen) {
        m_frozen->horizontalHeader()->setSortIndicatorShown(true);
        m_frozen->horizontalHeader()->setSortIndicator(column, m_sortOrder);
    }
    if (keep >= 0) setCurrentIndex(m_proxy->index(viewRow(keep), std::max(keepCol, 0)));
    refreshFooter();
}

void GridView::setEnterStep(const QString &fromField, const QString &toField)
{
    // A later step for the same field replaces the earlier one.
    m_enterSteps.insert(fromField.toUpper(), toField);
}

bool GridView::stepOnEnter(const QModelIndex &from)
{
    if (!m_model || !from.isValid() || from.column() >= m_model->columnCount()) return false;
    const auto step = m_enterSteps.constFind(m_model->column(from.column()).field.toUpper());
    if (step == m_enterSteps.constEnd()) return false;
    // An empty target, an unknown field or a hidden column all make this cell the end of the
    // entry.
    const int to = step->isEmpty() ? -1 : m_model->columnIndex(*step);
    if (to < 0 || isColumnHidden(to)) {
        // The step counts as taken, so the caller swallows the Enter key.
        emit entryEnded(sourceRow(from.row()));
        return true;
    }
    setCurrentIndex(from.siblingAtColumn(to));
    return true;
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // While a cell is typed into, its editor has the key first; the step
    // follows once it has closed (closeEditor).
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only Enter with no modifier other than the keypad one steps; Shift+Enter goes to the table
    // view.
    if (enter && state() != EditingState && !(event->modifiers() & ~Qt::KeypadModifier) && stepOnEnter(currentIndex())) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The cell is taken before the editor closes and kept persistent, so it still points at that
    // cell after the model takes the edit.
    const QPersistentModelIndex edited = currentIndex();
    QTableView::closeEditor(editor, hint);
    // An editor ends with SubmitModelCache on Enter only (leaving it, Tab
    // and Esc end it otherwise).
    if (hint == QAbstractItemDelegate::SubmitModelCache) stepOnEnter(edited);
}

void GridView::postPendingEdit()
{
    // The frozen part's editor is posted first, then the scrolling part's.
    if (m_frozen) static_cast<FrozenColumnsView *>(m_frozen)->postPendingEdit();
    if (state() != EditingState) return;
    const auto editors = viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors) {
        if (!editor->isVisible()) continue;
        commitData(editor);
        // NoHint keeps a posted edit from also moving the cursor through an Enter step.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// The editor open in the scrolling part, null when none.
QWidget *GridView::openEditorWidget() const
{
    if (state() != EditingState) return nullptr;
    const auto editors = viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors)
        if (editor->isVisible()) return editor;
    return nullptr;
}

// Text an input method composes on a cell not yet being edited opens the
// editor, as a typed key does, and goes into it: the view itself only opens
// the editor and the first composed characters would be lost.
void GridView::inputMethodEvent(QInputMethodEvent *event)
{
    // Only composition that carries text opens an editor; an empty event and every refused case go
    // to the table view as usual.
    const bool text = !event->commitString().isEmpty() || !event->preeditString().isEmpty();
    if (state() == EditingState || !text || !(editTriggers() & AnyKeyPressed) || !currentIndex().isValid()
        || !edit(currentIndex(), AnyKeyPressed, event)) {
        QTableView::inputMethodEvent(event);
        return;
    }
    QWidget *editor = openEditorWidget();
    if (!editor) return;
    // A composite editor passes its keyboard input to its focus proxy, so the event goes there
    // when there is one.
    QWidget *target = editor->focusProxy() ? editor->focusProxy() : editor;
    QCoreApplication::sendEvent(target, event);
    event->accept();
}
