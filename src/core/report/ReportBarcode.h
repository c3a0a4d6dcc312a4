#pragma once
// Barcodes drawn with libzint's vector output, so they stay sharp in PDF and
// on the printer.
#include "core/report/ReportTemplate.h"

#include <QRectF>
#include <QString>

class QPainter;

// Draws the barcode of data into rect (the painter's coordinates): linear
// codes fill the rect, QR codes keep square modules and are centred. False
// with the reason in *error when the data cannot be encoded (nothing drawn).
bool PaintReportBarcode(QPainter *painter, const QRectF &rect, ReportBarcodeKind kind, const QString &data,
                        bool showText, QString *error = nullptr);
