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

// Space between a text and the left and right edges of its object, mm.
inline constexpr double kReportTextPadding = 0.5;
// The mark that shows where a text was shortened.
inline const QString kReportEllipsis = QStringLiteral("…");

// The font of a text object: its size bounded to what a page can show,
// without hinting so that widths scale alike on screen, PDF and printer.
QFont ReportFont(const QString &family, double points, bool bold = false, bool italic = false);

// The lines of text inside widthMm: the paragraphs of the text, each
// wrapped when wrap is set. Lines are always broken by the font's design
// widths, so screen, PDF and printer break a text at the same places.
QStringList ReportTextLines(const QString &text, const QFont &font, double widthMm, bool wrap);

// Width of a single line of text and the height of one line, in mm.
double ReportTextWidthMm(const QString &text, const QFont &font);
double ReportLineHeightMm(const QFont &font);
// Height of the text wrapped (or not) inside widthMm, in mm.
double ReportTextHeightMm(const QString &text, const QFont &font, double widthMm, bool wrap);

// Paints text inside rect (device units, dotsPerMm of them a millimetre): wrapped as above, aligned by
// flags (Qt::Align*); lines that do not fit are left out and the last
// shown one ends in "…", a line wider than the rect is shortened with "…".
// Whether a text fits is decided by design widths; where a device draws a
// fitting line a little wider (rounded glyph widths on a coarse screen),
// the line is drawn narrower rather than shortened.
void PaintReportText(QPainter *painter, const QRectF &rect, const QString &text, const QFont &font, int alignment,
                     bool wrap, double dotsPerMm);
