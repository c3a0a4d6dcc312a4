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

// The select list of a tree level: BM, MC and whether the row has children
// the tree shows (enabled ones only when only enabled rows are shown).
QString levelColumns(const QString &table, int mode)
{
    return QStringLiteral("select t.BM,t.MC,case when exists(select 1 from %1 c where c.FL = t.BM%2) then 1 else 0 "
                          "end as HAS_CHILDREN from %1 t")
        .arg(table, mode > TreeAllRows ? QStringLiteral(" and c.QY_FLAG = 'T'") : QString());
}

QString enabledOnly(int mode) { return mode > TreeAllRows ? QStringLiteral(" and t.QY_FLAG = 'T'") : QString(); }

CodeTreeNode levelNode(const DbRow &r)
{
    const QString code = r.text(QStringLiteral("BM"));
    return {code + QLatin1Char('.') + r.text(QStringLiteral("MC")), code,
            r.value(QStringLiteral("HAS_CHILDREN")).toInt() != 0};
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
        sql = levelColumns(table, mode) + QStringLiteral(" where t.FL = '*'") + enabledOnly(mode);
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
    for (const DbRow &r : db.rows(sql)) top.nodes.append(levelNode(r));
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
    const QString sql = levelColumns(table, mode) + QStringLiteral(" where t.FL = ?") + enabledOnly(mode)
                        + QStringLiteral(" order by t.BM");
    QVector<CodeTreeNode> nodes;
    for (const DbRow &r : db.rows(sql, {parentCode})) nodes.append(levelNode(r));
    return nodes;
}
