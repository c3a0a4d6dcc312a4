/*
 * Writes a workbook through libxlsxwriter into a hidden temporary file beside the target, and
 * finish renames it over the target. The constructor opens the workbook, adds the single sheet and
 * a text format, and writes the names as row 0. Each write adds the next row. finish closes the
 * workbook and moves the file into place. finish clears wb, so the destructor closes the workbook
 * and removes the temporary file only when finish has not run. A writer dropped after an exception
 * therefore leaves the target as it was.
 */
#include "core/excel/SheetTableWriter.h"

#include "core/db/Db.h"
#include "core/files/FailureCause.h"
#include "core/files/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

// row is the next row to write, starting at 0 for the names. columns, the count of names, caps how
// many cells of each row are written.
struct SheetTableWriter::Impl {
    QString path;
    QString temp;
    lxw_workbook *wb = nullptr;
    lxw_worksheet *ws = nullptr;
    lxw_format *text = nullptr;
    lxw_row_t row = 0;
    int columns = 0;

    // savedErrno: the system's errno right after the library failed.
    void check(lxw_error e, int savedErrno = 0)
    {
        // Any library error becomes a DbError naming the target path, with the reason from
        // XlsxFailureReason.
        if (e != LXW_NO_ERROR)
            throw DbError(QStringLiteral("文件[%1]无法写入：%2").arg(QDir::toNativeSeparators(path), XlsxFailureReason(e, savedErrno, temp)));
    }
};

SheetTableWriter::SheetTableWriter(const QString &path, const QStringList &names) : d(new Impl)
{
    d->path = path;
    const QFileInfo target(path);
    // A target /a/b.xlsx gives a name like /a/.b.xlsx.1f2e3d4c.tmp. It stays in the target's
    // directory so the rename in finish moves it within one directory. The first eight hex digits
    // of a fresh UUID keep two writers on one target apart.
    d->temp = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.')
              + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".tmp");
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(d->temp);
    d->wb = workbook_new_opt(file.constData(), &options);
    d->ws = d->wb ? workbook_add_worksheet(d->wb, "sheet1") : nullptr;
    if (!d->ws) {
        if (d->wb) workbook_close(d->wb);
        QFile::remove(d->temp);
        // The destructor never runs for a constructor that throws, so d, the workbook and the
        // temporary file are freed here by hand. The catch below does the same.
        delete d;
        throw DbError(QStringLiteral("打开Excel失败！"));
    }
    // Codes keep their leading zeros when the sheet is edited.
    d->text = workbook_add_format(d->wb);
    format_set_num_format(d->text, "@");
    d->columns = names.size();
    QVariantList header;
    for (const QString &n : names) header << n;
    try {
        write(header);
    } catch (...) {
        workbook_close(d->wb);
        QFile::remove(d->temp);
        delete d;
        throw;
    }
}

SheetTableWriter::~SheetTableWriter()
{
    if (d->wb) {
        workbook_close(d->wb);
        QFile::remove(d->temp);
    }
    delete d;
}

void SheetTableWriter::write(const QVariantList &cells)
{
    // The names take row 0, so the last data row a sheet allows is kSheetMaxRows - 1, the count
    // the message gives.
    if (d->row >= lxw_row_t(kSheetMaxRows))
        throw DbError(QStringLiteral("超过了XLS文件最多的%1行").arg(kSheetMaxRows - 1));
    // Cells beyond the names' count are dropped. A shorter list leaves its later cells empty, and
    // the row still advances.
    for (int i = 0; i < cells.size() && i < d->columns; ++i) {
        const QVariant &v = cells[i];
        if (!v.isValid() || v.isNull()) continue;
        const lxw_col_t col = lxw_col_t(i);
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            // Only Int, LongLong and Double become number cells. Every other type, bools and dates
            // included, is written as its toString text.
            d->check(worksheet_write_number(d->ws, d->row, col, v.toDouble(), nullptr));
            break;
        default: {
            const QString text = v.toString();
            // The length is counted in QString's UTF-16 units before the UTF-8 conversion.
            if (text.size() > kSheetMaxCellText)
                throw DbError(QStringLiteral("第%1行第%2列有%3个字符，超过XLS单元格最多的%4个字符")
                                  .arg(d->row + 1).arg(i + 1).arg(text.size()).arg(kSheetMaxCellText));
            d->check(worksheet_write_string(d->ws, d->row, col, text.toUtf8().constData(), d->text));
        }
        }
    }
    ++d->row;
}

void SheetTableWriter::finish()
{
    // errno is cleared first so savedErrno holds only what workbook_close set.
    errno = 0;
    const lxw_error closed = workbook_close(d->wb);
    const int savedErrno = errno;
    // wb is cleared before anything can throw, so the destructor never closes the workbook a
    // second time.
    d->wb = nullptr;
    if (closed != LXW_NO_ERROR) {
        QFile::remove(d->temp);
        d->check(closed, savedErrno);
    }
    // The temporary file takes the target's name only after a complete close. On failure it is
    // removed and the old target stays.
    if (std::rename(QFile::encodeName(d->temp).constData(), QFile::encodeName(d->path).constData()) != 0) {
        const int savedErrno = errno;
        QFile::remove(d->temp);
        throw DbError(QStringLiteral("无法写入文件 ") + QDir::toNativeSeparators(d->path)
                      + QStringLiteral("：") + ErrnoReason(savedErrno));
    }
    MakeOwnerOnly(d->path);
}
