/*
 * Keeps BM_SP.SSWB, one text joining the goods search columns with the unit separator. It builds
 * that join as SQL, decides which typed texts may search it, and installs the triggers that
 * maintain it. searchText bundles the table, column, source columns, trigger names and function
 * name for EnsureDerivedColumnTriggers. EnsureGoodsSearchText does nothing when the table lacks
 * the column.
 */
#include "core/codes/GoodsSearchText.h"

#include "core/db/DerivedColumn.h"

namespace {
// The unit separator: no key types it, and a pasted one makes the text
// search field by field.
constexpr char16_t kSeparator = 0x1f;

const QString kInsertTrigger = QStringLiteral("TR_BM_SP_SSWB_INS");
const QString kUpdateTrigger = QStringLiteral("TR_BM_SP_SSWB_UPD");
const QString kFunction = QStringLiteral("bm_sp_sswb");

// Only a change of a joined field writes the text again (a posting's new
// reference price does not).
DerivedColumn searchText()
{
    return {QStringLiteral("BM_SP"), GoodsSearchTextColumn(), GoodsSearchTextColumns(), kInsertTrigger, kUpdateTrigger,
            kFunction};
}
} // namespace

QStringList GoodsSearchTextColumns()
{
    return {QStringLiteral("BM"),   QStringLiteral("TM"),   QStringLiteral("MC"),   QStringLiteral("JP"),
            QStringLiteral("SX01"), QStringLiteral("SX02"), QStringLiteral("SX03"), QStringLiteral("HWBH")};
}

QString GoodsSearchTextColumn() { return QStringLiteral("SSWB"); }

QStringList GoodsSearchTextTriggers() { return {kInsertTrigger, kUpdateTrigger}; }

QString GoodsSearchTextFunction() { return kFunction; }

QString GoodsSearchTextSql(const Db &db, const QString &prefix)
{
    const QString separator = db.character(kSeparator);
    QStringList parts;
    // coalesce keeps one null field from making the whole || concatenation null; with prefix
    // "new." the first part reads coalesce(new.BM,'').
    for (const QString &c : GoodsSearchTextColumns()) parts << QStringLiteral("coalesce(%1%2,'')").arg(prefix, c);
    return parts.join(QStringLiteral("||") + separator + QStringLiteral("||"));
}

bool SearchableAsOneText(const QString &text)
{
    // A wildcard could match across the separator: "a%b" would find an a in BM and a b in MC
    // together.
    return !text.contains(QLatin1Char('%')) && !text.contains(QLatin1Char('_')) && !text.contains(QChar(kSeparator));
}

bool HasGoodsSearchText(const Db &db) { return db.hasColumn(QStringLiteral("BM_SP"), GoodsSearchTextColumn()); }

void EnsureGoodsSearchText(Db &db)
{
    if (!HasGoodsSearchText(db)) return;
    EnsureDerivedColumnTriggers(db, searchText(), GoodsSearchTextSql(db, QStringLiteral("new.")));
    const QString text = GoodsSearchTextSql(db);
    // The second test also rewrites rows whose stored text differs from the recomputed one. Rows
    // that already match are not touched, so running it again updates nothing.
    db.exec(QStringLiteral("update BM_SP set SSWB=") + text + QStringLiteral(" where SSWB is null or SSWB<>") + text);
}
