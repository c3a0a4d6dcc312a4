/*
 * Small helpers the list and document windows call on their grids and on the controls around them.
 * Where a grid is passed, postPendingEdit runs first, so text still in an open cell editor reaches
 * the model before columns change or pending edits are counted. Controls are grouped by a dynamic
 * property that MarkDisabledWhenAudited sets and EnableEditControls reads. AddDataField maps
 * numeric type codes onto GridColumn makers for program-filled result sets.
 */
#include "core/grid/GridRoutines.h"

#include "core/ui/NumberRefusals.h"
#include "core/grid/GridView.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
constexpr const char *kDisabledWhenAudited = "disableWhenAudited";
}

void SetEditColumnsReadOnly(GridView *grid, bool readOnly)
{
    GridModel *model = grid ? grid->gridModel() : nullptr;
    if (!model) return;
    // Posting the open edit first keeps it from being lost when its column turns read-only.
    grid->postPendingEdit();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->column(c).editable) model->columnRef(c).readOnly = readOnly;
    model->columnsChanged();
}

void MarkDisabledWhenAudited(QWidget *control) { control->setProperty(kDisabledWhenAudited, true); }

void EnableEditControls(QWidget *window, bool enabled)
{
    // findChildren searches every descendant, not just direct children. Marked widgets of any
    // other class are left as they are.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->property(kDisabledWhenAudited).toBool()) continue;
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QTextEdit *>(w)
            || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractButton *>(w)
            || qobject_cast<QAbstractSpinBox *>(w))
            w->setEnabled(enabled);
    }
}

void SetGridFooter(GridView *grid, const QString &countField, const QString &sumFields)
{
    grid->setFooter(countField, sumFields);
}

void SortByTitle(GridView *grid, int column) { grid->sortByTitle(column); }

bool AddDataField(GridModel &model, const QString &name, const QString &label, bool visible, int displayWidth,
                  int size, int type)
{
    GridColumn c;
    switch (type) {
    case 1: c = GridColumn::text(name, label, size); break;
    case 3: c = GridColumn::integer(name, label); break;
    case 8: c = GridColumn::decimal(name, label, 4); break;
    case 9: c = GridColumn::date(name, label); break;
    // Size 10 makes a date-only column and forces the width to 10 characters; any other size keeps
    // the time.
    case 11:
        c = GridColumn::date(name, label, size != 10);
        if (size == 10) displayWidth = 10;
        break;
    default: return false;
    }
    // An empty label makes the field name the title.
    if (label.isEmpty()) c.title = name;
    c.visible = visible;
    // The display width counts characters.
    if (displayWidth > 0) c.width = displayWidth * 7 + 10;
    model.addColumn(c);
    return true;
}

bool HasUnsavedData(GridView *grid)
{
    if (!grid || !grid->gridModel()) return false;
    // An edit still open in a cell counts as unsaved once it is posted.
    grid->postPendingEdit();
    return grid->gridModel()->hasPendingChanges();
}

bool HasUnsavedData(const GridModel *model) { return model && model->hasPendingChanges(); }

void SetBCDOnSetText(GridModel &model, GridModel::SetTextHandler handler) { model.setSetTextHandler(std::move(handler)); }

GridModel::SetTextHandler CheckNumeric()
{
    return [](const GridColumn &column, const QString &text, QVariant &value) {
        // The column's size serves as the number of decimals, and its title names the column in a
        // refusal.
        return SetNumberText(value, column.size, column.title, text);
    };
}
