#include "stock/StockRows.h"

#include "stock/StockScales.h"

#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace {
QString marks(int n, const QString &one)
{
    QStringList all;
    all.reserve(n);
    for (int i = 0; i < n; ++i) all << one;
    return all.join(QLatin1Char(','));
}
} // namespace

StockKey::StockKey(const QString &w, const QString &g) : warehouse(w), goods(g)
{
    order = w.toUtf8();
    order.append('\0');
    order.append(g.toUtf8());
}

namespace {
// The texts in the order of their UTF-8 bytes, each once (each text
// converted once, not at every comparison).
QStringList byBytes(const QStringList &texts)
{
    std::vector<std::pair<QByteArray, QString>> keyed;
    keyed.reserve(texts.size());
    for (const QString &t : texts) keyed.emplace_back(t.toUtf8(), t);
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList out;
    out.reserve(qsizetype(keyed.size()));
    for (const auto &k : keyed)
        if (out.isEmpty() || out.last() != k.second) out << k.second;
    return out;
}

void readRows(QSqlQuery &q, const QString &warehouse, StockRows &rows, bool withRowId)
{
    while (q.next()) {
        StockRow row;
        row.quantity = Decimal::fromVariant(q.value(1), StockScale::Quantity);
        row.amount = Decimal::fromVariant(q.value(2), StockScale::Amount);
        row.cost = Decimal::fromVariant(q.value(3), StockScale::Cost);
        if (withRowId) row.rowId = q.value(4).toLongLong();
        rows.emplace(StockKey(warehouse, q.value(0).toString()), row);
    }
}
} // namespace

StockRows LockStockRows(Db &db, QStringList warehouses, const QString &lineTable, const QString &documentId,
                        const QStringList &goods)
{
    warehouses = byBytes(warehouses);
    QStringList sortedGoods = goods;
    sortedGoods.removeAll(QString());
    sortedGoods = byBytes(sortedGoods);

    // Where the engine numbers its rows, the write finds each row again by
    // that number instead of searching its key a second time.
    const QString rowId = db.rowIdColumn();
    const QString columns = QStringLiteral("select SPBM,KCSL,KCJE,CBJJ") + (rowId.isEmpty() ? QString() : QLatin1Char(',') + rowId)
        + QStringLiteral(" from KC_KCDTB where CKBM=? and SPBM in (");
    const QString ordered = QStringLiteral(") order by ") + db.byteOrder(QStringLiteral("SPBM")) + db.forUpdate();
    StockRows rows;
    for (const QString &warehouse : std::as_const(warehouses)) {
        // The rows there are, in key order, the goods named by the stored
        // lines themselves.
        QSqlQuery q = db.exec(columns + QStringLiteral("select SPBM from ") + lineTable + QStringLiteral(" where ID=?") + ordered,
                              {warehouse, documentId});
        readRows(q, warehouse, rows, !rowId.isEmpty());

        // The first posting of a goods into the warehouse creates its row;
        // on PostgreSQL a second posting creating the same row waits here
        // for the first, then reads what it left.
        QStringList missing;
        for (const QString &g : std::as_const(sortedGoods))
            if (!rows.count(StockKey(warehouse, g))) missing << g;
        for (int start = 0; start < missing.size(); start += kRowsPerStatement) {
            const int n = std::min<int>(kRowsPerStatement, missing.size() - start);
            QVariantList params, codes{warehouse};
            for (int i = start; i < start + n; ++i) {
                params << warehouse << missing[i];
                codes << missing[i];
            }
            db.exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values ")
                        + marks(n, QStringLiteral("(?,?,0,0,0)")) + QStringLiteral(" on conflict (CKBM,SPBM) do nothing"),
                    params);
            QSqlQuery added = db.exec(columns + marks(n, QStringLiteral("?")) + ordered, codes);
            readRows(added, warehouse, rows, !rowId.isEmpty());
        }
    }
    return rows;
}

void WriteStockRows(Db &db, const StockRows &rows, const QString &lineTable, const QString &documentId)
{
    // Changed rows per warehouse, in key order.
    QVector<std::pair<QString, QVector<std::pair<const QString *, const StockRow *>>>> byWarehouse;
    for (const auto &[key, row] : rows) {
        if (!row.changed) continue;
        if (byWarehouse.isEmpty() || byWarehouse.last().first != key.warehouse) byWarehouse.append({key.warehouse, {}});
        byWarehouse.last().second.append({&key.goods, &row});
    }
    const bool withFields = !lineTable.isEmpty();
    // Rows read with the engine's row number are found by it; every row
    // came from LockStockRows, so either all have one or none.
    const QString rowId = db.rowIdColumn();
    const bool byRowId = !rowId.isEmpty();
    const QString one = (byRowId ? QStringLiteral("(cast(? as integer)") : QStringLiteral("(cast(? as varchar(30))"))
        + QStringLiteral(",cast(? as numeric(18,4)),cast(? as numeric(18,2)),cast(? as numeric(18,6))")
        + (withFields ? QStringLiteral(",cast(? as integer))") : QStringLiteral(")"));

    auto statementFor = [&](int n) {
        QString sql = QStringLiteral("with v(k,kcsl,kcje,cbjj%1) as (values ").arg(withFields ? QStringLiteral(",xh") : QString())
            + marks(n, one) + QStringLiteral(") update KC_KCDTB set KCSL=v.kcsl,KCJE=v.kcje,CBJJ=v.cbjj");
        if (withFields) {
            for (int d = 1; d <= 5; ++d) sql += QStringLiteral(",DEF%1=M.DEF%1").arg(d);
            sql += QStringLiteral(" from v join ") + lineTable + QStringLiteral(" M on M.ID=? and M.XH=v.xh");
        } else {
            sql += QStringLiteral(" from v");
        }
        sql += byRowId ? QStringLiteral(" where KC_KCDTB.%1=v.k").arg(rowId)
                       : QStringLiteral(" where KC_KCDTB.CKBM=? and KC_KCDTB.SPBM=v.k");
        return sql;
    };

    // One text per number of rows: the connection keeps each prepared
    // (Db::exec), for the chunks of this posting and for the next posting.
    std::map<int, QString> statements;
    for (const auto &[warehouse, changed] : byWarehouse) {
        for (int start = 0; start < changed.size(); start += kRowsPerStatement) {
            const int n = std::min<int>(kRowsPerStatement, changed.size() - start);
            QString &statement = statements[n];
            if (statement.isEmpty()) statement = statementFor(n);
            QVariantList params;
            params.reserve(n * 5 + 2);
            for (int i = start; i < start + n; ++i) {
                const StockRow &r = *changed[i].second;
                if (byRowId) params << r.rowId;
                else params << *changed[i].first;
                params << r.quantity.toVariant() << r.amount.toVariant() << r.cost.toVariant();
                if (withFields) params << r.customFieldsLine;
            }
            if (withFields) params << documentId;
            if (!byRowId) params << warehouse;
            const int written = db.exec(statement, params).numRowsAffected();
            if (written != n)
                throw DbError(QStringLiteral("库存记录写入不完整（%1/%2），请重试！").arg(written).arg(n));
        }
    }
}
