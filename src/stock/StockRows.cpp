#include "stock/StockRows.h"

#include "stock/StockScales.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace {
// Rows per statement: far below both engines' limits on bound values.
constexpr int kChunk = 400;

QString marks(int n, const QString &one)
{
    QStringList all;
    all.reserve(n);
    for (int i = 0; i < n; ++i) all << one;
    return all.join(QLatin1Char(','));
}

QVector<StockKey> sortedUnique(QVector<StockKey> keys)
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const StockKey &a, const StockKey &b) { return a.order == b.order; }),
               keys.end());
    return keys;
}
} // namespace

StockKey::StockKey(const QString &w, const QString &g) : warehouse(w), goods(g)
{
    order = w.toUtf8();
    order.append('\0');
    order.append(g.toUtf8());
}

StockRows LockStockRows(Db &db, const QVector<StockKey> &wanted)
{
    const QVector<StockKey> keys = sortedUnique(wanted);
    StockRows rows;
    if (keys.isEmpty()) return rows;

    // Missing rows first: on PostgreSQL a row must exist to be locked, and a
    // second posting creating the same row waits here for the first.
    for (int start = 0; start < keys.size(); start += kChunk) {
        const int n = std::min<int>(kChunk, keys.size() - start);
        QVariantList params;
        params.reserve(2 * n);
        for (int i = start; i < start + n; ++i) params << keys[i].warehouse << keys[i].goods;
        db.exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values ")
                    + marks(n, QStringLiteral("(?,?,0,0,0)"))
                    + QStringLiteral(" on conflict (CKBM,SPBM) do nothing"),
                params);
    }

    // Then every row, one warehouse at a time, goods in byte order: the
    // rows are locked in the same global order as the keys are sorted.
    int start = 0;
    while (start < keys.size()) {
        int end = start;
        while (end < keys.size() && end - start < kChunk && keys[end].warehouse == keys[start].warehouse) ++end;
        QVariantList params{keys[start].warehouse};
        for (int i = start; i < end; ++i) params << keys[i].goods;
        QSqlQuery q = db.exec(QStringLiteral("select CKBM,SPBM,KCSL,KCJE,CBJJ from KC_KCDTB where CKBM=? and SPBM in (")
                                  + marks(end - start, QStringLiteral("?")) + QStringLiteral(") order by ")
                                  + db.byteOrder(QStringLiteral("SPBM")) + db.forUpdate(),
                              params);
        while (q.next()) {
            StockRow row;
            row.quantity = Decimal::fromVariant(q.value(2), StockScale::Quantity);
            row.amount = Decimal::fromVariant(q.value(3), StockScale::Amount);
            row.cost = Decimal::fromVariant(q.value(4), StockScale::Cost);
            rows.emplace(StockKey(q.value(0).toString(), q.value(1).toString()), row);
        }
        start = end;
    }
    if (rows.size() != size_t(keys.size()))
        throw DbError(QStringLiteral("库存记录读取不完整，请重试！"));
    return rows;
}

void WriteStockRows(Db &db, const StockRows &rows, const QString &lineTable, const QString &documentId)
{
    QVector<std::pair<const StockKey *, const StockRow *>> changed;
    for (const auto &[key, row] : rows)
        if (row.changed) changed.append({&key, &row});
    const bool withFields = !lineTable.isEmpty();

    const QString one = withFields
        ? QStringLiteral("(cast(? as varchar(30)),cast(? as varchar(60)),cast(? as numeric(18,4)),"
                         "cast(? as numeric(18,2)),cast(? as numeric(18,6)),cast(? as integer))")
        : QStringLiteral("(cast(? as varchar(30)),cast(? as varchar(60)),cast(? as numeric(18,4)),"
                         "cast(? as numeric(18,2)),cast(? as numeric(18,6)))");
    for (int start = 0; start < changed.size(); start += kChunk) {
        const int n = std::min<int>(kChunk, changed.size() - start);
        QVariantList params;
        for (int i = start; i < start + n; ++i) {
            const StockKey &k = *changed[i].first;
            const StockRow &r = *changed[i].second;
            params << k.warehouse << k.goods << r.quantity.toVariant() << r.amount.toVariant() << r.cost.toVariant();
            if (withFields) params << r.customFieldsLine;
        }
        QString sql = QStringLiteral("with v(ckbm,spbm,kcsl,kcje,cbjj%1) as (values ").arg(withFields ? QStringLiteral(",xh") : QString())
            + marks(n, one) + QStringLiteral(") update KC_KCDTB set KCSL=v.kcsl,KCJE=v.kcje,CBJJ=v.cbjj");
        if (!withFields) {
            sql += QStringLiteral(" from v where KC_KCDTB.CKBM=v.ckbm and KC_KCDTB.SPBM=v.spbm");
            db.exec(sql, params);
            continue;
        }
        // A row that takes no line's fields joins no line and keeps its own.
        for (int d = 1; d <= 5; ++d)
            sql += QStringLiteral(",DEF%1=case when v.xh>0 then M.DEF%1 else KC_KCDTB.DEF%1 end").arg(d);
        sql += QStringLiteral(" from v left join ") + lineTable
            + QStringLiteral(" M on M.ID=? and M.XH=v.xh where KC_KCDTB.CKBM=v.ckbm and KC_KCDTB.SPBM=v.spbm");
        params << documentId;
        db.exec(sql, params);
    }
}
