/*
 * Builds a plain table print from an item model. columnsOf reads each printed column's kind,
 * alignment and title, and measures its widths at the body size. listTemplate picks the
 * orientation and font size, shareWidth spreads the column widths over the printable width, and
 * the bands are built from text objects whose cells read "[#n]", where n is the position in the
 * column list. PrepareListPrint passes the same column list to a ListRowSource and then to a
 * Report, so the template's cells and the row source index the columns alike.
 */
#include "core/report/ReportListPrint.h"

#include "core/report/Report.h"
#include "core/report/ReportData.h"
#include "core/report/ReportExpr.h"
#include "core/report/ReportFonts.h"
#include "core/report/ReportText.h"

#include <QAbstractItemModel>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr double kTitleSize = 16;
constexpr double kBodySize = 10;
constexpr double kEasySize = 8;        // the font goes down to this before texts wrap
constexpr double kSmallestSize = 5;    // and to this when even wrapped texts do not fit
constexpr double kSizeStep = 0.5;
constexpr double kRowHeight = 6.5;     // mm at the body size
constexpr double kCellSlack = 1.5;     // mm beyond the text and its padding
constexpr int kLongestKept = 8;        // a column's longest texts, measured for its width
constexpr int kRowsSampled = 500;      // rows looked at to tell a column's kind
constexpr int kTextMinGlyphs = 4;      // a wrapping column keeps this many glyphs a line
constexpr int kTitleMinGlyphs = 2;     // a title may wrap down to this many glyphs a line

// Body, column titles and footer use kSongti; only the report title uses kHeiti.
const QString kSongti = QStringLiteral("宋体");
const QString kHeiti = QStringLiteral("黑体");

// One printed column: the model column, the kind decided once, and widths measured once at the
// body size, which widthsAt later scales to each candidate size.
struct ColumnInfo {
    int column = -1;
    ListColumnKind kind = ListColumnKind::Text;
    ReportHAlign align = ReportHAlign::Left;
    QString title;
    double valueWidth = 0; // mm at the body size: the widest value
    double titleWidth = 0; // mm at the body size
    // Only Text columns wrap; Code, Number, Date and Check cells keep their value on one line.
    bool wraps() const { return kind == ListColumnKind::Text; }
};

// Maps the option codes: 0 is left, 1 is centre, and any other value is right.
ReportHAlign alignOf(int code)
{
    return code == 0 ? ReportHAlign::Left : code == 1 ? ReportHAlign::Center : ReportHAlign::Right;
}

// A Check column prints the mark only for Qt::Checked; unchecked and partially checked cells print
// empty.
QString cellText(const QAbstractItemModel *model, int row, int column, ListColumnKind kind)
{
    const QModelIndex ix = model->index(row, column);
    if (kind == ListColumnKind::Check)
        return ix.data(Qt::CheckStateRole).toInt() == Qt::Checked ? kListCheckMark : QString();
    return ix.data(Qt::DisplayRole).toString();
}

// Check state and alignment are judged from the first row alone. Otherwise the trimmed, non-empty
// display texts of up to 500 rows must all match one pattern. Dates are tested first, then
// numbers, then codes: "12345" matches both number and code and becomes Number, "1,234.5%" is a
// Number, and "A-001" is a Code. A column with no rows, or only empty cells, is Text.
ListColumnKind guessKind(const QAbstractItemModel *model, int column)
{
    const int rows = std::min(model->rowCount(), kRowsSampled);
    if (rows == 0)
        return ListColumnKind::Text;
    if (model->index(0, column).data(Qt::CheckStateRole).isValid())
        return ListColumnKind::Check;
    const QVariant align = model->index(0, column).data(Qt::TextAlignmentRole);
    // A right-aligned first cell makes the column a Number whatever its texts are.
    if (align.isValid() && (align.toInt() & Qt::AlignRight))
        return ListColumnKind::Number;
    static const QRegularExpression date(
        QStringLiteral("^\\d{4}[-/.]\\d{1,2}[-/.]\\d{1,2}( \\d{1,2}:\\d{2}(:\\d{2})?)?$"));
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d+)?%?$"));
    static const QRegularExpression code(QStringLiteral("^[A-Za-z0-9_\\-./#+*]{1,40}$"));
    bool allDates = true, allNumbers = true, allCodes = true, any = false;
    for (int r = 0; r < rows; ++r) {
        const QString t = model->index(r, column).data(Qt::DisplayRole).toString().trimmed();
        if (t.isEmpty())
            continue;
        any = true;
        allDates = allDates && date.match(t).hasMatch();
        allNumbers = allNumbers && number.match(t).hasMatch();
        allCodes = allCodes && code.match(t).hasMatch();
    }
    if (!any)
        return ListColumnKind::Text;
    if (allDates)
        return ListColumnKind::Date;
    if (allNumbers)
        return ListColumnKind::Number;
    return allCodes ? ListColumnKind::Code : ListColumnKind::Text;
}

// Check columns are always centred. Otherwise the first row's TextAlignmentRole wins. Without it,
// numbers go right and every other kind goes left.
ReportHAlign alignOfColumn(const QAbstractItemModel *model, int column, ListColumnKind kind)
{
    if (kind == ListColumnKind::Check)
        return ReportHAlign::Center;
    const QVariant a = model->rowCount() > 0 ? model->index(0, column).data(Qt::TextAlignmentRole) : QVariant();
    if (a.isValid()) {
        const int flags = a.toInt();
        if (flags & Qt::AlignRight)
            return ReportHAlign::Right;
        if (flags & Qt::AlignHCenter)
            return ReportHAlign::Center;
        return ReportHAlign::Left;
    }
    return kind == ListColumnKind::Number ? ReportHAlign::Right : ReportHAlign::Left;
}

// The widest of the longest texts of a column over every row, in mm at the
// body size: a long number far down the list is measured too.
double widestValue(const QAbstractItemModel *model, const ColumnInfo &c, const QFont &font)
{
    QStringList longest;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString t = cellText(model, r, c.column, c.kind);
        // Once eight texts are kept, a text no longer than the shortest kept one is skipped. On
        // equal lengths the earlier row stays.
        if (longest.size() >= kLongestKept && t.size() <= longest.last().size())
            continue;
        // The comparator orders by descending length. upper_bound therefore inserts after texts of
        // equal length and keeps the list longest first, so removeLast drops the shortest.
        auto at = std::upper_bound(longest.begin(), longest.end(), t,
                                   [](const QString &a, const QString &b) { return a.size() > b.size(); });
        longest.insert(at, t);
        if (longest.size() > kLongestKept)
            longest.removeLast();
    }
    // Character count only preselects the candidates. Their glyphs can differ in width (CJK
    // against Latin), so all kept texts are measured and the widest wins.
    double w = 0;
    for (const QString &t : longest)
        w = std::max(w, ReportTextWidthMm(t, font));
    return w;
}

// Every list cell is vertically centred and drawn with 0.2 mm lines when framed.
ReportObject textObject(const QRectF &rect, const QString &text, const QString &family, double size, bool bold,
                        ReportHAlign align, int frame, bool wrap = false)
{
    ReportObject o;
    o.kind = ReportObjectKind::Text;
    o.rect = rect;
    o.text = text;
    o.fontFamily = family;
    o.fontSize = size;
    o.bold = bold;
    o.hAlign = align;
    o.vAlign = ReportVAlign::Middle;
    o.wordWrap = wrap;
    o.frame = frame;
    o.lineWidth = 0.2;
    return o;
}

// Column widths at a font size: what each needs on one line, and the least
// it may take (texts wrap down to a few glyphs; numbers, codes and dates
// keep their values whole, only their titles wrap).
struct Widths {
    // The one-line width of each column, in mm at the size asked for.
    QList<double> natural;
    // The narrowest width each column may take without cutting a value.
    QList<double> least;
    double naturalTotal = 0;
};

// Widths scale linearly with k = size / 10, and the padding is added at every size. For example, a
// text column with valueWidth 30 and titleWidth 12 at size 8 has natural = 30 × 0.8 + pad. Its
// least width is the smaller of that and 4 glyphs × 0.8 + pad. A non-wrapping column keeps its
// whole value, and its title may shrink to two glyphs. At size 0 every width is just the padding,
// which listTemplate relies on.
Widths widthsAt(const QList<ColumnInfo> &cols, double size, double glyph)
{
    const double k = size / kBodySize;
    const double pad = 2 * kReportTextPadding + kCellSlack;
    Widths w;
    for (const ColumnInfo &c : cols) {
        const double natural = std::max(c.valueWidth, c.titleWidth) * k + pad;
        const double least = c.wraps() ? std::min(natural, kTextMinGlyphs * glyph * k + pad)
                                       : std::max(c.valueWidth, std::min(c.titleWidth, kTitleMinGlyphs * glyph)) * k + pad;
        w.natural << natural;
        w.least << least;
        w.naturalTotal += natural;
    }
    return w;
}

// Widths that fill `width`: the wrapping columns share what the others
// leave, the narrow ones whole and the wide ones cut to one common width.
QList<double> shareWidth(const QList<ColumnInfo> &cols, const Widths &w, double width)
{
    QList<double> out = w.natural;
    if (w.naturalTotal <= width) {
        // Everything fits on one line: the spare width is spread evenly.
        const double scale = w.naturalTotal > 0 ? width / w.naturalTotal : 1;
        for (double &x : out)
            x *= scale;
        return out;
    }
    // The width the non-wrapping columns need on one line.
    double fixed = 0;
    for (int i = 0; i < cols.size(); ++i)
        if (!cols[i].wraps())
            fixed += w.natural[i];
    // Titles of numbers wrap before texts get narrower than they must.
    if (fixed > width)
        for (int i = 0; i < cols.size(); ++i)
            if (!cols[i].wraps()) {
                // Each non-wrapping column drops to its least width, which keeps the value whole
                // and wraps only the title. fixed falls by exactly what the column gave up.
                fixed -= out[i] - w.least[i];
                out[i] = w.least[i];
            }
    // room may be negative when even the shrunk fixed columns overflow; the wrapping columns then
    // end at their least widths.
    const double room = width - fixed;
    // The width the wrapping columns take when each is capped at cap, but never below its least
    // width nor above its natural one. The total never decreases as cap grows, which the bisection
    // below relies on.
    auto textTotal = [&](double cap) {
        double sum = 0;
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].wraps())
                sum += std::clamp(cap, w.least[i], w.natural[i]);
        return sum;
    };
    // Above the widest natural width the cap no longer changes anything, so that is the upper
    // bound.
    double lo = 0, hi = 0;
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].wraps())
            hi = std::max(hi, w.natural[i]);
    // Sixty halvings leave lo as the largest cap whose total fits room, to far below a micrometre.
    // When none fits, lo stays 0 and every wrapping column takes its least width.
    for (int step = 0; step < 60; ++step) {
        const double mid = (lo + hi) / 2;
        (textTotal(mid) <= room ? lo : hi) = mid;
    }
    // Wrapping columns narrower than the cap keep their natural width. Wider ones are cut to the
    // common cap.
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].wraps())
            out[i] = std::clamp(lo, w.least[i], w.natural[i]);
    double total = 0;
    for (double x : out)
        total += x;
    // The sum is forced to exactly width. When the least widths already exceed it, every column
    // shrinks by the same factor. For example, columns totalling 300 mm on 277 mm are each
    // multiplied by about 0.923.
    if (total > 0 && std::abs(total - width) > 1e-6)
        for (double &x : out)
            x *= width / total;
    return out;
}

double leastTotal(const Widths &w)
{
    double sum = 0;
    for (double x : w.least)
        sum += x;
    return sum;
}

// The printed columns' cells by "#n", check boxes as their mark.
class ListRowSource : public ReportRowSource {
public:
    // Holds the model by pointer, so the model must outlive the source.
    ListRowSource(const QAbstractItemModel *model, const QList<ColumnInfo> &cols) : m_model(model), m_cols(cols) {}
    // A null model gives no rows.
    int rowCount() const override { return m_model ? m_model->rowCount() : 0; }
    // The field names are the column titles, in printed order.
    QStringList fieldNames() const override
    {
        QStringList names;
        for (const ColumnInfo &c : m_cols)
            names << c.title;
        return names;
    }
    // An unknown field or an out-of-range row gives an invalid QVariant. Check cells give the mark
    // or empty text.
    QVariant value(int row, const QString &field) const override
    {
        const int i = fieldIndex(field);
        if (i < 0 || row < 0 || row >= rowCount())
            return {};
        return cellText(m_model, row, m_cols[i].column, m_cols[i].kind);
    }

private:
    const QAbstractItemModel *m_model;
    QList<ColumnInfo> m_cols;
};

// A null model gives no columns. An empty option list means every model column, in model order.
// Listed columns outside the model are skipped without notice, and a column listed twice is
// printed twice. Widths are measured in the body font so that widthsAt can scale them to any size.
QList<ColumnInfo> columnsOf(const QAbstractItemModel *model, const ListPrintOptions &options)
{
    QList<ColumnInfo> cols;
    if (!model)
        return cols;
    QList<ListPrintColumn> wanted = options.columns;
    if (wanted.isEmpty())
        for (int c = 0; c < model->columnCount(); ++c)
            wanted << ListPrintColumn {c};
    const QFont body = ReportFont(kSongti, kBodySize);
    for (const ListPrintColumn &w : wanted) {
        if (w.column < 0 || w.column >= model->columnCount())
            continue;
        ColumnInfo c;
        c.column = w.column;
        c.kind = w.kind == ListColumnKind::Auto ? guessKind(model, w.column) : w.kind;
        c.align = alignOfColumn(model, w.column, c.kind);
        c.title = model->headerData(w.column, Qt::Horizontal, Qt::DisplayRole).toString();
        c.titleWidth = ReportTextWidthMm(c.title, body);
        c.valueWidth = widestValue(model, c, body);
        cols << c;
    }
    return cols;
}

ReportTemplate listTemplate(const QList<ColumnInfo> &cols, const ListPrintOptions &options)
{
    InitReportFonts();
    ReportTemplate t;
    t.title = options.title;
    // paperCode 8 gives A3; every other code gives A4.
    t.paper = options.paperCode == 8 ? QStringLiteral("A3") : QStringLiteral("A4");
    t.landscape = options.landscape;
    t.margins = QMarginsF(10, 10, 10, 10);
    t.fontFamily = kSongti;
    t.fontSize = kBodySize;

    // The width of one CJK glyph at the body size is the unit for the least widths of wrapping
    // columns and wrapped titles.
    const double glyph = ReportTextWidthMm(QStringLiteral("汉"), ReportFont(kSongti, kBodySize));
    // Portrait as asked when the columns fit, else landscape; then a
    // smaller font; then wrapped texts; then a smaller font again.
    auto fitsOnOneLine = [&](double size) { return widthsAt(cols, size, glyph).naturalTotal <= t.printableSize().width(); };
    double size = kBodySize;
    bool fitted = false;
    // A landscape request tries only landscape. Otherwise portrait is tried first, then landscape.
    // Each orientation tries the sizes 10, 9.5, 9, 8.5 and 8 until the natural widths fit. The
    // epsilon keeps 8 in the loop despite rounding in the repeated subtraction.
    for (bool landscape : options.landscape ? QList<bool> {true} : QList<bool> {false, true}) {
        t.landscape = landscape;
        for (size = kBodySize; size >= kEasySize - 1e-9; size -= kSizeStep)
            if ((fitted = fitsOnOneLine(size)))
                break;
        if (fitted)
            break;
    }
    // Nothing fits on one line, so the print goes landscape and looks for the largest size from 8
    // down to 5.5 at which the least widths fit. If none does, the loop ends with size at 5.
    if (!fitted) {
        t.landscape = true;
        const double room = t.printableSize().width();
        for (size = kEasySize; size > kSmallestSize + 1e-9; size -= kSizeStep)
            if (leastTotal(widthsAt(cols, size, glyph)) <= room)
                break;
        // More columns than the smallest easy font holds: the font that
        // lets every value stand whole, however small.
        const double atBody = leastTotal(widthsAt(cols, kBodySize, glyph));
        // Least widths are linear in size: least(s) = padding + (atBody − padding) × s / 10.
        // Solving least(s) = room gives the size below. For example, with room 277, padding 40 and
        // atBody 640: 10 × 237 / 600 = 3.95, less 0.05, gives 3.9. The result is never below
        // kReportMinFontSize.
        const double padding = leastTotal(widthsAt(cols, 0, glyph));
        if (leastTotal(widthsAt(cols, size, glyph)) > room && atBody > padding && room > padding)
            size = std::max(kReportMinFontSize, kBodySize * (room - padding) / (atBody - padding) - 0.05);
    }
    const double width = t.printableSize().width();
    const Widths w = widthsAt(cols, size, glyph);
    const QList<double> widths = shareWidth(cols, w, width);

    const QFont font = ReportFont(kSongti, size);
    const double lineHeight = ReportLineHeightMm(font);
    // Row height scales with the font from 6.5 mm at size 10. At size 8 that is 5.2 mm, but never
    // less than the line height plus 1.5 mm.
    const double rowHeight = std::max(kRowHeight * size / kBodySize, lineHeight + 1.5);
    // Titles wrap when their column is narrower than they are.
    double headerHeight = rowHeight;
    // The header is as tall as the tallest title wrapped within its column's inner width, which is
    // the column width less both paddings and another 0.3 mm.
    for (int i = 0; i < cols.size(); ++i)
        headerHeight = std::max(headerHeight, ReportTextHeightMm(cols[i].title, font,
                                                                 widths[i] - 2 * kReportTextPadding - 0.3, true) + 1.5);

    ReportBand title {ReportBandKind::ReportTitle, 12, 1, {}, false};
    // User texts go through EscapeReportText so that any "[" in them prints instead of starting an
    // expression.
    title.objects << textObject(QRectF(0, 0, width, 10), EscapeReportText(options.title), kHeiti, kTitleSize, true,
                                alignOf(options.titleAlign), FrameNone);
    t.bands << title;
    // The page header band exists only when a header text is given.
    if (!options.header.isEmpty()) {
        ReportBand header {ReportBandKind::PageHeader, 7, 1, {}, false};
        header.objects << textObject(QRectF(0, 0, width, 6), EscapeReportText(options.header), kSongti, kBodySize,
                                     false, alignOf(options.headerAlign), FrameNone);
        t.bands << header;
    }
    ReportBand columnHeader {ReportBandKind::ColumnHeader, headerHeight, 1, {}, false};
    ReportBand master {ReportBandKind::MasterData, rowHeight, 1, {}, true};
    double x = 0;
    for (int i = 0; i < cols.size(); ++i) {
        columnHeader.objects << textObject(QRectF(x, 0, widths[i], headerHeight), EscapeReportText(cols[i].title),
                                           kSongti, size, false, ReportHAlign::Center, FrameAll, true);
        // Cells reference "[#i]", where i is the position in cols, not the model column. That is
        // why the row source must be built from the same list. Only text columns wrap their cells.
        master.objects << textObject(QRectF(x, 0, widths[i], rowHeight), QStringLiteral("[#%1]").arg(i), kSongti, size,
                                     false, cols[i].align, FrameAll, cols[i].wraps());
        x += widths[i];
    }
    t.bands << columnHeader << master;
    ReportBand footer {ReportBandKind::PageFooter, 8, 1, {}, false};
    // The page expression is left unescaped so it is evaluated. Only the user's footer text is
    // escaped. The footer keeps the body size whatever size the columns got.
    const QString page = QStringLiteral("第[PAGE#]页");
    const QString footerText =
        options.footer.isEmpty() ? page : EscapeReportText(options.footer) + QStringLiteral("    ") + page;
    footer.objects << textObject(QRectF(0, 1, width, kRowHeight), footerText, kSongti, kBodySize, false,
                                 ReportHAlign::Left, FrameAll);
    t.bands << footer;
    return t;
}

} // namespace

ReportTemplate MakeListTemplate(const QAbstractItemModel *model, const ListPrintOptions &options)
{
    // Builds the same columns as PrepareListPrint, so this template matches the printed pages.
    return listTemplate(columnsOf(model, options), options);
}

ReportDocument PrepareListPrint(const QAbstractItemModel *model, const ListPrintOptions &options)
{
    const QList<ColumnInfo> cols = columnsOf(model, options);
    Report report(listTemplate(cols, options));
    // rows is a local and the report holds only its address. prepare() therefore has to run here,
    // while rows still exists.
    ListRowSource rows(model, cols);
    report.setLines(&rows);
    return report.prepare();
}
