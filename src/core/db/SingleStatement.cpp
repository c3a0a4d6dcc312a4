#include "core/db/SingleStatement.h"

#include "core/db/PgHandle.h"

#include <QSqlDriver>
#include <libpq-fe.h>

namespace {

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The end (one past) of a quoted run that opened at `from` with `quote` and
// closes at the next lone `quote` (a doubled one stands for itself); with
// backslashes, a backslash takes the next character along (PostgreSQL's
// E'...'). The text's end when it never closes.
qsizetype quotedEnd(const QString &s, qsizetype from, QChar quote, bool backslashes)
{
    qsizetype i = from + 1;
    while (i < s.size()) {
        const QChar c = s[i];
        if (backslashes && c == u'\\') {
            i += 2;
        } else if (c == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) i += 2;
            else return i + 1;
        } else {
            ++i;
        }
    }
    return s.size();
}

// The end of a block comment opened at `from`; PostgreSQL nests them.
qsizetype blockCommentEnd(const QString &s, qsizetype from, bool nested)
{
    int depth = 1;
    qsizetype i = from + 2;
    while (i < s.size()) {
        if (s[i] == u'*' && i + 1 < s.size() && s[i + 1] == u'/') {
            i += 2;
            if (--depth == 0) return i;
        } else if (nested && s[i] == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
            i += 2;
            ++depth;
        } else {
            ++i;
        }
    }
    return s.size();
}

// The tag ("$$", "$name$") of a dollar-quoted string opening at `from`, or
// empty when the "$" opens none (a parameter "$1", a name's part).
QString dollarTag(const QString &s, qsizetype from)
{
    if (from > 0 && isNameChar(s[from - 1])) return {};
    qsizetype i = from + 1;
    if (i < s.size() && s[i].isDigit()) return {};
    while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_')) ++i;
    if (i < s.size() && s[i] == u'$') return s.mid(from, i - from + 1);
    return {};
}

} // namespace

int StatementCount(DbEngine engine, const QString &sql)
{
    const bool pg = engine == DbEngine::PostgreSQL;
    int count = 0;
    bool content = false; // the current statement holds more than blanks and comments
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        if (c == u';') {
            if (content) ++count;
            content = false;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && next == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end + 1;
            continue;
        }
        if (c == u'/' && next == u'*') {
            i = blockCommentEnd(sql, i, pg);
            continue;
        }
        content = true;
        if (c == u'\'') {
            // E'...' on PostgreSQL takes backslash escapes.
            const bool escapes = pg && i > 0 && (sql[i - 1] == u'e' || sql[i - 1] == u'E')
                                 && (i < 2 || !isNameChar(sql[i - 2]));
            i = quotedEnd(sql, i, c, escapes);
        } else if (c == u'"' || (!pg && c == u'`')) {
            i = quotedEnd(sql, i, c, false);
        } else if (!pg && c == u'[') {
            const qsizetype end = sql.indexOf(u']', i + 1);
            i = end < 0 ? sql.size() : end + 1;
        } else if (pg && c == u'$') {
            const QString tag = dollarTag(sql, i);
            if (tag.isEmpty()) {
                ++i;
            } else {
                const qsizetype end = sql.indexOf(tag, i + tag.size());
                i = end < 0 ? sql.size() : end + tag.size();
            }
        } else {
            ++i;
        }
    }
    if (content) ++count;
    return count;
}

bool IsSingleStatement(const Db &db, const QString &sql, QString *reason)
{
    if (StatementCount(db.engine(), sql) > 1) {
        if (reason) *reason = SeveralStatementsText();
        return false;
    }
    if (!db.isPostgres()) return true;
    PGconn *conn = PgConnectionOf(db.handle());
    if (!conn) return false;
    // The extended protocol takes one statement only; the unnamed statement
    // is replaced by the next one and never run here.
    PGresult *res = PQprepare(conn, "", sql.toUtf8().constData(), 0, nullptr);
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    if (!ok && reason) *reason = QString::fromUtf8(PQresultErrorMessage(res));
    PQclear(res);
    return ok;
}
