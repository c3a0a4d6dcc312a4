// The helper of bench_table_transfer's kill proof: imports (replacing) the
// named tables from a folder of data files into an SQLite account set and
// exits; the proof kills it with SIGKILL somewhere in the middle.
//
//   table_import_child SET.db FOLDER TABLE...
#include "core/accountset/AccountSetCatalog.h"
#include "core/accountset/TableTransfer.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) return 2;
    try {
        Db db(QStringLiteral("child"));
        db.openSqlite(args[1]);
        const AccountSetCatalog catalog =
            AccountSetCatalog::FromDatabase(db, QStringLiteral("GG_TB_ZB"), QStringLiteral("GG_TB_MX"));
        ImportTables(db, catalog, args[2], args.mid(3), TableFileType::Dat, true);
    } catch (const DbError &e) {
        QTextStream(stderr) << e.text() << '\n';
        return 1;
    }
    return 0;
}
