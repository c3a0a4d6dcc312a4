#pragma once
// The save of the master-data lists: a walk over the rows in the order the
// grid shows them that stops at the first row lacking a required value, and
// the write of every cached change in one transaction.
#include "core/db/Db.h"

#include <QString>
#include <QVector>
#include <functional>

class GridModel;
class GridView;
class QWidget;

struct RequiredField {
    QString field;
    QString label;
};

struct MissingValue {
    int row = -1;  // model row
    QString field; // the missing field
    QString label; // its label
    bool found() const { return row >= 0; }
};

// The model rows in the order the view shows them (all rows when no view).
QVector<int> ShownRowOrder(const GridView *view, const GridModel &model);

// The first row (in order) with an empty value in one of the fields; within
// a row the field listed first wins.
MissingValue FindMissingValue(const GridModel &model, const QVector<int> &order,
                              const QVector<RequiredField> &required);

// "当前行的[" + label + "]还没有填呢！"
QString MissingValueText(const QString &label);

// When a value is missing: puts the cursor on the cell the message names,
// says so (by default in MissingValueText's words), and returns true (the
// grid has the focus afterwards).
bool ShowMissingValue(QWidget *owner, GridView *grid, const MissingValue &missing, const QString &text = {});

// Writes the cached changes of model into table (rows keyed by keys) in one
// transaction; `inside` runs first within it and refuses by throwing
// DbError. On success the cache is committed and the result is empty;
// otherwise everything is rolled back, the cache stays as it was and the
// engine's message (or WriteFailureText of any other exception) is
// returned. A write that the engine refused only for another
// workstation's concurrent work is retried a few times.
QString SaveCachedRows(Db &db, GridModel &model, const QString &table, const QStringList &keys,
                       const std::function<void(Db &)> &inside = {});

// Runs work of a window's handler; a database failure (or any other
// exception, such as a number that does not fit) is reported as
// "操作失败！原因：" + its text instead of escaping the handler.
bool RunGuarded(QWidget *owner, const std::function<void()> &work);

// The pinyin initials of a name cut to width (0: no limit); when the
// account set's own character table cannot be read, the built-in tables
// alone.
QString InitialsForColumn(const Db &db, const QString &name, int width);
