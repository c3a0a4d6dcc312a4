/*
 * Launches the picker windows stored in PickerWindowRegistry. Each launcher fetches its
 * std::function from the static registry and returns false, or does nothing, when none is
 * registered. Otherwise it runs the window with the active window as owner and then processes
 * pending events. The row pickers build grid column descriptors from the rows' field names, and
 * they open no window at all when there are zero or one rows.
 */
#include "core/ui/PickerLaunchers.h"

#include "core/session/SessionState.h"

#include <QApplication>
#include <QWidget>

namespace {

// The window the modal picker belongs to: the active one, as the original
// made the application its owner and showed it over the caller.
QWidget *ownerWindow() { return QApplication::activeWindow(); }

// Lets the caller repaint before it continues.
void afterWindow() { QCoreApplication::processEvents(); }

// Descriptors of the rows' fields: the listed ones shown with their title and
// width in characters, in the rows' own order, every other field hidden.
QVector<GridColumn> describe(const QVector<DbRow> &rows, const QList<std::pair<QString, std::pair<QString, int>>> &shown)
{
    // Field names come from the first row only, so all rows should share one set of fields. Widths
    // are characters × 7 + 10 pixels, so 15 gives 115 and 30 gives 220. A width of 0 keeps the
    // default from GridColumn::text.
    QVector<GridColumn> columns;
    if (rows.isEmpty()) return columns;
    for (const QString &field : rows.first().names()) {
        GridColumn c = GridColumn::text(field);
        c.visible = false;
        // Names match without regard to case, and a later matching entry overrides an earlier one.
        for (const auto &s : shown) {
            if (field.compare(s.first, Qt::CaseInsensitive) != 0) continue;
            c.title = s.second.first;
            c.visible = true;
            if (s.second.second > 0) c.width = s.second.second * 7 + 10;
        }
        columns << c;
    }
    return columns;
}

// Returns false when no window is registered. The window writes the chosen row's index into
// current, which is passed by reference.
bool chooseRow(const PickerWindows::RowChooser &window, const QVector<DbRow> &rows,
               const QVector<GridColumn> &columns, int &current)
{
    if (!window) return false;
    const bool ok = window(ownerWindow(), rows, columns, current);
    afterWindow();
    return ok;
}

} // namespace

PickerWindows &PickerWindowRegistry()
{
    static PickerWindows windows;
    return windows;
}

bool ChoiceSP(QStringList &list)
{
    const auto &window = PickerWindowRegistry().choiceSP;
    if (!window) return false;
    const bool ok = window(ownerWindow(), list);
    afterWindow();
    return ok;
}

bool ChoiceSP_KC(QStringList &list)
{
    const auto &window = PickerWindowRegistry().choiceSP_KC;
    if (!window) return false;
    const bool ok = window(ownerWindow(), list);
    afterWindow();
    return ok;
}

bool ChoiceGHS(QString &code, QString &name)
{
    const auto &window = PickerWindowRegistry().choiceGHS;
    if (!window) return false;
    // The answers go into temporaries and are copied out only on success, so a cancelled picker
    // leaves the caller's code and name untouched.
    QString c, n;
    const bool ok = window(ownerWindow(), c, n);
    afterWindow();
    if (!ok) return false;
    code = c;
    name = n;
    return true;
}

bool ChoiceCode(QString &code, QString &name, const QString &caption, const QString &table, const QString &filter)
{
    const auto &window = PickerWindowRegistry().choiceCode;
    if (!window) return false;
    // The same copy-on-success rule as ChoiceGHS applies here.
    QString c, n;
    const bool ok = window(ownerWindow(), c, n, caption, table, filter);
    afterWindow();
    if (!ok) return false;
    code = c;
    name = n;
    return true;
}

QVector<GridColumn> ShowSPColumns(const QVector<DbRow> &rows)
{
    const SessionState &s = Session();
    // The SX01 and SX02 titles come from the session's attribute names.
    return describe(rows, {{QStringLiteral("BM"), {QStringLiteral("编码"), 15}},
                           {QStringLiteral("MC"), {QStringLiteral("名称"), 30}},
                           {QStringLiteral("SX01"), {s.AttrName1, 20}},
                           {QStringLiteral("SX02"), {s.AttrName2, 20}},
                           {QStringLiteral("JLDW"), {QStringLiteral("单位"), 4}}});
}

QVector<GridColumn> ShowGHSColumns(const QVector<DbRow> &rows)
{
    // BM is shown with its title but a width of 0, so it keeps the default width.
    return describe(rows, {{QStringLiteral("BM"), {QStringLiteral("编码"), 0}},
                           {QStringLiteral("MC"), {QStringLiteral("名称"), 30}},
                           {QStringLiteral("DZ"), {QStringLiteral("地址"), 30}},
                           {QStringLiteral("DH"), {QStringLiteral("电话"), 20}},
                           {QStringLiteral("SJ"), {QStringLiteral("手机"), 20}}});
}

bool ShowSP(const QVector<DbRow> &rows, DbRow &chosen, const QVector<GridColumn> &columns)
{
    if (rows.isEmpty()) return false;
    // A single row is chosen with no window and no beep; an empty list chooses nothing.
    if (rows.size() == 1) {
        chosen = rows.first();
        return true;
    }
    if (Session().AllowBeep) QApplication::beep();
    int current = 0;
    // An empty columns argument falls back to the ShowSPColumns layout.
    if (!chooseRow(PickerWindowRegistry().showSP, rows, columns.isEmpty() ? ShowSPColumns(rows) : columns, current))
        return false;
    // An index outside the rows counts as no choice even if the window reported success.
    if (current < 0 || current >= rows.size()) return false;
    chosen = rows.at(current);
    return true;
}

bool ShowGHS(const QVector<DbRow> &rows, DbRow &chosen)
{
    if (rows.isEmpty()) return false;
    if (rows.size() == 1) {
        chosen = rows.first();
        return true;
    }
    const auto &window = PickerWindowRegistry().showGHS;
    if (!window) return false;
    int current = 0;
    const bool ok = chooseRow(window, rows, ShowGHSColumns(rows), current);
    // Unlike ShowSP, chosen takes the row at current whenever the index is in range, and the
    // return value is the window's own answer.
    if (current >= 0 && current < rows.size()) chosen = rows.at(current);
    return ok;
}

void SearchSP(GridView *lines, int mode)
{
    const auto &window = PickerWindowRegistry().searchSP;
    // Nothing opens without a registered window or without a grid.
    if (!window || !lines) return;
    window(ownerWindow(), lines, mode);
    afterWindow();
}

void ShowSPPicture(const QString &goodsCode, const QString &warehouseCode)
{
    if (goodsCode.isEmpty()) return;
    const auto &window = PickerWindowRegistry().showPicture;
    if (!window) return;
    window(ownerWindow(), goodsCode, warehouseCode);
    afterWindow();
}
