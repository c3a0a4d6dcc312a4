/*
 * Keeps the one picture of a goods item, and reads that item's stock for the window caption. In
 * database mode the picture is JPEG data in the PIC column of the item's SP_PIC row. In file mode
 * FileName names a file, normally in the Picture folder. A store is bound to one goods code and
 * one storage mode when built. readRow fetches the item's row, fileOf turns a stored name into a
 * path, and load, storeJpeg, storeFile and remove work through them or through upsert. File checks
 * and copies return refusal text instead of showing it, while database writes throw DbError.
 */
#include "masterdata/GoodsPictureStore.h"

#include "core/files/Paths.h"
#include "core/files/SafeFileName.h"
#include "core/numbers/NumberText.h"
#include "core/session/SessionState.h"
#include "masterdata/JpegCheck.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace {
const QString kTable = QStringLiteral("SP_PIC");
constexpr int kQtyScale = 4; // KC_KCDTB.KCSL numeric(18,4)
} // namespace

QString PictureFolder() { return ProgramDir() + QStringLiteral("Picture"); }

QString CaptureFile() { return ProgramDir() + QStringLiteral("Capture.bmp"); }

QImage DecodeJpeg(const QByteArray &data)
{
    // Empty data gives a null image without opening a reader.
    if (data.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Only JPEG: a reader left to guess would take any format for one.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

// Returns an empty array when the writer fails, so a caller can tell failure from data.
QByteArray EncodeJpeg(const QImage &image, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) return {};
    return data;
}

GoodsPictureStore::GoodsPictureStore(Db &db, const QString &goodsCode, PictureStorage storage)
    : m_db(db), m_code(goodsCode), m_storage(storage)
{
}

PictureStorage GoodsPictureStore::ConfiguredStorage()
{
    // Only the setting 1 selects files; any other value keeps pictures in the database.
    return Session().PictureStorage == 1 ? PictureStorage::Files : PictureStorage::Database;
}

// Reads the first SP_PIC row of this code. Without one, exists stays false and both fields stay
// empty.
GoodsPictureStore::Row GoodsPictureStore::readRow() const
{
    Row row;
    const auto found = m_db.firstRow(QStringLiteral("select PIC, FileName from SP_PIC where SPBM=?"), {m_code});
    if (!found) return row;
    row.exists = true;
    row.pic = found->value(QStringLiteral("PIC")).toByteArray();
    row.fileName = found->text(QStringLiteral("FileName"));
    return row;
}

QString GoodsPictureStore::fileOf(const QString &name) const
{
    // An absolute stored name is used as it is, without looking in Picture/.
    if (QDir::isAbsolutePath(name)) return name;
    // A stored name never leads outside the folder; Linux file names keep
    // their letter case, the names stored and the file names need not.
    const QString wanted = SafeFileName(name);
    // The exact name is tried first, then a scan without letter case. A stored "ab.jpg" thus finds
    // a file "AB.JPG". When nothing matches, the exact path is returned even though it does not
    // exist.
    const QString exact = FileInFolder(PictureFolder(), wanted);
    if (QFileInfo::exists(exact)) return exact;
    const QStringList files = QDir(PictureFolder()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &file : files)
        if (file.compare(wanted, Qt::CaseInsensitive) == 0) return FileInFolder(PictureFolder(), file);
    return exact;
}

QString GoodsPictureStore::shownFile() const
{
    const Row row = readRow();
    // With no row or no FileName, the file looked for is the goods code followed by ".JPG".
    return fileOf(row.fileName.isEmpty() ? m_code + QStringLiteral(".JPG") : row.fileName);
}

QImage GoodsPictureStore::load() const
{
    // Database mode accepts JPEG data only. File mode lets QImage read any format it knows, and a
    // missing path or a directory gives a null image.
    if (m_storage == PictureStorage::Database) return DecodeJpeg(readRow().pic);
    const QString path = shownFile();
    if (!QFileInfo(path).isFile()) return {};
    return QImage(path);
}

// Updates the item's row first, and inserts a row only when no row was affected. The column name
// is placed into the SQL text; here it is only ever PIC or FileName.
void GoodsPictureStore::upsert(const QString &column, const QVariant &value)
{
    const QSqlQuery q =
        m_db.exec(QStringLiteral("update SP_PIC set %1=? where SPBM=?").arg(column), {value, m_code});
    if (q.numRowsAffected() > 0) return;
    m_db.exec(QStringLiteral("insert into SP_PIC (SPBM, %1) values (?, ?)").arg(column), {m_code, value});
}

void GoodsPictureStore::storeJpeg(const QByteArray &jpeg)
{
    // The refusal is checked before anything is written, so refused data leaves the row unchanged.
    if (const QString refusal = JpegDataRefusal(jpeg); !refusal.isEmpty()) throw DbError(refusal);
    upsert(QStringLiteral("PIC"), jpeg);
}

void GoodsPictureStore::storeFile(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // On PostgreSQL only the bare file name is stored. A file outside Picture/ must therefore be
    // copied there first, to the path copyTarget gives.
    upsert(QStringLiteral("FileName"), m_db.isPostgres() ? QFileInfo(absolute).fileName() : absolute);
}

void GoodsPictureStore::remove() { m_db.exec(QStringLiteral("delete from SP_PIC where SPBM=?"), {m_code}); }

QString GoodsPictureStore::copyTarget(const QString &path) const
{
    if (!m_db.isPostgres()) return {};
    const QFileInfo source(path);
    // A file that lies directly in Picture/ under a name SafeFileName leaves unchanged is stored
    // where it is. Any other file is copied under its own name into Picture/.
    if (source.absolutePath() == QFileInfo(PictureFolder()).absoluteFilePath()
        && SafeFileName(source.fileName()) == source.fileName())
        return {};
    return FileInFolder(PictureFolder(), source.fileName());
}

QString GoodsPictureStore::CopyPictureFile(const QString &source, const QString &target)
{
    // Copying a file onto itself does nothing and counts as success.
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) return {};
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return QStringLiteral("不能建立图片文件夹：") + QFileInfo(target).absolutePath();
    // A copy beside the target first, renamed over it only when whole.
    const QString part = target + QStringLiteral(".part");
    // A stale ".part" file is removed first, because QFile::copy does not overwrite an existing
    // file.
    QFile::remove(part);
    QFile in(source);
    if (!in.copy(part)) return QStringLiteral("复制图片文件失败！原因：") + in.errorString();
    // The old target is removed because QFile::rename does not replace an existing file. If the
    // rename still fails, the partial copy is deleted as well.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return QStringLiteral("复制图片文件失败！原因：不能写入") + target;
    }
    return {};
}

QString GoodsPictureStore::leftoverFile() const
{
    // Only file mode can leave a picture file behind, so database mode always gives empty.
    if (m_storage != PictureStorage::Files) return {};
    // Looks only at the default name, the goods code followed by ".JPG", whatever the row's
    // FileName says.
    const QString path = fileOf(m_code + QStringLiteral(".JPG"));
    return QFileInfo(path).isFile() ? path : QString();
}

QString GoodsPictureStore::stockText(const QString &warehouseCode) const
{
    // Sums KCSL over the stock rows of this item in this warehouse, using the database's exact sum
    // at four decimals.
    const QVariant sum = m_db.scalar(QStringLiteral("select %1 from KC_KCDTB where CKBM=? and SPBM=?")
                                         .arg(m_db.exactSum(QStringLiteral("KCSL"), kQtyScale)),
                                     {warehouseCode, m_code});
    const Decimal quantity = m_db.sumValue(sum, kQtyScale);
    if (quantity.isZero()) return QStringLiteral("无");
    return FormatNum(12, Session().QtyDecimals, true, quantity);
}

QString GoodsPictureStore::checkPictureFile(const QString &path, QByteArray *jpeg) const
{
    const QString failed = QStringLiteral("装入图片失败！原因：");
    QFile file(path);
    // A file that cannot be opened is refused with QFile's own reason.
    if (!file.open(QIODevice::ReadOnly)) return failed + file.errorString();
    if (m_storage == PictureStorage::Database) {
        // A larger file is refused unread; one that grows meanwhile is read
        // no further than the bound.
        if (const QString refusal = PictureSizeRefusal(file.size()); !refusal.isEmpty()) return failed + path + refusal;
        // Reading one byte past the bound lets JpegDataRefusal see that the file is over the
        // limit.
        const QByteArray data = file.read(kPictureMaxBytes + 1);
        if (const QString refusal = JpegDataRefusal(data); !refusal.isEmpty()) return failed + path + refusal;
        if (jpeg) *jpeg = data;
        return {};
    }
    // In file mode the whole file is read, and any data QImage can decode is accepted.
    if (!QImage::fromData(file.readAll()).isNull()) return {};
    return failed + path + QStringLiteral("不是图片文件。");
}
