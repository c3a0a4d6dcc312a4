#include "masterdata/TFormShowGHS.h"

#include "ui_TFormShowGHS.h"

#include "core/ui/PickerLaunchers.h"
#include "masterdata/PickerKeyFilter.h"

#include <QKeyEvent>
#include <QScrollBar>

TFormShowGHS::TFormShowGHS(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TFormShowGHS>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormShowGHS"));
    m_rows.setResultSet(true);
    ui->DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(ui->btChoice, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->DBGridEh1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return handleKey(focus, e); });
}

TFormShowGHS::~TFormShowGHS() = default;

GridView *TFormShowGHS::grid() const { return ui->DBGridEh1; }

void TFormShowGHS::setRows(const QVector<DbRow> &rows, const QVector<GridColumn> &columns, int current)
{
    QVector<GridColumn> readOnly = columns;
    for (GridColumn &c : readOnly) c.editable = false;
    m_rows.setColumns(readOnly);
    m_rows.loadRows(rows);
    ui->DBGridEh1->setGridModel(&m_rows);
    if (!rows.isEmpty()) ui->DBGridEh1->setCurrentCell(std::clamp(current, 0, int(rows.size()) - 1), QString());
    fitColumns();
}

int TFormShowGHS::currentRow() const { return ui->DBGridEh1->currentSourceRow(); }

void TFormShowGHS::fitColumns()
{
    GridView *grid = ui->DBGridEh1;
    int total = 0;
    for (int c = 0; c < m_rows.columnCount(); ++c)
        if (m_rows.column(c).visible) total += std::max(1, m_rows.column(c).width);
    const int room = grid->viewport()->width();
    if (total <= 0 || room <= 0) return;
    // Each shown column keeps its share of the window's width.
    for (int c = 0; c < m_rows.columnCount(); ++c)
        if (m_rows.column(c).visible) grid->setColumnWidth(c, std::max(1, m_rows.column(c).width) * room / total);
}

void TFormShowGHS::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitColumns();
}

void TFormShowGHS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitColumns();
    ui->DBGridEh1->setFocus();
}

bool TFormShowGHS::handleKey(QWidget *, QKeyEvent *e)
{
    if (IsPlusKey(e) || IsEnterKey(e)) {
        accept();
        return true;
    }
    return false;
}

namespace {
const bool registered = [] {
    PickerWindowRegistry().showGHS = [](QWidget *owner, const QVector<DbRow> &rows, const QVector<GridColumn> &columns,
                                        int &current) {
        TFormShowGHS form(owner);
        form.setRows(rows, columns, current);
        const bool ok = form.exec() == QDialog::Accepted;
        current = form.currentRow();
        return ok;
    };
    return true;
}();
} // namespace
