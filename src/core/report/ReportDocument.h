#pragma once
// A prepared report: its pages with every object placed and every
// expression already resolved, ready to paint on screen, printer or PDF.
#include "core/report/ReportTemplate.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

class QPainter;

// How a template object prints, shared by every item printed from it.
struct ReportItemStyle {
    ReportObjectKind kind = ReportObjectKind::Text;
    QString name;
    QString fontFamily;
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    ReportHAlign hAlign = ReportHAlign::Left;
    ReportVAlign vAlign = ReportVAlign::Middle;
    bool wordWrap = true;
    int frame = FrameNone;
    double lineWidth = 0.2;
    bool keepAspect = true;
    ReportBarcodeKind barcode = ReportBarcodeKind::Code128;
    bool showText = true;
};

// One printed object: where, what it says or shows, and its style. Kept
// small, since a long list prints hundreds of thousands of them.
struct ReportItem {
    std::shared_ptr<const ReportItemStyle> style;
    QRectF rect;  // mm from the page's top-left corner
    QString text; // text; barcode data
    QImage image; // pictures

    ReportObjectKind kind() const { return style->kind; }
    const QString &name() const { return style->name; }
};

struct ReportPageOut {
    QList<ReportItem> items;
};

class ReportDocument {
public:
    QString title;
    QSizeF pageSize {210, 297};  // mm, orientation applied
    bool landscape = false;
    QList<ReportPageOut> pages;

    int pageCount() const { return int(pages.size()); }
    // Paints one page with its top-left corner at the painter's origin;
    // dotsPerMm is the device's resolution (fonts follow the device's dpi).
    void paintPage(QPainter *painter, int page, double dotsPerMm) const;
    // The page as an image on white, dotsPerMm dots per millimetre.
    QImage pageImage(int page, double dotsPerMm) const;
    // All text of a page, items in order, one per line (for tests and search).
    QString pageText(int page) const;
};

// Paints a single item (used by the document and by the designer's canvas).
void PaintReportItem(QPainter *painter, const ReportItem &item, double dotsPerMm);
