/*
 * Puts a prepared ReportDocument on paged devices. ReportPageLayout turns the document's paper and
 * orientation into a QPageLayout with zero margins. PaintReportPages draws the chosen pages once
 * for each copy, starting a new device page before every page after the first. ExportReportPdf
 * combines the two into a 600 dpi PDF. The painter must already be begun on the device before
 * PaintReportPages is called.
 */
#include "core/report/ReportOutput.h"

#include "core/report/ReportDocument.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

QPageLayout ReportPageLayout(const ReportDocument &doc)
{
    // QPageSize wants the portrait size; the orientation goes to the layout.
    const QSizeF s = doc.landscape ? doc.pageSize.transposed() : doc.pageSize;
    return QPageLayout(QPageSize(s, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

QList<int> AllReportPages(const ReportDocument &doc)
{
    QList<int> pages;
    for (int i = 0; i < doc.pageCount(); ++i)
        pages << i;
    return pages;
}

bool PaintReportPages(const ReportDocument &doc, const QList<int> &pages, QPagedPaintDevice *device,
                      QPainter *painter, int copies, double dpmm)
{
    // The first page needs no newPage, since begin() opened it. Zero copies or an empty page list
    // paint nothing and return true.
    bool first = true;
    for (int c = 0; c < copies; ++c)
        for (int i : pages) {
            if (!first && !device->newPage())
                return false;
            first = false;
            doc.paintPage(painter, i, dpmm);
        }
    return true;
}

bool ExportReportPdf(const ReportDocument &doc, const QString &fileName, QString *error)
{
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("库管"));
    writer.setPageLayout(ReportPageLayout(doc));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("文件(%1)无法写入").arg(fileName);
        return false;
    }
    // 600 / 25.4 is about 23.6 device dots per millimetre. painter.end() runs whether or not
    // painting failed.
    const bool ok = PaintReportPages(doc, AllReportPages(doc), &writer, &painter, 1, writer.resolution() / 25.4);
    painter.end();
    if (!ok && error)
        *error = QStringLiteral("文件(%1)写入失败").arg(fileName);
    return ok;
}
