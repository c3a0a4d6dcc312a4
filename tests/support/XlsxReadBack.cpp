/*
 * Reads back an .xlsx file. UnzipMember extracts one archive member with minizip. ReadXlsxSheet
 * parses the shared strings, then the styles (custom number formats, cellXfs, fonts and borders),
 * then sheet1.xml, whose cells, merged ranges, column widths and selection go into the result.
 * Each cell's style index is resolved through cellXfs to a format string and a border flag. A1's
 * style is noted while reading the cells and turned into a font name and size at the end.
 */
#include "support/XlsxReadBack.h"

#include <QVector>
#include <QXmlStreamReader>
#include <minizip/unzip.h>

QByteArray UnzipMember(const QString &zipFile, const QString &member)
{
    QByteArray out;
    unzFile zf = unzOpen64(zipFile.toUtf8().constData());
    // A file that cannot be opened, like a missing member, yields an empty array.
    if (!zf) return out;
    if (unzLocateFile(zf, member.toUtf8().constData(), 0) == UNZ_OK && unzOpenCurrentFile(zf) == UNZ_OK) {
        char buf[65536];
        // Reads in 64 KiB chunks until unzReadCurrentFile returns 0 at the end or a negative value
        // on an error, so an error leaves a partial result.
        int n;
        while ((n = unzReadCurrentFile(zf, buf, sizeof buf)) > 0) out.append(buf, n);
        unzCloseCurrentFile(zf);
    }
    unzClose(zf);
    return out;
}

namespace {
// Only a few built-in ids are spelled out. Any other id gives "builtin:<id>", e.g. 4 gives
// "builtin:4", so tests can still compare formats.
QString builtinFormat(int id)
{
    switch (id) {
    case 0: return QStringLiteral("General");
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 14: return QStringLiteral("m/d/yy");
    case 49: return QStringLiteral("@");
    default: return QStringLiteral("builtin:%1").arg(id);
    }
}
} // namespace

XlsxSheet ReadXlsxSheet(const QString &file)
{
    XlsxSheet sheet;
    const QByteArray sheetXml = UnzipMember(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QByteArray stylesXml = UnzipMember(file, QStringLiteral("xl/styles.xml"));
    // Without the sheet or the styles, the default-constructed sheet is returned.
    if (sheetXml.isEmpty() || stylesXml.isEmpty()) return sheet;

    QStringList shared;
    {
        // A missing sharedStrings.xml gives empty input, and the list stays empty. Several t runs
        // inside one si are joined into one string.
        QXmlStreamReader x(UnzipMember(file, QStringLiteral("xl/sharedStrings.xml")));
        QString cur;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) { inSi = true; cur.clear(); }
            else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) cur += x.readElementText();
            else if (x.isEndElement() && x.name() == QLatin1String("si")) { shared << cur; inSi = false; }
        }
    }

    QMap<int, QString> numFmts;
    struct Xf { int numFmt = 0; int font = 0; int border = 0; };
    QVector<Xf> xfs;
    QVector<QPair<QString, double>> fonts;
    QVector<bool> borders;
    {
        QXmlStreamReader x(stylesXml);
        // section records the enclosing list, so the xf elements of cellStyleXfs are ignored and
        // sz/name are taken only inside fonts. Each font or border start element appends an entry
        // that the following child elements fill in.
        QString section;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.name();
                const auto a = x.attributes();
                if (n == QLatin1String("numFmt"))
                    numFmts[a.value(QLatin1String("numFmtId")).toInt()] = a.value(QLatin1String("formatCode")).toString();
                else if (n == QLatin1String("cellXfs") || n == QLatin1String("fonts") || n == QLatin1String("borders")
                         || n == QLatin1String("cellStyleXfs"))
                    section = n.toString();
                else if (n == QLatin1String("xf") && section == QLatin1String("cellXfs"))
                    xfs.append({a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("fontId")).toInt(),
                                a.value(QLatin1String("borderId")).toInt()});
                else if (n == QLatin1String("font") && section == QLatin1String("fonts"))
                    fonts.append({QString(), 0});
                else if (n == QLatin1String("sz") && section == QLatin1String("fonts") && !fonts.isEmpty())
                    fonts.last().second = a.value(QLatin1String("val")).toDouble();
                else if (n == QLatin1String("name") && section == QLatin1String("fonts") && !fonts.isEmpty())
                    fonts.last().first = a.value(QLatin1String("val")).toString();
                else if (n == QLatin1String("border") && section == QLatin1String("borders"))
                    borders.append(false);
                else if (section == QLatin1String("borders") && !borders.isEmpty()
                         && (n == QLatin1String("left") || n == QLatin1String("top")) && a.hasAttribute(QLatin1String("style")))
                    borders.last() = true;
            } else if (x.isEndElement()) {
                const auto n = x.name();
                if (n == QLatin1String("cellXfs") || n == QLatin1String("fonts") || n == QLatin1String("borders")
                    || n == QLatin1String("cellStyleXfs"))
                    section.clear();
            }
        }
    }

    QXmlStreamReader x(sheetXml);
    QString ref;
    XlsxCell cell;
    int styleA1 = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            const auto a = x.attributes();
            if (n == QLatin1String("c")) {
                ref = a.value(QLatin1String("r")).toString();
                cell = XlsxCell();
                cell.type = a.value(QLatin1String("t")).toString();
                // A missing s attribute gives style 0.
                const int s = a.value(QLatin1String("s")).toInt();
                if (ref == QLatin1String("A1")) styleA1 = s;
                // A style index outside cellXfs falls back to a default Xf, whose number format
                // resolves to "General".
                const Xf xf = s < xfs.size() ? xfs[s] : Xf();
                // Custom formats win over built-in ones. If s = 1 and xfs[1].numFmt = 164, with
                // numFmt 164 declared as "0.000", the cell's format is "0.000".
                cell.format = numFmts.contains(xf.numFmt) ? numFmts[xf.numFmt] : builtinFormat(xf.numFmt);
                cell.bordered = xf.border < borders.size() && borders[xf.border];
            } else if (n == QLatin1String("v")) {
                cell.text = x.readElementText();
                // value() returns "" for a shared index that is out of range.
                if (cell.type == QLatin1String("s")) cell.text = shared.value(cell.text.toInt());
            } else if (n == QLatin1String("mergeCell")) {
                sheet.merged << a.value(QLatin1String("ref")).toString();
            } else if (n == QLatin1String("col")) {
                // min and max are inclusive 1-based column numbers: min=2 and max=4 set widths[2],
                // widths[3] and widths[4].
                for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                    sheet.widths[c] = a.value(QLatin1String("width")).toDouble();
            } else if (n == QLatin1String("selection")) {
                sheet.selection = a.value(QLatin1String("activeCell")).toString();
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
            // The cell is stored at its end tag, after any v inside it has been read. A cell
            // without v keeps empty text.
            sheet.cells[ref] = cell;
        }
    }
    // Each index is checked before use, so a missing A1 or an out-of-range style or font leaves
    // the font fields as they are.
    if (styleA1 >= 0 && styleA1 < xfs.size() && xfs[styleA1].font < fonts.size()) {
        sheet.fontOfA1 = fonts[xfs[styleA1].font].first;
        sheet.fontSizeOfA1 = fonts[xfs[styleA1].font].second;
    }
    // ok reflects only errors while parsing the worksheet XML.
    sheet.ok = !x.hasError();
    return sheet;
}
