/*
 * Checks a proposed column name in a fixed order (empty, shape, length, names the engines keep,
 * reserved words) and returns the first refusal as a message, or an empty text. Both name sets are
 * built once and compared in upper case, so letter case does not matter. Long names are cut in the
 * shape and length messages so that pasted text does not swell them.
 */
#include "core/db/NewColumnName.h"

#include <QSet>

namespace {
// The first character must be an ASCII letter, and digits and "_" are allowed only after it: "a_1"
// passes, while "_a", "1a" and any non-ASCII letter fail. An empty name skips the loop and fails
// on the final test.
bool plainForm(const QString &name)
{
    for (int i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        const bool other = (c >= u'0' && c <= u'9') || c == u'_';
        if (!letter && !(other && i > 0)) return false;
    }
    return !name.isEmpty();
}

// Every key word of SQLite, and the words PostgreSQL reserves (also those
// it allows only as function or type names), in upper case.
const QSet<QString> &reservedWords()
{
    // The lambda runs only at the first call; since C++11 that first initialisation of a
    // function-local static is thread-safe.
    static const QSet<QString> words = [] {
        static const char *const list[] = {
            // SQLite
            "ABORT", "ACTION", "ADD", "AFTER", "ALL", "ALTER", "ALWAYS", "ANALYZE", "AND", "AS", "ASC", "ATTACH",
            "AUTOINCREMENT", "BEFORE", "BEGIN", "BETWEEN", "BY", "CASCADE", "CASE", "CAST", "CHECK", "COLLATE",
            "COLUMN", "COMMIT", "CONFLICT", "CONSTRAINT", "CREATE", "CROSS", "CURRENT", "CURRENT_DATE",
            "CURRENT_TIME", "CURRENT_TIMESTAMP", "DATABASE", "DEFAULT", "DEFERRABLE", "DEFERRED", "DELETE", "DESC",
            "DETACH", "DISTINCT", "DO", "DROP", "EACH", "ELSE", "END", "ESCAPE", "EXCEPT", "EXCLUDE", "EXCLUSIVE",
            "EXISTS", "EXPLAIN", "FAIL", "FILTER", "FIRST", "FOLLOWING", "FOR", "FOREIGN", "FROM", "FULL",
            "GENERATED", "GLOB", "GROUP", "GROUPS", "HAVING", "IF", "IGNORE", "IMMEDIATE", "IN", "INDEX", "INDEXED",
            "INITIALLY", "INNER", "INSERT", "INSTEAD", "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "KEY", "LAST",
            "LEFT", "LIKE", "LIMIT", "MATCH", "MATERIALIZED", "NATURAL", "NO", "NOT", "NOTHING", "NOTNULL", "NULL",
            "NULLS", "OF", "OFFSET", "ON", "OR", "ORDER", "OTHERS", "OUTER", "OVER", "PARTITION", "PLAN", "PRAGMA",
            "PRECEDING", "PRIMARY", "QUERY", "RAISE", "RANGE", "RECURSIVE", "REFERENCES", "REGEXP", "REINDEX",
            "RELEASE", "RENAME", "REPLACE", "RESTRICT", "RETURNING", "RIGHT", "ROLLBACK", "ROW", "ROWS",
            "SAVEPOINT", "SELECT", "SET", "TABLE", "TEMP", "TEMPORARY", "THEN", "TIES", "TO", "TRANSACTION",
            "TRIGGER", "UNBOUNDED", "UNION", "UNIQUE", "UPDATE", "USING", "VACUUM", "VALUES", "VIEW", "VIRTUAL",
            "WHEN", "WHERE", "WINDOW", "WITH", "WITHOUT",
            // PostgreSQL, reserved
            "ANALYSE", "ANY", "ARRAY", "ASYMMETRIC", "BOTH", "CURRENT_CATALOG", "CURRENT_ROLE", "CURRENT_USER",
            "FALSE", "FETCH", "GRANT", "LATERAL", "LEADING", "LOCALTIME", "LOCALTIMESTAMP", "ONLY", "PLACING",
            "SESSION_USER", "SOME", "SYMMETRIC", "SYSTEM_USER", "TRAILING", "TRUE", "USER", "VARIADIC",
            // PostgreSQL, reserved but for function and type names
            "AUTHORIZATION", "BINARY", "COLLATION", "CONCURRENTLY", "CURRENT_SCHEMA", "FREEZE", "ILIKE",
            "OVERLAPS", "SIMILAR", "TABLESAMPLE", "VERBOSE"};
        QSet<QString> set;
        // The words are ASCII, so Latin-1 reads them unchanged.
        for (const char *w : list) set.insert(QString::fromLatin1(w));
        return set;
    }();
    return words;
}

// Columns every table has without naming them (SQLite's row id under its
// three names, PostgreSQL's system columns), and the schema names SQLite
// reads before a column's.
const QSet<QString> &systemNames()
{
    // Held in upper case to match the upper-cased name they are looked up with.
    static const QSet<QString> names = {QStringLiteral("ROWID"), QStringLiteral("_ROWID_"), QStringLiteral("OID"),
                                        QStringLiteral("TABLEOID"), QStringLiteral("XMIN"), QStringLiteral("XMAX"),
                                        QStringLiteral("CMIN"), QStringLiteral("CMAX"), QStringLiteral("CTID"),
                                        QStringLiteral("MAIN"), QStringLiteral("TEMP")};
    return names;
}

// Example: a 50-character name shows as its first 40 characters followed by "…".
QString shown(const QString &name) { return name.size() > 40 ? name.left(40) + QStringLiteral("…") : name; }
} // namespace

QString NewColumnNameRefusal(const QString &name)
{
    // The shape test comes first, so a long name with bad characters is refused for its
    // characters, not its length.
    if (name.isEmpty()) return QStringLiteral("字段名不能为空！");
    if (!plainForm(name))
        return QStringLiteral("字段名[%1]不是合法的字段名（只能由英文字母、数字和下划线组成，并以英文字母开头）！")
            .arg(shown(name));
    // A name past plainForm is ASCII, so its size is its byte count: 63 passes and 64 is refused.
    if (name.size() > kMaxNewColumnName)
        return QStringLiteral("字段名[%1]太长（%2个字符，最多%3个）！").arg(shown(name)).arg(name.size()).arg(kMaxNewColumnName);
    const QString upper = name.toUpper();
    // TEMP is in both sets; it is checked here first, so it gets the system-name message.
    if (systemNames().contains(upper))
        return QStringLiteral("字段名[%1]是数据库自用的名称，不能作为字段名！").arg(name);
    if (reservedWords().contains(upper))
        return QStringLiteral("字段名[%1]是数据库的保留字，不能作为字段名！").arg(name);
    return {};
}
