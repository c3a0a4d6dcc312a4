/*
 * Runs the preview dialog for a prepared report document. It keeps the current page and zoom,
 * rasterizes only the current page at screen dpi times zoom, and refreshes the buttons, page label
 * and zoom box after each change through render. The page and zoom setters clamp their input and
 * end in render. Zoom box entries carry their zoom as item data, plus one flagged entry for a
 * fitted zoom. Printing and PDF export hand the whole document to the output functions, and two
 * static hooks can replace the modal run and the print dialog.
 */
#include "core/reportui/ReportPreview.h"

#include "ui_ReportPreview.h"

#include "core/files/SafeFileName.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/MsgBox.h"
#include "core/report/ReportOutput.h"
#include "core/reportui/ReportPrinter.h"

#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

// Ascending order is relied on by zoomIn, zoomOut and showZoom's sorted insert; the constructor
// selects index 3, the 1.0 entry.
const double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

// Marks the zoom box's entry that shows a fitted zoom between the steps.
constexpr int kFittedZoomRole = Qt::UserRole + 1;

// A function-local static, so the hook exists on first use regardless of static initialization
// order.
std::function<void(TReportPreview &)> &previewHook()
{
    static std::function<void(TReportPreview &)> hook;
    return hook;
}

std::function<bool(QPrintDialog &)> &printDialogHook()
{
    static std::function<bool(QPrintDialog &)> hook;
    return hook;
}

} // namespace

TReportPreview::TReportPreview(ReportDocument doc, QWidget *parent)
    : QDialog(parent), ui(new Ui::TReportPreview), m_doc(std::move(doc))
{
    ui->setupUi(this);
    setWindowTitle(m_doc.title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - ") + m_doc.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    ui->scrollArea->setBackgroundRole(QPalette::Dark);
    for (double z : kZoomSteps)
        ui->comboZoom->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    ui->comboZoom->setCurrentIndex(3);
    connect(ui->tbFirst, &QToolButton::clicked, this, &TReportPreview::firstPage);
    connect(ui->tbPrior, &QToolButton::clicked, this, &TReportPreview::priorPage);
    connect(ui->tbNext, &QToolButton::clicked, this, &TReportPreview::nextPage);
    connect(ui->tbLast, &QToolButton::clicked, this, &TReportPreview::lastPage);
    connect(ui->tbZoomIn, &QToolButton::clicked, this, &TReportPreview::zoomIn);
    connect(ui->tbZoomOut, &QToolButton::clicked, this, &TReportPreview::zoomOut);
    connect(ui->tbFitWidth, &QToolButton::clicked, this, &TReportPreview::fitWidth);
    connect(ui->tbWholePage, &QToolButton::clicked, this, &TReportPreview::fitPage);
    connect(ui->tbPrint, &QToolButton::clicked, this, &TReportPreview::printWithDialog);
    connect(ui->tbPdf, &QToolButton::clicked, this, &TReportPreview::exportPdfWithDialog);
    connect(ui->tbClose, &QToolButton::clicked, this, &QDialog::reject);
    // activated fires only on a user's choice, not when showZoom sets the index.
    connect(ui->comboZoom, &QComboBox::activated, this,
            [this](int index) { setZoom(ui->comboZoom->itemData(index).toDouble()); });
    // The first render, at page 0 and 100%, fills the view before the dialog is shown.
    render();
}

TReportPreview::~TReportPreview() { delete ui; }

// Screen pixels per millimetre at the current zoom: at 96 dpi and 150%, 96 / 25.4 * 1.5 is about
// 5.67.
double TReportPreview::dotsPerMm() const { return logicalDpiX() / 25.4 * m_zoom; }

void TReportPreview::setPage(int page)
{
    // Clamped to the valid pages; with no pages the range collapses to 0. An unchanged page skips
    // the render unless no image exists yet.
    const int p = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (p == m_page && !m_image.isNull())
        return;
    m_page = p;
    render();
}

void TReportPreview::setZoom(double zoom)
{
    // Every zoom, from the box, the buttons or a fit, is held between 10% and 800%.
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    render();
}

void TReportPreview::zoomIn()
{
    // Takes the first step above the current zoom, so a fitted 1.1 goes to 1.25. The 1e-6 margin
    // stops a zoom equal to a step from picking itself. At the top step nothing happens.
    for (double z : kZoomSteps)
        if (z > m_zoom + 1e-6)
            return setZoom(z);
}

void TReportPreview::zoomOut()
{
    // Mirrors zoomIn: the largest step below the current zoom, or nothing at the lowest step.
    for (int i = int(std::size(kZoomSteps)) - 1; i >= 0; --i)
        if (kZoomSteps[i] < m_zoom - 1e-6)
            return setZoom(kZoomSteps[i]);
}

void TReportPreview::fitWidth()
{
    // Uses the viewport width less 20 pixels. At 800 pixels and an A4 page of 210 mm at 96 dpi,
    // 780 / (210 * 3.78) gives about 0.98. Nothing changes when either width is zero or less.
    const double available = ui->scrollArea->viewport()->width() - 20;
    if (m_doc.pageSize.width() > 0 && available > 0)
        setZoom(available / (m_doc.pageSize.width() * logicalDpiX() / 25.4));
}

void TReportPreview::fitPage()
{
    // The smaller of the width and height ratios makes the whole page fit; an empty page size or
    // viewport leaves the zoom alone.
    const QSize v = ui->scrollArea->viewport()->size() - QSize(20, 20);
    if (m_doc.pageSize.isEmpty() || v.isEmpty())
        return;
    const double perMm = logicalDpiX() / 25.4;
    setZoom(std::min(v.width() / (m_doc.pageSize.width() * perMm), v.height() / (m_doc.pageSize.height() * perMm)));
}

void TReportPreview::render()
{
    const int n = pageCount();
    // With no pages the label shows 0 of 0, and navigation, printing and PDF export are all
    // disabled.
    ui->labelPage->setText(QStringLiteral("第 %1 / %2 页").arg(n == 0 ? 0 : m_page + 1).arg(n));
    ui->tbFirst->setEnabled(m_page > 0);
    ui->tbPrior->setEnabled(m_page > 0);
    ui->tbNext->setEnabled(m_page < n - 1);
    ui->tbLast->setEnabled(m_page < n - 1);
    ui->tbPrint->setEnabled(n > 0);
    ui->tbPdf->setEnabled(n > 0);
    // Only the current page is rasterized. The label is resized to the image so that the scroll
    // area can scroll it.
    m_image = n > 0 ? m_doc.pageImage(m_page, dotsPerMm()) : QImage();
    ui->pageView->setPixmap(QPixmap::fromImage(m_image));
    ui->pageView->resize(m_image.size());
    showZoom();
}

// Keeps the box in step with m_zoom without emitting signals. It drops any earlier fitted entry,
// then selects the matching step, or else inserts a flagged entry at its sorted place.
void TReportPreview::showZoom()
{
    QComboBox *box = ui->comboZoom;
    QSignalBlocker block(box);
    // Removing from the back keeps the remaining indices valid.
    for (int i = box->count() - 1; i >= 0; --i)
        if (box->itemData(i, kFittedZoomRole).toBool())
            box->removeItem(i);
    for (int i = 0; i < box->count(); ++i)
        if (qAbs(box->itemData(i).toDouble() - m_zoom) < 1e-6)
            return box->setCurrentIndex(i);
    // A zoom between the steps (fit width, whole page) shows as its own
    // entry in order among them.
    int at = 0;
    // A zoom of 0.98 stops at the 1.0 entry, index 3, so "98%" is inserted before it.
    while (at < box->count() && box->itemData(at).toDouble() < m_zoom)
        ++at;
    box->insertItem(at, QStringLiteral("%1%").arg(qRound(m_zoom * 100)), m_zoom);
    box->setItemData(at, true, kFittedZoomRole);
    box->setCurrentIndex(at);
}

QImage TReportPreview::shownImage() const { return m_image; }

bool TReportPreview::exportPdf(const QString &fileName)
{
    QString error;
    if (!ExportReportPdf(m_doc, fileName, &error)) {
        ErrorBox(this, QStringLiteral("导出失败！"), error);
        return false;
    }
    return true;
}

void TReportPreview::exportPdfWithDialog()
{
    FileDialogRequest req;
    req.save = true;
    req.title = QStringLiteral("导出PDF文件");
    // The title is text of the report: proposed as a plain name only.
    req.proposedName = SafeFileName(m_doc.title, QStringLiteral("报表")) + QStringLiteral(".pdf");
    req.defaultSuffix = QStringLiteral("pdf");
    req.filter = QStringLiteral("PDF文件 (*.pdf)");
    // Nothing is exported when no name comes back.
    const QString name = AskSaveFileName(this, req);
    if (!name.isEmpty())
        exportPdf(name);
}

void TReportPreview::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // All pages, a page range or the page shown, copies, or a file.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    // Pages offered run from 1 to the page count, and at least to 1, so an empty document still
    // gives a valid range.
    dialog.setMinMax(1, std::max(1, pageCount()));
    // With a hook set, the hook decides acceptance in place of the modal dialog.
    const bool accepted = printDialogHook() ? printDialogHook()(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return;
    QString error;
    // The dialog's copy count and the shown page go to PrintReport, which reads the chosen range
    // from the printer itself.
    if (!PrintReport(m_doc, &printer, printer.copyCount(), &error, m_page))
        ErrorBox(this, QStringLiteral("打印失败！"), error);
}

// Page Up and Page Down always turn pages; Home and End do so only with Ctrl, so that plain Home
// and End keep the dialog's default handling.
void TReportPreview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: nextPage(); return;
    case Qt::Key_PageUp: priorPage(); return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier)
            return firstPage();
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier)
            return lastPage();
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

void ShowReportPreview(const ReportDocument &doc, QWidget *parent)
{
    // The preview is local, so with a hook it is destroyed when the hook returns; without a hook,
    // exec blocks until the window closes.
    TReportPreview preview(doc, parent);
    if (previewHook()) {
        preview.show();
        previewHook()(preview);
        return;
    }
    preview.exec();
}

void SetReportPreviewHook(std::function<void(TReportPreview &)> hook) { previewHook() = std::move(hook); }

void SetReportPrintDialogHook(std::function<bool(QPrintDialog &)> hook) { printDialogHook() = std::move(hook); }
