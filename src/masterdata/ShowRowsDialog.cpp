#include "masterdata/ShowRowsDialog.h"

#include "ui_ShowRowsDialog.h"

#include "core/grid/GridView.h"
#include "masterdata/PickerKeyFilter.h"

#include <QKeyEvent>

ShowRowsDialog::ShowRowsDialog(QWidget *owner, const QString &caption, const QString &name)
    : QDialog(owner), ui(std::make_unique<Ui::ShowRowsDialog>())
{
    ui->setupUi(this);
    setObjectName(name);
    setWindowTitle(caption);
    m_rows.setResultSet(true);
    ui->DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(ui->btChoice, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->DBGridEh1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return handleKey(focus, e); });
    // The columns follow the grid's width whenever it changes (shown,
    // resized, maximised, a scroll bar coming or going).
    ui->DBGridEh1->viewport()->installEventFilter(this);
}

ShowRowsDialog::~ShowRowsDialog() = default;

GridView *ShowRowsDialog::grid() const { return ui->DBGridEh1; }

void ShowRowsDialog::setRows(const QVector<DbRow> &rows, const QVector<GridColumn> &columns, int current)
{
    QVector<GridColumn> readOnly = columns;
    for (GridColumn &c : readOnly) c.editable = false;
    // The columns' widths as given are their shares of the window's width;
    // fitting never feeds a fitted (or clamped) width back into them.
    m_shares.clear();
    for (const GridColumn &c : readOnly) m_shares << (c.visible ? std::max(1, c.width) : 0);
    m_rows.setColumns(readOnly);
    m_rows.loadRows(rows);
    ui->DBGridEh1->setGridModel(&m_rows);
    if (!rows.isEmpty()) ui->DBGridEh1->setCurrentCell(std::clamp(current, 0, int(rows.size()) - 1), QString());
    fitColumns();
}

int ShowRowsDialog::currentRow() const { return ui->DBGridEh1->currentSourceRow(); }

void ShowRowsDialog::fitColumns()
{
    // Only a shown window has its final width; before that the grid's width
    // is a guess that would squeeze every column to its minimum.
    GridView *grid = ui->DBGridEh1;
    if (!isVisible() || m_fitting) return;
    const int room = grid->viewport()->width();
    int total = 0, last = -1;
    for (int c = 0; c < m_shares.size() && c < m_rows.columnCount(); ++c)
        if (m_shares[c] > 0 && !grid->isColumnHidden(c)) {
            total += m_shares[c];
            last = c;
        }
    if (total <= 0 || room <= 0) return;
    m_fitting = true;
    int used = 0;
    for (int c = 0; c <= last; ++c) {
        if (m_shares[c] <= 0 || grid->isColumnHidden(c)) continue;
        // The last column takes what rounding left, so the columns end at the edge.
        const int width = c == last ? room - used : m_shares[c] * room / total;
        grid->setColumnWidth(c, width);
        used += width;
    }
    m_fitting = false;
}

bool ShowRowsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->DBGridEh1->viewport() && event->type() == QEvent::Resize) fitColumns();
    return QDialog::eventFilter(watched, event);
}

void ShowRowsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitColumns();
    ui->DBGridEh1->setFocus();
}

bool ShowRowsDialog::handleKey(QWidget *, QKeyEvent *e)
{
    if (IsPlusKey(e) || IsEnterKey(e)) {
        accept();
        return true;
    }
    return false;
}
