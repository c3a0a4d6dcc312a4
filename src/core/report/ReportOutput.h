#pragma once
// A prepared report on paged devices: the page layout, the painting of
// pages, and the PDF file. Printing (QPrinter) is core/reportui/ReportPrinter.h.
#include <QList>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class ReportDocument;

// The document's paper and orientation, without margins (the template's
// margins are inside its pages).
QPageLayout ReportPageLayout(const ReportDocument &doc);
// Every page, 0-based.
QList<int> AllReportPages(const ReportDocument &doc);
// Paints the pages (0-based) copies times, each on a new page of the device
// after the first, dpmm device dots to the millimetre. False when the
// device refused a new page.
bool PaintReportPages(const ReportDocument &doc, const QList<int> &pages, QPagedPaintDevice *device,
                      QPainter *painter, int copies, double dpmm);

// Writes every page to a PDF file (replaced when it exists).
bool ExportReportPdf(const ReportDocument &doc, const QString &fileName, QString *error = nullptr);
