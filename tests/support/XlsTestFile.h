/*
 * Builds an .xls file in memory in two stages. workbookStream lays out the records: first the
 * globals (formats, one sheet entry and the shared string table), then one worksheet with its
 * dimensions and cells. compoundFile wraps that stream in a compound file with one directory
 * sector and enough FAT sectors to map everything. Every record is written by record() as a
 * little-endian type, a 16-bit length and the body. The sheet entry's offset can only be filled in
 * once both parts exist, so it is patched at the end.
 */
#pragma once
// Writes small BIFF8 workbooks (.xls) for the tests and benchmarks of the
// spreadsheet reader: one worksheet of text and number cells in an OLE2
// compound file, the layout a counting machine's program saves. Header only,
// so that the benchmarks can use it too.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QtEndian>
#include <cstring>

namespace xlstest {

inline void put16(QByteArray &b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
inline void put32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
inline void record(QByteArray &s, quint16 type, const QByteArray &body)
{
    put16(s, type);
    put16(s, quint16(body.size()));
    s.append(body);
}
inline QByteArray utf16(const QString &t)
{
    QByteArray b;
    for (QChar c : t) put16(b, c.unicode());
    return b;
}

// cells[r][c]: a QString is a text cell, a double or int a number cell,
// an invalid QVariant an empty cell. Row 0 is the first row of the sheet.
inline QByteArray workbookStream(const QString &sheetName, const QVector<QVector<QVariant>> &cells)
{
    QStringList strings;
    QHash<QString, int> index;
    int cols = 0;
    for (const auto &row : cells) {
        cols = qMax(cols, int(row.size()));
        for (const QVariant &v : row)
            if (v.typeId() == QMetaType::QString && !index.contains(v.toString())) {
                index.insert(v.toString(), strings.size());
                strings << v.toString();
            }
    }
    QByteArray globals;
    QByteArray bof;
    // The worksheet's opening record below has the same layout and differs only in the second
    // field.
    put16(bof, 0x0600); put16(bof, 0x0005); put16(bof, 0x0DBB); put16(bof, 0x07CC); put32(bof, 0); put32(bof, 0x06);
    record(globals, 0x0809, bof);
    QByteArray cp;
    put16(cp, 1200);
    record(globals, 0x0042, cp);
    for (int i = 0; i < 16; ++i) {
        QByteArray xf(20, '\0');
        // Only the sixteenth record, index 15, is left zeroed, and every cell refers to that
        // index.
        if (i < 15) xf[4] = char(0xF5), xf[5] = char(0xFF); // style XFs
        record(globals, 0x00E0, xf);
    }
    const int sheetRecordAt = globals.size();
    QByteArray bound;
    put32(bound, 0); // sheet offset, set below
    put16(bound, 0);
    // The name length is stored in a single byte and is followed by a flag byte of 1, then the
    // name as UTF-16 code units.
    bound.append(char(sheetName.size()));
    bound.append(char(1));
    bound.append(utf16(sheetName));
    record(globals, 0x0085, bound);
    // The shared strings (CONTINUE records when the table outgrows one record).
    QByteArray sst;
    put32(sst, quint32(strings.size()));
    put32(sst, quint32(strings.size()));
    QVector<QByteArray> parts;
    for (const QString &t : strings) {
        QByteArray e;
        put16(e, quint16(t.size()));
        e.append(char(1));
        e.append(utf16(t));
        // The check is made before appending, so the split falls only between whole string entries
        // and each part stays within 8224 bytes. The first part also holds the two 32-bit counts.
        if (sst.size() + e.size() > 8224) {
            parts << sst;
            sst.clear();
        }
        sst.append(e);
    }
    parts << sst;
    record(globals, 0x00FC, parts.first());
    for (int i = 1; i < parts.size(); ++i) record(globals, 0x003C, parts[i]);
    record(globals, 0x000A, {});

    QByteArray sheet;
    QByteArray wbof;
    put16(wbof, 0x0600); put16(wbof, 0x0010); put16(wbof, 0x0DBB); put16(wbof, 0x07CC); put32(wbof, 0); put32(wbof, 0x06);
    record(sheet, 0x0809, wbof);
    QByteArray dim;
    // The fields are first row 0, row count, first column 0 and the widest row's column count, so
    // 3 rows with at most 2 cells give 0, 3, 0, 2.
    put32(dim, 0); put32(dim, quint32(cells.size())); put16(dim, 0); put16(dim, quint16(cols)); put16(dim, 0);
    record(sheet, 0x0200, dim);
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells[r].size(); ++c) {
            const QVariant &v = cells[r][c];
            if (!v.isValid()) continue;
            QByteArray cell;
            // Row, column and the XF index 15 set up above.
            put16(cell, quint16(r)); put16(cell, quint16(c)); put16(cell, 15);
            if (v.typeId() == QMetaType::QString) {
                put32(cell, quint32(index.value(v.toString())));
                record(sheet, 0x00FD, cell);
            } else {
                // Both ints and doubles are stored as the raw 8 bytes of a double.
                const double d = v.toDouble();
                char raw[8];
                std::memcpy(raw, &d, 8);
                cell.append(raw, 8);
                record(sheet, 0x0203, cell);
            }
        }
    record(sheet, 0x000A, {});
    QByteArray stream = globals + sheet;
    qToLittleEndian(quint32(globals.size()), stream.data() + sheetRecordAt + 4);
    return stream;
}

// The stream in a compound file (no mini stream: short streams are padded).
inline QByteArray compoundFile(QByteArray stream, const QString &streamName = QStringLiteral("Workbook"))
{
    // Streams shorter than 4096 bytes are padded up to 4096 and given that size in the directory.
    // Longer ones keep their size and are only padded out to whole 512-byte sectors.
    const quint32 streamSize = quint32(qMax<qsizetype>(stream.size(), 4096));
    stream.append(QByteArray(streamSize - stream.size(), '\0'));
    if (stream.size() % 512) stream.append(QByteArray(512 - stream.size() % 512, '\0'));
    const quint32 dataSectors = quint32(stream.size() / 512);
    // Each 512-byte FAT sector maps 128 sectors, and it must cover the data, the directory sector
    // and the FAT sectors themselves. For 10 data sectors, one FAT sector is enough, since 128 ≥
    // 10 + 1 + 1.
    quint32 fatSectors = 1;
    while (fatSectors * 128 < dataSectors + 1 + fatSectors) ++fatSectors;
    const quint32 dirSector = dataSectors;
    const quint32 firstFat = dataSectors + 1;

    // The header is 512 bytes, so sector i starts at byte 512·(i+1). The data comes first, then
    // the directory sector, then the FAT sectors.
    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E); put16(header, 0x0003); put16(header, 0xFFFE); put16(header, 9); put16(header, 6);
    header.append(QByteArray(6, '\0'));
    put32(header, 0); put32(header, fatSectors); put32(header, dirSector); put32(header, 0);
    put32(header, 4096); put32(header, 0xFFFFFFFE); put32(header, 0); put32(header, 0xFFFFFFFE); put32(header, 0);
    for (quint32 i = 0; i < 109; ++i) put32(header, i < fatSectors ? firstFat + i : 0xFFFFFFFF);

    QByteArray dir;
    const auto entry = [&dir](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e(128, '\0');
        const QByteArray n = utf16(name);
        std::memcpy(e.data(), n.constData(), size_t(n.size()));
        // The name length counts the UTF-16 bytes plus 2 for the terminator, which the zero-filled
        // entry already contains.
        qToLittleEndian(quint16(name.isEmpty() ? 0 : n.size() + 2), e.data() + 64);
        e[66] = char(type);
        e[67] = char(1);
        qToLittleEndian(quint32(0xFFFFFFFF), e.data() + 68);
        qToLittleEndian(quint32(0xFFFFFFFF), e.data() + 72);
        qToLittleEndian(child, e.data() + 76);
        qToLittleEndian(start, e.data() + 116);
        qToLittleEndian(size, e.data() + 120);
        dir.append(e);
    };
    // The root entry's child is index 1, the stream entry. The two empty entries fill the
    // directory sector to 4 × 128 = 512 bytes.
    entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0);
    entry(streamName, 2, 0xFFFFFFFF, 0, streamSize);
    entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    entry(QString(), 0, 0xFFFFFFFF, 0, 0);

    QByteArray fat;
    for (quint32 i = 0; i < fatSectors * 128; ++i) {
        quint32 v = 0xFFFFFFFF;
        // Each data sector points to the next one. The last data sector and the single directory
        // sector both end their chains with the same marker value, FAT sectors get their own
        // marker, and unused slots get the fill value.
        if (i < dataSectors) v = i + 1 < dataSectors ? i + 1 : 0xFFFFFFFE;
        else if (i == dirSector) v = 0xFFFFFFFE;
        else if (i >= firstFat && i < firstFat + fatSectors) v = 0xFFFFFFFD;
        put32(fat, v);
    }
    return header + stream + dir + fat;
}

inline bool writeXls(const QString &path, const QVector<QVector<QVariant>> &cells,
                     const QString &sheetName = QStringLiteral("Sheet1"))
{
    QFile f(path);
    // Fails if the file cannot be opened, and otherwise succeeds when at least one byte was
    // written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(compoundFile(workbookStream(sheetName, cells))) > 0;
}

} // namespace xlstest
