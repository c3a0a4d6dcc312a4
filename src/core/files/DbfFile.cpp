/*
 * Writes and reads dBASE III tables. DbfFieldNames shortens column names to field names that
 * differ without letter case. DbfWriter checks the field list and builds the header in a buffer.
 * It appends fixed-length records and writes the buffer to a QSaveFile whenever it passes 1 MiB;
 * finish() then adds the end mark, patches the record count and commits. DbfReader checks the
 * header and every descriptor in its constructor and leaves the file at the first record, so
 * next() can read record after record.
 */
#include "core/files/DbfFile.h"

#include "core/db/Db.h"
#include "core/files/FailureCause.h"
#include "core/files/PrivateFiles.h"
#include "core/files/TextCodec.h"

#include <QDate>
#include <QSet>
#include <QtEndian>

namespace {
// The writer copies at most 10 name bytes into a descriptor, so byte 10 of the name area stays
// zero.
constexpr int kNameLength = 10;
constexpr int kMaxFields = 255;

QString fileError(const QString &path, const QString &why)
{
    return QStringLiteral("文件[%1]无法写入：%2").arg(path, why);
}

QString damaged(const QString &path, const QString &why)
{
    return QStringLiteral("文件[%1]不是完好的DBF文件：%2").arg(path, why);
}
} // namespace

// Names that fit are kept first, in column order, so a fitting name always wins over a cut one.
// Only the rest are cut. With columns "Name" and "NAME", the second is taken without case, so it
// is cut to "NAME", found taken, and becomes "NAME~1". "CUSTOMERNAME1" and "CUSTOMERNAME2" give
// "CUSTOMERNA" and "CUSTOMER~1".
QStringList DbfFieldNames(const QStringList &columns)
{
    QStringList names(columns.size());
    QSet<QString> taken;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].size() <= kNameLength && !taken.contains(columns[i].toUpper())) {
            names[i] = columns[i];
            taken.insert(columns[i].toUpper());
        }
    for (int i = 0; i < columns.size(); ++i) {
        if (!names[i].isEmpty()) continue;
        QString name = columns[i].left(kNameLength);
        for (int k = 1; taken.contains(name.toUpper()); ++k) {
            const QString suffix = QLatin1Char('~') + QString::number(k);
            name = columns[i].left(kNameLength - suffix.size()) + suffix;
        }
        names[i] = name;
        taken.insert(name.toUpper());
    }
    return names;
}

// m_recordLength starts at 1 for the deletion flag byte. Each field length is checked to be 1 to
// 254 before it is added.
DbfWriter::DbfWriter(const QString &path, const QVector<DbfField> &fields) : m_file(path), m_path(path), m_fields(fields)
{
    if (fields.isEmpty() || fields.size() > kMaxFields)
        throw DbError(fileError(path, QStringLiteral("DBF文件的字段数必须在1到%1之间").arg(kMaxFields)));
    for (const DbfField &f : fields) {
        if (f.name.isEmpty() || f.name.size() > kNameLength || f.length < 1 || f.length > 254)
            throw DbError(fileError(path, QStringLiteral("字段[%1]的名称或长度不能用于DBF文件").arg(f.name)));
        m_recordLength += f.length;
    }
    if (!m_file.open(QIODevice::WriteOnly)) throw DbError(fileError(path, FileFailureReason(m_file)));
    // The header; its record count is written by finish().
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    QByteArray h(32, '\0');
    h[0] = 0x03;
    const QDate today = QDate::currentDate();
    // The year is kept in one byte as its offset from 1900.
    h[1] = char(today.year() - 1900);
    h[2] = char(today.month());
    h[3] = char(today.day());
    // Both lengths are little-endian 16-bit values. Fields of lengths 10 and 8 give a record
    // length of 19, the flag byte included.
    qToLittleEndian<quint16>(quint16(headerLength), h.data() + 8);
    qToLittleEndian<quint16>(quint16(m_recordLength), h.data() + 10);
    h[29] = 0x4D; // code page 936 (GBK)
    for (const DbfField &f : fields) {
        QByteArray d(32, '\0');
        const QByteArray name = f.name.toLatin1();
        d.replace(0, name.size(), name);
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        h += d;
    }
    // The reader stops reading descriptors at this '\r'.
    h += '\r';
    // The header reaches the file with the first flush. Its record count at bytes 4 to 7 stays
    // zero until finish() patches it.
    m_buffer = h;
}

void DbfWriter::flush()
{
    if (m_file.write(m_buffer) != m_buffer.size()) throw DbError(fileError(m_path, FileFailureReason(m_file)));
    m_buffer.clear();
}

void DbfWriter::write(const QVariantList &values)
{
    // Unset bytes stay blank, and byte 0 (blank) marks the record as not deleted; field data
    // starts at byte 1.
    QByteArray record(m_recordLength, ' ');
    int at = 1;
    for (int i = 0; i < m_fields.size(); ++i) {
        const DbfField &f = m_fields[i];
        // Values missing at the end of the list are written as blanks.
        const QVariant v = i < values.size() ? values[i] : QVariant();
        if (v.isValid() && !v.isNull()) {
            const QString text = v.toString();
            const QByteArray bytes = EncodeGbk(text);
            // A text whose GBK bytes do not decode back to the same text is refused rather than
            // written altered.
            if (DecodeGbk(bytes) != text)
                throw DbError(QStringLiteral("字段[%1]的值[%2]含有GBK中没有的字符，不能写入DBF文件").arg(f.name, text));
            // The limit counts bytes, not characters: a Chinese character takes two GBK bytes, so
            // a field of length 10 holds five of them.
            if (bytes.size() > f.length)
                throw DbError(QStringLiteral("字段[%1]的值[%2]有%3字节，超过DBF字段的长度%4")
                                  .arg(f.name, text).arg(bytes.size()).arg(f.length));
            // Numbers stand right-aligned, text left-aligned.
            const int offset = f.type == 'C' ? 0 : f.length - int(bytes.size());
            // An N field of length 8 holding "12.5" (4 bytes) gets offset 4, so the value fills
            // bytes 4 to 7 of the field.
            record.replace(at + offset, bytes.size(), bytes);
        }
        at += f.length;
    }
    m_buffer += record;
    ++m_records;
    // Flushing past 1 MiB keeps memory bounded for large tables.
    if (m_buffer.size() > (1 << 20)) flush();
}

void DbfWriter::finish()
{
    m_buffer += char(0x1A);
    flush();
    // The count is known only now. The writer seeks back into the save file to write it, and
    // commit replaces the target only after every write has succeeded.
    QByteArray count(4, '\0');
    qToLittleEndian<quint32>(m_records, count.data());
    if (!m_file.seek(4) || m_file.write(count) != 4) throw DbError(fileError(m_path, FileFailureReason(m_file)));
    if (!m_file.commit()) throw DbError(fileError(m_path, FileFailureReason(m_file)));
    MakeOwnerOnly(m_path);
}

DbfReader::DbfReader(const QString &path) : m_file(path), m_path(path)
{
    if (!m_file.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("无法读取文件：") + path);
    const QByteArray h = m_file.read(32);
    if (h.size() < 32) throw DbError(damaged(path, QStringLiteral("文件头不完整")));
    const quint8 version = quint8(h[0]);
    // Only the low three bits are tested, so a version such as 0x83 passes; any memo field it has
    // is then refused field by field.
    if ((version & 0x07) != 0x03) throw DbError(damaged(path, QStringLiteral("不认识的版本标记0x%1").arg(version, 2, 16, QLatin1Char('0'))));
    m_count = qFromLittleEndian<quint32>(h.constData() + 4);
    m_headerLength = qFromLittleEndian<quint16>(h.constData() + 8);
    m_recordLength = qFromLittleEndian<quint16>(h.constData() + 10);
    // The field count comes from the header length: 129 gives (129 - 33) / 32 = 3. A header
    // shorter than 65 bytes has no room for even one descriptor.
    const int fieldCount = (m_headerLength - 33) / 32;
    if (m_headerLength < 65 || fieldCount > kMaxFields || m_recordLength < 2)
        throw DbError(damaged(path, QStringLiteral("文件头的长度不对")));
    const QByteArray d = m_file.read(32 * qint64(fieldCount));
    if (d.size() != 32 * fieldCount) throw DbError(damaged(path, QStringLiteral("字段说明不完整")));
    int total = 1;
    QSet<QString> names;
    for (int i = 0; i < fieldCount; ++i) {
        const char *p = d.constData() + 32 * i;
        if (p[0] == '\r') break; // a header with room to spare
        DbfField f;
        // Up to 11 bytes are read, so an 11-character name with no zero byte fails the length
        // check below.
        f.name = QString::fromLatin1(p, int(qstrnlen(p, kNameLength + 1))).trimmed();
        f.type = p[11];
        f.length = quint8(p[16]);
        f.decimals = quint8(p[17]);
        if (f.name.isEmpty() || f.name.size() > kNameLength)
            throw DbError(damaged(path, QStringLiteral("第%1个字段的名称不对").arg(i + 1)));
        if (f.type == 'M')
            throw DbError(QStringLiteral("文件[%1]的字段[%2]是备注字段，不能导入").arg(path, f.name));
        if (!QByteArrayView("CNFDL").contains(f.type) || f.length < 1)
            throw DbError(damaged(path, QStringLiteral("字段[%1]的类型或长度不对").arg(f.name)));
        if (names.contains(f.name.toUpper())) throw DbError(damaged(path, QStringLiteral("字段[%1]重复").arg(f.name)));
        names.insert(f.name.toUpper());
        total += f.length;
        m_fields << f;
    }
    // total starts at 1 for the flag byte. It must equal the header's record length, or the field
    // offsets would not line up with the records.
    if (m_fields.isEmpty() || total != m_recordLength)
        throw DbError(damaged(path, QStringLiteral("记录长度与字段不符")));
    // The product is computed in 64 bits. Bytes after the last record, such as the 0x1A end mark,
    // are allowed.
    if (m_file.size() < qint64(m_headerLength) + qint64(m_count) * m_recordLength)
        throw DbError(damaged(path, QStringLiteral("文件比%1条记录短").arg(m_count)));
    // Records begin at the header length, not where the descriptors ended, because a header may
    // have spare room.
    if (!m_file.seek(m_headerLength)) throw DbError(damaged(path, QStringLiteral("文件头的长度不对")));
}

QStringList DbfReader::fieldNames() const
{
    QStringList names;
    for (const DbfField &f : m_fields) names << f.name;
    return names;
}

// m_record counts deleted records too, so recordNumber() gives the record's position in the file.
bool DbfReader::next(QVariantList &values)
{
    while (m_record < m_count) {
        const QByteArray r = m_file.read(m_recordLength);
        ++m_record;
        if (r.size() != m_recordLength) throw DbError(damaged(m_path, QStringLiteral("第%1条记录不完整").arg(m_record)));
        if (r[0] == '*') continue; // deleted
        values.clear();
        int at = 1;
        for (const DbfField &f : m_fields) {
            QByteArray bytes = r.mid(at, f.length);
            at += f.length;
            while (bytes.endsWith(' ') || bytes.endsWith('\0')) bytes.chop(1);
            if (f.type == 'C') {
                values << DecodeGbk(bytes);
                continue;
            }
            // The other types are trimmed on both sides, so right-aligned numbers lose their
            // leading blanks.
            const QString text = QString::fromLatin1(bytes).trimmed();
            if (text.isEmpty()) {
                values << QVariant();
            } else if (f.type == 'D') {
                const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
                if (!date.isValid())
                    throw DbError(damaged(m_path, QStringLiteral("第%1条记录的字段[%2]不是日期").arg(m_record).arg(f.name)));
                values << date.toString(QStringLiteral("yyyy-MM-dd"));
            } else if (f.type == 'L') {
                // "T" or "Y" reads as "T", "F" or "N" as "F", in either case; any other character,
                // such as '?', reads as null.
                const QChar c = text[0].toUpper();
                values << (QStringLiteral("TY").contains(c) ? QVariant(QStringLiteral("T"))
                           : QStringLiteral("FN").contains(c) ? QVariant(QStringLiteral("F")) : QVariant());
            } else {
                values << text;
            }
        }
        return true;
    }
    return false;
}
