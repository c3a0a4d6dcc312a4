#pragma once
// A list over a range of days, ordered by its date first, read window after
// window: a day, then two days, four, ... until a window has given rows,
// then the rest of the range in one statement. The first rows show once the
// first days are read, where one statement over the whole range would first
// sort it all (on PostgreSQL, whose plan for two kinds' lines merged by date
// has no other order to start from); the rest stays one statement, which
// the engine plans for its whole. The windows hold every day once, in
// order, so the rows come out as from one statement.
#include "core/db/SqlCondition.h"

#include <QDate>
#include <QStringList>
#include <QVector>

class StreamSink;

struct DateWindow {
    QDate from, to; // both days whole
};

// The windows of from..to: a day, two days, four, ... up to `to`. One
// window of the range as it is when from is after to or either is invalid.
QVector<DateWindow> DoublingDateWindows(const QDate &from, const QDate &to);

// The statements of a window and of the range from the window's first day on.
struct WindowStatements {
    SqlCondition window, rest;
};
// The statements of each window of from..to, made by `make` for a range.
template <class Make> QVector<WindowStatements> DateWindowStatements(const QDate &from, const QDate &to, Make make)
{
    QVector<WindowStatements> out;
    for (const DateWindow &w : DoublingDateWindows(from, to)) out.append({make(w.from, w.to), make(w.from, to)});
    return out;
}
// Streams the windows' statements in turn until one has given rows, then
// the rest at once (StreamSink::stream with tag and fields). Returns the rows.
int StreamByDateWindows(StreamSink &sink, int tag, const QVector<WindowStatements> &windows, const QStringList &fields = {});
