/*
 * Turns the label grid into one print row per label and sets up the report over them. LabelCopies
 * maps each label to its source row through running totals. SetUpLabelReport hides barcode objects
 * according to each label's text. The two texts gate a print by its total.
 */
#include "reports/labels/LabelPrint.h"

#include "core/codes/Ean13.h"
#include "core/grid/GridModel.h"
#include "core/print/ReportPrinting.h"
#include "core/report/Report.h"

#include <algorithm>
#include <limits>

LabelCopies::LabelCopies(const GridModel &rows) : m_rows(rows)
{
    for (const GridColumn &c : rows.columns()) m_fields << c.field;
    // Example: counts 2, 0, 3 give source rows {0, 2}, ends {2, 5} and a total of 5.
    for (int r = 0; r < rows.rowCount(); ++r) {
        const qint64 copies = rows.value(r, QStringLiteral("SL")).toLongLong();
        if (copies <= 0) continue;
        m_total += copies;
        m_sourceRows << r;
        m_ends << m_total;
    }
}

// The total is a qint64 but the row count is an int, so it is capped at INT_MAX.
int LabelCopies::rowCount() const { return int(std::min<qint64>(m_total, std::numeric_limits<int>::max())); }

QVariant LabelCopies::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_total) return {};
    // The first end above the row names its source: with ends {2, 5}, labels 0 and 1 come from row
    // 0 and labels 2 to 4 from row 2.
    const auto at = std::upper_bound(m_ends.cbegin(), m_ends.cend(), qint64(row)) - m_ends.cbegin();
    const int source = m_sourceRows.at(int(at));
    const int column = m_rows.columnIndex(field);
    if (column >= 0) return m_rows.value(source, column);
    bool number = false;
    // A field not found by name may be "#n", the n-th column in fieldNames order; "#2" reads the
    // third column.
    const int index = field.startsWith(u'#') ? field.mid(1).toInt(&number) : -1;
    return number && index >= 0 && index < m_fields.size() ? m_rows.value(source, index) : QVariant();
}

void SetUpLabelReport(Report &report, const LabelCopies *labels)
{
    report.setLines(labels, QStringLiteral("SQL_MX"));
    UsePrintValues(report, nullptr, labels, QString(), QString());
    const ReportTemplate &t = report.reportTemplate();
    report.setBeforePrint([&t](ReportPrintObject &object) {
        if (object.source->kind != ReportObjectKind::Barcode) return;
        const bool ean = IsValidEan13(object.text);
        if (object.source->barcode == ReportBarcodeKind::Ean13) {
            object.visible = ean;
            return;
        }
        // Another barcode beside an EAN-13 one stands in for it.
        const ReportBand *band = t.band(object.band);
        const bool besideEan = band && std::any_of(band->objects.cbegin(), band->objects.cend(), [](const ReportObject &o) {
                                   return o.kind == ReportObjectKind::Barcode && o.barcode == ReportBarcodeKind::Ean13;
                               });
        // In a band with both kinds of object, a valid EAN-13 text hides the other barcode, and an
        // invalid text hides the EAN-13 object.
        if (besideEan && ean) object.visible = false;
    });
}

QString ManyLabelsQuestion(qint64 total)
{
    // A total of 1000 asks nothing; 1001 asks.
    if (total <= kLabelsAskAbove) return {};
    return QStringLiteral("本次共要打印%1张标签，您确信要打印吗?").arg(total);
}

QString TooManyLabelsRefusal(qint64 total)
{
    if (total <= kLabelsPerPrintLimit) return {};
    return QStringLiteral("本次共要打印%1张标签，超过了一次最多能打印的%2张，请减少[数量]后再打印！")
        .arg(total)
        .arg(kLabelsPerPrintLimit);
}
