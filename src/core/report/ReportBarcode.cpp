#include "core/report/ReportBarcode.h"

#include <QFont>
#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <memory>

namespace {

int symbologyOf(ReportBarcodeKind kind)
{
    switch (kind) {
    case ReportBarcodeKind::Code128: return BARCODE_CODE128;
    case ReportBarcodeKind::Ean13: return BARCODE_EANX;
    case ReportBarcodeKind::Code39: return BARCODE_CODE39;
    case ReportBarcodeKind::QR: return BARCODE_QRCODE;
    }
    return BARCODE_CODE128;
}

struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

} // namespace

bool PaintReportBarcode(QPainter *painter, const QRectF &rect, ReportBarcodeKind kind, const QString &data,
                        bool showText, QString *error)
{
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("条码内容为空");
        return false;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        if (error)
            *error = QStringLiteral("条码生成失败");
        return false;
    }
    symbol->symbology = symbologyOf(kind);
    symbol->input_mode = UNICODE_MODE;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    symbol->show_hrt = showText && kind != ReportBarcodeKind::QR ? 1 : 0;
    if (kind == ReportBarcodeKind::QR)
        symbol->option_1 = 2; // error correction level M
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()),
                                                     int(utf8.size()), 0);
    if (rc >= ZINT_ERROR || !symbol->vector) {
        if (error)
            *error = QString::fromUtf8(symbol->errtxt);
        return false;
    }
    const zint_vector *v = symbol->vector;
    if (v->width <= 0 || v->height <= 0)
        return false;
    double sx = rect.width() / v->width;
    double sy = rect.height() / v->height;
    QPointF origin = rect.topLeft();
    if (kind == ReportBarcodeKind::QR) {
        sx = sy = std::min(sx, sy);
        origin += QPointF((rect.width() - v->width * sx) / 2, (rect.height() - v->height * sy) / 2);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7) // white or a colour other than black: background
            continue;
        painter->drawRect(QRectF(origin.x() + r->x * sx, origin.y() + r->y * sy, r->width * sx, r->height * sy));
    }
    painter->setPen(Qt::black);
    for (const zint_vector_string *s = v->strings; s; s = s->next) {
        QFont font(QString::fromLatin1(kReportDefaultFont));
        font.setPixelSize(std::max(1, int(s->fsize * std::min(sx, sy) * 1.1)));
        painter->setFont(font);
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        const double w = (s->width > 0 ? s->width : v->width) * sx;
        const double x = origin.x() + s->x * sx;
        const double y = origin.y() + s->y * sy;
        QRectF box;
        int flags = Qt::AlignBottom | Qt::TextDontClip;
        if (s->halign == 1) {
            box = QRectF(x, y - font.pixelSize() * 1.2, w, font.pixelSize() * 1.3);
            flags |= Qt::AlignLeft;
        } else if (s->halign == 2) {
            box = QRectF(x - w, y - font.pixelSize() * 1.2, w, font.pixelSize() * 1.3);
            flags |= Qt::AlignRight;
        } else {
            box = QRectF(x - w / 2, y - font.pixelSize() * 1.2, w, font.pixelSize() * 1.3);
            flags |= Qt::AlignHCenter;
        }
        painter->drawText(box, flags, text);
    }
    painter->restore();
    return true;
}
