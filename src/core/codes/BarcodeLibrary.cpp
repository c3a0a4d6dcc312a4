/*
 * Finds which other goods item already holds a barcode, and fills a goods row from a separate
 * SQLite barcode library. holdingBarcode is the shared query behind both forms of
 * BarcodeTakenQuestion; it excludes the item itself by a case-insensitive code match, and
 * takenQuestion turns its result into the prompt text. FillFromBarcodeLibrary opens the library
 * read-only under a fresh connection on every call and copies the matching columns into the row.
 */
#include "core/codes/BarcodeLibrary.h"

#include "core/codes/CodeRoutines.h"
#include "core/session/DataModule.h"
#include "core/files/Paths.h"

#include <QFileInfo>
#include <QSqlRecord>
#include <QUuid>

namespace {
// Columns that belong to the goods row, not to what a barcode describes: the
// library must not move a new item to another code or category.
bool keptFromLibrary(const QString &name)
{
    // Names are compared ignoring case, so a library column "bm" is kept from the row too.
    for (const char *kept : {"BM", "LB", "QY_FLAG"})
        if (name.compare(QLatin1String(kept), Qt::CaseInsensitive) == 0) return true;
    return false;
}

std::optional<DbRow> holdingBarcode(const Db &db, const QString &table, const QString &barcode, const QString &except)
{
    // Only the first match is fetched. The parameters are passed as barcode then except, which is
    // the order the two conditions appear in the statement.
    return db.firstRow(QStringLiteral("select BM,MC from %1 where %2 and not (%3)%4")
                           .arg(table, CodeEqualsSql(db, QStringLiteral("TM"), barcode),
                                db.ciEquals(QStringLiteral("BM")), db.limitClause(1)),
                       {barcode, except});
}

QString takenQuestion(const std::optional<DbRow> &other)
{
    if (!other) return {};
    return QStringLiteral("该条码已被[") + other->text(QStringLiteral("MC")) + QLatin1Char('(')
           + other->text(QStringLiteral("BM")) + QStringLiteral(")]使用，您确信输入正确吗?");
}
} // namespace

std::optional<DbRow> GoodsHoldingBarcode(const Db &db, const QString &barcode, const QString &exceptCode)
{
    return holdingBarcode(db, QStringLiteral("BM_SP"), barcode, exceptCode);
}

QString BarcodeLibraryPath()
{
    QString name = DefaultIni().readString(QStringLiteral("Public"), QStringLiteral("CodeBarStorage"),
                                           QStringLiteral("DB_Codebar.db")).trimmed();
    if (name.isEmpty()) return {};
    // Backslashes become slashes first. Example: "libs\\codes" becomes "libs/codes.db", while
    // "DB_Codebar.db" has no slash and goes under DataDir().
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!name.contains(QLatin1Char('/'))) name = DataDir() + name;
    if (!name.section(QLatin1Char('/'), -1).contains(QLatin1Char('.'))) name += QStringLiteral(".db");
    return name;
}

QString BarcodeTakenQuestion(const Db &db, const QSqlRecord &row, const QString &table, const QString &barcode)
{
    RequireTableName(table);
    const QString code = row.value(QStringLiteral("BM")).toString();
    // A row without a code yet gets no question.
    if (code.isEmpty()) return {};
    return takenQuestion(holdingBarcode(db, table, barcode, code));
}

QString BarcodeTakenQuestion(const Db &db, const QString &goodsCode, const QString &barcode)
{
    if (goodsCode.isEmpty()) return {};
    return takenQuestion(GoodsHoldingBarcode(db, barcode, goodsCode));
}

bool FillFromBarcodeLibrary(QSqlRecord &row, const QString &barcode)
{
    // Only 13-character barcodes are looked up; any other length returns false without opening the
    // library.
    if (barcode.size() != 13) return false;

    const QString path = BarcodeLibraryPath();
    if (path.isEmpty() || !QFileInfo::exists(path)) return false;
    // A fresh connection name for each look-up keeps repeated calls from sharing one.
    Db library(QStringLiteral("CodeBar_") + QUuid::createUuid().toString(QUuid::Id128));
    try {
        library.openSqliteReadOnly(path); // a look-up: never written, journal mode untouched
        const auto found = library.firstRow(
            QStringLiteral("select * from CodeBar where %1").arg(CodeEqualsSql(library, QStringLiteral("TM"), barcode)),
            {barcode});
        if (!found) return false;
        for (int i = 0; i < found->names().size(); ++i) {
            const QString &name = found->names()[i];
            // Columns the row lacks are skipped, and the rest are copied by name.
            if (keptFromLibrary(name) || row.indexOf(name) < 0) continue;
            row.setValue(row.indexOf(name), found->values()[i]);
        }
        return true;
    } catch (const DbError &) {
        return false; // an unreadable library counts as "not found"
    }
}
