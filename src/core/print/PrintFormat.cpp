/*
 * Decides which template file prints a document or report. resolve reads the format's row from
 * GG_PZ or GG_BB and then follows the operator's mode from BM_YG. In mode "1" it takes the file
 * name and preview from PrintFormat.ini, with the row's values as defaults, and looks a bare name
 * up in the format's folders. In mode "2" it writes the stored template bytes to a per-account-set
 * cache folder and uses that copy; any other mode keeps the caller's file name. All folder paths
 * are built from ProgramDir(), and a file name that is not an existing file ends up empty.
 */
#include "core/print/PrintFormat.h"

#include "core/session/DataModule.h"
#include "core/files/Paths.h"
#include "core/files/SafeFileName.h"
#include "core/session/SessionState.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString kOwnFolder = QStringLiteral("自定义打印格式");
const QString kGlobalFolder = QStringLiteral("全局打印格式");

bool isPath(const QString &name) { return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')); }
QString slashes(const QString &name) { return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')); }

int toIntOr(const QString &text, int def)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : def;
}

// "1" own formats, "2" global formats; the administrator always uses the
// global ones.
QString printMode(PrintFormatKind kind)
{
    if (IsAdminLogin(Session().LoginName)) return QStringLiteral("2");
    // A null value reads as empty text, which is neither mode, so resolve then keeps the caller's
    // file name.
    const QString column = kind == PrintFormatKind::Bill ? QStringLiteral("PrintFormatDJ") : QStringLiteral("PrintFormatBB");
    return FormDM->MainConnection
        .scalar(QStringLiteral("select ") + column + QStringLiteral(" from BM_YG where BM=?"), {Session().OperatorCode})
        .toString()
        .trimmed();
}

// A folder name for the open account set: readable, and made unique by a
// hash of where the database lives (engine, server, database or file).
QString accountSetFolder()
{
    const Db &db = FormDM->MainConnection;
    const QSqlDatabase h = db.handle();
    // The key joins the engine number, host, port and database name with "|". Only the first ten
    // hex digits of its SHA-1 are kept, appended to the name after an underscore.
    const QString where = QString::number(int(db.engine())) + QLatin1Char('|') + h.hostName() + QLatin1Char('|')
        + QString::number(h.port()) + QLatin1Char('|') + h.databaseName();
    QString name = Session().CurrentZTName.trimmed();
    // Without an account set name, the database file's base name is used. When both are empty, the
    // folder is named by the hash alone.
    if (name.isEmpty()) name = QFileInfo(h.databaseName()).completeBaseName();
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(where.toUtf8(), QCryptographicHash::Sha1).toHex().left(10));
    return SafeFileName(name.isEmpty() ? hash : name + QLatin1Char('_') + hash);
}

// Drops milliseconds, so a database time and a file time that agree to the second compare equal.
QDateTime toSeconds(const QDateTime &dt)
{
    if (!dt.isValid()) return {};
    QDateTime d = dt;
    d.setTime(QTime(d.time().hour(), d.time().minute(), d.time().second()));
    return d;
}

// The cached copy stands while its file time equals the stored load time;
// any other time (older or newer, whatever the workstation's clock says)
// means the store changed, so the copy is rewritten from the blob.
void refreshCache(const QString &cacheFile, const QDateTime &addDate, const QString &table, const QString &shortName)
{
    const QDateTime stamp = toSeconds(addDate);
    const QFileInfo info(cacheFile);
    if (info.exists() && stamp.isValid() && toSeconds(info.lastModified()) == stamp) return;
    // The old copy is removed before the fetch. A missing blob or a failed write then leaves no
    // file, and resolve clears the name instead of printing a stale template.
    if (info.exists()) QFile::remove(cacheFile);
    const QVariant data = FormDM->MainConnection.scalar(
        QStringLiteral("select FileData from ") + table + QStringLiteral(" where ShortName=?"), {shortName});
    if (data.isNull()) return;
    QSaveFile out(cacheFile);
    if (!out.open(QIODevice::WriteOnly)) return;
    out.write(data.toByteArray());
    if (!out.commit()) return;
    // The copy's modification time is set to the load time so the check above finds them equal
    // next time. QFileDevice::setFileTime needs an open file, hence the ReadWrite open.
    if (stamp.isValid()) {
        QFile f(cacheFile);
        if (f.open(QIODevice::ReadWrite)) f.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
}

PrintFormat resolve(PrintFormatKind kind, const QString &shortName, const QString &fileName, bool preview)
{
    const bool bill = kind == PrintFormatKind::Bill;
    const QString table = bill ? QStringLiteral("GG_PZ") : QStringLiteral("GG_BB");
    PrintFormat pf;
    pf.fileName = fileName;
    pf.preview = preview;
    const QString mode = printMode(kind);
    const QString columns = bill ? QStringLiteral("FullName,Attribute,FileName,Preview,AllRows,AllCopies,AddDate")
                                 : QStringLiteral("FullName,FileName,Preview,AddDate");
    const auto row = FormDM->MainConnection.firstRow(
        QStringLiteral("select ") + columns + QStringLiteral(" from ") + table + QStringLiteral(" where ShortName=?"),
        {shortName});
    QString storedName;
    bool storedPreview = false;
    QDateTime addDate;
    if (row) {
        pf.found = true;
        pf.fullName = row->text(QStringLiteral("FullName")).trimmed();
        storedName = row->text(QStringLiteral("FileName")).trimmed();
        // Only "T", in any case, means preview; any other stored text means no preview.
        storedPreview = row->text(QStringLiteral("Preview")).trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
        addDate = ParseDbDateTime(row->value(QStringLiteral("AddDate")));
        if (bill) {
            pf.attribute = row->text(QStringLiteral("Attribute")).trimmed();
            pf.allRows = row->value(QStringLiteral("AllRows")).toInt();
            pf.allCopies = row->value(QStringLiteral("AllCopies")).toInt();
        }
    }

    // Own formats: the ini overrides the stored name and preview. Only short names on the
    // resolver's list also take rows and copies from it, and they keep the stored numbers when the
    // ini text is no integer.
    if (mode == QLatin1String("1")) {
        IniFile &ini = PrintFormatIni();
        pf.fileName = ini.readString(shortName, QStringLiteral("FileName"), storedName).trimmed();
        pf.preview = ini.readBool(shortName, QStringLiteral("Preview"), storedPreview);
        if (bill && ResolverKeepsOwnRows(shortName)) {
            pf.allRows = toIntOr(ini.readString(shortName, QStringLiteral("AllRows")), pf.allRows);
            pf.allCopies = toIntOr(ini.readString(shortName, QStringLiteral("AllCopies")), pf.allCopies);
        }
        // A bare name is looked up in the format's folders; a path is only normalised to slashes.
        if (!pf.fileName.isEmpty()) pf.fileName = ResolveOwnTemplate(kind, pf.fullName, pf.fileName);
    } else if (mode == QLatin1String("2")) {
        // Global formats ignore the caller's file name, so without a stored row no template is
        // used.
        pf.preview = storedPreview;
        pf.fileName.clear();
        if (row) {
            const QString dir = GlobalCacheDir(kind);
            QDir().mkpath(dir);
            // Only the stored file's suffix is kept. The cache file is named from the full name,
            // "打印格式" and the attribute: full name X, attribute A and suffix rpt give X打印格式A.rpt.
            const QString suffix = QFileInfo(slashes(storedName)).suffix();
            const QString ext = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
            // Every part of the name is stored text: it becomes one plain
            // name inside the cache folder, which is all refreshCache ever
            // deletes or writes.
            pf.fileName = FileInFolder(dir, pf.fullName + QStringLiteral("打印格式") + pf.attribute + ext);
            refreshCache(pf.fileName, addDate, table, shortName);
        }
    } else if (!pf.fileName.isEmpty()) {
        // In neither mode, the caller's file name stands, with backslashes turned into slashes.
        pf.fileName = slashes(pf.fileName);
    }
    // Whatever the mode, a name that is not an existing regular file becomes empty, which callers
    // read as no template.
    if (pf.fileName.isEmpty() || !QFileInfo(pf.fileName).isFile()) pf.fileName.clear();
    return pf;
}
} // namespace

QString PrintFormatRoot(PrintFormatKind kind)
{
    return ProgramDir() + (kind == PrintFormatKind::Bill ? QStringLiteral("PrintFormatDJ/") : QStringLiteral("PrintFormatBB/"));
}

QString OwnTemplateDir(PrintFormatKind kind, const QString &fullName)
{
    return PrintFormatRoot(kind) + kOwnFolder + QLatin1Char('/') + SafeFileName(fullName) + QLatin1Char('/');
}

QString GlobalCacheDir(PrintFormatKind kind)
{
    return PrintFormatRoot(kind) + kGlobalFolder + QLatin1Char('/') + accountSetFolder() + QLatin1Char('/');
}

QString ResolveOwnTemplate(PrintFormatKind kind, const QString &fullName, const QString &fileName)
{
    // A path is the operator's own choice of file and is only read; a bare
    // name stays inside the format's folders.
    if (isPath(fileName)) return slashes(fileName);
    // The own folder wins if the file is there. Otherwise the name is placed under root + fullName
    // without an existence check; resolve checks it at the end.
    const QString own = FileInFolder(OwnTemplateDir(kind, fullName), fileName);
    if (QFileInfo(own).isFile()) return own;
    return FileInFolder(PrintFormatRoot(kind) + SafeFileName(fullName), fileName);
}

PrintFormat GetBillPrintFormat(const QString &shortName, const QString &fileName, bool preview)
{
    return resolve(PrintFormatKind::Bill, shortName, fileName, preview);
}

PrintFormat GetReportPrintFormat(const QString &shortName, const QString &fileName, bool preview)
{
    return resolve(PrintFormatKind::Report, shortName, fileName, preview);
}

bool ResolverKeepsOwnRows(const QString &shortName)
{
    return !shortName.isEmpty()
        && QStringLiteral("DHD,RKD,SHD,YSD,THD,DBD,DHD,XTD,XTD_POS,XSD,XSD_POS").contains(shortName);
}

bool DialogShowsRows(const QString &shortName)
{
    return !shortName.isEmpty() && QStringLiteral("DHD,RKD,THD,LYD,TKD").contains(shortName);
}

bool DialogShowsCopies(const QString &shortName)
{
    return !shortName.isEmpty() && QStringLiteral("LYD").contains(shortName);
}
