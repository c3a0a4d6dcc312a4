/*
 * Adds the goods behaviour to the shared list editing. A cell delegate puts a choice button in the
 * SX02, SX03 and JLDW editors and greys rows whose QY_FLAG is not "T". Checks run before saving,
 * closing and inserting, and new rows go under the panel's node. A single row can be copied and
 * pasted by the window's buttons. In the grid, Ctrl+C copies the current row's shown columns as
 * text. Ctrl+V turns text with tabs or line breaks into new rows under the same rule as inserting,
 * while a single value goes into the current cell.
 */
#include "masterdata/GoodsEditing.h"

#include "core/ui/RebuildJP.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/ui/MsgBox.h"
#include "masterdata/PagedListPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {
QIcon ellipsisIcon()
{
    // Drawn once, on first use, in the palette's button text colour at that moment.
    static const QIcon icon = [] {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QApplication::palette().color(QPalette::ButtonText));
        p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("…"));
        return QIcon(pm);
    }();
    return icon;
}
} // namespace

// ---- cells ------------------------------------------------------------------

GoodsCellDelegate::GoodsCellDelegate(GridView *grid, QStringList ellipsisFields)
    : GridDelegate(grid), m_grid(grid), m_ellipsis(std::move(ellipsisFields))
{
}

QString GoodsCellDelegate::fieldOf(const QModelIndex &index) const
{
    const GridModel *m = m_grid->gridModel();
    // A column beyond the model gives an empty field, so that cell gets the ordinary editor.
    return m && index.column() < m->columnCount() ? m->column(index.column()).field : QString();
}

QWidget *GoodsCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    const QString field = fieldOf(index);
    // Field names are compared without letter case.
    if (!m_ellipsis.contains(field, Qt::CaseInsensitive)) return GridDelegate::createEditor(parent, option, index);
    auto *edit = new QLineEdit(parent);
    QAction *button = edit->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
    button->setToolTip(QStringLiteral("选择"));
    // The model row is taken when the editor is created and captured by value, because the click
    // comes later.
    const int row = m_grid->sourceRow(index.row());
    // createEditor is const, while the connection needs a receiver that can emit signals.
    auto *self = const_cast<GoodsCellDelegate *>(this);
    connect(button, &QAction::triggered, self, [self, edit, row, field] {
        // The typed text is dropped: the choice replaces it.
        emit self->closeEditor(edit, QAbstractItemDelegate::NoHint);
        // Queued, so ellipsisClicked is emitted only after the close request has been handled.
        QMetaObject::invokeMethod(self, [self, row, field] { emit self->ellipsisClicked(row, field); },
                                  Qt::QueuedConnection);
    });
    return edit;
}

void GoodsCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    GridDelegate::initStyleOption(option, index);
    const GridModel *m = m_grid->gridModel();
    if (!m) return;
    const int row = m_grid->sourceRow(index.row());
    // Any value other than "T", an empty one included, draws the row's text in the disabled
    // colour.
    if (row >= 0 && m->value(row, QStringLiteral("QY_FLAG")).toString() != QLatin1String("T"))
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
}

// ---- editing ----------------------------------------------------------------

GoodsEditing::GoodsEditing(QWidget *window, GoodsRows &rows, PagedListPanel &panel, const NavigatorButtons &navigator,
                           QAbstractButton *copy, QAbstractButton *paste, RightCheck saveRight)
    : ListEditing(window, panel.grid(), navigator, rows, std::move(saveRight)), m_rows(rows), m_panel(panel),
      m_paste(paste)
{
    auto *cells = new GoodsCellDelegate(m_grid, {QStringLiteral("SX02"), QStringLiteral("SX03"), QStringLiteral("JLDW")});
    m_grid->setItemDelegate(cells);
    connect(cells, &GoodsCellDelegate::ellipsisClicked, this, [this](int row, const QString &field) {
        // The delegate supplies the model row and the field; GoodsRows does the choosing.
        RunGuarded(m_window, [&] { m_rows.chooseListValue(row, field); });
    });
    connect(copy, &QAbstractButton::clicked, this, &GoodsEditing::copyRow);
    m_paste->setEnabled(false); // until a row is copied
    connect(m_paste, &QAbstractButton::clicked, this, &GoodsEditing::pasteRow);
}

bool GoodsEditing::refuseIncompleteRow()
{
    // Rows are checked in shown order, so the first missing value reported is the first one the
    // user sees.
    const MissingValue missing = m_rows.findMissing(ShownRowOrder(m_grid, m_rows.model()));
    if (!missing.found()) return false;
    const bool code = missing.label == GoodsRows::Term() + QStringLiteral("编码");
    // A missing goods code moves the cursor to BM; any other missing label moves it to LB.
    m_grid->setCurrentCell(missing.row, code ? QStringLiteral("BM") : QStringLiteral("LB"));
    MsgBox(m_window, MissingValueText(missing.label), QStringLiteral("提示："), MsgIcon::Warning);
    return true;
}

bool GoodsEditing::mayClose()
{
    // When there are no unsaved changes the window closes without asking.
    if (!HasUnsavedData(m_grid)) return true;
    return AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"));
}

bool GoodsEditing::refuseNewRows()
{
    const QString node = m_panel.nodeCode();
    // The root and pseudo nodes are named by the root's caption in the refusal; only a real node
    // is tested for children.
    const bool pseudo = m_panel.nodeIsRoot() || GoodsRows::IsPseudoNode(node);
    const QString refusal = GoodsRows::InsertRefusal(node, m_panel.nodeIsRoot(), !pseudo && m_panel.nodeHasChildren(),
                                                     pseudo ? m_panel.rootCaption() : m_panel.nodeCaption());
    if (refusal.isEmpty()) return false;
    MsgBox(m_window, refusal, QStringLiteral("提示："), MsgIcon::Warning);
    return true;
}

int GoodsEditing::addRow() { return m_rows.addRow(m_panel.nodeCode(), m_grid->currentSourceRow()); }

void GoodsEditing::copyRow()
{
    // The pending edit is posted first, so the copy holds the value still being typed.
    m_grid->postPendingEdit();
    const int row = m_grid->currentSourceRow();
    // With no current row nothing is copied, and the paste button keeps its state.
    if (row < 0) return;
    m_rows.copyRow(row);
    m_paste->setEnabled(true);
}

void GoodsEditing::pasteRow()
{
    m_grid->postPendingEdit();
    m_rows.pasteRow(m_grid->currentSourceRow());
}

QStringList GoodsEditing::shownFields() const
{
    QStringList fields;
    const GridModel *m = m_grid->gridModel();
    const QHeaderView *header = m_grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        // The header is walked in visual order, so copied text follows the columns as the user
        // sees them; hidden and calculated columns are left out.
        if (c < 0 || c >= m->columnCount() || m_grid->isColumnHidden(c) || m->column(c).calculated) continue;
        fields << m->column(c).field;
    }
    return fields;
}

bool GoodsEditing::gridKey(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        const int row = m_grid->currentSourceRow();
        // Copy is consumed even without a current row, so no other handler receives it.
        if (row >= 0) QGuiApplication::clipboard()->setText(m_rows.rowText(row, shownFields()));
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        RunGuarded(m_window, [this] { pasteClipboard(); });
        return true;
    }
    return false;
}

void GoodsEditing::pasteClipboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    QString body = text;
    while (body.endsWith(QLatin1Char('\n')) || body.endsWith(QLatin1Char('\r'))) body.chop(1);
    if (!body.contains(QLatin1Char('\t')) && !body.contains(QLatin1Char('\n'))) {
        // One value: typed into the current cell, through its checks.
        const QModelIndex cur = m_grid->currentIndex();
        // With no current cell the value is dropped.
        if (cur.isValid()) m_grid->model()->setData(cur, body, Qt::EditRole);
        return;
    }
    // Rows from another program: new rows, under the rule of new rows.
    if (refuseNewRows()) return;
    const int before = m_rows.model().rowCount();
    // The cursor goes to the name cell at the old row count, the first pasted row when rows are
    // appended at the end.
    if (m_rows.pasteRows(text, shownFields(), m_panel.nodeCode()) > 0) m_grid->setCurrentCell(before, QStringLiteral("MC"));
}
