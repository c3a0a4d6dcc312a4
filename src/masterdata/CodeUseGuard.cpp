/*
 * Looks for rows that name a code, table checks first and catalogue columns after, and returns the
 * first refusal found.
 */
#include "masterdata/CodeUseGuard.h"

#include "core/codes/CodeRoutines.h"
#include "core/db/LikeLiteral.h"

QString CodeUseGuard::refusal(const Db &db, const QString &code) const
{
    if (code.isEmpty()) return {};
    for (const CodeUseCheck &c : checks) {
        // Table and column go straight into the SQL text, so both are checked before any query
        // runs.
        if (!IsPlainIdentifier(c.table) || !IsPlainIdentifier(c.column))
            throw DbError(QStringLiteral("无效的表名：") + c.table);
        // A stored code is a prefix as it stands: "0_" must not find "01".
        const QString test = c.prefix ? db.likeLiteral(c.column) : c.column + QStringLiteral(" = ?");
        const QVariant hit = db.scalar(QStringLiteral("select 1 from %1 where %2").arg(c.table, test) + db.limitClause(1),
                                       {c.prefix ? LikeLiteral(code) + QLatin1Char('%') : code});
        if (hit.isValid() && !hit.isNull()) return c.message;
    }
    for (const QString &column : catalogColumns) {
        // A non-empty answer names where the code is used and ends the search.
        const QString usedIn = CodeUsedIn(db, column, code);
        if (!usedIn.isEmpty()) return CodeUsedText(caption, usedIn);
    }
    return {};
}
