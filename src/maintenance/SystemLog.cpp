/*
 * Reads, empties and filters the login log GG_LOG. Reading asks the server for whole days, newest
 * first. Filtering runs afterwards on the rows already read, with no further query. Emptying is
 * refused to anyone but the administrator and is done in a transaction.
 */
#include "maintenance/SystemLog.h"

#include "core/session/Rights.h"

QVector<DbRow> ReadSystemLog(const Db &db, const QDate &from, const QDate &to)
{
    // The upper bound is midnight after `to`, exclusive, so from = to gives that one whole day.
    return db.rows(QStringLiteral("select * from GG_LOG where LOGIN_TIME >= ? and LOGIN_TIME < ? order by LOGIN_TIME desc"),
                   {QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))});
}

QString ClearSystemLog(Db &db)
{
    if (!IsAdmin()) return QStringLiteral("您不是[系统管理员]，不能执行此项操作！");
    DbTransaction t(db);
    db.exec(QStringLiteral("delete from GG_LOG"));
    t.commit();
    return {};
}

QStringList SystemLogFilterFields()
{
    return {QStringLiteral("全部"), QStringLiteral("员工编码"), QStringLiteral("员工名称"), QStringLiteral("操作内容"),
            QStringLiteral("计算机名称"), QStringLiteral("计算机IP")};
}

bool SystemLogRowMatches(const DbRow &row, int field, const QString &text)
{
    if (text.isEmpty()) return true;
    // Entries 0 to 4 here are filter fields 1 to 5 of SystemLogFilterFields.
    static const char *const kColumns[] = {"BM", "MC", "CONTENT", "COMPUTER_NAME", "COMPUTER_IP"};
    auto matches = [&](int column) {
        const QString value = row.text(QLatin1String(kColumns[column]));
        return column == 0 ? value.startsWith(text, Qt::CaseInsensitive) : value.contains(text, Qt::CaseInsensitive);
    };
    // Field 0, or any index outside 1 to 5, searches all five columns.
    if (field >= 1 && field <= 5) return matches(field - 1);
    for (int c = 0; c < 5; ++c)
        if (matches(c)) return true;
    return false;
}
