/*
 * Supplier and price rules shared by the purchase documents. SupplierEntry::enter looks up matches
 * for a supplier text, handles "none found" differently for each source, and asks a chooser when
 * several suppliers match. It falls back to the first supplier, or to a newly made one, only for a
 * new document. PurchaseLinePrice tries the supplier's last receipt price, then the goods'
 * reference price, then a warehouse's average cost. OrderReferenceSource and
 * ReceiptReferenceSource describe orders and receipts as line sources.
 */
#include "documents/kinds/PurchaseRules.h"

#include "core/codes/CodeRoutines.h"
#include "core/ui/PickerLaunchers.h"

QVector<DbRow> SupplierEntry::matches(const Db &db, const QString &text, bool typed)
{
    if (typed) {
        // The same pattern fills the JP, DH and SJ placeholders.
        const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
        // The parentheses make QY_FLAG='T' apply to all four alternatives, not just the last.
        return db.rows(QStringLiteral("select * from BM_GHS where (") + CodeEqualsSql(db, QStringLiteral("BM"), text)
                           + QStringLiteral(" or ") + db.ciLike(QStringLiteral("JP")) + QStringLiteral(" or ")
                           + db.ciLike(QStringLiteral("DH")) + QStringLiteral(" or ") + db.ciLike(QStringLiteral("SJ"))
                           + QStringLiteral(") and QY_FLAG='T' order by BM"),
                       {text, pattern, pattern, pattern});
    }
    // A code given by the program must equal BM exactly and be enabled.
    return db.rows(QStringLiteral("select * from BM_GHS where ") + CodeEqualsSql(db, QStringLiteral("BM"), text)
                       + QStringLiteral(" and QY_FLAG='T' order by BM"),
                   {text});
}

namespace {
// The first supplier by code, enabled or not; a first supplier is made when
// the table is empty.
std::optional<DbRow> firstSupplier(Db &db)
{
    // Enabled or not, the lowest code wins. Only an empty table reaches the insert.
    if (auto first = db.firstRow(QStringLiteral("select * from BM_GHS order by BM") + db.limitClause(1))) return first;
    try {
        DbTransaction tx(db);
        db.exec(QStringLiteral("insert into BM_GHS(BM,MC,JP,QY_FLAG) values(?,?,?,?)"),
                {QStringLiteral("10001"), QStringLiteral("我的供货商"), QStringLiteral("WDGHS"), QStringLiteral("T")});
        tx.commit();
    } catch (const DbError &) {
        return std::nullopt;
    }
    // The made supplier is read back, so the caller gets a full table row.
    return db.firstRow(QStringLiteral("select * from BM_GHS order by BM") + db.limitClause(1));
}
} // namespace

SupplierEntry::Result SupplierEntry::enter(Db &db, const QString &text, Source source, const Chooser &choose)
{
    Result result;
    // An empty text returns the default result: Unchanged, with no flags set.
    if (text.isEmpty()) return result;
    QVector<DbRow> rows = matches(db, text, source == Source::Typed);
    if (rows.isEmpty()) {
        // Typed clears the supplier and sets noMatch. Picked sets only noMatch. DefaultOnly
        // changes nothing. NewDocument falls through to the first supplier.
        switch (source) {
        case Source::Typed:
            result.noMatch = true;
            result.outcome = Result::Outcome::Cleared;
            return result;
        case Source::Picked:
            result.noMatch = true;
            return result;
        case Source::DefaultOnly: return result;
        case Source::NewDocument:
            if (auto first = firstSupplier(db)) rows << *first;
            else return result;
            break;
        }
    }
    // A single match is taken without asking. With several, the given chooser (or ShowGHS when
    // none is given) may change `chosen`.
    DbRow chosen = rows.first();
    if (rows.size() > 1) {
        const bool confirmed = choose ? choose(rows, chosen) : ShowGHS(rows, chosen);
        if (!confirmed) {
            // A cancelled choice keeps the outcome Unchanged.
            result.cancelled = true;
            return result;
        }
    }
    result.outcome = Result::Outcome::Set;
    result.code = chosen.text(QStringLiteral("BM"));
    result.name = chosen.text(QStringLiteral("MC"));
    return result;
}

Decimal LastReceiptPrice(const Db &db, const QString &supplier, const QString &goods)
{
    // Ordered by receipt date, then number, newest first, and then by line number. Only the first
    // price is read.
    const QVariant price =
        db.scalar(QStringLiteral("select M.DJ from RKD_ZB Z, RKD_MX M where Z.ID=M.ID and Z.GHSBM=? and M.SPBM=? "
                                 "order by Z.RQ desc, Z.ID desc, M.XH")
                      + db.limitClause(1),
                  {supplier, goods});
    // Read with 6 decimals, as are the other prices in the chain.
    return Decimal::fromVariant(price, 6);
}

Decimal PurchaseLinePrice(const Db &db, const QString &supplier, const QString &goods, bool lastReceipt,
                          const QString &costWarehouse)
{
    // With lastReceipt set and a last price of 0, the chain goes on to BM_SP.DJ. If DJ is 0 too
    // and a warehouse is given, that warehouse's CBJJ is returned.
    if (lastReceipt) {
        const Decimal last = LastReceiptPrice(db, supplier, goods);
        if (!last.isZero()) return last;
    }
    const Decimal reference = Decimal::fromVariant(db.scalar(QStringLiteral("select DJ from BM_SP where BM=?"), {goods}), 6);
    // A nonzero reference price is returned as is. Without a warehouse, a zero reference price is
    // returned as well.
    if (!reference.isZero() || costWarehouse.isEmpty()) return reference;
    return Decimal::fromVariant(
        db.scalar(QStringLiteral("select CBJJ from KC_KCDTB where CKBM=? and SPBM=?"), {costWarehouse, goods}), 6);
}

namespace {
GridColumn listColumn(const char16_t *field, const char16_t *title)
{
    // Converts UTF-16 literals into a text column for the two lists below.
    return GridColumn::text(QString::fromUtf16(field), QString::fromUtf16(title));
}
} // namespace

ReferenceSource OrderReferenceSource()
{
    ReferenceSource order;
    order.menuName = QStringLiteral("PopupMenu1_DHD");
    order.menuText = QStringLiteral("采购订货单(&D)");
    order.documentName = QStringLiteral("采购订货单");
    order.headTable = QStringLiteral("DHD_ZB");
    order.lineTable = QStringLiteral("DHD_MX");
    order.columns = {listColumn(u"ID", u"单据编号").withWidth(140),  GridColumn::date(QStringLiteral("RQ"), QStringLiteral("单据日期")),  listColumn(u"GHSMC", u"供货商").withWidth(200),
                     GridColumn::decimal(QStringLiteral("ZSL"), QStringLiteral("总数量")),   GridColumn::decimal(QStringLiteral("ZJE"), QStringLiteral("总金额")),   listColumn(u"JBRMC", u"经办人"),
                     listColumn(u"DHDD", u"到货地点").withWidth(120), listColumn(u"LXR", u"联系人"),  listColumn(u"LXDH", u"联系电话"),
                     listColumn(u"HTH", u"合同号").withWidth(120),   listColumn(u"ZDR", u"制单人"),   listColumn(u"SHR", u"审核人"),
                     listColumn(u"BZ", u"备注").withWidth(160)};
    return order;
}

ReferenceSource ReceiptReferenceSource()
{
    ReferenceSource receipt;
    receipt.menuName = QStringLiteral("PopupMenu1_RKD");
    receipt.menuText = QStringLiteral("采购入库单(&R)");
    receipt.documentName = QStringLiteral("采购入库单");
    receipt.headTable = QStringLiteral("RKD_ZB");
    receipt.lineTable = QStringLiteral("RKD_MX");
    receipt.columns = {listColumn(u"ID", u"单据编号").withWidth(140), GridColumn::date(QStringLiteral("RQ"), QStringLiteral("单据日期")), listColumn(u"CKMC", u"仓库"),
                       listColumn(u"GHSMC", u"供货商").withWidth(200), GridColumn::decimal(QStringLiteral("ZSL"), QStringLiteral("总数量")), GridColumn::decimal(QStringLiteral("ZJE"), QStringLiteral("总金额")),
                       listColumn(u"JBRMC", u"经办人"), listColumn(u"ZDR", u"制单人"), listColumn(u"SHR", u"审核人"),
                       listColumn(u"BZ", u"备注").withWidth(160)};
    return receipt;
}
