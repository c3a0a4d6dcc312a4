/*
 * Sets up the fixed-asset fixture: it loads the configuration, opens a demo account set on the
 * engine and logs in the administrator on kAssetWorkDate. openSecond opens another connection on
 * the same database, and addOrder inserts a repair order directly into WXD_ZB.
 */
#include "support/AssetFixture.h"

#include "core/session/SessionState.h"

AssetFixture::AssetFixture(DbEngine e) : engine(e)
{
    OpenConfigFiles(); // Default.ini of the fixture's own program folder
    OpenFreshAccountSet(dm.MainConnection, engine, dir.path(), true);
    ResetSession();
    SessionState &s = Session();
    s.OperatorCode = QStringLiteral("001");
    s.OperatorName = QStringLiteral("管理员");
    s.LoginName = QStringLiteral("admin");
    // Together with the work date and operator 001, the infix 10 gives the numbering prefix 260312
    // 001 10.
    s.BillNoInfix = QStringLiteral("10");
    s.WorkDate = kAssetWorkDate;
}

void AssetFixture::openSecond(Db &other)
{
    if (engine == DbEngine::PostgreSQL) other.openPostgres(TestPgParams(db().handle().databaseName()));
    else other.openSqlite(db().handle().databaseName());
}

void AssetFixture::addOrder(const QString &id, const QString &asset, const QString &finished)
{
    // Orders are dated 2026-03-01, before the work date, with repair unit 01001.
    db().exec(QStringLiteral("insert into WXD_ZB(ID,RQ,ZCBM,WXDWBM,XLWB) values(?,?,?,?,?)"),
              {id, QDate(2026, 3, 1), asset, QStringLiteral("01001"), finished});
}
