/*
 * Reads the cached results of formulas, and the boolean and error cells, of one .xls worksheet
 * straight from the file's bytes. Compound parses the OLE2 container: it checks the header, builds
 * the sector allocation table, reads the directory and returns the workbook stream from regular
 * sectors or from the mini stream. scanSheet then walks that stream's BIFF records, first the
 * globals to learn the version and where each sheet starts, then the chosen sheet, turning each
 * special cell into an XlsCell keyed by XlsCellKey. Any failure gives ok false.
 */
#include "core/excel/XlsSpecialCells.h"

#include "core/excel/SpreadsheetReader.h"

#include <QFile>
#include <QVector>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {
// Files over 256 MiB are refused before they are read into memory.
constexpr qint64 kMaxFileBytes = qint64(256) << 20;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;

quint16 u16(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char *p) { return qFromLittleEndian<quint32>(p); }

// One stream of an OLE2 compound file (the container of an .xls).
class Compound {
public:
    // Only a reference to the bytes is kept, so the QByteArray must outlive the Compound.
    explicit Compound(const QByteArray &file) : m_file(file) {}

    bool stream(QByteArray &out)
    {
        const char *h = m_file.constData();
        if (m_file.size() < 512 || std::memcmp(h, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0) return false;
        // The sector size is 1 << shift, so only 512-byte or 4096-byte sectors are accepted.
        const int shift = u16(h + 0x1E);
        if ((shift != 9 && shift != 12) || u16(h + 0x20) != 6) return false;
        m_sectorSize = qsizetype(1) << shift;
        // Counts the whole sectors after the first one: a 5120-byte file with 512-byte sectors has
        // 9.
        m_sectors = quint32(qMin<qint64>(m_file.size() / m_sectorSize - 1, 0x7FFFFFFF));
        if (!readFat(h)) return false;

        QByteArray dir;
        if (!chain(m_fat, u32(h + 0x30), -1, dir, false)) return false;
        int root = -1, book = -1;
        // Directory entries are 128 bytes each: a UTF-16 name of at most 64 bytes with NUL
        // characters dropped, the type at byte 66, the start sector at 116 and the size at 120.
        // The first type-5 entry is the root, and the first type-2 entry named "Workbook" or
        // "Book" is the stream read.
        for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
            const char *e = dir.constData() + at;
            const int nameBytes = qMin<int>(u16(e + 64), 64);
            QString name;
            for (int i = 0; i + 1 < nameBytes; i += 2)
                if (const quint16 ch = u16(e + i)) name += QChar(ch);
            const int type = uchar(e[66]);
            if (type == 5 && root < 0) root = int(at / 128);
            if (type == 2 && book < 0 && (name == QLatin1String("Workbook") || name == QLatin1String("Book")))
                book = int(at / 128);
        }
        if (root < 0 || book < 0) return false;
        const char *b = dir.constData() + book * 128;
        const quint32 size = u32(b + 120);
        // A stream at least as long as the header's value at 0x38 is read straight from regular
        // sectors.
        if (size >= u32(h + 0x38)) return chain(m_fat, u32(b + 116), size, out, false);

        // A short stream lives in the mini stream, in 64-byte pieces.
        const char *r = dir.constData() + root * 128;
        QByteArray miniFatBytes;
        if (!chain(m_fat, u32(r + 116), u32(r + 120), m_mini, false) || !chain(m_fat, u32(h + 0x3C), -1, miniFatBytes, false))
            return false;
        QVector<quint32> miniFat;
        for (qsizetype at = 0; at + 4 <= miniFatBytes.size(); at += 4) miniFat << u32(miniFatBytes.constData() + at);
        return chain(miniFat, u32(b + 116), size, out, true);
    }

private:
    const char *sector(quint32 id) const
    {
        return id < m_sectors ? m_file.constData() + (qint64(id) + 1) * m_sectorSize : nullptr;
    }

    bool readFat(const char *h)
    {
        const quint32 fatSectors = u32(h + 0x2C);
        if (fatSectors > m_sectors) return false;
        QVector<quint32> ids;
        // The header lists up to 109 FAT sector ids. Further ids come from a chain of sectors
        // whose last 4 bytes name the next one, so each 512-byte sector adds 127 ids. hops bounds
        // that chain, so a loop in it fails instead of spinning.
        for (int i = 0; i < 109 && quint32(ids.size()) < fatSectors; ++i) ids << u32(h + 0x4C + 4 * i);
        quint32 next = u32(h + 0x44), hops = 0;
        while (quint32(ids.size()) < fatSectors) {
            const char *s = sector(next);
            if (!s || ++hops > m_sectors) return false;
            for (qsizetype k = 0; k + 1 < m_sectorSize / 4 && quint32(ids.size()) < fatSectors; ++k) ids << u32(s + 4 * k);
            next = u32(s + m_sectorSize - 4);
        }
        for (quint32 id : ids) {
            const char *s = sector(id);
            if (!s) return false;
            for (qsizetype k = 0; k < m_sectorSize / 4; ++k) m_fat << u32(s + 4 * k);
        }
        return true;
    }

    // The chain from start: want bytes, or (want < 0) up to its end.
    bool chain(const QVector<quint32> &table, quint32 start, qint64 want, QByteArray &out, bool mini) const
    {
        out.clear();
        const qsizetype unit = mini ? 64 : m_sectorSize;
        quint32 id = start;
        qint64 steps = 0;
        while (want < 0 ? id != kEndOfChain : out.size() < want) {
            // More steps than the table has entries means a cycle. An end, free or out-of-table id
            // met before enough bytes are read also fails the chain.
            if (id == kEndOfChain || id == kFree || id >= quint32(table.size()) || ++steps > table.size()) return false;
            const char *p = nullptr;
            if (!mini) p = sector(id);
            else if ((qint64(id) + 1) * 64 <= m_mini.size()) p = m_mini.constData() + qint64(id) * 64;
            if (!p) return false;
            out.append(p, unit);
            id = table[id];
        }
        // Whole units are read and then cut to want: 1000 bytes in 512-byte sectors reads 1024 and
        // keeps 1000.
        if (want >= 0) out.truncate(qsizetype(want));
        return true;
    }

    const QByteArray &m_file;
    qsizetype m_sectorSize = 512;
    quint32 m_sectors = 0;
    QVector<quint32> m_fat;
    QByteArray m_mini;
};

QString errorName(int code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    // An unknown code shows as "#" and its decimal number, so 5 gives "#5".
    default: return QStringLiteral("#%1").arg(code);
    }
}

XlsCell errorCell(int code) { return {false, QStringLiteral("的值是错误值[") + errorName(code) + QStringLiteral("]")}; }
const XlsCell kUnreadableResult{false, QStringLiteral("是公式，文件中它的计算结果不能读取")};

// A formula's text result (the STRING record after it).
XlsCell stringResult(const char *body, int len, int biff)
{
    // Before BIFF8 the text is a 2-byte count followed by one byte per character. From BIFF8 a
    // flags byte follows the count, and its bit 0 selects 2-byte characters: 3 wide characters
    // need 3 + 6 = 9 bytes.
    if (len < 3) return kUnreadableResult;
    const int count = u16(body);
    if (biff < 8) {
        // Code-page text: only plain ASCII is taken as it stands.
        if (2 + count > len) return kUnreadableResult;
        QString t;
        for (int i = 0; i < count; ++i) {
            if (uchar(body[2 + i]) >= 0x80) return kUnreadableResult;
            t += QLatin1Char(body[2 + i]);
        }
        return {true, t};
    }
    const int flags = uchar(body[2]);
    if (flags & 0x0C) return kUnreadableResult;
    const bool wide = flags & 1;
    if (3 + count * (wide ? 2 : 1) > len) return kUnreadableResult; // continued in a further record
    QString t;
    t.reserve(count);
    for (int i = 0; i < count; ++i) t += wide ? QChar(u16(body + 3 + 2 * i)) : QChar(uchar(body[3 + i]));
    return {true, t};
}

XlsSpecialCells scanSheet(const QByteArray &s, int sheet)
{
    XlsSpecialCells out;
    const char *d = s.constData();
    // The globals: the BIFF version and where each sheet's records begin.
    qsizetype at = 0;
    int biff = 8;
    QVector<quint32> sheetAt;
    // The first record must be 0x0809 with a version word; 0x0500 means BIFF5, and anything else
    // is taken as BIFF8. Each 0x0085 record gives one sheet's stream offset, in sheet order, and
    // the walk stops at the first 0x000A.
    for (bool first = true; at + 4 <= s.size(); first = false) {
        const quint16 type = u16(d + at), len = u16(d + at + 2);
        const qsizetype body = at + 4;
        if (body + len > s.size()) return out;
        if (first) {
            if (type != 0x0809 || len < 2) return out;
            biff = u16(d + body) == 0x0500 ? 5 : 8;
        } else if (type == 0x0085 && len >= 4) {
            sheetAt << u32(d + body);
        } else if (type == 0x000A) {
            break;
        }
        at = body + len;
    }
    if (sheet < 0 || sheet >= sheetAt.size()) return out;
    at = sheetAt[sheet];
    // depth counts 0x0809 records against the 0x000A records that close them. Only records at
    // depth 1 belong to the sheet itself, and ok is set only when its outermost block closes.
    int depth = 0;
    qint64 pendingText = -1;
    while (at + 4 <= s.size()) {
        const quint16 type = u16(d + at), len = u16(d + at + 2);
        const char *body = d + at + 4;
        if (at + 4 + len > s.size()) return out;
        at += 4 + len;
        if (type == 0x0809) {
            ++depth;
            continue;
        }
        if (depth == 0) return out; // the sheet's records do not begin with BOF
        if (type == 0x000A) {
            if (--depth == 0) {
                out.ok = true;
                return out;
            }
            continue;
        }
        if (depth != 1) continue; // an embedded chart's records
        if (type == 0x0006 && len >= 20) { // FORMULA
            const qint64 key = XlsCellKey(u16(body), u16(body + 2));
            pendingText = -1;
            // Unless bytes 12-13 are 0xFFFF, bytes 6-13 hold the cached number; a NaN or an
            // infinity is marked unreadable.
            if (u16(body + 12) != 0xFFFF) {
                double v;
                std::memcpy(&v, body + 6, 8);
                out.cells.insert(key, std::isfinite(v) ? XlsCell{true, SpreadsheetNumberText(v)} : kUnreadableResult);
                continue;
            }
            switch (uchar(body[6])) {
            case 0: // text: in the STRING record that follows
                // The cell is held as unreadable until its STRING record arrives. The next formula
                // clears pendingText, so a STRING fills only the latest text formula, and only
                // once.
                pendingText = key;
                out.cells.insert(key, kUnreadableResult);
                break;
            case 1: out.cells.insert(key, {true, body[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE")}); break;
            case 2: out.cells.insert(key, errorCell(uchar(body[8]))); break;
            case 3: out.cells.insert(key, {true, QString()}); break;
            default: out.cells.insert(key, kUnreadableResult);
            }
        } else if (type == 0x0207 && pendingText >= 0) { // STRING
            out.cells.insert(pendingText, stringResult(body, len, biff));
            pendingText = -1;
        } else if (type == 0x0205 && len >= 8) { // BOOLERR
            const qint64 key = XlsCellKey(u16(body), u16(body + 2));
            // When byte 7 is set, byte 6 is an error code; otherwise byte 6 is the boolean.
            if (body[7]) out.cells.insert(key, errorCell(uchar(body[6])));
            else out.cells.insert(key, {true, body[6] ? QStringLiteral("TRUE") : QStringLiteral("FALSE")});
        }
    }
    return out;
}
} // namespace

XlsSpecialCells ReadXlsSpecialCells(const QString &path, int sheet)
{
    QFile f(path);
    // A file that cannot be opened, is too large or cannot be parsed gives the default result: ok
    // false and no cells.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes) return {};
    const QByteArray file = f.readAll();
    QByteArray stream;
    if (!Compound(file).stream(stream)) return {};
    return scanSheet(stream, sheet);
}
