/*
 * Builds the keyset condition column by column: rows greater in this column, or equal to it and
 * after `last` in the rest. Nulls are placed where the engine sorts them.
 */
#include "core/db/KeysetPage.h"

#include "core/db/Db.h"

namespace {
// After `last` from column `i` on, the columns before it equal.
SqlCondition after(bool nullsFirst, const QStringList &columns, const QVariantList &last, int i)
{
    const QString &c = columns.at(i);
    const QVariant &v = last.value(i);
    const bool final = i + 1 == columns.size();
    SqlCondition s;
    // Example on SQLite (nulls first), columns (LB,BM), last (null,5): "(LB is not null or (LB is
    // null and (BM>?)))" with params [5].
    if (v.isNull()) {
        // Nulls first: every value comes after a null. Nulls last: nothing does.
        s.sql = nullsFirst ? c + QStringLiteral(" is not null") : QString();
        if (!final) {
            const SqlCondition rest = after(nullsFirst, columns, last, i + 1);
            const QString equal = QStringLiteral("(") + c + QStringLiteral(" is null and ") + rest.sql + u')';
            s.sql = s.sql.isEmpty() ? equal : s.sql + QStringLiteral(" or ") + equal;
            s.params += rest.params;
        }
        // With nulls last and a null in the final column, no row comes after, hence the false 1=0.
        s.sql = s.sql.isEmpty() ? QStringLiteral("1=0") : u'(' + s.sql + u')';
        return s;
    }
    s.sql = c + QStringLiteral(">?");
    s.params << v;
    if (!nullsFirst) s.sql += QStringLiteral(" or ") + c + QStringLiteral(" is null");
    if (!final) {
        const SqlCondition rest = after(nullsFirst, columns, last, i + 1);
        s.sql += QStringLiteral(" or (") + c + QStringLiteral("=? and ") + rest.sql + u')';
        // v is bound once for each of its two placeholders, in the order they appear.
        s.params << v;
        s.params += rest.params;
    }
    s.sql = u'(' + s.sql + u')';
    return s;
}
} // namespace

SqlCondition RowsAfter(const Db &db, const QStringList &columns, const QVariantList &last)
{
    if (columns.isEmpty()) return {};
    SqlCondition s = after(!db.isPostgres(), columns, last, 0);
    s.sql = QStringLiteral(" and (") + s.sql + u')';
    return s;
}
