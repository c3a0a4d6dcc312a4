#pragma once
// How report text is set: the font of an object, its lines inside a width
// (wrapped between words, or between glyphs where a word or a run of
// Chinese text is wider than the object), and the visible "…" where a text
// does not fit. The list print and the stretching master band measure with
// the same rules that paint, so a measured text fits when painted.
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;
class QPaintDevice;

// Space between a text and the left and right edges of its object, mm.
inline constexpr double kReportTextPadding = 0.5;
// The mark that shows where a text was shortened.
inline const QString kReportEllipsis = QStringLiteral("…");

// The font of a text object: its size bounded to what a page can show,
// without hinting so that widths scale alike on screen, PDF and printer.
QFont ReportFont(const QString &family, double points, bool bold = false, bool italic = false);

// The lines of text inside width (device units of device, or mm when device
// is null): the paragraphs of the text, each wrapped when wrap is set.
QStringList ReportTextLines(const QString &text, const QFont &font, double width, bool wrap,
                            QPaintDevice *device = nullptr);

// Width of a single line of text and the height of one line, in mm.
double ReportTextWidthMm(const QString &text, const QFont &font);
double ReportLineHeightMm(const QFont &font);
// Height of the text wrapped (or not) inside widthMm, in mm.
double ReportTextHeightMm(const QString &text, const QFont &font, double widthMm, bool wrap);

// Paints text inside rect (device units): wrapped as above, aligned by
// flags (Qt::Align*); lines that do not fit are left out and the last
// shown one ends in "…", a line wider than the rect is shortened with "…".
void PaintReportText(QPainter *painter, const QRectF &rect, const QString &text, const QFont &font, int alignment,
                     bool wrap);
