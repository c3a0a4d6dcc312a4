#include "core/report/ReportListPrint.h"

#include "core/report/Report.h"
#include "core/report/ReportData.h"
#include "core/report/ReportExpr.h"
#include "core/report/ReportFonts.h"
#include "core/report/ReportPreview.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QImage>

namespace {

constexpr double kTitleSize = 16;
constexpr double kBodySize = 10;
constexpr double kRowHeight = 6.5;     // mm
constexpr double kCellPadding = 2.5;   // mm added to the widest text of a column
constexpr int kRowsMeasured = 500;     // rows sampled for the column widths

ReportHAlign alignOf(int code)
{
    return code == 0 ? ReportHAlign::Left : code == 1 ? ReportHAlign::Center : ReportHAlign::Right;
}

ReportHAlign alignOfColumn(const QAbstractItemModel *model, int column)
{
    QVariant a = model->rowCount() > 0 ? model->data(model->index(0, column), Qt::TextAlignmentRole) : QVariant();
    if (!a.isValid())
        return ReportHAlign::Left;
    const int flags = a.toInt();
    if (flags & Qt::AlignRight)
        return ReportHAlign::Right;
    if (flags & Qt::AlignHCenter)
        return ReportHAlign::Center;
    return ReportHAlign::Left;
}

ReportObject textObject(const QRectF &rect, const QString &text, const QString &family, double size, bool bold,
                        ReportHAlign align, int frame)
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
    o.wordWrap = false;
    o.frame = frame;
    o.lineWidth = 0.2;
    return o;
}

} // namespace

ReportTemplate MakeListTemplate(const QAbstractItemModel *model, const ListPrintOptions &options)
{
    InitReportFonts();
    const QString heiti = QStringLiteral("黑体");
    const QString songti = QStringLiteral("宋体");
    ReportTemplate t;
    t.title = options.title;
    t.paper = options.paperCode == 8 ? QStringLiteral("A3") : QStringLiteral("A4");
    t.landscape = options.landscape;
    t.margins = QMarginsF(10, 10, 10, 10);
    t.fontFamily = songti;
    t.fontSize = kBodySize;
    const double width = t.printableSize().width();

    // Column widths from the widest text, measured at 10 dots per mm.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(10000);
    probe.setDotsPerMeterY(10000);
    QFont body(songti);
    body.setPointSizeF(kBodySize);
    const QFontMetricsF fm(body, &probe);
    const int columns = model ? model->columnCount() : 0;
    QList<double> widths;
    double total = 0;
    for (int c = 0; c < columns; ++c) {
        double w = fm.horizontalAdvance(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        const int rows = std::min(model->rowCount(), kRowsMeasured);
        for (int r = 0; r < rows; ++r)
            w = std::max(w, fm.horizontalAdvance(model->data(model->index(r, c), Qt::DisplayRole).toString()));
        widths << w / 10.0 + kCellPadding;
        total += widths.last();
    }
    const double scale = total > 0 ? width / total : 1;

    ReportBand title {ReportBandKind::ReportTitle, 12, 1, {}};
    title.objects << textObject(QRectF(0, 0, width, 10), EscapeReportText(options.title), heiti, kTitleSize, true,
                                alignOf(options.titleAlign), FrameNone);
    t.bands << title;
    if (!options.header.isEmpty()) {
        ReportBand header {ReportBandKind::PageHeader, 7, 1, {}};
        header.objects << textObject(QRectF(0, 0, width, 6), EscapeReportText(options.header), songti, kBodySize,
                                     false, alignOf(options.headerAlign), FrameNone);
        t.bands << header;
    }
    ReportBand columnHeader {ReportBandKind::ColumnHeader, kRowHeight, 1, {}};
    ReportBand master {ReportBandKind::MasterData, kRowHeight, 1, {}};
    double x = 0;
    for (int c = 0; c < columns; ++c) {
        const double w = widths[c] * scale;
        const QRectF cell(x, 0, w, kRowHeight);
        columnHeader.objects << textObject(
            cell, EscapeReportText(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()), songti,
            kBodySize, false, ReportHAlign::Center, FrameAll);
        master.objects << textObject(cell, QStringLiteral("[#%1]").arg(c), songti, kBodySize, false,
                                     alignOfColumn(model, c), FrameAll);
        x += w;
    }
    t.bands << columnHeader << master;
    ReportBand footer {ReportBandKind::PageFooter, 8, 1, {}};
    const QString page = QStringLiteral("第[PAGE#]页");
    const QString footerText =
        options.footer.isEmpty() ? page : EscapeReportText(options.footer) + QStringLiteral("    ") + page;
    footer.objects << textObject(QRectF(0, 1, width, kRowHeight), footerText, songti, kBodySize, false,
                                 ReportHAlign::Left, FrameAll);
    t.bands << footer;
    return t;
}

ReportDocument PrepareListPrint(const QAbstractItemModel *model, const ListPrintOptions &options)
{
    Report report(MakeListTemplate(model, options));
    ModelRowSource rows(model);
    report.setLines(&rows);
    return report.prepare();
}

void ShowListPrint(const QAbstractItemModel *model, const ListPrintOptions &options, QWidget *parent)
{
    ShowReportPreview(PrepareListPrint(model, options), parent);
}
