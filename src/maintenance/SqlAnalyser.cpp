/*
 * Runs what the analyser's user typed, choosing a route from the text's first word. For the
 * administrator, text that IsSqlCommand accepts goes to the engine: selects through runSelect,
 * which lays the rows out in padded columns, and other commands through db.exec. Any other text is
 * an expression. The administrator's expression is prefixed with "select" and run; everybody
 * else's goes to EvaluateArithmetic. Every statement goes through requireOne first. Errors come
 * back as kWrongCommand, and several statements come back as SeveralStatementsText.
 */
#include "maintenance/SqlAnalyser.h"

#include "core/db/Db.h"
#include "core/db/SingleStatement.h"
#include "maintenance/ArithmeticExpression.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// The test is a prefix test, not a whole-word test: "updates" or "dropdown" also counts as a
// command.
bool IsSqlCommand(const QString &text, bool allowSelect)
{
    const QString t = text.trimmed().toLower();
    static const char *const kCommands[] = {"update", "delete", "insert", "alter", "drop"};
    for (const char *c : kCommands)
        if (t.startsWith(QLatin1String(c))) return true;
    return allowSelect && t.startsWith(QLatin1String("select"));
}

// Counts per UTF-16 unit. A high surrogate adds 2 and its low half adds nothing, so a surrogate
// pair takes two columns. Example: "ab中" gives 1 + 1 + 2 = 4.
int DisplayWidth(const QString &text)
{
    int width = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c.isLowSurrogate()) continue;
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
            || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
            || (u >= 0xFFE0 && u <= 0xFFE6) || c.isHighSurrogate();
        width += wide ? 2 : 1;
    }
    return width;
}

QString PadText(const QString &text, int width)
{
    // The +1 leaves at least one blank between columns. Example: "ab" at width 4 gets 3 blanks, 5
    // columns in all. A text wider than width gets no blanks.
    const int blanks = width - DisplayWidth(text) + 1;
    return blanks > 0 ? text + QString(blanks, u' ') : text;
}

namespace {

const QString kWrongCommand = QStringLiteral("命令有误！");

// A text holding several statements, told as such; nothing of it runs.
struct SeveralStatements {};

// Every route runs exactly one statement: the engine would run all of
// "update ...; delete from GG_LOG" (and whatever follows a harmless first
// one), so the whole text is refused before anything of it runs.
void requireOne(const Db &db, const QString &sql)
{
    QString reason;
    if (IsSingleStatement(db, sql, &reason)) return;
    // IsSingleStatement refused the text. Counting the statements tells a text of several apart
    // from other refusals, which carry the reason given.
    if (StatementCount(db.engine(), sql) > 1) throw SeveralStatements{};
    throw DbError(reason);
}

QSqlQuery runOne(const Db &db, const QString &sql)
{
    requireOne(db, sql);
    QSqlQuery q(db.handle());
    // HighPrecision makes numeric columns arrive as strings rather than doubles, so large or exact
    // decimals print as stored.
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql) || !q.exec()) throw DbError(q.lastError().text());
    return q;
}

// Whole seconds, truncated: 1999 ms shows as "1".
QString seconds(const QElapsedTimer &t) { return QString::number(t.elapsed() / 1000); }

QString cellText(const QVariant &v)
{
    // A null cell prints empty, the same as an empty string.
    if (v.isNull()) return QString();
    if (v.metaType().id() == QMetaType::QDateTime) return DateTimeText(v.toDateTime());
    return v.toString();
}

AnalyserOutcome runSelect(const Db &db, const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q = runOne(db, text);
    const QSqlRecord rec = q.record();
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < rec.count(); ++i) row << cellText(q.value(i));
        rows << row;
    }
    // A fetch failure shows only after next() returns false, so the check comes after the loop.
    if (q.lastError().isValid()) throw DbError(q.lastError().text());
    if (rows.isEmpty()) return {QStringLiteral("无符合条件的数据！"), {}};

    QList<int> widths;
    // Each column is as wide as the widest of its header and its cells. Example: header "ID" (2)
    // and cells "7" and "中文" (4) give 4.
    for (int i = 0; i < rec.count(); ++i) {
        int w = DisplayWidth(rec.fieldName(i));
        for (const QStringList &row : rows) w = qMax(w, DisplayWidth(row[i]));
        widths << w;
    }
    auto line = [&](const QStringList &cells) {
        QString s;
        for (int i = 0; i < cells.size(); ++i) s += PadText(cells[i], widths[i]);
        return s;
    };
    QStringList names;
    for (int i = 0; i < rec.count(); ++i) names << rec.fieldName(i);
    const QString header = line(names);
    // Every line is padded to the same total, the sum of each widths[i] + 1, so the header's width
    // is the full row width.
    const QString dashes(DisplayWidth(header), u'-');
    QStringList out{dashes, header, dashes};
    for (const QStringList &row : rows) out << line(row);
    out << dashes;
    out << QStringLiteral("本次查询耗时") + seconds(timer) + QStringLiteral("秒,共") + QString::number(rows.size())
            + QStringLiteral("条记录");
    return {{}, out.join(u'\n')};
}

} // namespace

AnalyserOutcome RunAnalyser(const Db &db, const QString &text, bool admin)
{
    try {
        // Commands and selects both land here. The second test, without select, separates the two.
        if (IsSqlCommand(text, true)) {
            if (!admin) return {QStringLiteral("您不是[系统管理员]，不能执行此项操作！"), {}};
            if (!IsSqlCommand(text, false)) return runSelect(db, text);
            QElapsedTimer timer;
            timer.start();
            // The administrator's own statement, DDL included (which the
            // server does not prepare as a named statement).
            requireOne(db, text);
            db.exec(text);
            return {QStringLiteral("操作成功(耗时") + seconds(timer) + QStringLiteral("秒)！"), {}};
        }
        QString value;
        if (admin) {
            // Example: "1+2" runs "select 1+2", and the output reads "1+2=3" as the server prints
            // it.
            QSqlQuery q = runOne(db, QStringLiteral("select ") + text);
            if (!q.next()) return {kWrongCommand, {}};
            value = cellText(q.value(0));
        } else {
            // Nothing for a non-administrator reaches the database. An empty result means the
            // expression could not be evaluated.
            const auto computed = EvaluateArithmetic(text);
            if (!computed) return {kWrongCommand, {}};
            value = *computed;
        }
        return {{}, text + QStringLiteral("=") + value};
    } catch (const SeveralStatements &) {
        return {SeveralStatementsText(), {}};
    } catch (const std::exception &) {
        return {kWrongCommand, {}};
    }
}
