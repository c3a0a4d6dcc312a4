#include "core/files/TsvFile.h"

#include "core/db/Db.h"

#include <QFile>

namespace {
QVariant unescape(const QString &cell)
{
    if (cell == QLatin1String("\\N")) return {};
    if (!cell.contains('\\')) return cell;
    QString out;
    out.reserve(cell.size());
    for (int i = 0; i < cell.size(); ++i) {
        const QChar ch = cell[i];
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
    int lineNo = 0;
    bool haveHeader = false;
    for (QString line : lines) {
        ++lineNo;
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) continue;
        if (lineNo == 1 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        const QStringList cells = line.split('\t');
        if (!haveHeader) {
            for (const QString &c : cells) t.header << c.trimmed();
            haveHeader = true;
            continue;
        }
        if (cells.size() != t.header.size())
            throw DbError(QStringLiteral("%1 第%2行有%3列，表头有%4列").arg(sourceName).arg(lineNo).arg(cells.size())
                              .arg(t.header.size()));
        QVariantList row;
        row.reserve(cells.size());
        for (const QString &c : cells) row << unescape(c);
        t.rows << row;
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
