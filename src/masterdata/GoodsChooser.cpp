/*
 * Connects a goods list window to the caller's string list, which holds the ticked codes. The XZ
 * cell of each row is recomputed from that list whenever rows are inserted or the model is reset.
 * toggle, 全选 and 全撤 edit the list first and then re-mark the rows. choose posts any open edit and
 * lets the spec veto. When nothing is ticked it falls back to the current row's code, and it calls
 * accept only when the list holds a code. In single mode the tick column is hidden and the bulk
 * buttons are disabled.
 */
#include "masterdata/GoodsChooser.h"

#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/grid/TFormSetDisplayStyle.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MsgBox.h"
#include "core/ui/SharedWindows.h"
#include "masterdata/GoodsRows.h"
#include "masterdata/ListNavigator.h"
#include "masterdata/PagedListPanel.h"
#include "masterdata/PickerKeyFilter.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

namespace {
const QString kXZ = QStringLiteral("XZ");
enum Records { Receipts, Issues, Stock };
} // namespace

GoodsChoiceProtocol GoodsChoiceProtocol::Read(QStringList &list)
{
    GoodsChoiceProtocol p;
    p.first = list.value(0);
    // Only entry 1 equal to "0" selects single mode; {"1"} gives first "1" and multiple selection.
    p.single = list.size() > 1 && list.at(1) == QLatin1String("0");
    // From now on the list holds the ticked codes.
    list.clear();
    return p;
}

GoodsChooser::GoodsChooser(QWidget *window, PagedListPanel &panel, GridModel &model, QStringList &list,
                           const GoodsChooserButtons &buttons, Spec spec)
    : QObject(window), m_window(window), m_panel(panel), m_model(model), m_grid(panel.grid()), m_list(list),
      m_spec(std::move(spec))
{
    if (m_spec.single) {
        // Single mode never ticks, so the tick column is hidden; setupColumns hides it again after
        // a column setup.
        m_grid->setColumnVisible(m_model.columnIndex(kXZ), false);
        buttons.choiceAll->setEnabled(false);
        buttons.removeAll->setEnabled(false);
    }
    connect(&m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { markRows(first, last); });
    // After a reset every row is re-marked from the list, so ticks made on other pages or
    // categories show again when their rows return; an empty model gives last -1 and nothing is
    // marked.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { markRows(0, m_model.rowCount() - 1); });
    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // The clicked index is a view row and is mapped to the model row before toggling.
        if (!m_spec.single && index.column() == m_model.columnIndex(kXZ)) toggle(m_grid->sourceRow(index.row()));
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() == m_model.columnIndex(kXZ)) return; // the two clicks ticked and unticked
        // When no doubleClickChooses function is set, every double-click outside the tick column
        // chooses.
        if (!m_spec.doubleClickChooses || m_spec.doubleClickChooses()) choose();
    });
    connect(buttons.choice, &QAbstractButton::clicked, this, &GoodsChooser::choose);
    connect(buttons.hotKey, &QAbstractButton::clicked, this, &GoodsChooser::showHotKeys);
    connect(buttons.columns, &QAbstractButton::clicked, this, &GoodsChooser::setupColumns);
    connect(buttons.choiceAll, &QAbstractButton::clicked, this, &GoodsChooser::choiceAll);
    connect(buttons.removeAll, &QAbstractButton::clicked, this, &GoodsChooser::removeAll);

    // The records of the current goods item.
    auto *menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    const SharedWindows &w = SharedWindowRegistry();
    const struct {
        const char *name;
        const char16_t *text;
        int which;
        bool registered;
    } items[] = {{"RKJL", u"入库记录(&R)", Receipts, bool(w.goodsReceipts)},
                 {"CKJL", u"出库记录(&C)", Issues, bool(w.goodsIssues)},
                 {"KCFB", u"库存分布(&K)", Stock, bool(w.goodsStock)}};
    for (const auto &item : items) {
        QAction *a = menu->addAction(QString::fromUtf16(item.text));
        a->setObjectName(QString::fromLatin1(item.name));
        a->setEnabled(item.registered); // the record lists come with their own windows
        const int which = item.which;
        // which is copied into each lambda, so each action opens its own kind of record.
        connect(a, &QAction::triggered, this, [this, which] { openRecords(which); });
    }
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(m_grid->viewport()->mapToGlobal(at)); });
}

QString GoodsChooser::codeOf(int sourceRow) const { return m_model.value(sourceRow, QStringLiteral("BM")).toString(); }

void GoodsChooser::markRows(int first, int last)
{
    // Nothing is marked without an XZ column; the loop clamps first and last to the model, so (0,
    // -1) marks nothing.
    if (m_spec.single || m_model.columnIndex(kXZ) < 0) return;
    for (int r = std::max(0, first); r <= last && r < m_model.rowCount(); ++r) {
        const QString code = codeOf(r);
        // A row with an empty code is never shown as ticked.
        m_model.setValue(r, kXZ, !code.isEmpty() && m_list.contains(code) ? QStringLiteral("T") : QStringLiteral("F"));
    }
}

void GoodsChooser::toggle(int sourceRow)
{
    if (m_spec.single) return;
    const QString code = codeOf(sourceRow);
    if (code.isEmpty()) return;
    // removeAll drops every copy of the code from the list.
    if (m_list.contains(code)) m_list.removeAll(code);
    else m_list << code;
    markRows(sourceRow, sourceRow);
}

void GoodsChooser::choiceAll()
{
    // Only rows loaded in the model are added, so goods on other pages are not ticked.
    for (int r = 0; r < m_model.rowCount(); ++r) {
        const QString code = codeOf(r);
        if (!code.isEmpty() && !m_list.contains(code)) m_list << code;
    }
    markRows(0, m_model.rowCount() - 1);
    MoveGridRow(m_grid, -1000000000);
}

void GoodsChooser::removeAll()
{
    // Only codes of the loaded rows are removed; ticks made on other pages or categories remain in
    // the list.
    for (int r = 0; r < m_model.rowCount(); ++r) m_list.removeAll(codeOf(r));
    markRows(0, m_model.rowCount() - 1);
    MoveGridRow(m_grid, -1000000000);
}

void GoodsChooser::choose()
{
    m_grid->postPendingEdit();
    // A false result keeps the window open and leaves the list as it was.
    if (m_spec.beforeChoose && !m_spec.beforeChoose()) return;
    if (m_list.isEmpty()) {
        // With nothing ticked, the row under the cursor becomes the choice; in single mode this is
        // the only way a code enters the list.
        const QString code = codeOf(m_grid->currentSourceRow());
        if (!code.isEmpty()) m_list << code;
    }
    if (!m_list.isEmpty()) m_spec.accept();
}

void GoodsChooser::showHotKeys()
{
    MsgBox(m_window, QStringLiteral("[F1过滤][F2明细][F3") + GoodsRows::Term() + QStringLiteral("类别]"),
           QStringLiteral("[热键]提示："));
}

void GoodsChooser::setupColumns()
{
    SetupGridColumns(m_grid, m_spec.windowName);
    // The tick column is hidden again after the setup, so single mode never shows it.
    if (m_spec.single) m_grid->setColumnVisible(m_model.columnIndex(kXZ), false);
}

void GoodsChooser::openRecords(int which)
{
    const int row = m_grid->currentSourceRow();
    const QString code = codeOf(row);
    if (code.isEmpty()) return;
    const QString name = m_model.value(row, QStringLiteral("MC")).toString();
    const SharedWindows &w = SharedWindowRegistry();
    const SharedWindows::GoodsWindow &window =
        which == Receipts ? w.goodsReceipts : which == Issues ? w.goodsIssues : w.goodsStock;
    // An unregistered window is skipped; its menu action was already disabled at construction.
    if (window) window(m_window, name, code);
}

bool GoodsChooser::handleKey(QWidget *focus, QKeyEvent *e)
{
    QLineEdit *filter = m_panel.filterBox();
    switch (e->key()) {
    // F1 to F3 move the focus whichever widget holds it.
    case Qt::Key_F1: filter->setFocus(); return true;
    case Qt::Key_F2: m_grid->setFocus(); return true;
    case Qt::Key_F3: m_panel.tree()->setFocus(); return true;
    default: break;
    }
    // "+" chooses from any focus.
    if (IsPlusKey(e)) {
        choose();
        return true;
    }
    if (focus == filter) {
        if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
            // Up and Down in the filter move the grid's current row, so a goods item can be picked
            // without leaving the filter.
            MoveGridRow(m_grid, e->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        if (IsEnterKey(e)) {
            // With paging, Enter in the filter reloads the first page instead of choosing; without
            // paging, a non-empty filter chooses, and an empty one falls through to EnterToTab.
            if (m_panel.query().pageSize > 0) {
                m_panel.reloadFirstPage();
                return true;
            }
            if (!filter->text().isEmpty()) {
                choose();
                return true;
            }
        }
    }
    // Every other key goes to EnterToTab, whose result says whether it was used.
    return EnterToTab(m_window, focus, e->key(), 0, e->modifiers());
}
