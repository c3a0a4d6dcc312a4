/*
 * Looks up a typed code in a code list: CodeMatches builds the query, and LookUpSupplier runs it
 * on BM_GHS, reports read failures and empty results itself, and hands one or several matches to
 * the chooser.
 */
#include "reports/conditions/CodeLookup.h"

#include "core/codes/CodeRoutines.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"

QVector<DbRow> CodeMatches(const Db &db, const QString &table, const QString &text, bool byInitials)
{
    QString sql = QStringLiteral("select * from ") + table + QStringLiteral(" where ")
                  + CodeEqualsSql(db, QStringLiteral("BM"), text);
    QVariantList params{text};
    if (byInitials) {
        sql += QStringLiteral(" or ") + db.ciLike(QStringLiteral("JP"));
        // Bound after the code, in the order of the placeholders; %text% lets the initials hold
        // the text anywhere.
        params << u'%' + text + u'%';
    }
    return db.rows(sql + QStringLiteral(" order by BM"), params);
}

std::optional<DbRow> LookUpSupplier(QWidget *owner, const Db &db, const QString &text, bool byInitials)
{
    QVector<DbRow> rows;
    try {
        rows = CodeMatches(db, QStringLiteral("BM_GHS"), text, byInitials);
    } catch (const DbError &e) {
        ErrorBox(owner, QStringLiteral("读取数据失败！"), e.text());
        return std::nullopt;
    }
    if (rows.isEmpty()) {
        MsgBox(owner, QStringLiteral("无符合条件的供货商！"), QStringLiteral("提示："), MsgIcon::Warning);
        return DbRow();
    }
    DbRow chosen;
    ShowGHS(rows, chosen);
    return chosen;
}
