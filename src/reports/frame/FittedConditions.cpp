/*
 * Fits the query conditions to one statement's tables, reading each table's columns once and
 * caching them. Each condition's column is qualified by the alias of the first table that has it.
 * A column that no table of the statement has becomes a false test, and a column that none of the
 * run's statements has becomes a refusal caption.
 */
#include "reports/frame/FittedConditions.h"

bool TableColumns::has(const QString &table, const QString &column)
{
    // Table keys and column names are upper-cased, so lookups ignore letter case. A table's
    // columns come from the database only at its first lookup.
    const QString key = table.toUpper();
    auto it = m_columns.find(key);
    if (it == m_columns.end()) {
        QStringList names;
        for (const QString &n : m_db.columnNames(table)) names << n.toUpper();
        it = m_columns.insert(key, names);
    }
    return it->contains(column.toUpper());
}

namespace {
// The condition's column as the statement can name it: qualified by its
// alias; empty when none of the tables has it.
QString columnIn(TableColumns &columns, const QString &column, const StatementTables &tables)
{
    const int dot = column.indexOf(u'.');
    const QString alias = dot < 0 ? QString() : column.left(dot);
    const QString name = dot < 0 ? column : column.mid(dot + 1);
    for (const auto &t : tables) {
        // A qualified column is searched for only in tables with that alias. An unqualified one
        // takes the first table, in list order, that has it.
        if (!alias.isEmpty() && t.first.compare(alias, Qt::CaseInsensitive) != 0) continue;
        if (columns.has(t.second, name)) return t.first + u'.' + name;
    }
    return {};
}
} // namespace

SqlCondition FitConditions(const Db &db, TableColumns &columns, const QVector<DefinedCondition> &conditions,
                           const StatementTables &tables)
{
    SqlCondition out;
    for (DefinedCondition c : conditions) {
        c.column = columnIn(columns, c.column, tables);
        if (c.column.isEmpty()) {
            // The statement then returns no rows, instead of failing on an unknown column.
            out.sql += QStringLiteral(" and 1=0");
            continue;
        }
        out.sql += QStringLiteral(" and ");
        out += c.bound(db);
    }
    return out;
}

QString UnknownConditionItem(TableColumns &columns, const QVector<DefinedCondition> &conditions,
                             const QVector<StatementTables> &statements)
{
    for (const DefinedCondition &c : conditions) {
        bool found = false;
        // A condition is known when any one statement's tables have its column.
        for (const StatementTables &tables : statements) found = found || !columnIn(columns, c.column, tables).isEmpty();
        if (!found) return c.caption.isEmpty() ? c.column : c.caption;
    }
    return {};
}

QString UnknownConditionRefusal(const QString &caption)
{
    return QStringLiteral("查询条件[") + caption + QStringLiteral("]不能用于本报表！");
}
