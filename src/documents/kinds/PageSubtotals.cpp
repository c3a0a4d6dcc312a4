/*
 * Keeps a per-page amount sum while a report prints. attach makes the report call linePlaced for
 * each data band and footerPlaced for each page footer, and answers the report's AllRows and
 * CurrentXJ names. Each footer moves the running sum into m_page and starts again from zero.
 */
#include "documents/kinds/PageSubtotals.h"

#include "core/report/Report.h"

void PageSubtotals::linePlaced(int row)
{
    // Row numbers outside the amounts list are ignored.
    if (row >= 0 && row < m_amounts.size()) m_running += m_amounts[row];
}

void PageSubtotals::footerPlaced()
{
    // m_page keeps this page's sum until the next footer, so CurrentXJ read while placing this
    // footer shows it.
    m_page = m_running;
    m_running = Decimal();
}

void PageSubtotals::attach(Report &report, int rowsPerPage)
{
    report.setRowsPerPage(rowsPerPage);
    report.setBandNotice([this](ReportBandKind band, int row) {
        if (band == ReportBandKind::MasterData) linePlaced(row);
        else if (band == ReportBandKind::PageFooter) footerPlaced();
    });
    // The previous value callback is kept, and every other name is passed on to it.
    const Report::ValueFn others = report.valueCallback();
    report.setValueCallback([this, rowsPerPage, others](const QString &name) -> QVariant {
        const QString key = name.trimmed();
        if (key.compare(QLatin1String("AllRows"), Qt::CaseInsensitive) == 0) return rowsPerPage;
        if (key.compare(QLatin1String("CurrentXJ"), Qt::CaseInsensitive) == 0) return m_page.toString(2);
        return others ? others(name) : QVariant();
    });
}
