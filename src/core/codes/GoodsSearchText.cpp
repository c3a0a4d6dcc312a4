#include "core/codes/GoodsSearchText.h"

namespace {
// The unit separator: no key types it, and a pasted one makes the text
// search field by field.
constexpr char16_t kSeparator = 0x1f;

const QString kInsertTrigger = QStringLiteral("TR_BM_SP_SSWB_INS");
const QString kUpdateTrigger = QStringLiteral("TR_BM_SP_SSWB_UPD");
const QString kFunction = QStringLiteral("bm_sp_sswb");

// Only a change of a joined field writes the text again (a posting's new
// reference price does not).
QString ofJoinedColumns() { return QStringLiteral(" of ") + GoodsSearchTextColumns().join(QLatin1Char(',')); }

void createSqliteTriggers(Db &db)
{
    const QString set = QStringLiteral(" begin update BM_SP set SSWB=") + GoodsSearchTextSql(db, QStringLiteral("new."))
        + QStringLiteral(" where rowid=new.rowid; end");
    db.exec(QStringLiteral("create trigger if not exists ") + kInsertTrigger + QStringLiteral(" after insert on BM_SP") + set);
    db.exec(QStringLiteral("create trigger if not exists ") + kUpdateTrigger + QStringLiteral(" after update")
            + ofJoinedColumns() + QStringLiteral(" on BM_SP") + set);
}

void createPostgresTrigger(Db &db)
{
    db.exec(QStringLiteral("create or replace function ") + kFunction
            + QStringLiteral("() returns trigger language plpgsql as $body$ begin new.SSWB := ")
            + GoodsSearchTextSql(db, QStringLiteral("new.")) + QStringLiteral("; return new; end $body$"));
    const bool present = db.scalar(QStringLiteral("select count(*) from pg_catalog.pg_trigger where tgrelid=to_regclass('bm_sp') "
                                                  "and tgname=lower(?)"),
                                   {kInsertTrigger})
                             .toInt()
        > 0;
    if (!present)
        db.exec(QStringLiteral("create trigger ") + kInsertTrigger + QStringLiteral(" before insert or update")
                + ofJoinedColumns() + QStringLiteral(" on BM_SP for each row execute function ") + kFunction
                + QStringLiteral("()"));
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
    const QString separator = db.isPostgres() ? QStringLiteral("chr(31)") : QStringLiteral("char(31)");
    QStringList parts;
    for (const QString &c : GoodsSearchTextColumns()) parts << QStringLiteral("coalesce(%1%2,'')").arg(prefix, c);
    return parts.join(QStringLiteral("||") + separator + QStringLiteral("||"));
}

bool SearchableAsOneText(const QString &text)
{
    return !text.contains(QLatin1Char('%')) && !text.contains(QLatin1Char('_')) && !text.contains(QChar(kSeparator));
}

bool HasGoodsSearchText(const Db &db)
{
    const QString sql = db.isPostgres()
        ? QStringLiteral("select count(*) from pg_catalog.pg_attribute where attrelid=to_regclass('bm_sp') "
                         "and attname='sswb' and not attisdropped")
        : QStringLiteral("select count(*) from pragma_table_info('BM_SP') where lower(name)='sswb'");
    return db.scalar(sql).toInt() > 0;
}

void EnsureGoodsSearchText(Db &db)
{
    if (!HasGoodsSearchText(db)) return;
    if (db.isPostgres()) createPostgresTrigger(db);
    else createSqliteTriggers(db);
    const QString text = GoodsSearchTextSql(db);
    db.exec(QStringLiteral("update BM_SP set SSWB=") + text + QStringLiteral(" where SSWB is null or SSWB<>") + text);
}
