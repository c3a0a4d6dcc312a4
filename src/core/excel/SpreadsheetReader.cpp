/*
 * Reads one sheet of an .xls or .xlsx file into rows of text. readSheet picks the reader by the
 * file's first bytes. An .xls goes through freexl, with ReadXlsSpecialCells for the cells freexl
 * cannot give. An .xlsx goes through ReadXlsxArchive, then readBook for the workbook,
 * relationships, shared strings and styles, then a streaming pass over the sheet's XML. Both
 * readers store cells through putCell, which keeps only non-empty text inside the row and column
 * limits and counts stored cells against kMaxCells. Cells shown as dates go into dateCells under
 * the key row << 16 | column, and a failure returns error text with no rows.
 */
#include "core/excel/SpreadsheetReader.h"

#include "core/excel/XlsSpecialCells.h"
#include "core/excel/XlsxArchive.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>

#include <freexl.h>

namespace {
constexpr int kMaxRows = 1048576;           // the most rows a worksheet has
constexpr qint64 kMaxCells = 20'000'000;    // cells kept over the whole sheet

const QString kNotSpreadsheet = QStringLiteral("文件不是Excel工作簿(*.xls或*.xlsx)，不能读取！");
const QString kDamaged = QStringLiteral("文件已损坏或不完整，不能读取！");

QString missingSheet(const QString &name)
{
    return QStringLiteral("文件中没有工作表[") + name + QStringLiteral("]！");
}

// Grows rows to reach row, then pads the row with empty strings up to col. cells counts each
// padding entry, so a lone cell at column 50 costs 51 cells. Empty text and out-of-range positions
// are ignored. Writing into a slot that already exists adds nothing to the count.
void putCell(QVector<QStringList> &rows, int row, int col, const QString &text, int maxColumns, qint64 &cells)
{
    if (row < 0 || col < 0 || row >= kMaxRows || col >= maxColumns || text.isEmpty()) return;
    if (rows.size() <= row) rows.resize(row + 1);
    QStringList &r = rows[row];
    while (r.size() <= col) {
        r.append(QString());
        ++cells;
    }
    r[col] = text;
}

// "B3" for row 2, column 1 (both from 0).
QString cellName(int row, int col)
{
    QString letters;
    // Bijective base 26: column 0 gives A and 25 gives Z. For column 26, c = 27 gives A and then c
    // = 1 gives another A, so the result is AA.
    for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

QString cellFault(const QString &cell, const QString &what)
{
    return QStringLiteral("单元格") + cell + what + QStringLiteral("，不能读取！");
}

void stepRows(const ReadProgress &progress, int row, int rows)
{
    // Reports on row 0 and every 2000th row after it.
    if (progress && row % 2000 == 0) progress(row, rows);
}

// ---- .xls ------------------------------------------------------------------

SpreadsheetRead readXls(const QString &path, const QString &sheetName, bool orFirst, int maxColumns,
                        const ReadProgress &progress)
{
    SpreadsheetRead out;
    const void *handle = nullptr;
    const QByteArray file = QFile::encodeName(path);
    // freexl may set a handle even when opening fails, so it is closed here before returning.
    if (freexl_open(file.constData(), &handle) != FREEXL_OK) {
        if (handle) freexl_close(handle);
        out.error = kDamaged;
        return out;
    }
    // Closes the handle on every return after this point.
    struct Closer {
        const void *h;
        ~Closer() { freexl_close(h); }
    } closer{handle};

    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) {
        out.error = kDamaged;
        return out;
    }
    int chosen = -1, first = -1;
    QString firstName;
    // The loop stops at the first match. An empty sheetName matches the first sheet whose name can
    // be read. Sheets whose name cannot be read are skipped, and the first readable one is kept
    // for orFirst.
    for (unsigned int i = 0; i < sheets && chosen < 0; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK) continue;
        const QString text = QString::fromUtf8(name ? name : "").trimmed();
        if (first < 0) {
            first = int(i);
            firstName = text;
        }
        if (sheetName.isEmpty() || text.compare(sheetName, Qt::CaseInsensitive) == 0) {
            chosen = int(i);
            out.sheet = text;
        }
    }
    if (chosen < 0 && orFirst && first >= 0) {
        chosen = first;
        out.sheet = firstName;
    }
    if (chosen < 0) {
        // A file with no sheets counts as damaged; otherwise the named sheet is missing.
        out.error = sheets == 0 ? kDamaged : missingSheet(sheetName);
        out.sheet.clear();
        return out;
    }
    unsigned int rowCount = 0;
    unsigned short colCount = 0;
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(chosen)) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rowCount, &colCount) != FREEXL_OK) {
        out.error = kDamaged;
        return out;
    }
    // The cells freexl leaves empty (formulas) or misreads (error values).
    const XlsSpecialCells special = ReadXlsSpecialCells(path, chosen);
    if (!special.ok) {
        out.error = kDamaged;
        return out;
    }
    // Rows past kMaxRows and columns past maxColumns are never asked of freexl.
    const unsigned int rowsKept = qMin<unsigned int>(rowCount, kMaxRows);
    const unsigned short colsKept = static_cast<unsigned short>(qMin<int>(colCount, maxColumns));
    qint64 cells = 0;
    for (unsigned int r = 0; r < rowsKept; ++r) {
        stepRows(progress, int(r), int(rowsKept));
        for (unsigned short c = 0; c < colsKept; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                out.error = cellFault(cellName(int(r), c), QStringLiteral("已损坏"));
                out.rows.clear();
                return out;
            }
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = SpreadsheetNumberText(v.value.double_value); break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // freexl gives these cells as text. Their position is recorded with the row in the
                // high bits and the column in the low 16 bits, so row 3, column 2 is 0x30002.
                if (c < maxColumns) out.dateCells.insert(quint64(r) << 16 | c);
                [[fallthrough]];
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                text = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
                break;
            default: break;
            }
            putCell(out.rows, int(r), c, text, maxColumns, cells);
            // A sheet that would keep more than kMaxCells cells is reported as damaged and nothing
            // is returned.
            if (cells > kMaxCells) {
                out.error = kDamaged;
                out.rows.clear();
                return out;
            }
        }
    }
    // Special cells override whatever freexl gave at their position, or are added. One marked
    // unreadable fails the whole read, and its text becomes the reason. Keys are split with the
    // same row << 16 | column layout.
    for (auto it = special.cells.cbegin(); it != special.cells.cend(); ++it) {
        const int r = int(it.key() >> 16), c = int(it.key() & 0xFFFF);
        if (r >= kMaxRows || c >= maxColumns) continue;
        if (!it->readable) {
            out.error = cellFault(cellName(r, c), it->text);
            out.rows.clear();
            return out;
        }
        if (r < out.rows.size() && c < out.rows[r].size()) out.rows[r][c] = it->text;
        else putCell(out.rows, r, c, it->text, maxColumns, cells);
    }
    out.ok = true;
    return out;
}

// ---- .xlsx -----------------------------------------------------------------

constexpr int kMaxColumnsOfFile = 16384; // XFD
// The cap on shared strings bounds the memory readBook spends before the sheet is read.
constexpr qsizetype kMaxSharedStrings = 1 << 20;

QString xmlFault(const QString &part, const QXmlStreamReader &x)
{
    return QStringLiteral("文件中的[%1]不是有效的XML（第%2行第%3列），不能读取！")
        .arg(part)
        .arg(x.lineNumber())
        .arg(x.columnNumber());
}

QString missingPart(const QString &part)
{
    return QStringLiteral("文件中缺少[") + part + QStringLiteral("]，不能读取！");
}

// "B12" -> row 11, column 1 (from 0); false unless it is letters then digits
// within a worksheet's bounds.
bool parseRef(const QStringView ref, int &row, int &col)
{
    // Reads up to four letters, upper or lower case, as a 1-based base-26 number, checks it
    // against 16384, then makes it 0-based. For "AB7", A gives 1 and B gives 1*26+2 = 28, so col
    // is 27 and row is 6. Five letters fail because the fifth is left among the digits.
    int i = 0;
    col = 0;
    while (i < ref.size() && i < 4 && ref[i].isLetter()) {
        const char16_t u = ref[i].toUpper().unicode();
        if (u < 'A' || u > 'Z') return false;
        col = col * 26 + (u - 'A' + 1);
        ++i;
    }
    if (i == 0 || col > kMaxColumnsOfFile) return false;
    --col;
    const QStringView digits = ref.mid(i);
    if (digits.isEmpty() || digits.size() > 7) return false;
    for (QChar ch : digits)
        if (ch < u'0' || ch > u'9') return false;
    row = digits.toInt() - 1;
    return row >= 0 && row < kMaxRows;
}

// A number as the file writes it ("6901234567890", "6.90123456789E+12", "2.0").
QString xlsxNumberText(const QString &t)
{
    // Plain decimals keep their exact digits: "2.50" becomes "2.5", "2.0" becomes "2" and "007"
    // stays "007". An exponent form goes through double, so "6.90123456789E+12" becomes
    // "6901234567890".
    const double d = t.toDouble();
    // Plain decimals are kept digit for digit, less a zero fraction.
    static const QRegularExpression plain(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    if (plain.match(t).hasMatch()) {
        QString s = t;
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0'))) s.chop(1);
            if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        }
        return s;
    }
    return SpreadsheetNumberText(d);
}

// The text of a <si> or <is> element the reader stands on: every <t>, the
// phonetic runs (<rPh>) left out.
QString readText(QXmlStreamReader &x)
{
    // depth counts open elements from the one the reader stands on. A <t> is read whole by
    // readElementText, so it never changes depth. Text inside an rPh is read and dropped. The loop
    // ends at the matching end element.
    QString text;
    int depth = 1;
    bool phonetic = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("t")) {
                const QString t = x.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!phonetic) text += t;
                continue;
            }
            if (x.name() == QLatin1String("rPh")) phonetic = true;
            ++depth;
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh")) phonetic = false;
            if (--depth == 0) break;
        }
    }
    return text;
}

// The parts the sheet's cells refer to, read whole before the sheet.
struct XlsxBook {
    QString sheetName; // as the workbook names it
    QString sheetPart;
    QStringList shared;
    qsizetype styles = 1; // cell formats (cellXfs); format 0 exists without a styles part
    QSet<qsizetype> dateStyles; // the cell formats that show a date or time
};

// Number formats that show dates or times: the built-in ones, and a
// format code with a date or time part outside quotes, brackets and
// escaped characters.
bool isDateFormat(int id, const QString &code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58)) return true;
    if (code.isEmpty()) return false;
    QString plain;
    bool quoted = false, bracket = false;
    // Quoted text and bracketed parts are dropped. A backslash, underscore or asterisk also drops
    // the character after it. So [Red]0.00"d" leaves 0.00 and is no date, while yyyy-mm-dd is one.
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == u'"') quoted = !quoted;
        else if (quoted) continue;
        else if (ch == u'[') bracket = true;
        else if (ch == u']') bracket = false;
        else if (bracket) continue;
        else if (ch == u'\\' || ch == u'_' || ch == u'*') ++i;
        else plain += ch.toLower();
    }
    if (plain.contains(QLatin1String("general"))) return false;
    for (QChar ch : plain)
        if (ch == u'y' || ch == u'd' || ch == u'h' || ch == u's' || ch == u'm') return true;
    return false;
}

// A date serial as the .xls reader gives it.
QString serialDateText(double serial)
{
    // The whole part counts days from the base, and the fraction is rounded to seconds. The bound
    // keeps a fraction that rounds to 86400 inside the same day. Serial 0.5 gives "12:00:00", with
    // no date because day 0 shows only the time. A whole serial gives the date alone.
    static const QDate base(1899, 12, 30);
    const qint64 days = qint64(std::floor(serial));
    const int seconds = qBound(0, int(std::lround((serial - double(days)) * 86400.0)), 86399);
    const QTime time = QTime(0, 0).addSecs(seconds);
    if (days == 0) return time.toString(QStringLiteral("HH:mm:ss"));
    const QString date = base.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    return seconds == 0 ? date : date + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

// Fills book in order: the sheet's relationship id from workbook.xml, its target and the
// shared-strings and styles parts from the relationships, then the shared strings and the cell
// formats. It returns false with error set at the first problem.
bool readBook(const XlsxArchive &zip, const QString &sheetName, bool orFirst, XlsxBook &book, QString &error)
{
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    // Parts are looked up by their names in lower case (see XlsxArchive).
    if (!zip.parts.contains(workbookPart) || !zip.parts.contains(relsPart)) {
        error = kDamaged;
        return false;
    }
    QString relId, firstRelId, firstName;
    bool anySheet = false;
    {
        QXmlStreamReader x(zip.parts.value(workbookPart));
        while (!x.atEnd()) {
            x.readNext();
            // Once relId is set, later sheets are skipped, and an empty sheetName takes the first
            // sheet. The id is matched by its local name, so its namespace prefix does not matter.
            if (!x.isStartElement() || x.name() != QLatin1String("sheet") || !relId.isEmpty()) continue;
            const QString name = x.attributes().value(QLatin1String("name")).toString().trimmed();
            QString id;
            for (const QXmlStreamAttribute &a : x.attributes())
                if (a.name() == QLatin1String("id")) id = a.value().toString();
            if (!anySheet) {
                firstRelId = id;
                firstName = name;
            }
            anySheet = true;
            if (!sheetName.isEmpty() && name.compare(sheetName, Qt::CaseInsensitive) != 0) continue;
            relId = id;
            book.sheetName = name;
        }
        if (x.hasError()) {
            error = xmlFault(workbookPart, x);
            return false;
        }
    }
    if (relId.isEmpty() && orFirst && anySheet) {
        relId = firstRelId;
        book.sheetName = firstName;
    }
    if (relId.isEmpty()) {
        error = anySheet ? missingSheet(sheetName) : kDamaged;
        return false;
    }
    // The sheet's part, and the shared strings' and styles' parts (by
    // their relationship types; the usual names when not listed).
    QString target;
    QString sharedPart = QStringLiteral("xl/sharedStrings.xml"), stylesPart = QStringLiteral("xl/styles.xml");
    // A target with a leading slash is a path from the archive's root, and any other is taken
    // under xl/. So "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    const auto partOf = [](const QString &t) { return t.startsWith(QLatin1Char('/')) ? t.mid(1) : QStringLiteral("xl/") + t; };
    {
        QXmlStreamReader x(zip.parts.value(relsPart));
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement() || x.name() != QLatin1String("Relationship")) continue;
            const QString t = x.attributes().value(QLatin1String("Target")).toString();
            const QStringView type = x.attributes().value(QLatin1String("Type"));
            // Only the first relationship carrying the chosen id gives the target; any later
            // duplicate is tested as a shared-strings or styles link instead.
            if (x.attributes().value(QLatin1String("Id")) == relId && target.isEmpty()) target = t;
            else if (type.endsWith(QLatin1String("/sharedStrings")) && !t.isEmpty()) sharedPart = partOf(t);
            else if (type.endsWith(QLatin1String("/styles")) && !t.isEmpty()) stylesPart = partOf(t);
        }
        if (x.hasError()) {
            error = xmlFault(relsPart, x);
            return false;
        }
    }
    if (target.isEmpty()) {
        error = kDamaged;
        return false;
    }
    book.sheetPart = partOf(target);
    // Part names are lower-cased for the lookup; workbookPart and relsPart above are already lower
    // case.
    if (!zip.parts.contains(book.sheetPart.toLower())) {
        error = missingPart(book.sheetPart);
        return false;
    }

    if (zip.parts.contains(sharedPart.toLower())) {
        QXmlStreamReader x(zip.parts.value(sharedPart.toLower()));
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement() || x.name() != QLatin1String("si")) continue;
            if (book.shared.size() >= kMaxSharedStrings) {
                error = QStringLiteral("文件中的共享字符串超过%1个，不能读取！").arg(kMaxSharedStrings);
                return false;
            }
            book.shared << readText(x);
        }
        if (x.hasError()) {
            error = xmlFault(sharedPart, x);
            return false;
        }
    }

    if (zip.parts.contains(stylesPart.toLower())) {
        QXmlStreamReader x(zip.parts.value(stylesPart.toLower()));
        bool inCellXfs = false, anyCellXfs = false;
        qsizetype formats = 0;
        QHash<int, QString> codes; // the file's own number formats
        while (!x.atEnd()) {
            x.readNext();
            // A format code is looked up when its xf is read, so only numFmt elements met before
            // that xf count. A custom id not yet in codes is judged by the built-in ranges alone.
            if (x.isStartElement() && x.name() == QLatin1String("numFmt")) {
                codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                             x.attributes().value(QLatin1String("formatCode")).toString());
            } else if (x.isStartElement() && x.name() == QLatin1String("cellXfs")) {
                inCellXfs = anyCellXfs = true;
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            } else if (inCellXfs && x.isStartElement() && x.name() == QLatin1String("xf")) {
                const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                // formats is the xf's position within cellXfs, which is the number a cell's s
                // attribute holds.
                if (isDateFormat(id, codes.value(id))) book.dateStyles.insert(formats);
                ++formats;
                x.skipCurrentElement();
            }
        }
        if (x.hasError()) {
            error = xmlFault(stylesPart, x);
            return false;
        }
        // Without a cellXfs element the default of one format stays, so s="0" is still accepted.
        if (anyCellXfs) book.styles = formats;
    }
    return true;
}

SpreadsheetRead readXlsx(const QString &path, const QString &sheetName, bool orFirst, int maxColumns,
                         const ReadProgress &progress)
{
    SpreadsheetRead out;
    const XlsxArchive zip = ReadXlsxArchive(path, progress);
    if (!zip.ok) {
        out.error = zip.error;
        return out;
    }
    XlsxBook book;
    if (!readBook(zip, sheetName, orFirst, book, out.error)) return out;
    out.sheet = book.sheetName;

    const QByteArray sheet = zip.parts.value(book.sheetPart.toLower());
    // Clears any rows read so far and returns a copy of out, so every failure below ends readXlsx
    // with no partial sheet.
    const auto fail = [&out](const QString &error) {
        out.rows.clear();
        out.sheet.clear();
        out.error = error;
        return out;
    };
    QXmlStreamReader x(sheet);
    int row = -1, nextCol = 0;
    qint64 cells = 0, reported = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        // Progress compares the reader's character offset with the sheet's byte size, both shifted
        // into units of 1024. A report is made after each further 1 MiB or so, and the total is
        // never below 1.
        if (progress && x.characterOffset() - reported > (1 << 20)) {
            reported = x.characterOffset();
            progress(int(reported >> 10), int(qMax<qsizetype>(sheet.size() >> 10, 1)));
        }
        if (x.name() == QLatin1String("row")) {
            const QStringView r = x.attributes().value(QLatin1String("r"));
            // A row without r follows the previous one; row starts at -1, so an unnumbered first
            // row is row 0. A numbered r is 1-based.
            if (r.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                row = r.toInt(&ok) - 1;
                if (!ok || row < 0 || row >= kMaxRows)
                    return fail(QStringLiteral("工作表中的行号[%1]无效，不能读取！").arg(r.left(20)));
            }
            nextCol = 0;
            continue;
        }
        if (x.name() != QLatin1String("c")) continue;
        const QString ref = x.attributes().value(QLatin1String("r")).toString();
        const QString type = x.attributes().value(QLatin1String("t")).toString();
        const QString style = x.attributes().value(QLatin1String("s")).toString();
        // A cell without r takes the row's next column. nextCol then follows the last cell, so
        // after C5 an unreferenced cell is D5. A cell before any row keeps r at -1 and fails
        // below.
        int r = row, col = nextCol;
        if (!ref.isEmpty() && !parseRef(ref, r, col))
            return fail(QStringLiteral("工作表中的单元格位置[%1]无效，不能读取！").arg(ref.left(20)));
        if (r < 0 || col >= kMaxColumnsOfFile) return fail(kDamaged);
        nextCol = col + 1;
        const QString name = cellName(r, col);
        bool dateStyle = false;
        if (!style.isEmpty()) {
            bool ok = false;
            const qsizetype s = style.toLongLong(&ok);
            // A style index must be below book.styles, the count of cellXfs entries.
            if (!ok || s < 0 || s >= book.styles)
                return fail(cellFault(name, QStringLiteral("引用的格式[%1]不存在").arg(style.left(20))));
            dateStyle = book.dateStyles.contains(s);
        }
        QString value, inlineText;
        bool hasValue = false, hasInline = false, hasFormula = false;
        // Reads the cell's children up to its end: v gives the value, is gives inline text, and f
        // marks a formula whose text is skipped.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == QLatin1String("c")) break;
            if (!x.isStartElement()) continue;
            if (x.name() == QLatin1String("v")) {
                value = x.readElementText();
                hasValue = true;
            } else if (x.name() == QLatin1String("is")) {
                inlineText = readText(x);
                hasInline = true;
            } else if (x.name() == QLatin1String("f")) {
                hasFormula = true;
                x.skipCurrentElement();
            }
        }
        // An XML error leaves the outer loop, and the fault is reported after it.
        if (x.hasError()) break;
        // Values the reader does not keep (columns beyond maxColumns) are
        // still checked for damage; a formula without its result or an
        // error value matters only where the cell is read.
        const bool kept = col < maxColumns;
        QString text;
        // A shared-string index must name an entry of book.shared, or the read fails with the
        // index in the message.
        if (type == QLatin1String("s")) {
            bool ok = false;
            const qsizetype i = value.trimmed().toLongLong(&ok);
            if (!ok || i < 0 || i >= book.shared.size())
                return fail(cellFault(name, QStringLiteral("引用的共享字符串[%1]不存在").arg(value.trimmed().left(20))));
            text = book.shared.at(i);
        } else if (type == QLatin1String("inlineStr") || (hasInline && type.isEmpty())) {
            text = inlineText;
        } else if (type == QLatin1String("e")) {
            // An error value in a column that is not kept is passed over and leaves its text
            // empty.
            if (kept) return fail(cellFault(name, QStringLiteral("的值是错误值[%1]").arg(value.trimmed().left(20))));
        } else if (type == QLatin1String("str") || type == QLatin1String("d")) {
            text = value;
        } else if (type == QLatin1String("b")) {
            const QString v = value.trimmed();
            if (v != QLatin1String("0") && v != QLatin1String("1"))
                return fail(cellFault(name, QStringLiteral("的逻辑值[%1]不能识别").arg(v.left(20))));
            text = v == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type.isEmpty() || type == QLatin1String("n")) {
            const QString v = value.trimmed();
            if (!v.isEmpty()) {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (!ok || !std::isfinite(d)) return fail(cellFault(name, QStringLiteral("的数字[%1]不能识别").arg(v.left(20))));
                // Only a date-styled number from 0 up to below 2958466 becomes date text. Other
                // numbers keep their digits through xlsxNumberText.
                if (dateStyle && d >= 0 && d < 2958466) {
                    text = serialDateText(d);
                    if (kept) out.dateCells.insert(quint64(r) << 16 | quint64(col));
                } else {
                    text = xlsxNumberText(v);
                }
            }
        } else {
            return fail(cellFault(name, QStringLiteral("的类型[%1]不能识别").arg(type.left(20))));
        }
        // A formula with no v fails only where the cell is kept; an empty cached value still
        // counts as a result.
        if (hasFormula && !hasValue && kept)
            return fail(cellFault(name, QStringLiteral("是公式，文件中没有它的计算结果")));
        putCell(out.rows, r, col, text, maxColumns, cells);
        if (cells > kMaxCells) return fail(kDamaged);
    }
    if (x.hasError()) return fail(xmlFault(book.sheetPart, x));
    out.ok = true;
    return out;
}

SpreadsheetRead readSheet(const QString &path, const QString &sheetName, bool orFirst, int maxColumns,
                          const ReadProgress &progress)
{
    SpreadsheetRead out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("文件不能打开：") + f.errorString();
        return out;
    }
    const QByteArray head = f.read(8);
    f.close();
    // The first eight bytes choose the reader: this signature means .xls, and a zip header means
    // .xlsx. maxColumns is raised to at least 1 for both.
    static const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head.size() == 8 && head == ole) return readXls(path, sheetName, orFirst, qMax(1, maxColumns), progress);
    if (head.startsWith("PK\x03\x04")) return readXlsx(path, sheetName, orFirst, qMax(1, maxColumns), progress);
    // Fewer than eight bytes that match neither signature give the not-a-workbook text; only an
    // empty file gets its own message.
    out.error = head.isEmpty() ? QStringLiteral("文件是空的，不能读取！") : kNotSpreadsheet;
    return out;
}
} // namespace

QString SpreadsheetNumberText(double value)
{
    // A non-finite value gives empty text. Whole values below 1e18 print as integers, so 3.0 gives
    // "3". Any other value uses 15 significant digits, so 0.1+0.2 prints "0.3".
    if (!std::isfinite(value)) return {};
    if (value == std::floor(value) && std::fabs(value) < 1e18)
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', 15);
}

SpreadsheetRead ReadSpreadsheet(const QString &path, const QString &sheetName, int maxColumns, const ReadProgress &progress)
{
    // Without the fallback, a named sheet that is not in the file is an error.
    return readSheet(path, sheetName, false, maxColumns, progress);
}

SpreadsheetRead ReadPreferredSheet(const QString &path, const QString &sheetName, int maxColumns,
                                   const ReadProgress &progress)
{
    // Falls back to the first sheet when the named one is not in the file.
    return readSheet(path, sheetName, true, maxColumns, progress);
}
