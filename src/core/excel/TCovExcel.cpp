/*
 * Exports the rows of a Qt item model to an .xlsx workbook with libxlsxwriter. It writes first to
 * a hidden temporary file beside the target, and renames that file over the target only when every
 * write and the close succeeded. Convert gets its columns from effectiveColumns, then writes the
 * title row, the column-title row and one sheet row per model row, choosing for each cell between
 * a date, a number, a blank or text by the column type. Column widths grow with the widest shown
 * text as cells are written, and are set after the last row. WriteExcelList fills a TCovExcel and
 * turns a failure into the message shown to the user.
 */
#include "core/excel/TCovExcel.h"

#include "core/db/Db.h"
#include "core/files/FailureCause.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace {
// Bounds, in characters, for a column's width; the fitted width plus 2 is clamped into them, so
// "ab" (2 + 2 = 4) gets 6 and an 80-character text gets 60.
constexpr int kMinWidth = 6;
constexpr int kMaxWidth = 60;

// A cell with a check state gives the check-mark text or an empty string, whatever its other data.
// Otherwise the value comes from the given role, or from the edit role when role is negative, and
// falls back to the display role when that value is invalid.
QVariant cellValue(const QAbstractItemModel *m, int row, int column, int role = -1)
{
    const QModelIndex ix = m->index(row, column);
    const QVariant check = m->data(ix, Qt::CheckStateRole);
    if (check.isValid()) return check.toInt() == Qt::Checked ? kExcelCheckMark : QString();
    QVariant v = role >= 0 ? m->data(ix, role) : m->data(ix, Qt::EditRole);
    if (!v.isValid()) v = m->data(ix, Qt::DisplayRole);
    return v;
}

bool isDecimalType(const QVariant &v)
{
    const char *name = v.typeName();
    return name && qstrcmp(name, "Decimal") == 0;
}

// The first row whose value is valid and not null decides the type. A column with no such value,
// or whose first such value is of another type such as bool or a string, becomes Text.
ExcelFieldType guessType(const QAbstractItemModel *m, int column, int role)
{
    for (int r = 0; r < m->rowCount(); ++r) {
        const QVariant v = cellValue(m, r, column, role);
        if (!v.isValid() || v.isNull()) continue;
        switch (v.typeId()) {
        case QMetaType::QDate: return ExcelFieldType::Date;
        case QMetaType::QDateTime: return ExcelFieldType::DateTime;
        case QMetaType::QTime: return ExcelFieldType::Time;
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
            return ExcelFieldType::Integer;
        case QMetaType::Double: case QMetaType::Float: return ExcelFieldType::Decimal;
        default: return isDecimalType(v) ? ExcelFieldType::Decimal : ExcelFieldType::Text;
        }
    }
    return ExcelFieldType::Text;
}

// Columns of a spreadsheet count wide (CJK) characters double.
int textWidth(const QString &s)
{
    int w = 0;
    // Every code unit from U+2E80 up counts 2 and the rest count 1: "ab" measures 2, and a
    // two-character Chinese title measures 4.
    for (QChar c : s) w += c.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

QByteArray utf8(const QString &s) { return s.toUtf8(); }

// A cell holds at most 32767 characters; a longer text is cut rather than
// failing the whole export.
QByteArray cellText(const QVariant &v)
{
    constexpr int kMaxCellChars = 32767;
    const QString s = v.toString();
    return utf8(s.size() > kMaxCellChars ? s.left(kMaxCellChars) : s);
}

bool toDateTime(const QVariant &v, ExcelFieldType type, lxw_datetime &out)
{
    QDateTime dt;
    QTime t;
    // A time column takes a QTime, the time part of a QDateTime, or text in "HH:mm:ss" form. The
    // date fields stay 0 and fractions of a second are dropped.
    if (type == ExcelFieldType::Time) {
        t = v.typeId() == QMetaType::QTime ? v.toTime() : (v.typeId() == QMetaType::QDateTime ? v.toDateTime().time()
                                                       : QTime::fromString(v.toString().trimmed(), QStringLiteral("HH:mm:ss")));
        if (!t.isValid()) return false;
        out = {0, 0, 0, t.hour(), t.minute(), double(t.second())};
        return true;
    }
    dt = ParseDbDateTime(v);
    // Years before 1900 are refused, so the caller writes such a value as plain text instead of a
    // date.
    if (!dt.isValid() || dt.date().year() < 1900) return false;
    out = {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
           double(dt.time().second())};
    return true;
}

// The number in a cell value (exact decimals arrive as text); false when
// the value is no number.
bool toNumber(const QVariant &v, double &out)
{
    bool ok = false;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Double: case QMetaType::Float:
        out = v.toDouble(&ok);
        return ok;
    default: break;
    }
    // Any other type goes through its text: "12.50" gives 12.5, while "abc" or an empty string
    // gives false, and the caller then writes text.
    out = v.toString().trimmed().toDouble(&ok);
    return ok;
}

// What the cell shows, for the width of its column.
QString shownText(const QVariant &v, const ExcelColumn &c)
{
    switch (c.type) {
    case ExcelFieldType::Date: return QStringLiteral("0000-00-00");
    case ExcelFieldType::DateTime: return c.showTime ? QStringLiteral("0000-00-00 00:00:00") : QStringLiteral("0000-00-00");
    case ExcelFieldType::Time: return QStringLiteral("00:00:00");
    case ExcelFieldType::Decimal: {
        double d = 0;
        // A decimal is measured as printed with its column's decimals, bounded to 0..30: 3.14159
        // with 2 decimals measures "3.14", which is 4.
        return toNumber(v, d) ? QString::number(d, 'f', qBound(0, c.decimals, 30)) : v.toString();
    }
    case ExcelFieldType::Integer: return v.toString() + QLatin1Char(' ');
    default: return v.toString();
    }
}

// Closes the workbook when Convert leaves the scope early. Convert sets wb to null after each
// close of its own, so the workbook is never closed twice.
struct WorkbookGuard {
    lxw_workbook *wb = nullptr;
    ~WorkbookGuard()
    {
        // A workbook never closed would leak; closing writes it, and the
        // temporary file is removed by the caller on failure.
        if (wb) workbook_close(wb);
    }
};
} // namespace

TCovExcel::TCovExcel()
{
    TitleFont.setFamily(QStringLiteral("黑体"));
    TitleFont.setPointSize(18);
}

QList<ExcelColumn> TCovExcel::effectiveColumns() const
{
    QList<ExcelColumn> out;
    if (!DataSet) return out;
    QList<ExcelColumn> source = Columns;
    if (source.isEmpty() && AllColumns)
        for (int c = 0; c < DataSet->columnCount(); ++c) {
            ExcelColumn column;
            column.column = c;
            source.append(column);
        }
    // Each column is taken by copy, so filling in its title and type leaves Columns untouched.
    // Hidden columns and those outside the model's column range are dropped.
    for (ExcelColumn c : source) {
        if (c.hidden || c.column < 0 || c.column >= DataSet->columnCount()) continue;
        if (c.title.isEmpty()) c.title = DataSet->headerData(c.column, Qt::Horizontal, Qt::DisplayRole).toString();
        if (c.type == ExcelFieldType::Auto) c.type = guessType(DataSet, c.column, c.valueRole);
        out.append(c);
    }
    return out;
}

bool TCovExcel::Convert(QString *error)
{
    m_openFailed = false;
    auto fail = [&](const QString &why) {
        if (error) *error = why;
        return false;
    };
    const QFileInfo target(FileName);
    // The temporary file sits in the target's own folder, hidden by a leading dot and made unique
    // by 8 characters of a random UUID: "list.xlsx" gets ".list.xlsx.<8 chars>.tmp", so the final
    // rename stays in one folder.
    const QString temp = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.')
        + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".tmp");

    {
        WorkbookGuard g;
        // errno is cleared before the calls and read right after them, so a value left by earlier
        // code is not reported as this failure's cause.
        errno = 0;
        g.wb = workbook_new(utf8(temp).constData());
        lxw_worksheet *ws = g.wb ? workbook_add_worksheet(g.wb, nullptr) : nullptr;
        const int openErrno = errno;
        if (!ws) {
            m_openFailed = true;
            if (g.wb) workbook_close(g.wb);
            g.wb = nullptr;
            QFile::remove(temp);
            // The library starts a workbook in temporary files: a full or
            // unwritable temporary folder or a lack of memory is told.
            return fail(QStringLiteral("打开Excel失败！")
                        + (openErrno ? QStringLiteral("原因：") + ErrnoReason(openErrno) : QString()));
        }
        const QList<ExcelColumn> cols = effectiveColumns();
        const int n = int(cols.size());
        const int rows = DataSet ? DataSet->rowCount() : 0;
        lxw_error err = LXW_NO_ERROR;
        // Only the first library error is kept. Later writes in the current row still run, but the
        // row loop stops at the next row.
        auto check = [&](lxw_error e) { if (e != LXW_NO_ERROR && err == LXW_NO_ERROR) err = e; };

        lxw_format *title = workbook_add_format(g.wb);
        format_set_font_name(title, utf8(TitleFont.family()).constData());
        format_set_font_size(title, TitleFont.pointSizeF() > 0 ? TitleFont.pointSizeF() : 18);
        format_set_align(title, LXW_ALIGN_CENTER);
        format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
        if (n > 1) check(worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(n - 1), utf8(Title).constData(), title));
        else check(worksheet_write_string(ws, 0, 0, utf8(Title).constData(), title));
        worksheet_set_row(ws, 0, TitleFont.pointSizeF() > 0 ? TitleFont.pointSizeF() * 1.6 : LXW_DEF_ROW_HEIGHT, nullptr);

        lxw_format *label = workbook_add_format(g.wb);
        format_set_border(label, LXW_BORDER_THIN);
        QList<lxw_format *> formats;
        QList<int> widths;
        for (const ExcelColumn &c : cols) {
            lxw_format *f = workbook_add_format(g.wb);
            format_set_border(f, LXW_BORDER_THIN);
            format_set_num_format(f, utf8(ExcelNumberFormat(c.type, c.showTime, c.decimals)).constData());
            formats << f;
            widths << textWidth(c.title);
        }
        // Sheet row 0 holds the title and row 1 the column titles, so model row r goes to sheet
        // row r + 2.
        for (int i = 0; i < n; ++i) check(worksheet_write_string(ws, 1, lxw_col_t(i), utf8(cols[i].title).constData(), label));

        for (int r = 0; r < rows && err == LXW_NO_ERROR; ++r) {
            const lxw_row_t row = lxw_row_t(r + 2);
            for (int i = 0; i < n; ++i) {
                const ExcelColumn &c = cols[i];
                const QVariant v = cellValue(DataSet, r, c.column, c.valueRole);
                const lxw_col_t col = lxw_col_t(i);
                // An invalid, null or empty value becomes a blank cell that still carries the
                // column format, so the borders stay unbroken.
                if (!v.isValid() || v.isNull() || v.toString().isEmpty()) {
                    check(worksheet_write_blank(ws, row, col, formats[i]));
                    continue;
                }
                widths[i] = std::max(widths[i], textWidth(shownText(v, c)));
                lxw_datetime dt;
                double d = 0;
                switch (c.type) {
                case ExcelFieldType::Date:
                case ExcelFieldType::DateTime:
                case ExcelFieldType::Time:
                    if (toDateTime(v, c.type, dt)) check(worksheet_write_datetime(ws, row, col, &dt, formats[i]));
                    else check(worksheet_write_string(ws, row, col, cellText(v).constData(), formats[i]));
                    break;
                case ExcelFieldType::Decimal:
                case ExcelFieldType::Integer:
                    if (toNumber(v, d)) check(worksheet_write_number(ws, row, col, d, formats[i]));
                    else check(worksheet_write_string(ws, row, col, cellText(v).constData(), formats[i]));
                    break;
                default:
                    check(worksheet_write_string(ws, row, col, cellText(v).constData(), formats[i]));
                }
            }
        }
        for (int i = 0; i < n; ++i)
            worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), std::clamp(widths[i] + 2, kMinWidth, kMaxWidth), nullptr);
        worksheet_set_selection(ws, 0, 0, 0, 0);

        errno = 0;
        const lxw_error closed = workbook_close(g.wb);
        const int savedErrno = errno;
        g.wb = nullptr;
        // An earlier write error is reported in place of the close's own result, and errno reaches
        // the message only when the close's error is the one reported.
        if (err == LXW_NO_ERROR) err = closed;
        if (err != LXW_NO_ERROR) {
            QFile::remove(temp);
            return fail(QStringLiteral("文件[") + QDir::toNativeSeparators(FileName) + QStringLiteral("]无法写入：")
                        + XlsxFailureReason(err, closed == err ? savedErrno : 0, temp));
        }
    }
    // rename(2) puts the new workbook in the old one's place in one step:
    // the old file stays whole until then, and whole if the step fails.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(FileName).constData()) != 0) {
        // errno is saved before QFile::remove, which may change it.
        const int savedErrno = errno;
        QFile::remove(temp);
        return fail(QStringLiteral("无法写入文件 ") + QDir::toNativeSeparators(FileName) + QStringLiteral("：")
                    + ErrnoReason(savedErrno));
    }
    return true;
}

QString WriteExcelList(const QString &file, const QAbstractItemModel *model, const QString &title,
                       const QString &titleFontName, int titleFontSize, const QList<ExcelColumn> &columns,
                       bool allColumns)
{
    TCovExcel excel;
    excel.FileName = file;
    excel.DataSet = model;
    excel.Title = title;
    excel.TitleFont.setFamily(titleFontName);
    if (titleFontSize > 0) excel.TitleFont.setPointSize(titleFontSize);
    excel.Columns = columns;
    excel.AllColumns = allColumns;
    QString error;
    if (excel.Convert(&error)) return {};
    // The library's own text (English) follows a sentence that says what failed.
    return excel.openFailed() ? error : QStringLiteral("导出Excel失败！原因：") + error;
}
