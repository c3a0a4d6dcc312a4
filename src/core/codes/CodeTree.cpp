#include "core/codes/CodeTree.h"

#include "core/codes/CodeRoutines.h"

namespace {

// The categories that goods use but the category table lacks.
QVector<CodeTreeNode> orphanCategories(const Db &db)
{
    const QVector<DbRow> rows = db.rows(QStringLiteral(
        "select distinct LB from BM_SP where LB not in (select BM from BM_SPLB where BM is not null) or LB is null "
        "order by LB"));
    QVector<CodeTreeNode> nodes;
    bool emptyShown = false;
    for (const DbRow &r : rows) {
        QString code = r.values().value(0).toString();
        if (code.isEmpty()) {
            if (emptyShown) continue; // null and "" are one node
            emptyShown = true;
            code = QStringLiteral("??");
        } else if (code == QLatin1String("%")) {
            code = QStringLiteral("@@");
        }
        nodes.append({code + QStringLiteral(".请归类"), code, false});
    }
    return nodes;
}

} // namespace

QString CodeTreeRootCode(int mode) { return mode == TreeAllRows ? QStringLiteral("*") : QStringLiteral("%"); }

CodeTreeTop ReadCodeTreeTop(const Db &db, int mode, const QString &table)
{
    RequireTableName(table);
    QString sql;
    if (mode == TreeFlatEnabled)
        sql = QStringLiteral("select BM,MC,QY_FLAG from %1 where QY_FLAG = 'T'").arg(table);
    else
        sql = QStringLiteral("select BM,MC,FL,QY_FLAG from %1 where FL = '*'%2").arg(
            table, mode > TreeAllRows ? QStringLiteral(" and QY_FLAG = 'T'") : QString());
    sql += QStringLiteral(" order by BM");

    // The first category is made only for a table that has no row at all: a
    // tree whose top rows are merely disabled must not get an invented one.
    if (db.scalar(QStringLiteral("select count(*) from ") + table).toLongLong() == 0) {
        try {
            if (mode == TreeFlatEnabled)
                db.exec(QStringLiteral("insert into %1(BM,MC,QY_FLAG) values(?,?,?)").arg(table),
                        {QStringLiteral("01"), QStringLiteral("第一类"), QStringLiteral("T")});
            else
                db.exec(QStringLiteral("insert into %1(BM,MC,QY_FLAG,FL) values(?,?,?,?)").arg(table),
                        {QStringLiteral("01"), QStringLiteral("第一类"), QStringLiteral("T"), QStringLiteral("*")});
        } catch (const DbError &) {
            // The tree simply stays empty.
        }
    }

    CodeTreeTop top;
    const bool levels = mode != TreeFlatEnabled;
    for (const DbRow &r : db.rows(sql)) {
        const QString code = r.text(QStringLiteral("BM"));
        top.nodes.append({code + QLatin1Char('.') + r.text(QStringLiteral("MC")), code, levels});
    }
    if (mode == TreeGoodsCategories) {
        // Orphans exist only for the goods categories; the other mode-1 trees
        // (supplier categories, departments, asset categories) show none.
        if (table.compare(QLatin1String("BM_SPLB"), Qt::CaseInsensitive) == 0) top.nodes += orphanCategories(db);
        top.commands = {{QStringLiteral("新增类别"), kTreeAddNewCode, false},
                        {QStringLiteral("刷新列表"), kTreeRefresh, false}};
    }
    return top;
}

QVector<CodeTreeNode> ReadCodeTreeChildren(const Db &db, const QString &parentCode, const QString &table, int mode)
{
    RequireTableName(table);
    const QString sql = QStringLiteral("select BM,MC from %1 where FL = ?%2 order by BM")
                            .arg(table, mode > TreeAllRows ? QStringLiteral(" and QY_FLAG = 'T'") : QString());
    QVector<CodeTreeNode> nodes;
    for (const DbRow &r : db.rows(sql, {parentCode})) {
        const QString code = r.text(QStringLiteral("BM"));
        nodes.append({code + QLatin1Char('.') + r.text(QStringLiteral("MC")), code, true});
    }
    return nodes;
}
