#include "core/accountset/SchemaSteps.h"

#include "core/accountset/CatalogSync.h"
#include "core/accountset/TableStorage.h"
#include "core/accountset/KeptBalances.h"

namespace {
void bringSetToCatalog(Db &db) { BringSetToCatalog(db, AccountSetCatalog::Standard()); }

void roomOnGoodsPages(Db &db) { RewriteWithTableStorage(db, QStringLiteral("BM_SP")); }
// The kept stock sums: their tables, the triggers that keep them, and their
// rows summed from the documents there are (one grouped statement each).
void keepBalances(Db &db)
{
    const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
    BringTableToCatalog(db, catalog, KeptMonthTable());
    BringTableToCatalog(db, catalog, KeptTotalTable());
    EnsureKeptBalances(db);
}
// The kept sums over every warehouse: their tables, the triggers made
// anew to keep them too, and their rows summed from the sums per
// warehouse (one grouped statement each). A set whose triggers were gone
// has its sums per warehouse summed anew from the documents first.
void keepGoodsBalances(Db &db)
{
    const bool behind = KeptBalancesWantRepair(db);
    const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
    BringTableToCatalog(db, catalog, KeptGoodsMonthTable());
    BringTableToCatalog(db, catalog, KeptGoodsTotalTable());
    CreateKeptBalanceTriggers(db);
    if (behind) RebuildKeptBalances(db);
    else RebuildKeptGoodsBalances(db);
}
// The kept sums' triggers made anew: on PostgreSQL an update now sums
// only where the values the sums are made of changed (core/db/ChangeTriggers.h).
// A set whose triggers were gone has its sums summed anew as well.
void remakeKeptBalanceTriggers(Db &db)
{
    if (KeptBalancesWantRepair(db)) EnsureKeptBalances(db);
    else CreateKeptBalanceTriggers(db);
}

constexpr SchemaStep kSteps[] = {
    // Everything the catalogue gained or changed before sets carried a
    // version (GG_TB_XS.FW widened from 100 to 200 among them): the
    // stocktake sheet's own key PDD_FB.ID, the return's loan TKD_ZB.ID_CKD,
    // the indexes of the label and sheet tables, GG_SCHEMA itself.
    {1, "补齐数据表目录中帐套缺少的表、列和索引", bringSetToCatalog},
    // The goods' search text BM_SP.SSWB, the triggers that keep it in step
    // and its trigram index (core/codes/GoodsSearchText.h), filled for
    // the goods there are.
    {2, "物品增加搜索文本列", bringSetToCatalog},
    // PostgreSQL: the goods table's fill factor (TableStorage.h), its rows
    // written anew under it, so that a posting's new reference prices stay
    // on their pages and write none of the goods' index entries.
    {3, "物品表每页留出改价的空间", roomOnGoodsPages},
    // The stock movements summed per month and in all (KeptBalances.h),
    // which the period statements open from.
    {kKeptBalancesVersion, "增加库存月度汇总和累计汇总", keepBalances},
    // The same sums over every warehouse (KeptBalances.h), which the
    // statements of every warehouse open from.
    {kKeptGoodsBalancesVersion, "增加库存物品月度汇总和累计汇总", keepGoodsBalances},
    // Their triggers, which on PostgreSQL no longer sum an update that
    // changed none of their values.
    {6, "更新库存汇总触发器", remakeKeptBalanceTriggers},
};

constexpr bool numberedUpToCurrent()
{
    int version = 0;
    for (const SchemaStep &s : kSteps)
        if (s.version != ++version || !s.apply) return false;
    return version == kAccountSetSchemaVersion;
}
static_assert(numberedUpToCurrent(), "the steps are numbered 1, 2, ... up to kAccountSetSchemaVersion");
} // namespace

std::span<const SchemaStep> SchemaSteps() { return kSteps; }
