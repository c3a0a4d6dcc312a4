#pragma once
// The one picture of a goods item: its row of SP_PIC and, when pictures are
// kept as files (Default.ini [Public] FS = 1), its file in the folder
// Picture/ of the program folder. No widgets: refusals come back as text and
// questions are the window's business.
//
// Where the file of a row is: FileName, or the goods code + ".JPG" when
// FileName is empty or there is no row. An absolute FileName (stored by an
// SQLite account set, which keeps the full path) is read where it is; any
// other name is a file directly inside Picture/, found without letter case.
// A PostgreSQL account set is shared by several workstations and keeps bare
// names only, so a file chosen outside Picture/ is copied in first
// (copyTarget); otherwise no other workstation, nor this one, would ever
// find it again.
#include "core/db/Db.h"

#include <QByteArray>
#include <QImage>
#include <QString>

enum class PictureStorage { Database = 0, Files = 1 };

// ProgramDir() + "Picture": the folder of the picture files.
QString PictureFolder();
// ProgramDir() + "Capture.bmp": the last frame the camera window took.
QString CaptureFile();

// The data as a JPEG picture, or a null image when it is none (another
// format is not taken for one).
QImage DecodeJpeg(const QByteArray &data);
// The image as JPEG data at the given quality.
QByteArray EncodeJpeg(const QImage &image, int quality = 75);

class GoodsPictureStore {
public:
    GoodsPictureStore(Db &db, const QString &goodsCode, PictureStorage storage);
    // The storage the program is set to (Session().PictureStorage).
    static PictureStorage ConfiguredStorage();

    const QString &goodsCode() const { return m_code; }
    PictureStorage storage() const { return m_storage; }

    // The picture as stored, or a null image (no row, an empty blob, a
    // missing or unreadable file: no message).
    QImage load() const;
    // File mode: the path of the file load() reads (it may not exist).
    QString shownFile() const;

    // Database mode: the JPEG data goes into PIC of the item's row (a new
    // row when it has none), as it is, once JpegDataRefusal has passed it.
    // Inside the caller's transaction; throws DbError (with the refusal for
    // data that is not passed, before anything is written).
    void storeJpeg(const QByteArray &jpeg);
    // File mode: the file's name goes into FileName of the item's row (the
    // full path on SQLite, the bare name on PostgreSQL). Inside the caller's
    // transaction; throws DbError.
    void storeFile(const QString &path);
    // Removes the item's row. Inside the caller's transaction.
    void remove();

    // File mode on PostgreSQL: where a chosen file must be copied before
    // storeFile (a file directly inside Picture/); empty when it is stored
    // where it lies (SQLite, or already inside Picture/).
    QString copyTarget(const QString &path) const;
    // Copies source to target (over an existing file); the refusal, or
    // empty when copied.
    static QString CopyPictureFile(const QString &source, const QString &target);

    // File mode, with no row: the picture file that load() would still show
    // (the goods code + ".JPG" in Picture/), or empty. A picture deleted in
    // the window would come back from it at the next opening.
    QString leftoverFile() const;

    // The stock of the item in the warehouse as the window's caption shows
    // it: the quantity with the quantity decimals, "无" when there is none.
    QString stockText(const QString &warehouseCode) const;

    // Refusal for a file that is not a picture the storage can keep (in
    // database mode a whole JPEG within the bounds of JpegDataRefusal, read
    // no further than they allow; in file mode any picture the program
    // reads); empty when it is one. In database mode *jpeg gets the data
    // as checked, for storeJpeg.
    QString checkPictureFile(const QString &path, QByteArray *jpeg = nullptr) const;

private:
    struct Row {
        bool exists = false;
        QByteArray pic;
        QString fileName;
    };
    Row readRow() const;
    QString fileOf(const QString &name) const;
    void upsert(const QString &column, const QVariant &value);

    Db &m_db;
    QString m_code;
    PictureStorage m_storage;
};
