/*
 * Keeps an editable table of layout rows for one operator and grid key, one row per grid column:
 * its index, hidden field name, default and custom title, width, and a "T"/"F" shown flag. open()
 * fills the table from the stored layout, matched against the grid's present columns, or seeds it
 * from the grid; the frozen count comes from storage or else from the grid. save() and clear()
 * first pass the right check, and a pass is remembered for the object's life; save() writes the
 * rows and the frozen count through GuardedWrite. Closing runs closeQuery() then close(): the
 * first applies custom titles and the frozen count, the second widths and visibility.
 */
#include "core/grid/ColumnLayoutSetup.h"

#include "core/ui/GuardedWrite.h"
#include "core/ui/MsgBox.h"
#include "core/ui/RightChecks.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridView.h"


namespace {
const QString kXH = QStringLiteral("XH");
const QString kField = QStringLiteral("FieldName");
const QString kOld = QStringLiteral("DisplayName_Old");
const QString kNew = QStringLiteral("DisplayName_New");
const QString kWidth = QStringLiteral("DisplayWidth");
const QString kShow = QStringLiteral("AllowDisplay");

// The row model's columns. Only the custom title, width and show flag are editable; the field name
// is hidden but kept so that a row can be matched to its grid column.
QVector<GridColumn> layoutColumns()
{
    GridColumn xh = GridColumn::integer(kXH, QStringLiteral("序号")).withWidth(40);
    GridColumn field = GridColumn::text(kField).asHidden();
    GridColumn old = GridColumn::text(kOld, QStringLiteral("栏名|默认"), 50).withWidth(120);
    GridColumn own = GridColumn::text(kNew, QStringLiteral("栏名|自定义"), 50).withWidth(120).asEditable();
    GridColumn width = GridColumn::integer(kWidth, QStringLiteral("栏宽")).withWidth(60).asEditable();
    // Size 1 holds the single "T" or "F" that the check box stores.
    GridColumn show = GridColumn::text(kShow, QStringLiteral("显示"), 1).withWidth(40).asCheckBox().asEditable();
    return {xh, field, old, own, width, show};
}

// A fresh row for grid column `column`. Its width is the view's width when positive, else the
// column's declared width; the custom title is left unset.
QVariantMap seedRow(const GridView *grid, int column)
{
    const GridColumn &c = grid->gridModel()->column(column);
    return {{kXH, column},
            {kField, c.field},
            {kOld, c.title},
            {kWidth, grid->columnWidth(column) > 0 ? grid->columnWidth(column) : c.width},
            {kShow, grid->isColumnVisible(column) ? QStringLiteral("T") : QStringLiteral("F")}};
}
} // namespace

ColumnLayoutSetup::ColumnLayoutSetup(Db &db, GridView *grid, const QString &gridKey, const QString &operatorCode)
    : m_db(db), m_grid(grid), m_key(gridKey), m_operator(operatorCode)
{
    m_rows.setColumns(layoutColumns());
    // The default check asks CheckOtherRight. setRightCheck can replace it, and an empty check
    // lets every call through.
    m_rightDenied = [this](QWidget *w, const QString &code) { return CheckOtherRight(m_db, w, code); };
}

void ColumnLayoutSetup::open()
{
    GridModel *grid = m_grid->gridModel();
    const QVector<LayoutRow> stored = LoadLayoutRows(m_db, m_operator, m_key);
    QVector<DbRow> loaded;
    for (const LayoutRow &r : stored) {
        DbRow row;
        row.append(kXH, r.xh);
        row.append(kField, r.field);
        row.append(kOld, r.defaultTitle);
        // An empty custom title becomes a null value, so the cell reads as unset rather than as
        // empty text.
        row.append(kNew, r.ownTitle.isEmpty() ? QVariant() : QVariant(r.ownTitle));
        row.append(kWidth, r.width);
        row.append(kShow, r.visible ? QStringLiteral("T") : QStringLiteral("F"));
        loaded << row;
    }
    m_rows.loadRows(loaded);
    if (!stored.isEmpty()) {
        // Each stored row takes the current width of its column. Rows whose
        // column is gone are dropped, and columns added since get a row.
        QVector<bool> covered(grid->columnCount(), false);
        // Walks backwards so that removeRowAt only shifts rows already visited. Index r therefore
        // still matches stored[r], because loadRows took the rows in stored order and only rows
        // after r have been removed.
        for (int r = m_rows.rowCount() - 1; r >= 0; --r) {
            const int c = LayoutColumn(*grid, stored[r]);
            // A second row resolving to an already covered column is dropped. Since the walk runs
            // backwards, the row nearest the end is the one kept.
            if (c < 0 || covered[c]) {
                m_rows.removeRowAt(r);
                continue;
            }
            covered[c] = true;
            // The row is rewritten with the present index and field name of the column it matched.
            m_rows.setValue(r, kXH, c);
            m_rows.setValue(r, kField, grid->column(c).field);
            // A non-positive view width keeps the stored width.
            if (m_grid->columnWidth(c) > 0) m_rows.setValue(r, kWidth, m_grid->columnWidth(c));
        }
        for (int c = 0; c < grid->columnCount(); ++c)
            if (!covered[c] && !grid->column(c).leftOutOfLayout) m_rows.appendRow(seedRow(m_grid, c));
    } else {
        for (int c = 0; c < grid->columnCount(); ++c)
            if (!grid->column(c).leftOutOfLayout) m_rows.appendRow(seedRow(m_grid, c));
    }
    // m_frozenStored records whether a frozen count was stored; without one, the grid's own frozen
    // count is used.
    const auto ls = LoadFrozenCount(m_db, m_operator, m_key);
    m_frozenStored = ls.has_value();
    m_frozen = ls ? *ls : m_grid->frozenColumns();
}

// SetupBL is asked only until it passes, after which every call returns true at once. A denial is
// not remembered, so the next call asks again.
bool ColumnLayoutSetup::rightPassed(QWidget *window)
{
    if (m_passed) return true;
    if (m_rightDenied && m_rightDenied(window, QStringLiteral("SetupBL"))) return false;
    m_passed = true;
    return true;
}

bool ColumnLayoutSetup::save(QWidget *window)
{
    if (!rightPassed(window)) return false;
    QVector<LayoutRow> rows;
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        LayoutRow row;
        row.xh = m_rows.value(r, kXH).toInt();
        row.field = m_rows.value(r, kField).toString();
        row.defaultTitle = m_rows.value(r, kOld).toString();
        row.ownTitle = m_rows.value(r, kNew).toString();
        row.width = m_rows.value(r, kWidth).toInt();
        row.visible = m_rows.value(r, kShow).toString() == QLatin1String("T");
        rows << row;
    }
    // When the write fails, the row cache stays uncommitted and no success message appears.
    if (!GuardedWrite(m_db, window, QStringLiteral("保存"), [&] { StoreLayout(m_db, m_operator, m_key, rows, m_frozen); }, false)) return false;
    m_rows.commitCache();
    m_frozenStored = true;
    MsgBox(window, QStringLiteral("保存成功！"), QStringLiteral("提示："));
    return true;
}

bool ColumnLayoutSetup::clear(QWidget *window)
{
    if (!rightPassed(window)) return false;
    while (m_rows.rowCount() > 0) m_rows.removeRowAt(m_rows.rowCount() - 1);
    return true;
}

int ColumnLayoutSetup::visibleRows() const
{
    int n = 0;
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (m_rows.value(r, kShow).toString() == QLatin1String("T")) ++n;
    return n;
}

// Rebuilds the index, field and default title of a row so that LayoutColumn can find its grid
// column; a negative result means none.
int ColumnLayoutSetup::gridColumnOf(int row) const
{
    LayoutRow r;
    r.xh = m_rows.value(row, kXH).toInt();
    r.field = m_rows.value(row, kField).toString();
    r.defaultTitle = m_rows.value(row, kOld).toString();
    return LayoutColumn(*m_grid->gridModel(), r);
}

bool ColumnLayoutSetup::closeQuery(QWidget *window)
{
    m_grid->postPendingEdit();
    GridModel *grid = m_grid->gridModel();
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        const QString own = m_rows.value(r, kNew).toString();
        const int c = gridColumnOf(r);
        // A blank custom title leaves the column's current title unchanged; clearing a title does
        // not bring back the default here.
        if (c >= 0 && !own.trimmed().isEmpty()) grid->columnRef(c).title = own;
    }
    grid->columnsChanged();
    const int shown = visibleRows();
    // Example: with 2 frozen columns and 3 rows shown, 2 < 3 passes. With only 2 shown it fails,
    // and the warning asks for at least 3. An empty row table always passes.
    if (m_frozen < shown || m_rows.rowCount() == 0) {
        m_grid->setFrozenColumns(m_frozen);
        return true;
    }
    MsgBox(window, QStringLiteral("显示列不能少于%1！").arg(m_frozen + 1), QStringLiteral("提示："), MsgIcon::Warning);
    return false;
}

void ColumnLayoutSetup::close()
{
    // Without an earlier pass, the right is asked with no window. A denial then leaves widths and
    // visibility unchanged.
    if (!m_passed && m_rightDenied && m_rightDenied(nullptr, QStringLiteral("SetupBL"))) return;
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        const int c = gridColumnOf(r);
        if (c < 0) continue;
        const int width = m_rows.value(r, kWidth).toInt();
        // Every matched row sets visibility, but the width only when it is positive.
        m_grid->setColumnVisible(c, m_rows.value(r, kShow).toString() == QLatin1String("T"));
        if (width > 0) m_grid->setColumnWidth(c, width);
    }
}
