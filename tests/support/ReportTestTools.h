#pragma once
// Reading back PDF files the report layer wrote: page text (pdftotext),
// page count and size (pdfinfo), word positions (pdftotext -bbox) and
// barcodes (pdftoppm + zbarimg). The tools come with poppler-utils and
// zbar-tools, which the test script installs.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

bool HavePdfTools();      // pdftotext, pdfinfo and pdftoppm on the PATH
bool HaveBarcodeReader(); // zbarimg on the PATH

// Text of one page (1-based), or of all pages when page is 0; layout kept.
QString PdfText(const QString &pdf, int page = 0);
int PdfPageCount(const QString &pdf);
// Page size in points (1/72 inch) of the first page.
QSizeF PdfPageSize(const QString &pdf);

struct PdfWord {
    QString text;
    QRectF box; // points from the page's top-left corner
};
QList<PdfWord> PdfWords(const QString &pdf, int page);

// Every barcode found on a page, as "TYPE:data" (zbarimg's output).
QStringList PdfBarcodes(const QString &pdf, int page);

// Skips the test when the PDF tools are missing (they exist in CI).
#define KG_NEED_PDF_TOOLS()                                                              \
    if (!HavePdfTools())                                                                 \
        QSKIP("poppler-utils missing (scripts/test.sh installs them)")
#define KG_NEED_BARCODE_READER()                                                         \
    if (!HaveBarcodeReader())                                                            \
        QSKIP("zbar-tools missing (scripts/test.sh installs them)")
