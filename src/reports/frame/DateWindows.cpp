/*
 * Splits a day range into windows that double in length, then streams each window's statement
 * until one gives rows, and finally the rest of the range in one statement.
 */
#include "reports/frame/DateWindows.h"

#include "reports/frame/QueryStream.h"

QVector<DateWindow> DoublingDateWindows(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid() || from > to) return {{from, to}};
    QVector<DateWindow> windows;
    qint64 days = 1;
    // Example: from the 1st to the 10th gives the 1st, the 2nd to 3rd, the 4th to 7th, and the 8th
    // to 10th, with the last window cut at `to`.
    for (QDate at = from; at <= to; days *= 2) {
        const QDate end = std::min(to, at.addDays(days - 1));
        windows.append({at, end});
        at = end.addDays(1);
    }
    return windows;
}

int StreamByDateWindows(StreamSink &sink, int tag, const QVector<WindowStatements> &windows, const QStringList &fields)
{
    int rows = 0;
    for (int i = 0; i < windows.size(); ++i) {
        // The rest statement starts at the current window's first day, after the windows already
        // read, so no day is read twice.
        const bool rest = rows > 0;
        const SqlCondition &st = rest ? windows[i].rest : windows[i].window;
        rows += sink.stream(tag, st.sql, st.params, {}, fields);
        if (rest) break;
    }
    return rows;
}
