/*
 * Save helpers shared by the master-data lists. ShownRowOrder and FindMissingValue find the first
 * row, in on-screen order, that lacks a required value, and ShowMissingValue puts the cursor on
 * that cell and warns. SaveCachedRows writes the model's cached edits in one transaction and
 * retries it. RunGuarded turns an exception into an error box, and InitialsForColumn falls back to
 * the built-in initials when the database's own table cannot be read.
 */
#include "masterdata/CachedListSave.h"

#include "core/db/WriteFailure.h"
#include "core/ui/MsgBox.h"
#include "core/codes/PinyinInitials.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"

QVector<int> ShownRowOrder(const GridView *view, const GridModel &model)
{
    QVector<int> order;
    // The view may sort or filter through a proxy; sourceRow maps each shown row back to a model
    // row. Any other view gives plain model order.
    if (view && view->gridModel() == &model && view->model()) {
        for (int r = 0; r < view->model()->rowCount(); ++r) order << view->sourceRow(r);
        return order;
    }
    for (int r = 0; r < model.rowCount(); ++r) order << r;
    return order;
}

MissingValue FindMissingValue(const GridModel &model, const QVector<int> &order, const QVector<RequiredField> &required)
{
    for (int row : order) {
        for (const RequiredField &f : required) {
            // Trimmed, so a value made only of spaces counts as missing.
            if (model.value(row, f.field).toString().trimmed().isEmpty()) return {row, f.field, f.label};
        }
    }
    return {};
}

QString MissingValueText(const QString &label)
{
    return QStringLiteral("当前行的[") + label + QStringLiteral("]还没有填呢！");
}

QString SaveCachedRows(Db &db, GridModel &model, const QString &table, const QStringList &keys,
                       const std::function<void(Db &)> &inside)
{
    constexpr int kAttempts = 3;
    // A new transaction each attempt, and `inside` runs again in it. A retryable error on attempts
    // 1 and 2 leads to another try; on attempt 3 its text is returned.
    for (int attempt = 1;; ++attempt) {
        try {
            DbTransaction tx(db);
            if (inside) inside(db);
            model.applyUpdates(db, table, keys);
            tx.commit();
            // Only after the commit: if commit throws, the cache keeps the edits for the next
            // save.
            model.commitCache();
            return {};
        } catch (const DbError &e) {
            if (!e.retryable() || attempt >= kAttempts) return e.text();
        } catch (const std::exception &e) {
            return WriteFailureText(e);
        }
    }
}

bool RunGuarded(QWidget *owner, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        ErrorBox(owner, QStringLiteral("操作失败！"), WriteFailureText(e));
        return false;
    }
}

QString InitialsForColumn(const Db &db, const QString &name, int width)
{
    QString jp;
    try {
        // Only a DbError falls back to the built-in tables; any other exception leaves this
        // function.
        jp = GetJP(name, db);
    } catch (const DbError &) {
        jp = PinyinInitials().initials(name);
    }
    // A width of 0 or below returns the initials whole.
    return width > 0 ? jp.left(width) : jp;
}

bool ShowMissingValue(QWidget *owner, GridView *grid, const MissingValue &missing, const QString &text)
{
    if (!missing.found()) return false;
    if (grid) {
        grid->setCurrentCell(missing.row, missing.field);
    }
    MsgBox(owner, text.isEmpty() ? MissingValueText(missing.label) : text, QStringLiteral("提示："), MsgIcon::Warning);
    if (grid) grid->setFocus();
    return true;
}
