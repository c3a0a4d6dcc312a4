#pragma once
// The operator's query conditions fitted to the tables of each statement of
// a run. A report reads several document kinds with the same conditions
// (receipts and purchase returns, issues and issue returns), whose tables
// do not all have the same columns: a condition on a column that one kind
// lacks (the order number of a receipt, the loan period of an issue) holds
// for none of that kind's rows, as a comparison with an empty value would;
// a condition on a name that none of the run's tables has (a result field)
// refuses the run instead of failing in the database.
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"
#include "reports/conditions/QueryCondition.h"

#include <QHash>
#include <QPair>
#include <QStringList>
#include <QVector>

// The tables one statement reads, in the order an unqualified column is
// looked for: alias and table ("Z", "RKD_ZB").
using StatementTables = QVector<QPair<QString, QString>>;

// The columns of the tables (upper case), read once per table.
class TableColumns {
public:
    explicit TableColumns(const Db &db) : m_db(db) {}
    bool has(const QString &table, const QString &column);

private:
    const Db &m_db;
    QHash<QString, QStringList> m_columns;
};

// The conditions for one statement, each behind " and ": bound as they
// are where the statement's tables have their column (an unqualified one
// qualified by the first alias that has it), " and 1=0" for one whose
// column they lack. Empty without conditions.
SqlCondition FitConditions(const Db &db, TableColumns &columns, const QVector<DefinedCondition> &conditions,
                           const StatementTables &tables);

// The caption of the first condition whose column none of the statements'
// tables has; empty when each applies somewhere.
QString UnknownConditionItem(TableColumns &columns, const QVector<DefinedCondition> &conditions,
                             const QVector<StatementTables> &statements);
// "查询条件[caption]不能用于本报表！"
QString UnknownConditionRefusal(const QString &caption);
