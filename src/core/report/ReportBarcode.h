#pragma once
// Barcodes drawn with libzint's vector output, so they stay sharp in PDF and
// on the printer.
#include "core/report/ReportTemplate.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

// One line of the human-readable text: the font, the baseline's start
// and the box the glyphs take.
struct BarcodeText {
    QString text;
    QFont font;
    QPointF baseline;
    QRectF box;
};

// A barcode laid out in the painter's coordinates: the bars and the text.
struct BarcodeLayout {
    QVector<QRectF> bars;
    QVector<BarcodeText> texts;
};

// Lays out the barcode of data in rect: linear codes fill the rect, QR
// codes keep square modules and are centred. The text of a linear code
// sits below its bars as the symbology places it (EAN-13: the first digit
// left of the start guard, two groups of six between the guard bars, which
// reach down beside them) in one size for every symbology, as large as the
// room below the bars and between the guard bars allows. False with the
// reason in *error when the data cannot be encoded.
bool LayoutReportBarcode(const QRectF &rect, ReportBarcodeKind kind, const QString &data, bool showText,
                         BarcodeLayout &layout, QString *error = nullptr);

// Draws the barcode of data into rect as LayoutReportBarcode lays it out.
// False with the reason in *error when the data cannot be encoded (nothing
// drawn).
bool PaintReportBarcode(QPainter *painter, const QRectF &rect, ReportBarcodeKind kind, const QString &data,
                        bool showText, QString *error = nullptr);
