/*
 * Lays a report template out into pages of positioned items. prepare() walks the bands: the title
 * on the first page, page and column headers on every page, one master band per line in one or
 * more columns, then the summary and the page footer. Each placement resolves its texts through
 * evaluate(), which tries built-in variables, then sums, then the value callback, and last the
 * line fields. m_row is the line being placed and is what lineField, sumOf and LINE# read; it is
 * −1 before the lines and the line count after them. Styles are cached per template object for one
 * prepare(), and total-page references get a mark that is replaced once the page count is known.
 */
#include "core/report/Report.h"

#include "core/report/ReportData.h"
#include "core/report/ReportExpr.h"
#include "core/report/ReportFonts.h"
#include "core/report/ReportText.h"
#include "core/db/SecretColumns.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>

namespace {

// Stands for the page count until every page is laid out.
const QString kTotalPagesMark = QString(QChar(0xE000));

// Picture files larger than 32 MiB are not read.
constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;
// Even a master band with no height still moves each line down the page.
constexpr double kMinMasterHeight = 0.5; // mm
constexpr double kStretchSlack = 0.3;    // mm
constexpr double kStretchMargin = 1.2;   // mm

} // namespace

QImage ReadReportPicture(const QString &path)
{
    const QFileInfo info(path);
    // Missing paths, directories and oversized files give a null image.
    if (!info.isFile() || info.size() > kMaxPictureBytes)
        return {};
    return QImage(path);
}

struct Report::PageState {
    // Counts from 1 once the first page starts.
    int pageNo = 0;
    int firstRow = 0; // lines printed on this page: [firstRow, endRow)
    int endRow = 0;
};

Report::Report() { InitReportFonts(); }

Report::Report(const ReportTemplate &t, const QString &templateDir) : Report() { setTemplate(t, templateDir); }

bool Report::load(const QString &fileName, QString *error)
{
    ReportTemplate t;
    // On failure the report keeps its previous template and file name.
    if (!t.load(fileName, error))
        return false;
    // Relative picture paths resolve against the template's own folder.
    setTemplate(t, QFileInfo(fileName).absolutePath());
    m_fileName = fileName;
    return true;
}

void Report::setTemplate(const ReportTemplate &t, const QString &templateDir)
{
    m_template = t;
    m_templateDir = templateDir;
}

void Report::setLines(const ReportRowSource *lines, const QString &name)
{
    m_lines = lines;
    m_linesName = name;
}

void Report::setLineNotices(FirstLineFn first, NextLineFn next)
{
    m_firstLine = std::move(first);
    m_nextLine = std::move(next);
}

int Report::rowsPerPage() const
{
    // The stored setting of a format may hold anything: it is bounded as
    // a template's own is.
    const int rows = m_rowsPerPage > 0 ? m_rowsPerPage : m_template.rowsPerPage;
    // An override wins only when it is positive. A result of 0 means no limit per page, since
    // prepare() only checks perPage when it is above 0.
    return std::clamp(rows, 0, kReportMaxRowsPerPage);
}

QVariant Report::lineField(const QString &field) const
{
    // Passwords never print, whatever the line rows hold.
    if (!m_lines || m_lines->rowCount() == 0 || IsSecretColumn(field))
        return {};
    // The clamp gives bands outside the line loop a real row: the first page's title and headers
    // read the first line (m_row −1), and the summary and last footer read the last line (m_row
    // equal to the row count).
    const int row = std::clamp(m_row, 0, m_lines->rowCount() - 1);
    return m_lines->value(row, field);
}

QString Report::sumOf(const QString &field, ReportBandKind band, const PageState &page) const
{
    ReportExactSum sum;
    if (!m_lines || IsSecretColumn(field))
        return sum.text();
    // Page footers sum the lines of their own page, master bands keep a running sum through the
    // current line, and every other band sums all lines. With m_row 2, a master band sums rows 0
    // to 2.
    int from = 0, to = m_lines->rowCount();
    if (band == ReportBandKind::PageFooter) {
        from = page.firstRow;
        to = page.endRow;
    } else if (band == ReportBandKind::MasterData) {
        to = std::min(to, m_row + 1);
    }
    for (int r = from; r < to; ++r)
        sum.add(m_lines->value(r, field));
    return sum.text();
}

QVariant Report::evaluate(const QString &expr, ReportBandKind band, const PageState &page)
{
    // Built-in names and sums are checked first, so the value callback cannot answer them
    // differently.
    const QString upper = expr.trimmed().toUpper();
    if (upper == QLatin1String("PAGE#"))
        return page.pageNo;
    if (upper == QLatin1String("TOTALPAGES"))
        return kTotalPagesMark;
    if (upper == QLatin1String("LINE#"))
        return m_row + 1;
    if (upper == QLatin1String("DATE"))
        return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (upper == QLatin1String("TIME"))
        return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    const QString sumField = ReportSumField(expr);
    if (!sumField.isEmpty())
        return sumOf(sumField, band, page);
    if (m_value) {
        const QVariant v = m_value(expr);
        // An invalid value or the kReportEmpty text falls through to the line fields.
        if (v.isValid() && !(v.metaType().id() == QMetaType::QString && v.toString() == kReportEmpty))
            return v;
    }
    QString prefix;
    const QString field = ReportFieldOfName(expr, &prefix);
    // A bare field, or one prefixed with the lines' name, reads the current line; any other prefix
    // gives an invalid value.
    if (prefix.isEmpty() || prefix.compare(m_linesName, Qt::CaseInsensitive) == 0)
        return lineField(field);
    return {};
}

QString Report::resolveText(const QString &text, int decimals, ReportBandKind band, const PageState &page,
                            bool isText)
{
    QString out;
    for (const auto &part : SplitReportText(text)) {
        if (!part.isExpr) {
            out += part.text;
            continue;
        }
        QString value = ReportValueText(evaluate(part.text, band, page));
        // Decimals of −1 leave the value as it comes. A text object with fixed decimals may have
        // them replaced by the field's group decimals, found by the sum's field or by the plain
        // field name.
        int shown = decimals;
        if (isText && decimals >= 0 && m_fieldDecimals) {
            const QString sumField = ReportSumField(part.text);
            if (const auto d = m_fieldDecimals(sumField.isEmpty() ? ReportFieldOfName(part.text) : sumField))
                shown = *d;
        }
        if (shown >= 0)
            value = ReportFormatDecimals(value, shown);
        out += value;
        // No object shows more than a page of text; a longer value from the
        // data is shortened visibly instead of being laid out whole.
        if (out.size() > kReportMaxTextLength) {
            // Once the text built so far is too long, the rest of the object's parts is dropped as
            // well.
            out = out.left(kReportMaxTextLength) + kReportEllipsis;
            break;
        }
    }
    return out;
}

QImage Report::pictureOf(const ReportObject &o, ReportBandKind band, const PageState &page)
{
    if (!o.text.isEmpty()) {
        // A field or variable expression, bracketed or bare.
        QString expr = o.text.trimmed();
        // [FIELD] and FIELD name the same expression.
        if (expr.startsWith(QLatin1Char('[')) && expr.endsWith(QLatin1Char(']')))
            expr = expr.mid(1, expr.size() - 2);
        const QVariant v = evaluate(expr, band, page);
        // Only images, pixmaps and encoded image bytes become pictures; any other value shows
        // none.
        if (v.canConvert<QImage>() && v.metaType().id() == QMetaType::QImage)
            return v.value<QImage>();
        if (v.metaType().id() == QMetaType::QPixmap)
            return v.value<QPixmap>().toImage();
        if (v.metaType().id() == QMetaType::QByteArray)
            return QImage::fromData(v.toByteArray());
        return {};
    }
    if (!o.file.isEmpty()) {
        // An absolute path, or an empty template folder, uses the file name as written.
        const QString path = QDir::isAbsolutePath(o.file) || m_templateDir.isEmpty()
                                 ? o.file
                                 : QDir(m_templateDir).filePath(o.file);
        return ReadReportPicture(path);
    }
    return {};
}

std::shared_ptr<const ReportItemStyle> Report::styleOf(const ReportObject &o)
{
    // Cached by the template object's address, so all items of one object share a single style.
    auto &style = m_styles[&o];
    if (!style) {
        auto s = std::make_shared<ReportItemStyle>();
        s->kind = o.kind;
        s->name = o.name;
        // Objects without their own font family or size take the template's.
        s->fontFamily = o.fontFamily.isEmpty() ? m_template.fontFamily : o.fontFamily;
        s->fontSize = o.fontSize > 0 ? o.fontSize : m_template.fontSize;
        s->bold = o.bold;
        s->italic = o.italic;
        s->hAlign = o.hAlign;
        s->vAlign = o.vAlign;
        s->wordWrap = o.wordWrap;
        s->frame = o.frame;
        s->lineWidth = o.lineWidth;
        s->keepAspect = o.keepAspect;
        s->barcode = o.barcode;
        s->showText = o.showText;
        style = s;
    }
    return style;
}

double Report::stretchedHeight(const ReportBand &band, const PageState &page, double maxHeight)
{
    double height = band.height;
    if (!band.stretch)
        return height;
    // Only wrapping text objects can need more height; all others keep their rect.
    for (const auto &o : band.objects) {
        if (o.kind != ReportObjectKind::Text || !o.wordWrap)
            continue;
        const auto style = styleOf(o);
        const QFont font = ReportFont(style->fontFamily, style->fontSize, style->bold, style->italic);
        // Measured a little narrower than it paints, so a measured text
        // always fits: the painted one may only need fewer lines.
        const double width = o.rect.width() - 2 * kReportTextPadding - kStretchSlack;
        // Wrapped lines keep the room above and below that one line has.
        const double need = ReportTextHeightMm(resolveText(o.text, o.decimals, band.kind, page), font, width, true)
                            + kStretchMargin;
        // A 5 mm band whose 4 mm object needs 10 mm grows to 5 + 10 − 4 = 11 mm.
        if (need > o.rect.height())
            height = std::max(height, band.height + need - o.rect.height());
    }
    // The result is never lower than the band's own height; above that it is capped at maxHeight.
    return std::max(band.height, std::min(height, maxHeight));
}

void Report::placeBand(ReportDocument &doc, const ReportBand &band, double x, double y, const PageState &page,
                       bool framesOnly, double height)
{
    // Frame-only passes, used for padding rows, send no notice and resolve no values, so callbacks
    // see only real bands.
    if (!framesOnly && m_bandNotice)
        m_bandNotice(band.kind, m_row);
    // x and y are relative to the printable area; adding the template margins turns them into page
    // positions.
    const QPointF origin(m_template.margins.left() + x, m_template.margins.top() + y);
    // A stretched line: what reaches the band's bottom grows with it.
    const double grow = height > band.height ? height - band.height : 0;
    // Items go on the last page, so startPage() must have appended that page first.
    auto &items = doc.pages.last().items;
    for (const auto &o : band.objects) {
        // Padding rows keep only frames, lines and framed texts, drawn without values, so a short
        // page's ruling continues down the page.
        if (framesOnly && o.kind != ReportObjectKind::Frame && o.kind != ReportObjectKind::Line &&
            !(o.kind == ReportObjectKind::Text && o.frame != FrameNone))
            continue;
        ReportItem item;
        item.style = styleOf(o);
        item.rect = o.rect.translated(origin);
        // Objects that reach the band's bottom, within 0.01 mm, stretch with it, which keeps
        // column frames joined.
        if (grow > 0 && o.rect.bottom() >= band.height - 0.01)
            item.rect.setHeight(item.rect.height() + grow);
        if (!framesOnly) {
            ReportPrintObject po;
            po.source = &o;
            po.band = band.kind;
            po.name = o.name;
            if (o.kind == ReportObjectKind::Text || o.kind == ReportObjectKind::Barcode)
                po.text = resolveText(o.text, o.kind == ReportObjectKind::Text ? o.decimals : -1, band.kind, page,
                                      o.kind == ReportObjectKind::Text);
            else if (o.kind == ReportObjectKind::Picture)
                po.picture = pictureOf(o, band.kind, page);
            // The callback may change the text or picture or hide the object; a hidden object
            // places no item.
            if (m_beforePrint)
                m_beforePrint(po);
            if (!po.visible)
                continue;
            item.text = po.text;
            item.image = po.picture;
        }
        items << item;
    }
}

ReportDocument Report::prepare()
{
    ReportDocument doc;
    m_styles.clear(); // the template may have changed since the last run
    doc.title = m_template.title;
    doc.pageSize = m_template.pageSize();
    doc.landscape = m_template.landscape;
    // −1 makes bands placed before the first line read that line through lineField's clamp, and
    // makes LINE# show 0.
    m_row = -1;

    const double pageHeight = m_template.printableSize().height();
    const double pageWidth = m_template.printableSize().width();
    const ReportBand *title = m_template.band(ReportBandKind::ReportTitle);
    const ReportBand *header = m_template.band(ReportBandKind::PageHeader);
    const ReportBand *columnHeader = m_template.band(ReportBandKind::ColumnHeader);
    const ReportBand *master = m_template.band(ReportBandKind::MasterData);
    const ReportBand *footer = m_template.band(ReportBandKind::PageFooter);
    const ReportBand *summary = m_template.band(ReportBandKind::ReportSummary);
    // Lines stop above the footer, which sits at the bottom of every page.
    const double footerTop = pageHeight - (footer ? footer->height : 0);
    const int lineCount = m_lines ? m_lines->rowCount() : 0;
    const int perPage = rowsPerPage();

    PageState page;
    double y = 0;
    int linesOnPage = 0;

    auto startPage = [&]() {
        doc.pages.append(ReportPageOut());
        ++page.pageNo;
        // A page's lines start where the previous page's lines ended.
        page.firstRow = page.endRow;
        linesOnPage = 0;
        y = 0;
        if (title && page.pageNo == 1) {
            placeBand(doc, *title, 0, y, page, false);
            y += title->height;
        }
        if (header) {
            placeBand(doc, *header, 0, y, page, false);
            y += header->height;
        }
        if (columnHeader) {
            placeBand(doc, *columnHeader, 0, y, page, false);
            y += columnHeader->height;
        }
    };
    auto endPage = [&]() {
        if (footer)
            placeBand(doc, *footer, 0, footerTop, page, false);
    };

    startPage();
    if (master && lineCount > 0) {
        const int columns = std::clamp(master->columns, 1, kReportMaxColumns);
        const double columnWidth = pageWidth / columns;
        const double masterHeight = std::max(master->height, kMinMasterHeight);
        // A stretching line grows at most to what a page below its headers holds.
        const double tallest = footerTop - (header ? header->height : 0) - (columnHeader ? columnHeader->height : 0);
        // Multi-column masters do not stretch, so all their lines keep one height.
        const bool stretch = master->stretch && columns == 1;
        int column = 0;
        m_row = 0;
        if (m_firstLine)
            m_firstLine(0);
        while (m_row < lineCount) {
            const double rowHeight =
                stretch ? std::max(masterHeight, stretchedHeight(*master, page, tallest)) : masterHeight;
            const bool full = perPage > 0 && linesOnPage >= perPage;
            // A line always goes onto a page that has none yet, even if it does not fit, so an
            // oversized line cannot loop forever. Room is only tested at the start of a row of
            // columns.
            const bool noRoom = column == 0 && y + rowHeight > footerTop + 1e-6 && linesOnPage > 0;
            if (full || noRoom) {
                if (column > 0)
                    y += masterHeight;
                column = 0;
                endPage();
                startPage();
            }
            placeBand(doc, *master, column * columnWidth, y, page, false, rowHeight);
            if (++column >= columns) {
                column = 0;
                y += rowHeight;
            }
            ++linesOnPage;
            // endRow is one past the page's last line; the footer's page sums use it.
            page.endRow = m_row + 1;
            ++m_row;
            if (m_nextLine)
                m_nextLine(m_row, m_row >= lineCount);
        }
        // A partly filled last row of columns takes its height before the summary.
        if (column > 0)
            y += masterHeight;
        // Empty lines keep a short last page as tall as the full ones.
        if (m_template.padRows && perPage > 0 && columns == 1) {
            // Padding stops at the row limit or where the footer begins.
            while (linesOnPage < perPage && y + masterHeight <= footerTop + 1e-6) {
                placeBand(doc, *master, 0, y, page, true);
                y += masterHeight;
                ++linesOnPage;
            }
        }
    }
    if (summary) {
        // The summary moves to a new page when it does not fit, unless nothing has been placed on
        // the page yet.
        if (y + summary->height > footerTop + 1e-6 && y > 0) {
            endPage();
            startPage();
        }
        placeBand(doc, *summary, 0, y, page, false);
        y += summary->height;
    }
    endPage();

    // Every page is laid out now, so each mark can be replaced by the real count.
    const QString total = QString::number(doc.pageCount());
    for (auto &p : doc.pages)
        for (auto &item : p.items)
            if (item.text.contains(kTotalPagesMark))
                item.text.replace(kTotalPagesMark, total);
    // Cleared again because the cache is keyed by addresses inside the current template.
    m_styles.clear();
    return doc;
}
