#pragma once
// A report template of our own: one readable JSON text file (".kgr") with a
// page (paper, orientation, margins), default font, bands and the objects on
// them. Every length is in millimetres; object positions are relative to the
// top-left corner of their band inside the page margins.
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

class QJsonObject;

// The file extension of our templates, without the dot.
inline constexpr const char *kReportTemplateExt = "kgr";
// The family templates use unless an object names another; it carries the
// Chinese glyphs.
inline constexpr const char *kReportDefaultFont = "WenQuanYi Micro Hei";

// Bounds of a template. Templates come from the shared database, so a file
// with absurd values is refused when it is read rather than bringing every
// workstation down; the designer's fields keep to the same bounds.
inline constexpr double kReportMinPaper = 10;       // mm, each side of a custom paper
inline constexpr double kReportMaxPaper = 2000;
inline constexpr double kReportMaxMargin = 200;     // mm
inline constexpr double kReportMaxLength = 2000;    // mm, object positions and sizes
inline constexpr double kReportMaxBandHeight = 1000; // mm
inline constexpr double kReportMinFontSize = 1;     // points
inline constexpr double kReportMaxFontSize = 200;
inline constexpr double kReportMaxLineWidth = 10;   // mm
inline constexpr int kReportMaxDecimals = 18;
inline constexpr int kReportMaxRowsPerPage = 1000;
inline constexpr int kReportMaxColumns = 20;
inline constexpr int kReportMaxBands = 32;
inline constexpr int kReportMaxObjects = 5000;      // all bands together
inline constexpr int kReportMaxTextLength = 10000;  // characters of one object's text
inline constexpr qint64 kReportMaxFileSize = 8 * 1024 * 1024;

enum class ReportBandKind { ReportTitle, PageHeader, ColumnHeader, MasterData, PageFooter, ReportSummary };
enum class ReportObjectKind { Text, Line, Frame, Picture, Barcode };
enum class ReportBarcodeKind { Code128, Ean13, Code39, QR };
enum class ReportHAlign { Left, Center, Right };
enum class ReportVAlign { Top, Middle, Bottom };

// Sides of a text object's frame; combine with |.
enum ReportFrameSide : int { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject {
    ReportObjectKind kind = ReportObjectKind::Text;
    QString name;
    QRectF rect;          // mm within the band; a line runs from the top-left to the bottom-right corner
    QString text;         // text with [expressions]; barcode data; picture field expression
    QString fontFamily;   // empty: the template's default
    double fontSize = 0;  // points; 0: the template's default
    bool bold = false;
    bool italic = false;
    ReportHAlign hAlign = ReportHAlign::Left;
    ReportVAlign vAlign = ReportVAlign::Middle;
    bool wordWrap = true;
    int frame = FrameNone;     // text objects; frames always draw all four sides
    double lineWidth = 0.2;    // mm, for frames and lines
    int decimals = -1;         // numbers inside [ ] written with this many decimals; -1 as they come
    QString file;              // picture: image file (relative to the template's folder or absolute)
    bool keepAspect = true;    // picture
    ReportBarcodeKind barcode = ReportBarcodeKind::Code128;
    bool showText = true;      // barcode: human-readable text below linear codes
};

struct ReportBand {
    ReportBandKind kind = ReportBandKind::MasterData;
    double height = 8;     // mm
    int columns = 1;       // master data only: lines printed side by side (label sheets)
    QList<ReportObject> objects;
    bool stretch = false;  // master data only: a line grows to show its wrapped texts whole
};

struct ReportTemplate {
    QString title;
    QString paper = QStringLiteral("A4");  // A3, A4, A5, B5, Letter or Custom
    QSizeF customSize {210, 297};          // mm, portrait, when paper is Custom
    bool landscape = false;
    QMarginsF margins {10, 10, 10, 10};     // mm
    QString fontFamily = QString::fromLatin1(kReportDefaultFont);
    double fontSize = 10;
    int rowsPerPage = 0;                    // 0: as many master lines as fit
    bool padRows = false;                   // fill the last page up to rowsPerPage with empty lines
    QList<ReportBand> bands;

    // Page size in mm with the orientation applied.
    QSizeF pageSize() const;
    // Width and height inside the margins.
    QSizeF printableSize() const;
    // The first band of a kind, or nullptr.
    const ReportBand *band(ReportBandKind kind) const;
    ReportBand *band(ReportBandKind kind);
    // Bands in printing order on a page (title, page header, column header,
    // master, summary, page footer) regardless of their order in the file.
    QList<int> bandOrder() const;
    // The object named so (case-insensitive) anywhere, or nullptr.
    ReportObject *findObject(const QString &name, ReportBand **band = nullptr);

    // False, with the reason in Chinese, when a value lies outside the
    // bounds above; fromJson and load refuse such templates.
    bool check(QString *error = nullptr) const;

    bool load(const QString &fileName, QString *error = nullptr);
    bool save(const QString &fileName, QString *error = nullptr) const;
    bool fromJson(const QByteArray &json, QString *error = nullptr);
    QByteArray toJson() const;
};

// The bytes of a template file as load reads them: a plain file no larger
// than kReportMaxFileSize, read whole. False with the reason in Chinese.
bool ReadReportTemplateFile(const QString &fileName, QByteArray *bytes, QString *error = nullptr);

QString ReportBandKindName(ReportBandKind kind);
QString ReportBandKindCaption(ReportBandKind kind);  // Chinese caption for the designer
QString ReportObjectKindName(ReportObjectKind kind);
QString ReportBarcodeKindName(ReportBarcodeKind kind);
bool ParseReportBarcodeKind(const QString &name, ReportBarcodeKind *kind);
