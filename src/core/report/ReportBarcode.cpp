#include "core/report/ReportBarcode.h"

#include <QFont>
#include <QFontMetricsF>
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

namespace {
// The text height the EAN family prescribes, in modules (zint's own size
// for EAN digits); the same size serves the other linear codes, whose
// caption zint would make smaller.
constexpr double kTextModules = 10.0;

// Where a text line can spread from its anchor x: between the nearest bars
// that reach below the others (the guard bars of an EAN), else the edges.
std::pair<double, double> textRoom(const zint_vector *v, double x, double barsBottom)
{
    double left = 0, right = v->width;
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7) continue;
        if (r->y + r->height <= barsBottom + 0.01) continue;
        if (r->x + r->width <= x) left = std::max<double>(left, r->x + r->width);
        else if (r->x >= x) right = std::min<double>(right, r->x);
    }
    return {left, right};
}
} // namespace

bool LayoutReportBarcode(const QRectF &rect, ReportBarcodeKind kind, const QString &data, bool showText,
                         BarcodeLayout &layout, QString *error)
{
    layout = {};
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
    // The bottom of the ordinary bars: the text goes below it; bars that
    // reach lower are guards the text keeps clear of.
    double barsBottom = v->height;
    double narrowest = v->width;
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7) // white or a colour other than black: background
            continue;
        layout.bars << QRectF(origin.x() + r->x * sx, origin.y() + r->y * sy, r->width * sx, r->height * sy);
        barsBottom = std::min<double>(barsBottom, r->y + r->height);
        narrowest = std::min<double>(narrowest, r->width);
    }
    const double module = narrowest; // the X dimension in vector units
    // Each line as tall as the symbology's digits, no taller than the room
    // between the bars and its baseline, no wider than the room between the
    // guard bars (a module clear of each); all lines in the smallest size.
    const QFont base(QString::fromLatin1(kReportDefaultFont));
    double pixels = kTextModules * module * sy;
    for (const zint_vector_string *s = v->strings; s; s = s->next) {
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        const auto [left, right] = textRoom(v, s->x, barsBottom);
        double room = 0;
        // A line set off to one side (EAN's first digit) is anchored clear
        // of the guard already.
        if (s->halign == 1) room = right - s->x;
        else if (s->halign == 2) room = s->x - left;
        else room = 2 * (std::min<double>(s->x - left, right - s->x) - module);
        room = std::max(0.0, room) * sx;
        QFont font = base;
        font.setPixelSize(std::max(1, int(pixels)));
        const QFontMetricsF metrics(font);
        const double above = (s->y - barsBottom - module / 2) * sy;
        if (metrics.capHeight() > above && above > 0) pixels = std::min(pixels, pixels * above / metrics.capHeight());
        const double width = metrics.horizontalAdvance(text);
        if (width > room && room > 0) pixels = std::min(pixels, font.pixelSize() * room / width);
    }
    QFont font = base;
    font.setPixelSize(std::max(1, int(pixels)));
    const QFontMetricsF metrics(font);
    for (const zint_vector_string *s = v->strings; s; s = s->next) {
        BarcodeText t;
        t.text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        t.font = font;
        const double width = metrics.horizontalAdvance(t.text);
        const double x = origin.x() + s->x * sx;
        const double baseline = origin.y() + s->y * sy;
        const double start = s->halign == 1 ? x : s->halign == 2 ? x - width : x - width / 2;
        t.baseline = QPointF(start, baseline);
        t.box = QRectF(start, baseline - metrics.capHeight(), width, metrics.capHeight());
        layout.texts << t;
    }
    return true;
}

bool PaintReportBarcode(QPainter *painter, const QRectF &rect, ReportBarcodeKind kind, const QString &data,
                        bool showText, QString *error)
{
    BarcodeLayout layout;
    if (!LayoutReportBarcode(rect, kind, data, showText, layout, error))
        return false;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    for (const QRectF &bar : layout.bars)
        painter->drawRect(bar);
    painter->setPen(Qt::black);
    for (const BarcodeText &t : layout.texts) {
        painter->setFont(t.font);
        painter->drawText(t.baseline, t.text);
    }
    painter->restore();
    return true;
}
