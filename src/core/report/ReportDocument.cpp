/*
 * Paints prepared report items onto any QPainter, turning their millimetre rectangles into device
 * units with a dots-per-millimetre factor. paintPage passes one page's items through
 * PaintReportItem inside a painter save/restore. pageImage sizes a white image for the page,
 * capping its pixel count, and paints into it. pageText gathers the text of text and barcode
 * items. Each item's kind, read from its shared style, picks how it draws.
 */
#include "core/report/ReportDocument.h"

#include "core/report/ReportBarcode.h"
#include "core/report/ReportText.h"

#include <QPainter>

#include <cmath>

namespace {

// The largest page image the preview paints: about 100 MB.
constexpr double kMaxImagePixels = 25e6;

// Every coordinate is scaled alike: at about 11.81 dots/mm (300 dpi) a 10 mm wide rectangle
// becomes about 118 units.
QRectF toDevice(const QRectF &mm, double dpmm)
{
    return {mm.x() * dpmm, mm.y() * dpmm, mm.width() * dpmm, mm.height() * dpmm};
}

QPen linePen(double widthMm, double dpmm)
{
    QPen pen(Qt::black);
    // Capped above by kReportMaxLineWidth in mm and held to at least half a device unit, so a
    // width of 0 mm still draws a 0.5-unit line.
    pen.setWidthF(std::max(0.5, std::min(widthMm, kReportMaxLineWidth) * dpmm));
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

int alignmentFlags(const ReportItemStyle &item)
{
    int flags = 0;
    switch (item.hAlign) {
    case ReportHAlign::Left: flags |= Qt::AlignLeft; break;
    case ReportHAlign::Center: flags |= Qt::AlignHCenter; break;
    case ReportHAlign::Right: flags |= Qt::AlignRight; break;
    }
    switch (item.vAlign) {
    case ReportVAlign::Top: flags |= Qt::AlignTop; break;
    case ReportVAlign::Middle: flags |= Qt::AlignVCenter; break;
    case ReportVAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    return flags;
}

} // namespace

void PaintReportItem(QPainter *p, const ReportItem &printed, double dpmm)
{
    const ReportItemStyle &item = *printed.style;
    const QRectF r = toDevice(printed.rect, dpmm);
    switch (item.kind) {
    case ReportObjectKind::Text: {
        p->setPen(Qt::black);
        // The padding insets only the left and right, so the frame lines below still follow the
        // full rectangle.
        PaintReportText(p, r.adjusted(kReportTextPadding * dpmm, 0, -kReportTextPadding * dpmm, 0), printed.text,
                        ReportFont(item.fontFamily, item.fontSize, item.bold, item.italic), alignmentFlags(item),
                        item.wordWrap, dpmm);
        // frame is a bit set, and each side flag draws its own edge, so any mix of sides can
        // print.
        if (item.frame != FrameNone) {
            p->setPen(linePen(item.lineWidth, dpmm));
            if (item.frame & FrameLeft)
                p->drawLine(r.topLeft(), r.bottomLeft());
            if (item.frame & FrameTop)
                p->drawLine(r.topLeft(), r.topRight());
            if (item.frame & FrameRight)
                p->drawLine(r.topRight(), r.bottomRight());
            if (item.frame & FrameBottom)
                p->drawLine(r.bottomLeft(), r.bottomRight());
        }
        break;
    }
    case ReportObjectKind::Line:
        p->setPen(linePen(item.lineWidth, dpmm));
        // The line runs corner to corner of the rectangle, from its top-left to its bottom-right.
        p->drawLine(r.topLeft(), r.bottomRight());
        break;
    case ReportObjectKind::Frame:
        p->setPen(linePen(item.lineWidth, dpmm));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r);
        break;
    case ReportObjectKind::Picture: {
        if (printed.image.isNull())
            break;
        QRectF target = r;
        // The image is fitted inside r and centred: a 200×100 image in a 50×50 box draws 50×25,
        // offset 12.5 down.
        if (item.keepAspect) {
            QSizeF s = QSizeF(printed.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2, s.width(),
                            s.height());
        }
        p->drawImage(target, printed.image);
        break;
    }
    case ReportObjectKind::Barcode: {
        QString error;
        // Empty data fails to encode and leaves the area blank.
        if (!PaintReportBarcode(p, r, item.barcode, printed.text, item.showText, &error) && !printed.text.isEmpty()) {
            // Data the symbology cannot carry is shown as text rather than
            // silently left out.
            QFont font(QString::fromLatin1(kReportDefaultFont));
            font.setPointSizeF(8);
            p->setFont(font);
            p->setPen(Qt::black);
            p->drawText(r, Qt::AlignCenter | Qt::TextWordWrap, printed.text);
        }
        break;
    }
    }
}

void ReportDocument::paintPage(QPainter *painter, int page, double dotsPerMm) const
{
    // A page out of range paints nothing.
    if (page < 0 || page >= pages.size())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    for (const auto &item : pages[page].items)
        PaintReportItem(painter, item, dotsPerMm);
    painter->restore();
}

QImage ReportDocument::pageImage(int page, double dotsPerMm) const
{
    // However large the paper and the zoom, the image stays bounded.
    const double pixels = pageSize.width() * pageSize.height() * dotsPerMm * dotsPerMm;
    // The negated test also catches a NaN count, which falls back to 1 dot/mm. Above the cap, the
    // resolution shrinks by the square root of the ratio, so the area lands on the cap: A4 at 40
    // dots/mm is 210×297×1600 ≈ 99.8 M pixels, which gives about 20 dots/mm.
    if (!(pixels <= kMaxImagePixels))
        dotsPerMm = pixels > 0 ? dotsPerMm * std::sqrt(kMaxImagePixels / pixels) : 1;
    const QSize size(qRound(pageSize.width() * dotsPerMm), qRound(pageSize.height() * dotsPerMm));
    // At least one pixel each way, so a zero-sized page still gives a valid image to paint on.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // The image records the resolution actually used, in dots per metre (1000 × dots per mm).
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter p(&image);
    paintPage(&p, page, dotsPerMm);
    return image;
}

QString ReportDocument::pageText(int page) const
{
    QStringList lines;
    // Only text and barcode items contribute; pictures, lines and frames are skipped, and an
    // invalid page gives an empty string.
    if (page >= 0 && page < pages.size())
        for (const auto &item : pages[page].items)
            if (item.kind() == ReportObjectKind::Text || item.kind() == ReportObjectKind::Barcode)
                lines << item.text;
    return lines.join(QLatin1Char('\n'));
}
