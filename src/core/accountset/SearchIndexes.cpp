#include "core/accountset/SearchIndexes.h"

#include "core/codes/GoodsSearchText.h"
#include "core/db/SubstringIndexes.h"
#include "core/db/TableShape.h"

#include <algorithm>

QStringList GoodsSearchIndexColumns() { return GoodsSearchTextColumns() << GoodsSearchTextColumn(); }

namespace {
const QString kGoods = QStringLiteral("BM_SP");

QString indexName(const QString &column) { return QStringLiteral("ix_bm_sp_trgm_") + column.toLower(); }
} // namespace

bool CreateSearchIndexes(Db &db)
{
    QStringList columns = GoodsSearchIndexColumns();
    if (!HasGoodsSearchText(db)) columns.removeAll(GoodsSearchTextColumn());
    QVector<SubstringIndex> indexes;
    // The search text's index takes new rows at once: after an import of
    // many goods the pending rows would be read by every search, and the
    // planner then reads the whole table instead.
    for (const QString &c : std::as_const(columns)) indexes << SubstringIndex{indexName(c), c, c == GoodsSearchTextColumn()};
    return CreateSubstringIndexes(db, kGoods, indexes);
}

bool IsSearchIndexName(const QString &index)
{
    return index.startsWith(QLatin1String("ix_bm_sp_trgm_"), Qt::CaseInsensitive);
}

bool HasSearchIndexes(const Db &db)
{
    const QVector<IndexShape> indexes = ReadIndexShapes(db, kGoods);
    return std::count_if(indexes.cbegin(), indexes.cend(), [](const IndexShape &ix) { return IsSearchIndexName(ix.name); })
        == GoodsSearchIndexColumns().size();
}
