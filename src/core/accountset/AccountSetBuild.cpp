/*
 * Builds a new account set under a temporary name (an SQLite file beside the target, or a
 * PostgreSQL database with a "_new_" suffix), fills and closes it through fillAndClose, and only
 * then moves it to the target name. For SQLite the file is made owner-only before any rows go in;
 * it is then replaced into an existing path or linked to a free one, and whatever stays under the
 * temporary name is removed on success and on failure. For PostgreSQL an existing database is
 * refused while in use, and on a failure the database that was being built is dropped before the
 * error goes on.
 */
#include "core/accountset/AccountSetBuild.h"

#include "core/accountset/PgServer.h"
#include "core/accountset/SqliteFiles.h"
#include "core/files/PrivateFiles.h"
#include "core/files/SafeFileName.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <unistd.h>

namespace {
// A fresh UUID per call, so no two builds ever ask for the same connection name.
QString connectionName(const QString &what) { return what + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128); }

// Fills the new database and closes it, also when filling fails.
void fillAndClose(Db &db, bool demo, int sizeColumns, const ProgressFn &progress)
{
    try {
        CreateAccountSet(db, demo, progress);
        // Zero or a negative count adds no size columns.
        if (sizeColumns > 0) {
            DbTransaction tx(db);
            AddSizeColumns(db, sizeColumns);
            tx.commit();
        }
    } catch (const DbError &) {
        db.close();
        throw;
    }
    db.close();
}
} // namespace

void BuildSqliteAccountSet(const QString &path, bool demo, int sizeColumns, const ProgressFn &progress)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) throw DbError(QStringLiteral("无法创建文件夹：") + folder);
    const QString temp = TemporarySibling(path, QStringLiteral("new"));
    try {
        {
            // The inner block ends this Db before the file is moved, so the connection is gone
            // when the name changes.
            Db db(connectionName(QStringLiteral("build_sqlite")));
            db.openSqlite(temp, true);
            MakeOwnerOnly(temp);
            fillAndClose(db, demo, sizeColumns, progress);
        }
        if (QFileInfo::exists(path)) {
            ReplaceSqliteFile(path, temp);
        } else {
            // link(2) puts the file in place only when the name is still free.
            if (::link(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
                // EEXIST means a file took the name after the exists check; the replacement path
                // is taken then instead of failing.
                if (errno == EEXIST) ReplaceSqliteFile(path, temp);
                else throw DbError(QStringLiteral("无法创建数据库文件：") + path);
            } else {
                // After link the target and the temporary name are two names of one file, so
                // removing the temporary name leaves the file in place.
                QFile::remove(temp);
            }
        }
    } catch (const DbError &) {
        RemoveSqliteFiles(temp);
        throw;
    }
    RemoveSqliteFiles(temp);
}

void BuildPgAccountSet(const PgParams &server, const QString &name, bool demo, int sizeColumns,
                       const ProgressFn &progress)
{
    QuotedIdentifier(name); // refuses a name that is not plain
    Db admin(connectionName(QStringLiteral("build_admin")));
    admin.openPostgres(server);
    const bool exists = PgDatabaseExists(admin, name);
    if (exists) PgRefuseWhileInUse(admin, name);
    // At most 40 characters of the name, "_new_" and the clock's milliseconds in base 36 (about 8
    // digits), cut to 63, PostgreSQL's identifier length; a name that is still free is built under
    // its own name and needs no swap.
    const QString building =
        exists ? (name.left(40) + QStringLiteral("_new_") + QString::number(QDateTime::currentMSecsSinceEpoch(), 36)).left(63)
               : name;
    CreatePgDatabase(admin, building);
    try {
        Db db(connectionName(QStringLiteral("build_pg")));
        db.openPostgres(WithDatabase(server, building));
        fillAndClose(db, demo, sizeColumns, progress);
        if (exists) SwapPgDatabase(admin, name, building);
    } catch (const DbError &) {
        // A failing drop is ignored so that the first error is the one rethrown; without an
        // existing set, building is name itself, so the half-made database under the name goes.
        try {
            DropPgDatabase(admin, building);
        } catch (const DbError &) {
        }
        throw;
    }
}
