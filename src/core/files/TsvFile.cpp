/*
 * Reads and writes tab-separated tables whose first non-empty line is the header. ParseTsv works
 * on text already in memory, TsvReader streams a file line by line as strict UTF-8, and TsvWriter
 * buffers rows into a QSaveFile. unescape and TsvCell are each other's inverse, so a value written
 * by TsvCell reads back equal. Failures throw DbError.
 */
#include "core/files/TsvFile.h"

#include "core/db/Db.h"
#include "core/files/FailureCause.h"

#include <QSaveFile>
#include <QStringDecoder>

namespace {
QVariant unescape(const QString &cell)
{
    // Only the exact cell \N is NULL; TsvCell writes a text "\N" as "\\N", which reads back as
    // that text.
    if (cell == QLatin1String("\\N")) return {};
    if (!cell.contains('\\')) return cell;
    QString out;
    out.reserve(cell.size());
    for (int i = 0; i < cell.size(); ++i) {
        const QChar ch = cell[i];
        // A backslash at the end of the cell is kept as is, and an unknown escape such as "\x"
        // keeps both characters.
        if (ch != '\\' || i + 1 == cell.size()) {
            out += ch;
            continue;
        }
        const QChar next = cell[++i];
        if (next == 't') out += '\t';
        else if (next == 'n') out += '\n';
        else if (next == 'r') out += '\r';
        else if (next == '\\') out += '\\';
        else {
            out += ch;
            out += next;
        }
    }
    return out;
}

QStringList headerOf(const QString &line)
{
    QStringList header;
    // Header names are trimmed; data cells are not.
    for (const QString &c : line.split('\t')) header << c.trimmed();
    return header;
}

// The cells of one data line, or a DbError when their count is not the header's.
QVariantList cellsOf(const QString &line, int columns, const QString &sourceName, int lineNo)
{
    const QStringList cells = line.split('\t');
    // Example: a line with one tab under a three-column header has 2 cells and throws, naming the
    // source and line.
    if (cells.size() != columns)
        throw DbError(QStringLiteral("%1 第%2行有%3列，表头有%4列").arg(sourceName).arg(lineNo).arg(cells.size()).arg(columns));
    QVariantList row;
    row.reserve(cells.size());
    for (const QString &c : cells) row << unescape(c);
    return row;
}
} // namespace

int TsvTable::column(const QString &name) const
{
    for (int i = 0; i < header.size(); ++i)
        if (header[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString TsvTable::text(int row, const QString &name) const
{
    const int c = column(name);
    if (c < 0 || row < 0 || row >= rows.size()) return {};
    return rows[row][c].toString();
}

TsvTable ParseTsv(const QString &text, const QString &sourceName)
{
    TsvTable t;
    QStringList lines = text.split('\n');
    // lineNo counts blank lines too, so errors name the line as it stands in the source.
    int lineNo = 0;
    bool haveHeader = false;
    for (QString line : lines) {
        ++lineNo;
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) continue;
        // A byte-order mark is removed only from the source's first line.
        if (lineNo == 1 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        if (!haveHeader) {
            t.header = headerOf(line);
            haveHeader = true;
            continue;
        }
        t.rows << cellsOf(line, t.header.size(), sourceName, lineNo);
    }
    if (!haveHeader) throw DbError(sourceName + QStringLiteral(" 没有表头"));
    return t;
}

TsvTable ReadTsvFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("无法读取文件：") + path);
    return ParseTsv(QString::fromUtf8(f.readAll()), path);
}

TsvReader::TsvReader(const QString &path) : m_file(path), m_name(path)
{
    if (!m_file.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("无法读取文件：") + path);
    QString line;
    // Blank lines before the header are skipped; a file with nothing but blank lines throws.
    while (readLine(line)) {
        if (line.isEmpty()) continue;
        if (m_line == 1 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        m_header = headerOf(line);
        return;
    }
    throw DbError(path + QStringLiteral(" 没有表头"));
}

bool TsvReader::readLine(QString &line)
{
    if (m_file.atEnd()) return false;
    QByteArray bytes = m_file.readLine();
    ++m_line;
    // Strips LF and then CR, so both line-ending styles give the same text.
    if (bytes.endsWith('\n')) bytes.chop(1);
    if (bytes.endsWith('\r')) bytes.chop(1);
    // Each line is decoded on its own; a newline byte cannot fall inside a UTF-8 sequence, so no
    // decoder state is lost between lines.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    line = utf8.decode(bytes);
    if (utf8.hasError()) throw DbError(QStringLiteral("%1 第%2行不是UTF-8文本").arg(m_name).arg(m_line));
    return true;
}

bool TsvReader::next(QVariantList &row)
{
    QString line;
    while (readLine(line)) {
        if (line.isEmpty()) continue;
        row = cellsOf(line, m_header.size(), m_name, m_line);
        return true;
    }
    // readLine also stops on a failed read, so the device error separates a failure from the real
    // end of the file.
    if (m_file.error() != QFileDevice::NoError)
        throw DbError(m_name + QStringLiteral(" 读取失败：") + FileFailureReason(m_file));
    return false;
}

QString TsvCell(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) return QStringLiteral("\\N");
    const QString text = value.toString();
    QString out;
    out.reserve(text.size() + 2);
    for (const QChar ch : text) {
        if (ch == '\\') out += QLatin1String("\\\\");
        else if (ch == '\t') out += QLatin1String("\\t");
        else if (ch == '\n') out += QLatin1String("\\n");
        else if (ch == '\r') out += QLatin1String("\\r");
        else out += ch;
    }
    return out;
}

struct TsvWriter::Impl {
    QSaveFile file;
    QString path;
    int columns = 0;
    QByteArray buffer;
    void flush()
    {
        if (file.write(buffer) != buffer.size())
            throw DbError(FileWriteFailureText(path, file));
        buffer.clear();
    }
};

TsvWriter::TsvWriter(const QString &path, const QStringList &header) : d(new Impl)
{
    d->file.setFileName(path);
    d->path = path;
    d->columns = header.size();
    if (!d->file.open(QIODevice::WriteOnly)) {
        const QString why = FileWriteFailureText(path, d->file);
        // A destructor does not run when a constructor throws, so Impl is freed here before
        // throwing.
        delete d;
        throw DbError(why);
    }
    d->buffer = header.join(QLatin1Char('\t')).toUtf8() + '\n';
}

TsvWriter::~TsvWriter()
{
    // Without a successful finish() this makes QSaveFile discard the temporary file, so the old
    // file stays unchanged.
    d->file.cancelWriting();
    delete d;
}

void TsvWriter::write(const QVariantList &row)
{
    QString line;
    for (int i = 0; i < row.size(); ++i) {
        if (i) line += QLatin1Char('\t');
        line += TsvCell(row[i]);
    }
    d->buffer += line.toUtf8();
    d->buffer += '\n';
    // Rows collect in memory until the buffer passes 1 MiB, which bounds memory use and the number
    // of writes.
    if (d->buffer.size() > (1 << 20)) d->flush();
}

void TsvWriter::finish()
{
    // Writes what remains in the buffer; commit then replaces the target with the temporary file.
    d->flush();
    if (!d->file.commit()) throw DbError(FileWriteFailureText(d->path, d->file));
}
