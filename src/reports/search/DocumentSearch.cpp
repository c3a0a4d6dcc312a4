/*
 * Builds the document search's pieces from the catalogue and the registered kinds. The kind list
 * pairs each named GG_TB_ZB row with its registered kind. The column list and the header statement
 * are built in the same order: fixed columns first, then each of the kind's search columns, where
 * a yes/no flag gives a hidden raw column and a shown "MC" text. The goods look-up matches the
 * box's text against BM_SP either by code only or, once the box is left, by barcode, initials and
 * name as well.
 */
#include "reports/search/DocumentSearch.h"

#include "core/codes/CodeRoutines.h"
#include "core/kinds/KindRegistry.h"
#include "reports/frame/ReportFilters.h"

namespace {
// The search column a kind lists when it shows its warehouse; it is matched with letter case
// ignored.
const QString kWarehouseName = QStringLiteral("CKMC");

// "case when FLAG=? then ? else ? end as FLAGMC": the flag's text, bound.
SqlCondition flagText(const QString &flag, const QString &yes, const QString &no)
{
    // The three bound values are "T", then the yes text, then the no text. A row whose flag is "T"
    // shows the yes text; any other value, null included, falls to else and shows the no text.
    return {QStringLiteral(",case when ") + flag + QStringLiteral("=? then ? else ? end as ") + flag + QStringLiteral("MC"),
            {QStringLiteral("T"), yes, no}};
}
} // namespace

QVector<SearchKind> DocumentSearchKinds(const Db &db)
{
    QVector<SearchKind> kinds;
    // BillName<>'' drops the catalogue rows without a name. The ID order becomes the order of the
    // kind list.
    const QVector<DbRow> rows =
        db.rows(QStringLiteral("select TableName,BillName from GG_TB_ZB where BillName<>'' order by ID"));
    const QVector<const KindFacts *> registered = RegisteredKindFacts();
    for (const DbRow &row : rows) {
        const QString table = row.text(QStringLiteral("TableName"));
        // The first registered kind whose header table matches, case ignored, is taken, and the
        // break keeps one entry per catalogue row. A table with no registered kind is skipped.
        for (const KindFacts *k : registered) {
            if (k->headerTable().compare(table, Qt::CaseInsensitive) != 0) continue;
            kinds << SearchKind{table, row.text(QStringLiteral("BillName")), k};
            break;
        }
    }
    return kinds;
}

QVector<GridColumn> DocumentSearchColumns(const KindFacts &kind)
{
    const auto text = [](const QString &field, const QString &title, int width) {
        return GridColumn::text(field, title).withWidth(width);
    };
    QVector<GridColumn> c{GridColumn::date(QStringLiteral("RQ"), QStringLiteral("单据日期")).withWidth(85),
                          text(QStringLiteral("ID"), QStringLiteral("单据编号"), 130),
                          text(QStringLiteral("SH"), QStringLiteral("SH"), 30).asHidden().outOfLayout(),
                          text(QStringLiteral("SHMC"), QStringLiteral("单据状态"), 60),
                          GridColumn::decimal(QStringLiteral("ZSL"), QStringLiteral("总数量")).withWidth(80),
                          GridColumn::decimal(QStringLiteral("ZJE"), QStringLiteral("总金额")).withWidth(90),
                          text(QStringLiteral("ZDR"), QStringLiteral("制单人"), 60),
                          text(QStringLiteral("SHR"), QStringLiteral("审核人"), 60),
                          text(QStringLiteral("BZ"), QStringLiteral("备注"), 200)};
    // Index 3 is SHMC, the state text made by the statement's case expression rather than read
    // from a table column. Reordering the list above moves this index.
    c[3].calculated = true;
    for (const SearchColumn &s : kind.searchColumns) {
        switch (s.shows) {
        case SearchColumn::Shows::Text: c << text(s.field, s.label, s.width); break;
        case SearchColumn::Shows::WholeNumber: c << GridColumn::integer(s.field, s.label).withWidth(s.width); break;
        case SearchColumn::Shows::Date: c << GridColumn::date(s.field, s.label).withWidth(s.width); break;
        // The hidden raw flag and its shown FIELD+"MC" text match the pair DocumentSearchStatement
        // selects for a YesNo column.
        case SearchColumn::Shows::YesNo: {
            c << text(s.field, s.field, 30).asHidden().outOfLayout();
            GridColumn shown = text(s.field + QStringLiteral("MC"), s.label, s.width);
            shown.calculated = true;
            c << shown;
            break;
        }
        }
    }
    return c;
}

bool SearchesByWarehouse(const KindFacts &kind)
{
    for (const SearchColumn &s : kind.searchColumns)
        if (s.field.compare(kWarehouseName, Qt::CaseInsensitive) == 0) return true;
    return false;
}

SqlCondition DocumentSearchStatement(const Db &db, const DocumentSearchRequest &r)
{
    const KindFacts &kind = *r.kind;
    // The selected columns follow the same order as DocumentSearchColumns, so each listed field
    // has its value in the result.
    SqlCondition s{QStringLiteral("select RQ,ID,SH"), {}};
    s += flagText(QStringLiteral("SH"), QStringLiteral("已审核"), QStringLiteral("待审核"));
    s.sql += QStringLiteral(",ZSL,ZJE,ZDR,SHR,BZ");
    for (const SearchColumn &c : kind.searchColumns) {
        s.sql += u',' + c.field;
        if (c.shows == SearchColumn::Shows::YesNo) s += flagText(c.field, QStringLiteral("是"), QStringLiteral("否"));
    }
    // Both days whole: from the first day's start to before the day after the last.
    s += SqlCondition{QStringLiteral(" from ") + kind.headerTable() + QStringLiteral(" where RQ>=? and RQ<?"),
                      {QVariant(r.from.startOfDay()), QVariant(r.to.addDays(1).startOfDay())}};
    // The rights hold on the kind's warehouse column whether the box applies
    // or not: a transfer is the user's when he may see its issuing warehouse.
    if (!kind.warehouseRightColumn.isEmpty())
        s += WarehouseFilter(db, kind.warehouseRightColumn, SearchesByWarehouse(kind) ? r.warehouse : QStringLiteral("%"));
    // A document qualifies when any of its lines in the kind's line table carries the goods code.
    if (!r.goods.isEmpty())
        s += SqlCondition{QStringLiteral(" and ID in (select ID from ") + kind.lineTable() + QStringLiteral(" where SPBM=?)"),
                          {r.goods}};
    // Audited binds SH='T' and Pending binds SH='F'; All adds no condition.
    if (r.audit != AuditFilter::All)
        s += SqlCondition{QStringLiteral(" and SH=?"), {r.audit == AuditFilter::Audited ? QStringLiteral("T") : QStringLiteral("F")}};
    // The parentheses keep any "or" inside the dialog's condition from escaping the "and"
    // conditions before it.
    if (!r.condition.isEmpty()) {
        s.sql += QStringLiteral(" and (");
        s += r.condition;
        s.sql += u')';
    }
    s.sql += QStringLiteral(" order by RQ,ID");
    return s;
}

QVector<DbRow> GoodsForSearchText(const Db &db, const QString &text, bool leftBox)
{
    // The code match binds the text once. When the box is left, the parameters follow the
    // placeholders: the text for BM, the text for TM, then "%text%" for JP and again for MC.
    SqlCondition c{QStringLiteral("select * from BM_SP where ") + CodeEqualsSql(db, QStringLiteral("BM"), text), {text}};
    if (leftBox) {
        c.sql += QStringLiteral(" or ") + CodeEqualsSql(db, QStringLiteral("TM"), text) + QStringLiteral(" or ")
            + db.ciLike(QStringLiteral("JP")) + QStringLiteral(" or ") + db.ciLike(QStringLiteral("MC"));
        c.params << text << u'%' + text + u'%' << u'%' + text + u'%';
    }
    c.sql += QStringLiteral(" order by LB,BM");
    return db.rows(c.sql, c.params);
}
