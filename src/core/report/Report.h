#pragma once
// A template filled with data: the window supplies the line rows and a
// callback for variables, the report lays out the pages.
//
//   Report rep;
//   if (!rep.load(fileName, &error)) ...
//   rep.setLines(&lines);                       // master band: once per line
//   rep.setValueCallback([&](const QString &name) { return GetPrintValue(...); });
//   rep.setLineNotices(first, next);            // page subtotals
//   rep.setRowsPerPage(RowsPerPage);
//   ShowReportPreview(rep.prepare(), this);     // core/reportui; or ExportReportPdf
//
// Expressions in square brackets are resolved in this order:
//   PAGE#, TOTALPAGES, LINE#, DATE, TIME and SUM(field) by the report;
//   then the value callback; a null value or the text "empty" lets the
//   report read the current line's field itself (SQL_MX."SPMC" or SPMC);
//   anything else prints as an empty text.
// SUM(field) sums the lines exactly: in the page footer those of the page,
// in the master band the lines so far, elsewhere all lines.
#include "core/report/ReportDocument.h"
#include "core/report/ReportTemplate.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class ReportRowSource;

// A picture file a template names: read only when it is a plain file of
// picture size (a pipe or device would never end); a null image otherwise.
QImage ReadReportPicture(const QString &path);

// The callback's answer for a name it leaves to the report.
inline const QString kReportEmpty = QStringLiteral("empty");

// One object about to be printed; the before-print notice may change it.
struct ReportPrintObject {
    const ReportObject *source = nullptr;
    ReportBandKind band = ReportBandKind::MasterData;
    QString name;      // the template object's name
    QString text;      // resolved text or barcode data
    QImage picture;    // picture objects
    bool visible = true;
};

class Report {
public:
    using ValueFn = std::function<QVariant(const QString &name)>;
    // row: 0-based line reached; for the next-line notice, row equals the
    // number of lines when the move passed the end.
    using FirstLineFn = std::function<void(int row)>;
    using NextLineFn = std::function<void(int row, bool pastEnd)>;
    using BandFn = std::function<void(ReportBandKind band, int row)>;
    using ObjectFn = std::function<void(ReportPrintObject &object)>;
    using FieldDecimalsFn = std::function<std::optional<int>(const QString &field)>;

    Report();
    explicit Report(const ReportTemplate &t, const QString &templateDir = {});

    // Reads a template file; pictures named by relative paths are looked up
    // beside it.
    bool load(const QString &fileName, QString *error = nullptr);
    void setTemplate(const ReportTemplate &t, const QString &templateDir = {});
    const ReportTemplate &reportTemplate() const { return m_template; }
    ReportTemplate &reportTemplate() { return m_template; }
    QString fileName() const { return m_fileName; }

    // The line rows and the name templates use for them (default SQL_MX).
    void setLines(const ReportRowSource *lines, const QString &name = QStringLiteral("SQL_MX"));
    void setValueCallback(ValueFn fn) { m_value = std::move(fn); }
    // The callback set, for one that answers some names and hands the rest on.
    const ValueFn &valueCallback() const { return m_value; }
    void setLineNotices(FirstLineFn first, NextLineFn next);
    // The decimals a field (a plain name, also inside SUM) prints with where
    // a text object fixes its decimals; none: the object's own. Objects
    // without fixed decimals print values as they come.
    void setFieldDecimals(FieldDecimalsFn fn) { m_fieldDecimals = std::move(fn); }
    void setBandNotice(BandFn fn) { m_bandNotice = std::move(fn); }
    void setBeforePrint(ObjectFn fn) { m_beforePrint = std::move(fn); }
    // Lines per page; above 0 it overrides the template's setting.
    void setRowsPerPage(int rows) { m_rowsPerPage = rows; }
    int rowsPerPage() const;

    // The line being printed (also while the value callback runs); -1 before
    // the first.
    int currentRow() const { return m_row; }

    ReportDocument prepare();

private:
    struct PageState;
    QVariant evaluate(const QString &expr, ReportBandKind band, const PageState &page);
    // isText: a text object, whose numbers take the field decimals.
    QString resolveText(const QString &text, int decimals, ReportBandKind band, const PageState &page,
                        bool isText = true);
    QImage pictureOf(const ReportObject &o, ReportBandKind band, const PageState &page);
    QString sumOf(const QString &field, ReportBandKind band, const PageState &page) const;
    QVariant lineField(const QString &field) const;
    // The height of a stretching band for the current line (its own height
    // when it does not stretch), at most maxHeight.
    double stretchedHeight(const ReportBand &band, const PageState &page, double maxHeight);
    // height: the line's stretched height; objects reaching the band's
    // bottom grow with it.
    void placeBand(ReportDocument &doc, const ReportBand &band, double x, double y, const PageState &page,
                   bool framesOnly, double height = -1);

    std::shared_ptr<const ReportItemStyle> styleOf(const ReportObject &o);

    ReportTemplate m_template;
    QString m_templateDir;
    QHash<const ReportObject *, std::shared_ptr<const ReportItemStyle>> m_styles;
    QString m_fileName;
    const ReportRowSource *m_lines = nullptr;
    QString m_linesName = QStringLiteral("SQL_MX");
    ValueFn m_value;
    FieldDecimalsFn m_fieldDecimals;
    FirstLineFn m_firstLine;
    NextLineFn m_nextLine;
    BandFn m_bandNotice;
    ObjectFn m_beforePrint;
    int m_rowsPerPage = 0;
    int m_row = -1;
};
