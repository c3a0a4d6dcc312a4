/*
 * Runs a document window as an application-modal dialog: it is reparented as a dialog under its
 * anchor, shrunk to fit, centred, and then a local event loop runs until the window is hidden.
 */
#include "documents/ModalDocumentWindow.h"

#include "documents/DocumentWindow.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QScreen>

namespace {
// Ends the dialog's loop when the window is hidden: closed and accepted.
class HiddenWatch : public QObject {
public:
    explicit HiddenWatch(QEventLoop &loop) : m_loop(loop) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Any hide of the window ends the loop; returning false lets the window still handle the
        // event.
        if (event->type() == QEvent::Hide) m_loop.quit();
        return false;
    }

private:
    QEventLoop &m_loop;
};
} // namespace

void RunDocumentModally(DocumentWindow *window, QWidget *owner)
{
    if (!window) return;
    QWidget *anchor = owner ? owner->window() : QApplication::activeWindow();
    // A window cannot be its own parent, so it is then centred on the primary screen.
    if (anchor == window) anchor = nullptr;
    window->setParent(anchor, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                  | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    window->setWindowModality(Qt::ApplicationModal);
    const QRect area = anchor ? anchor->geometry()
                              : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                               : QRect(0, 0, 1024, 768));
    // Each side is only ever shrunk, to at most the area minus 40 but never below 640 by 480; for
    // example, a 1200-wide window over a 1000-wide owner becomes 960.
    window->resize(std::min(window->width(), std::max(area.width() - 40, 640)),
                   std::min(window->height(), std::max(area.height() - 40, 480)));
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));

    QEventLoop loop;
    HiddenWatch watch(loop);
    window->installEventFilter(&watch);
    window->show();
    window->raise();
    window->activateWindow();
    // A window that did not become visible would never send a Hide, so the loop is skipped.
    if (window->isVisible()) loop.exec(QEventLoop::DialogExec);
    window->removeEventFilter(&watch);
}
