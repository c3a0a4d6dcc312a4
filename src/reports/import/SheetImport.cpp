/*
 * Holds one spreadsheet read whole and a row position into it, and feeds its rows to an
 * ImportTarget. open takes the titles from row 0, buildMap turns the mapping grid into sheet
 * column indices by those titles, and run appends rows from the position on. run leaves the
 * position where it stopped, so a later run continues from there.
 */
#include "reports/import/SheetImport.h"

void SheetImport::open(const SpreadsheetRead &read)
{
    // Closing first means a failed read leaves nothing open and the position back at 1.
    close();
    if (!read.ok) return;
    m_rows = read.rows;
    m_dateCells = read.dateCells;
    m_sheet = read.sheet;
    int columns = 0;
    for (const QStringList &r : m_rows) columns = qMax(columns, int(r.size()));
    const QStringList header = m_rows.value(0);
    for (int c = 0; c < columns; ++c) {
        const QString t = header.value(c).trimmed();
        // A header of "编码", "" and "名称" gives the titles 编码, F2, 名称; columns past the header's end
        // get F titles in the same way.
        m_titles << (t.isEmpty() ? QStringLiteral("F") + QString::number(c + 1) : t);
    }
    m_open = true;
}

void SheetImport::close()
{
    m_rows.clear();
    m_dateCells.clear();
    m_titles.clear();
    m_sheet.clear();
    m_position = 1;
    m_open = false;
}

SheetImport::Map SheetImport::buildMap(const GridModel &mapping) const
{
    Map map;
    for (int r = 0; r < mapping.rowCount(); ++r) {
        const QString bl = mapping.value(r, QStringLiteral("BL")).toString().trimmed();
        if (mapping.value(r, QStringLiteral("XZ")).toString() != QLatin1String("T") || bl.isEmpty()) continue;
        // A title that names no sheet column voids the whole map, so no import runs with only part
        // of the mapping.
        const int column = m_titles.indexOf(bl);
        if (column < 0) {
            map.fields.clear();
            map.missingRow = r;
            return map;
        }
        map.fields.insert(column, mapping.value(r, QStringLiteral("ZD")).toString());
    }
    return map;
}

SheetImport::Result SheetImport::run(ImportTarget &target, const Map &map)
{
    Result result;
    const int start = m_position;
    for (; m_position < m_rows.size(); ++m_position) {
        const QStringList &row = m_rows.at(m_position);
        bool empty = true;
        for (const QString &cell : row) empty = empty && cell.trimmed().isEmpty();
        if (empty) continue;
        ImportedCells cells;
        for (auto it = map.fields.cbegin(); it != map.fields.cend(); ++it)
            cells.append({it.value(), row.value(it.key()), m_dateCells.contains(quint64(m_position) << 16 | quint64(it.key()))});
        const QString refusal = target.appendImportedRow(cells);
        if (!refusal.isEmpty()) {
            // The message names the sheet row counting from 1, so position 4 is reported as 第5行.
            result.refusal = QStringLiteral("第%1行").arg(m_position + 1) + refusal;
            if (target.takesWholeSheets()) {
                // Nothing of the sheet is taken; the next import reads it from the start again.
                target.dropImportedRows(result.appended);
                result.appended = 0;
                result.nothingTaken = true;
                m_position = start;
            }
            return result;
        }
        ++result.appended;
    }
    return result;
}
