/*
 * Builds the list statement from the goods table joined to each item's stock total in one
 * warehouse, then adds the category, filter and enabled conditions. load reads it into the model
 * either one page at a time or in batches of kFetchRows as the grid asks for more. Paging goes by
 * code: a page starts after the largest code of the rows before it, so ordering by S.BM is what
 * keeps pages from overlapping. statement, filterOf and rowsAfter share the warehouse and the Db.
 */
#include "masterdata/StockedGoods.h"

#include "core/codes/SearchConditions.h"
#include "core/db/LikeLiteral.h"
#include "core/session/SessionState.h"
#include "core/ui/MsgBox.h"

StockedGoods::StockedGoods(Db &db, const QString &warehouse) : m_db(db), m_warehouse(warehouse)
{
    m_model.setColumns(Columns());
}

QVector<GridColumn> StockedGoods::Columns()
{
    const auto text = [](const char *field, const char16_t *title, int width) {
        return GridColumn::text(QString::fromLatin1(field), QString::fromUtf16(title)).withWidth(width);
    };
    GridColumn xz = GridColumn::text(QStringLiteral("XZ"), QStringLiteral("选择")).asCheckBox().withWidth(40);
    xz.calculated = true; // ticked from the caller's list, never written
    xz.transient = true;
    return {xz,
            text("BM", u"编码", 90).withGoodsRole(GoodsRole::Code),
            text("TM", u"条码", 110).withGoodsRole(GoodsRole::Barcode).asHidden(),
            text("MC", u"名称", 180).withGoodsRole(GoodsRole::Name),
            text("SX01", u"属性一", 90),
            text("SX02", u"属性二", 90),
            text("SX03", u"属性三", 90),
            text("SX04", u"属性四", 90).asHidden(),
            text("JLDW", u"单位", 50).asHidden(),
            GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量"), 4).withWidth(80),
            GridColumn::decimal(QStringLiteral("DJ"), QStringLiteral("单价"), 4).withWidth(80),
            text("HWBH", u"货位编号", 70).asHidden(),
            text("JP", u"简拼", 90)};
}

SqlCondition StockedGoods::statement(const QString &select, const SqlCondition &extra, bool ordered,
                                     const QString &node) const
{
    SqlCondition s;
    // With negative stock allowed, the left join keeps goods that have no stock row (SL is null),
    // and the KCSL>0 test is dropped, so totals may be zero or below.
    const bool negative = Session().AllowNegativeStock;
    s.sql = select + QStringLiteral(" from BM_SP S ")
            + (negative ? QStringLiteral("left join") : QStringLiteral("inner join"))
            + QStringLiteral(" (select SPBM,sum(KCSL) as SL from KC_KCDTB where CKBM=?")
            + (negative ? QString() : QStringLiteral(" and KCSL>0"))
            + QStringLiteral(" group by SPBM) K on S.BM=K.SPBM where ") + m_db.likeLiteral(QStringLiteral("S.LB")) + extra.sql
            + QStringLiteral(" and S.QY_FLAG=?");
    // Parameters follow the order of the placeholders: warehouse, category pattern, the extra
    // condition's own parameters, then the enabled flag. Node "A1" becomes LikeLiteral("A1") plus
    // "%", which matches it and its sub-categories; "%" matches every category.
    s.params << m_warehouse << (node == QLatin1String("%") ? QStringLiteral("%") : LikeLiteral(node) + QLatin1Char('%'));
    s.params += extra.params;
    s.params << QStringLiteral("T");
    if (ordered) s.sql += QStringLiteral(" order by S.BM");
    return s;
}

SqlCondition StockedGoods::filterOf(const PagedListQuery &q) const
{
    SqlCondition e;
    const SqlCondition filter = GetGoodsWhere(m_db, q.filterField, q.filterText, QStringLiteral("S"));
    if (!filter.isEmpty()) {
        e.sql = QStringLiteral(" and (") + filter.sql + QLatin1Char(')');
        e.params = filter.params;
    }
    return e;
}

QVector<DbRow> StockedGoods::rowsAfter(const QString &node, const SqlCondition &filter, const QString &after,
                                       int count) const
{
    SqlCondition extra = filter;
    // A null after means the first rows. The key condition goes before the filter's text, so its
    // parameter is prepended to keep the placeholders in order.
    if (!after.isNull()) {
        extra.sql = QStringLiteral(" and S.BM>?") + filter.sql;
        extra.params.prepend(after);
    }
    SqlCondition s = statement(QStringLiteral("select S.*,K.SL"), extra, true, node);
    // A count of zero or less reads without a limit.
    if (count > 0) s.sql += m_db.limitClause(count);
    return m_db.rows(s.sql, s.params);
}

PageResult StockedGoods::load(const PagedListQuery &q)
{
    PageResult result;
    const SqlCondition filter = filterOf(q);
    // With a page size of zero or less, the first kFetchRows rows are read. When that many came
    // back, a callback is registered that reads the next batch after the last code seen.
    if (q.pageSize <= 0) {
        const QVector<DbRow> rows = rowsAfter(q.node, filter, QString(), kFetchRows);
        m_model.loadRows(rows);
        // Fewer than kFetchRows rows means the list is complete, so no further rows are offered.
        if (rows.size() == kFetchRows) {
            QString lastKey = rows.last().text(QStringLiteral("BM"));
            const QString node = q.node;
            // The callback holds its own copies of node, filter and lastKey; mutable lets it move
            // lastKey forward after each batch. It returns true only while full batches keep
            // coming, and a read error shows a message and stops the scrolling reads.
            m_model.setMoreRows([this, node, filter, lastKey](GridModel &) mutable {
                try {
                    const QVector<DbRow> more = rowsAfter(node, filter, lastKey, kFetchRows);
                    if (!more.isEmpty()) lastKey = more.last().text(QStringLiteral("BM"));
                    m_model.appendLoadedRows(more);
                    return more.size() == kFetchRows;
                } catch (const DbError &e) {
                    ErrorBox(nullptr, QStringLiteral("读取失败！"), e.text());
                    return false;
                }
            });
        }
        // In this mode the counts cover only the rows read so far: 100 rows read gives recordCount
        // 100 and one page.
        result.recordCount = rows.size();
        result.pageCount = rows.isEmpty() ? 0 : 1;
        return result;
    }
    // Page p shows the rows after the last code of the pages before it.
    QString after;
    // For example, page 3 with a page size of 20 limits the ordered codes to the first 40 and
    // takes their max, the 40th code, as the key the page starts after.
    if (q.page > 1) {
        SqlCondition earlier = statement(QStringLiteral("select S.BM"), filter, true, q.node);
        earlier.sql = QStringLiteral("select max(BM) from (") + earlier.sql + m_db.limitClause(q.pageSize * (q.page - 1))
                      + QStringLiteral(") as T");
        after = m_db.scalar(earlier.sql, earlier.params).toString();
    }
    const QVector<DbRow> rows = rowsAfter(q.node, filter, q.page > 1 ? after : QString(), q.pageSize);
    m_model.loadRows(rows);
    // An empty page returns zero records and zero pages.
    if (rows.isEmpty()) return result;
    // A short page is the last one, so no count query is needed: page 3 of size 20 holding 7 rows
    // gives 2*20+7 = 47 records and 3 pages.
    if (rows.size() < q.pageSize) {
        // The last page: the pages before it are full.
        result.recordCount = q.pageSize * (std::max(1, q.page) - 1) + rows.size();
        result.pageCount = std::max(1, q.page);
        return result;
    }
    // A full page may have more rows after it, so the total is counted: 47 records at 20 a page
    // gives (47+19)/20 = 3 pages.
    const SqlCondition count = statement(QStringLiteral("select count(*)"), filter, false, q.node);
    result.recordCount = m_db.scalar(count.sql, count.params).toInt();
    result.pageCount = (result.recordCount + q.pageSize - 1) / q.pageSize;
    return result;
}
