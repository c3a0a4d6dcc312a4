#include "reports/frame/FilterConditions.h"

#include "core/db/LikeLiteral.h"
#include "core/session/Rights.h"

namespace {
// The codes that begin with `code`, as a range of the column (which its
// index serves where the database collates by bytes, where a LIKE would be
// read row by row on SQLite): from the code itself to before the code with
// its last character one higher, compared by bytes (in a language's
// collation "0:" sorts before "09", and a code ending in 9 would select
// nothing).
SqlCondition beginsWith(const Db &db, const QString &column, const QString &code, const QString &conjunction)
{
    QString above = code;
    const QChar last = above.back();
    if (last.unicode() == 0xFFFF || last.isSurrogate())
        return {u' ' + conjunction + u' ' + db.likeLiteral(column), {LikeLiteral(code) + u'%'}};
    above.back() = QChar(last.unicode() + 1);
    const QString bytes = db.byteOrder(column);
    return {u' ' + conjunction + u' ' + bytes + QStringLiteral(">=? and ") + bytes + QStringLiteral("<?"), {code, above}};
}
} // namespace

SqlCondition WarehouseFilter(const Db &db, const QString &column, const QString &code, const QString &conjunction)
{
    if (code.isEmpty() || code == QLatin1String("%")) return GetWarehouseRightSQL(column, conjunction);
    SqlCondition c = beginsWith(db, column, code, conjunction);
    c += GetWarehouseRightSQL(column, QStringLiteral("and"));
    return c;
}

SqlCondition CodePrefixFilter(const Db &db, const QString &column, const QString &code, const QString &conjunction)
{
    if (code.isEmpty() || code == QLatin1String("%")) return {};
    return beginsWith(db, column, code, conjunction);
}
