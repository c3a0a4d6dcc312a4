/*
 * Lays out and paints report text in millimetres, so text fits the same way on every output
 * device. ReportFont builds a bounded, unhinted font. ReportTextLines splits text into paragraphs
 * and wraps them with QTextLayout on one fixed 600 dpi image, and the width and height helpers
 * measure on that same image. PaintReportText wraps and trims against that image, then draws on
 * the painter's own device, squeezing sideways any line that comes out wider there.
 */
#include "core/report/ReportText.h"

#include "core/report/ReportTemplate.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Measuring happens on an image of 600 dots per inch, as the PDF is written.
constexpr double kMeasureDotsPerMm = 600 / 25.4;

QPaintDevice *measureDevice()
{
    // A one-pixel image serves only to carry the resolution; the static is built once, on first
    // use, at about 23622 dots per metre.
    static QImage probe = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(kMeasureDotsPerMm * 1000));
        img.setDotsPerMeterY(qRound(kMeasureDotsPerMm * 1000));
        return img;
    }();
    return &probe;
}

// One paragraph's lines at a width in device units.
void wrapParagraph(const QString &paragraph, const QFont &font, double width, QPaintDevice *device, QStringList &out)
{
    // An empty paragraph still gives one empty line, so blank lines keep their height.
    if (paragraph.isEmpty()) {
        out << QString();
        return;
    }
    QTextLayout layout(paragraph, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A zero or negative width is raised to one device unit.
        line.setLineWidth(std::max(1.0, width));
        out << paragraph.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
}

QString withoutTrailingBlanks(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

} // namespace

QFont ReportFont(const QString &family, double points, bool bold, bool italic)
{
    // An empty family falls back to the template default; a size that is not finite or not
    // positive becomes 10 points, and any other is clamped to 1..200, so 500 becomes 200.
    QFont font(family.isEmpty() ? QString::fromLatin1(kReportDefaultFont) : family);
    font.setPointSizeF(std::isfinite(points) && points > 0 ? std::clamp(points, kReportMinFontSize, kReportMaxFontSize)
                                                           : 10.0);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QStringList ReportTextLines(const QString &text, const QFont &font, double widthMm, bool wrap)
{
    QStringList lines;
    QString plain = text;
    // CRLF is replaced before a lone CR, so "a\r\nb" gives two lines, not three.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &paragraph : plain.split(QLatin1Char('\n'))) {
        if (wrap)
            wrapParagraph(paragraph, font, widthMm * kMeasureDotsPerMm, measureDevice(), lines);
        else
            lines << paragraph;
    }
    return lines;
}

double ReportTextWidthMm(const QString &text, const QFont &font)
{
    const QFontMetricsF fm(font, measureDevice());
    double w = 0;
    // With no wrapping, the result is the widest paragraph, converted from device units back to
    // mm.
    for (const QString &line : ReportTextLines(text, font, 0, false))
        w = std::max(w, fm.horizontalAdvance(line));
    return w / kMeasureDotsPerMm;
}

double ReportLineHeightMm(const QFont &font)
{
    return QFontMetricsF(font, measureDevice()).lineSpacing() / kMeasureDotsPerMm;
}

double ReportTextHeightMm(const QString &text, const QFont &font, double widthMm, bool wrap)
{
    // Three lines at a 4 mm line spacing give 12 mm.
    return ReportTextLines(text, font, widthMm, wrap).size() * ReportLineHeightMm(font);
}

void PaintReportText(QPainter *painter, const QRectF &rect, const QString &text, const QFont &font, int alignment,
                     bool wrap, double dotsPerMm)
{
    if (text.isEmpty() || rect.width() <= 0 || dotsPerMm <= 0)
        return;
    QPaintDevice *device = painter->device();
    // rect is in the painter's units; it is converted back to mm so that wrapping matches
    // ReportTextHeightMm.
    const double widthMm = rect.width() / dotsPerMm;
    const QFontMetricsF design(font, measureDevice());
    const double designWidth = widthMm * kMeasureDotsPerMm;
    QStringList lines = ReportTextLines(text, font, widthMm, wrap);
    const double lineHeight = ReportLineHeightMm(font) * dotsPerMm;
    // Lines that fit below each other; at least one, which the clip cuts.
    const int fit = std::max(1, int(std::floor((rect.height() + 0.01 * lineHeight) / lineHeight)));
    if (lines.size() > fit) {
        lines = lines.mid(0, fit);
        QString last = withoutTrailingBlanks(lines.last());
        // A low surrogate ends a pair, so both halves are chopped together.
        while (!last.isEmpty() && design.horizontalAdvance(last + kReportEllipsis) > designWidth)
            last.chop(last.size() > 1 && last.back().isLowSurrogate() ? 2 : 1);
        lines.last() = last + kReportEllipsis;
    }
    for (QString &line : lines) {
        if (wrap)
            line = withoutTrailingBlanks(line);
        if (design.horizontalAdvance(line) > designWidth)
            line = design.elidedText(line, Qt::ElideRight, designWidth);
    }

    painter->setFont(font);
    const QFontMetricsF fm(font, device);
    const double total = lines.size() * lineHeight;
    double y = rect.top();
    if (alignment & Qt::AlignVCenter)
        y = rect.top() + (rect.height() - total) / 2;
    else if (alignment & Qt::AlignBottom)
        y = rect.bottom() - total;
    const double ascent = fm.ascent() + (lineHeight - fm.lineSpacing()) / 2;
    painter->save();
    // Half a unit is added above and below so that glyphs touching the edges survive rounding;
    // IntersectClip keeps any clip set by the caller.
    painter->setClipRect(rect.adjusted(0, -0.5, 0, 0.5), Qt::IntersectClip);
    for (const QString &line : lines) {
        const double w = fm.horizontalAdvance(line);
        const double shown = std::min(w, rect.width());
        double x = rect.left();
        if (alignment & Qt::AlignHCenter)
            x = rect.left() + (rect.width() - shown) / 2;
        else if (alignment & Qt::AlignRight)
            x = rect.right() - shown;
        // When the device's metrics make a line wider than rect, it is scaled by rect.width()/w,
        // so 110 units squeezed into 100 gets a factor of 0.909.
        if (w > rect.width()) {
            painter->save();
            painter->translate(x, y + ascent);
            painter->scale(rect.width() / w, 1);
            painter->drawText(QPointF(0, 0), line);
            painter->restore();
        } else {
            painter->drawText(QPointF(x, y + ascent), line);
        }
        y += lineHeight;
    }
    painter->restore();
}
