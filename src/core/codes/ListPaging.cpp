/*
 * Builds and runs keyset-paged selects. BuildPageSql checks the identifiers, then limits the key
 * to values above the largest key of the earlier pages' rows. OpenPage runs that statement and
 * sets the record and page counts. It skips count(*) when a page that is not full proves it is the
 * last.
 */
#include "core/codes/ListPaging.h"

#include "core/db/SqlIdentifier.h"

SqlCondition BuildPageSql(const Db &db, const PageRequest &r)
{
    RequireTableName(r.table);
    RequireColumnName(r.keyField);
    if (r.fields.trimmed() != QLatin1String("*"))
        for (const QString &f : r.fields.split(QLatin1Char(','))) RequireColumnName(f.trimmed());
    SqlCondition s;
    const bool hasCondition = !r.condition.isEmpty();
    s.sql = QStringLiteral("select ") + r.fields + QStringLiteral(" from ") + r.table;
    if (hasCondition) {
        // Bracketed, so that a condition of alternatives ("a or b") cannot
        // swallow the key limit that follows.
        s.sql += QStringLiteral(" where (") + r.condition.sql + QStringLiteral(")");
        s.params += r.condition.params;
    }
    if (r.pageSize > 0 && r.page > 1) {
        s.sql += hasCondition ? QStringLiteral(" and ") : QStringLiteral(" where ");
        // For page 3 of size 20, the inner select takes the first 40 keys in key order under the
        // same condition, and the page starts above their maximum.
        s.sql += QStringLiteral("(%1>(select max(ID) from (select %1 as ID from %2").arg(r.keyField, r.table);
        if (hasCondition) {
            s.sql += QStringLiteral(" where (") + r.condition.sql + QStringLiteral(")");
            // The condition appears twice, so its parameters are appended twice, in the order
            // their placeholders occur.
            s.params += r.condition.params;
        }
        s.sql += QStringLiteral(" order by %1%2) as T))").arg(r.keyField, db.limitClause(r.pageSize * (r.page - 1)));
    }
    s.sql += QStringLiteral(" order by ") + (r.sortMatches ? db.unindexedOrder(r.keyField) : r.keyField);
    if (r.pageSize > 0) s.sql += db.limitClause(r.pageSize);
    return s;
}

void OpenPage(const Db &db, const PageRequest &r, PageResult &result)
{
    const SqlCondition s = BuildPageSql(db, r);
    result.rows = db.rows(s.sql, s.params);
    if (result.rows.isEmpty()) {
        result.recordCount = 0;
        result.pageCount = 0;
        return;
    }
    if (r.pageSize <= 0) return;
    if (result.rows.size() < r.pageSize) {
        // A page that is not full is the last one: the pages before it are
        // full, so the count is known without reading the rows again.
        const int page = std::max(1, r.page);
        // Page 3 of size 20 returning 7 rows gives 47 records and 3 pages. max maps a page of 0 or
        // below to 1, which BuildPageSql treats as the first page.
        result.recordCount = r.pageSize * (page - 1) + result.rows.size();
        result.pageCount = page;
        return;
    }
    QString count = QStringLiteral("select count(*) from ") + r.table;
    if (!r.condition.isEmpty()) count += QStringLiteral(" where (") + r.condition.sql + QStringLiteral(")");
    result.recordCount = db.scalar(count, r.condition.params).toInt();
    // Rounds up: 41 records in pages of 20 give 3 pages.
    result.pageCount = (result.recordCount + r.pageSize - 1) / r.pageSize;
}

PageResult OpenPage(const Db &db, const PageRequest &request)
{
    PageResult result;
    OpenPage(db, request, result);
    return result;
}
