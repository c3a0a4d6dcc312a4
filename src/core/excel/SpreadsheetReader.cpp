#include "core/excel/SpreadsheetReader.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>

#include <freexl.h>
#include <minizip/unzip.h>

namespace {
constexpr int kMaxRows = 1048576;           // the most rows a worksheet has
constexpr qint64 kMaxPartBytes = 256 << 20; // one unpacked part of a workbook
constexpr qint64 kMaxCells = 20'000'000;    // cells kept over the whole sheet

const QString kNotSpreadsheet = QStringLiteral("文件不是Excel工作簿(*.xls或*.xlsx)，不能读取！");
const QString kDamaged = QStringLiteral("文件已损坏或不完整，不能读取！");

QString missingSheet(const QString &name)
{
    return QStringLiteral("文件中没有工作表[") + name + QStringLiteral("]！");
}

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

// ---- .xls ------------------------------------------------------------------

SpreadsheetRead readXls(const QString &path, const QString &sheetName, int maxColumns)
{
    SpreadsheetRead out;
    const void *handle = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (freexl_open(file.constData(), &handle) != FREEXL_OK) {
        if (handle) freexl_close(handle);
        out.error = kDamaged;
        return out;
    }
    struct Closer {
        const void *h;
        ~Closer() { freexl_close(h); }
    } closer{handle};

    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) {
        out.error = kDamaged;
        return out;
    }
    int chosen = -1;
    for (unsigned int i = 0; i < sheets && chosen < 0; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK) continue;
        if (sheetName.isEmpty() || QString::fromUtf8(name ? name : "").trimmed().compare(sheetName, Qt::CaseInsensitive) == 0)
            chosen = int(i);
    }
    if (chosen < 0) {
        out.error = sheets == 0 ? kDamaged : missingSheet(sheetName);
        return out;
    }
    unsigned int rowCount = 0;
    unsigned short colCount = 0;
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(chosen)) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rowCount, &colCount) != FREEXL_OK) {
        out.error = kDamaged;
        return out;
    }
    const unsigned int rowsKept = qMin<unsigned int>(rowCount, kMaxRows);
    const unsigned short colsKept = static_cast<unsigned short>(qMin<int>(colCount, maxColumns));
    qint64 cells = 0;
    for (unsigned int r = 0; r < rowsKept; ++r) {
        for (unsigned short c = 0; c < colsKept; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                out.error = kDamaged;
                out.rows.clear();
                return out;
            }
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = SpreadsheetNumberText(v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
                break;
            default: break;
            }
            putCell(out.rows, int(r), c, text, maxColumns, cells);
            if (cells > kMaxCells) {
                out.error = kDamaged;
                out.rows.clear();
                return out;
            }
        }
    }
    out.ok = true;
    return out;
}

// ---- .xlsx -----------------------------------------------------------------

class Zip {
public:
    explicit Zip(const QString &path) : m_zip(unzOpen(QFile::encodeName(path).constData())) {}
    ~Zip()
    {
        if (m_zip) unzClose(m_zip);
    }
    bool isOpen() const { return m_zip != nullptr; }
    // The unpacked part; nullopt-like: ok false when missing or damaged.
    bool part(const QString &name, QByteArray &data)
    {
        data.clear();
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 2) != UNZ_OK) return false;
        unz_file_info info;
        if (unzGetCurrentFileInfo(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
        if (qint64(info.uncompressed_size) > kMaxPartBytes) return false;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK) return false;
        char buf[65536];
        bool ok = true;
        for (;;) {
            const int n = unzReadCurrentFile(m_zip, buf, sizeof buf);
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            if (data.size() + n > kMaxPartBytes) {
                ok = false;
                break;
            }
            data.append(buf, n);
        }
        // A bad checksum shows at the close.
        if (unzCloseCurrentFile(m_zip) != UNZ_OK) ok = false;
        return ok;
    }

private:
    unzFile m_zip;
};

// "B12" -> column 1 (from 0); -1 when it holds no letters.
int columnOfRef(const QStringView ref)
{
    int col = 0, letters = 0;
    for (QChar ch : ref) {
        const char16_t u = ch.toUpper().unicode();
        if (u < 'A' || u > 'Z') break;
        col = col * 26 + (u - 'A' + 1);
        if (++letters > 3) return -1;
    }
    return letters ? col - 1 : -1;
}

int rowOfRef(const QStringView ref)
{
    int i = 0;
    while (i < ref.size() && ref[i].isLetter()) ++i;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    return ok ? r - 1 : -1;
}

// A number as the file writes it ("6901234567890", "6.90123456789E+12", "2.0").
QString xlsxNumberText(const QString &raw)
{
    const QString t = raw.trimmed();
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return t;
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

QString relationshipTarget(const QByteArray &rels, const QString &id)
{
    QXmlStreamReader x(rels);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("Relationship")
            && x.attributes().value(QLatin1String("Id")) == id)
            return x.attributes().value(QLatin1String("Target")).toString();
    }
    return {};
}

// The text of a <si> or <is> element the reader stands on: every <t>, the
// phonetic runs (<rPh>) left out.
QString readText(QXmlStreamReader &x)
{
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

SpreadsheetRead readXlsx(const QString &path, const QString &sheetName, int maxColumns)
{
    SpreadsheetRead out;
    Zip zip(path);
    if (!zip.isOpen()) {
        out.error = kDamaged;
        return out;
    }
    QByteArray workbook, rels;
    if (!zip.part(QStringLiteral("xl/workbook.xml"), workbook) || !zip.part(QStringLiteral("xl/_rels/workbook.xml.rels"), rels)) {
        out.error = kDamaged;
        return out;
    }
    QString relId;
    bool anySheet = false;
    {
        QXmlStreamReader x(workbook);
        while (!x.atEnd() && relId.isEmpty()) {
            x.readNext();
            if (!x.isStartElement() || x.name() != QLatin1String("sheet")) continue;
            anySheet = true;
            const QString name = x.attributes().value(QLatin1String("name")).toString().trimmed();
            if (!sheetName.isEmpty() && name.compare(sheetName, Qt::CaseInsensitive) != 0) continue;
            for (const QXmlStreamAttribute &a : x.attributes())
                if (a.name() == QLatin1String("id")) relId = a.value().toString();
        }
        if (x.hasError() && relId.isEmpty()) {
            out.error = kDamaged;
            return out;
        }
    }
    if (relId.isEmpty()) {
        out.error = anySheet ? missingSheet(sheetName) : kDamaged;
        return out;
    }
    QString target = relationshipTarget(rels, relId);
    if (target.isEmpty()) {
        out.error = kDamaged;
        return out;
    }
    target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;

    QStringList shared;
    QByteArray sst;
    if (zip.part(QStringLiteral("xl/sharedStrings.xml"), sst)) {
        QXmlStreamReader x(sst);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) shared << readText(x);
        }
    }

    QByteArray sheet;
    if (!zip.part(target, sheet)) {
        out.error = kDamaged;
        return out;
    }
    QXmlStreamReader x(sheet);
    int row = -1, nextCol = 0;
    qint64 cells = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == QLatin1String("row")) {
            const int r = x.attributes().value(QLatin1String("r")).toInt();
            row = r > 0 ? r - 1 : row + 1;
            nextCol = 0;
            continue;
        }
        if (x.name() != QLatin1String("c")) continue;
        const QString ref = x.attributes().value(QLatin1String("r")).toString();
        const QString type = x.attributes().value(QLatin1String("t")).toString();
        int col = ref.isEmpty() ? nextCol : columnOfRef(ref);
        int r = ref.isEmpty() ? row : rowOfRef(ref);
        if (r < 0) r = row;
        nextCol = col + 1;
        QString value, inlineText;
        bool hasInline = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == QLatin1String("c")) break;
            if (!x.isStartElement()) continue;
            if (x.name() == QLatin1String("v")) value = x.readElementText();
            else if (x.name() == QLatin1String("is")) {
                inlineText = readText(x);
                hasInline = true;
            }
        }
        QString text;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = value.trimmed().toInt(&ok);
            if (ok && i >= 0 && i < shared.size()) text = shared.at(i);
        } else if (type == QLatin1String("inlineStr") || hasInline) {
            text = inlineText;
        } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
            text = value;
        } else if (type == QLatin1String("b")) {
            text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (!value.isEmpty()) {
            text = xlsxNumberText(value);
        }
        putCell(out.rows, r, col, text, maxColumns, cells);
        if (cells > kMaxCells) break;
    }
    if (x.hasError() || cells > kMaxCells) {
        out.rows.clear();
        out.error = kDamaged;
        return out;
    }
    out.ok = true;
    return out;
}
} // namespace

QString SpreadsheetNumberText(double value)
{
    if (!std::isfinite(value)) return {};
    if (value == std::floor(value) && std::fabs(value) < 1e18)
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', 15);
}

SpreadsheetRead ReadSpreadsheet(const QString &path, const QString &sheetName, int maxColumns)
{
    SpreadsheetRead out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("文件不能打开：") + f.errorString();
        return out;
    }
    const QByteArray head = f.read(8);
    f.close();
    static const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head.size() == 8 && head == ole) return readXls(path, sheetName, qMax(1, maxColumns));
    if (head.startsWith("PK\x03\x04")) return readXlsx(path, sheetName, qMax(1, maxColumns));
    out.error = head.isEmpty() ? QStringLiteral("文件是空的，不能读取！") : kNotSpreadsheet;
    return out;
}
