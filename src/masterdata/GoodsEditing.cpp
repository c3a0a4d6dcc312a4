#include "masterdata/GoodsEditing.h"

#include "core/ui/RebuildJP.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/ui/MsgBox.h"
#include "masterdata/GoodsListPanel.h"
#include "masterdata/ListNavigator.h"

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
    return m && index.column() < m->columnCount() ? m->column(index.column()).field : QString();
}

QWidget *GoodsCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    const QString field = fieldOf(index);
    if (!m_ellipsis.contains(field, Qt::CaseInsensitive)) return GridDelegate::createEditor(parent, option, index);
    auto *edit = new QLineEdit(parent);
    QAction *button = edit->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
    button->setToolTip(QStringLiteral("选择"));
    const int row = m_grid->sourceRow(index.row());
    auto *self = const_cast<GoodsCellDelegate *>(this);
    connect(button, &QAction::triggered, self, [self, edit, row, field] {
        // The typed text is dropped: the choice replaces it.
        emit self->closeEditor(edit, QAbstractItemDelegate::NoHint);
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
    if (row >= 0 && m->value(row, QStringLiteral("QY_FLAG")).toString() != QLatin1String("T"))
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
}

// ---- editing ----------------------------------------------------------------

GoodsEditing::GoodsEditing(QWidget *window, GoodsRows &rows, GoodsListPanel &panel, RightCheck saveRight)
    : QObject(window), m_window(window), m_rows(rows), m_panel(panel),
      m_grid(window->findChild<GridView *>(QStringLiteral("DBGridEh1"))), m_saveRight(std::move(saveRight))
{
    auto *cells = new GoodsCellDelegate(m_grid, {QStringLiteral("SX02"), QStringLiteral("SX03"), QStringLiteral("JLDW")});
    m_grid->setItemDelegate(cells);
    connect(cells, &GoodsCellDelegate::ellipsisClicked, this, [this](int row, const QString &field) {
        RunGuarded(m_window, [&] { m_rows.chooseListValue(row, field); });
    });
    if (QWidget *navigator = window->findChild<QWidget *>(QStringLiteral("DBNavigator1")))
        ConnectNavigator(
            navigator, m_grid, [this] { RunGuarded(m_window, [this] { insertRow(); }); },
            [this] { RunGuarded(m_window, [this] { deleteRow(); }); });
    if (auto *copy = window->findChild<QAbstractButton *>(QStringLiteral("sbCopy")))
        connect(copy, &QAbstractButton::clicked, this, &GoodsEditing::copyRow);
    if (auto *paste = window->findChild<QAbstractButton *>(QStringLiteral("sbPaste"))) {
        paste->setEnabled(false); // until a row is copied
        connect(paste, &QAbstractButton::clicked, this, &GoodsEditing::pasteRow);
    }
}

bool GoodsEditing::refuseIncompleteRow()
{
    const MissingValue missing = m_rows.findMissing(ShownRowOrder(m_grid, m_rows.model()));
    if (!missing.found()) return false;
    const bool code = missing.label == GoodsRows::Term() + QStringLiteral("编码");
    m_grid->setCurrentCell(missing.row, code ? QStringLiteral("BM") : QStringLiteral("LB"));
    MsgBox(m_window, MissingValueText(missing.label), QStringLiteral("提示："), MsgIcon::Warning);
    return true;
}

bool GoodsEditing::save(bool silent)
{
    m_grid->postPendingEdit();
    try {
        if (m_saveRight && m_saveRight()) return false;
    } catch (const DbError &e) {
        ErrorBox(m_window, QStringLiteral("保存失败！"), e.text());
        return false;
    }
    if (refuseIncompleteRow()) return false;
    const QString error = m_rows.save();
    if (!error.isEmpty()) {
        ErrorBox(m_window, QStringLiteral("保存失败！"), error);
        return false;
    }
    if (!silent) MsgBox(m_window, QStringLiteral("保存成功！"));
    return true;
}

bool GoodsEditing::saveBeforeReload()
{
    if (!HasUnsavedData(m_grid)) return true;
    // No drops the rows; Yes keeps them only when they could be saved.
    if (!AskYesNo(QStringLiteral("数据没有保存，现在保存吗？"), QStringLiteral("提示："), true)) return true;
    return save(false);
}

bool GoodsEditing::mayClose()
{
    if (!HasUnsavedData(m_grid)) return true;
    return AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"));
}

void GoodsEditing::insertRow()
{
    const QString node = m_panel.nodeCode();
    const bool pseudo = m_panel.nodeIsRoot() || GoodsRows::IsPseudoNode(node);
    const QString refusal = GoodsRows::InsertRefusal(node, m_panel.nodeIsRoot(), !pseudo && m_panel.nodeHasChildren(),
                                                     pseudo ? m_panel.rootCaption() : m_panel.nodeCaption());
    if (!refusal.isEmpty()) {
        MsgBox(m_window, refusal, QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
    const int row = m_rows.addRow(node, m_grid->currentSourceRow());
    m_grid->setCurrentCell(row, QStringLiteral("MC"));
    m_grid->setFocus();
}

void GoodsEditing::deleteRow()
{
    const int row = m_grid->currentSourceRow();
    if (row >= 0) m_rows.removeRow(row);
}

void GoodsEditing::copyRow()
{
    m_grid->postPendingEdit();
    const int row = m_grid->currentSourceRow();
    if (row < 0) return;
    m_rows.copyRow(row);
    if (auto *paste = m_window->findChild<QAbstractButton *>(QStringLiteral("sbPaste"))) paste->setEnabled(true);
}

void GoodsEditing::pasteRow()
{
    m_grid->postPendingEdit();
    m_rows.pasteRow(m_grid->currentSourceRow());
}

void GoodsEditing::rebuildInitials()
{
    m_grid->postPendingEdit();
    // The rebuild writes the goods like a save: the same right and the same
    // stop at an incomplete row.
    try {
        if (m_saveRight && m_saveRight()) return;
    } catch (const DbError &e) {
        ErrorBox(m_window, QStringLiteral("生成简拼失败！"), e.text());
        return;
    }
    if (refuseIncompleteRow()) return;
    ListEditModel &model = m_rows.model();
    Db &db = m_rows.db();
    const bool saved = RebuildJP(
        db, &model, model.columnIndex(QStringLiteral("MC")), model.columnIndex(QStringLiteral("JP")),
        [this, &db] { m_rows.writeChanges(db); }, m_grid);
    if (saved) m_rows.changesWritten();
}

QStringList GoodsEditing::shownFields() const
{
    QStringList fields;
    const GridModel *m = m_grid->gridModel();
    const QHeaderView *header = m_grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (c < 0 || c >= m->columnCount() || m_grid->isColumnHidden(c) || m->column(c).calculated) continue;
        fields << m->column(c).field;
    }
    return fields;
}

bool GoodsEditing::gridKey(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        const int row = m_grid->currentSourceRow();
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
        if (cur.isValid()) m_grid->model()->setData(cur, body, Qt::EditRole);
        return;
    }
    // Rows from another program: new rows, under the rule of new rows.
    const QString node = m_panel.nodeCode();
    const bool pseudo = m_panel.nodeIsRoot() || GoodsRows::IsPseudoNode(node);
    const QString refusal = GoodsRows::InsertRefusal(node, m_panel.nodeIsRoot(), !pseudo && m_panel.nodeHasChildren(),
                                                     pseudo ? m_panel.rootCaption() : m_panel.nodeCaption());
    if (!refusal.isEmpty()) {
        MsgBox(m_window, refusal, QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
    const int before = m_rows.model().rowCount();
    if (m_rows.pasteRows(text, shownFields(), node) > 0) m_grid->setCurrentCell(before, QStringLiteral("MC"));
}
