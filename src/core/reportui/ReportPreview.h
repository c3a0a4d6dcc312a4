#pragma once
// The preview window of a prepared report: page through, zoom, print with
// the printer dialog (copies), export to PDF.
#include "core/report/ReportDocument.h"

#include <QDialog>
#include <functional>

class QPrintDialog;

namespace Ui {
class TReportPreview;
}

class TReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit TReportPreview(ReportDocument doc, QWidget *parent = nullptr);
    ~TReportPreview() override;

    const ReportDocument &document() const { return m_doc; }
    int pageCount() const { return m_doc.pageCount(); }
    int currentPage() const { return m_page; } // 0-based
    double zoom() const { return m_zoom; }     // 1.0 = actual size

    void setPage(int page);
    void setZoom(double zoom);
    void fitWidth();
    void fitPage();
    bool exportPdf(const QString &fileName);
    // The shown page as painted on screen.
    QImage shownImage() const;

public slots:
    void firstPage() { setPage(0); }
    void priorPage() { setPage(m_page - 1); }
    void nextPage() { setPage(m_page + 1); }
    void lastPage() { setPage(pageCount() - 1); }
    void zoomIn();
    void zoomOut();
    void printWithDialog();
    void exportPdfWithDialog();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void render();
    void showZoom();
    double dotsPerMm() const;

    Ui::TReportPreview *ui;
    ReportDocument m_doc;
    int m_page = 0;
    double m_zoom = 1.0;
    QImage m_image;
};

// Shows the report's preview modally. With a hook set (tests), the hook gets
// the shown, non-modal window instead and the call returns when it does.
void ShowReportPreview(const ReportDocument &doc, QWidget *parent = nullptr);
void SetReportPreviewHook(std::function<void(TReportPreview &)> hook);
// Lets tests answer the print dialog of the preview: the hook gets the set-up
// dialog (its printer reachable through printer()) and returns whether it
// was accepted. Pass an empty function to remove.
void SetReportPrintDialogHook(std::function<bool(QPrintDialog &)> hook);
