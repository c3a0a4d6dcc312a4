/*
 * Runs a work function on a worker thread while a modal progress window shows the steps and text
 * the work reports, driven by a local event loop. The work reaches the window only through
 * Reporter, which queues each update onto the window's thread, so the worker never touches a
 * widget. When the thread ends, a queued finish closes the window, the loop quits, and the thread
 * is joined and deleted. Any exception the work threw is then thrown again in the caller. One
 * hook, shared by every run, sees each update as it reaches the window.
 */
#include "core/ui/ProgressRunner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <exception>

namespace {
// A function-local static, so the hook exists on first use and one hook serves every run.
ProgressHook &hookRef()
{
    static ProgressHook hook;
    return hook;
}

// The progress window: no close button, Esc ignored; it goes when the work ends.
class TFormProgress : public QDialog {
public:
    TFormProgress(QWidget *owner, const QString &title) : QDialog(owner)
    {
        setObjectName(QStringLiteral("FormProgress"));
        setWindowTitle(title);
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setModal(true);
        auto *layout = new QVBoxLayout(this);
        m_label = new QLabel(title + QStringLiteral("：正在处理，请稍候……"), this);
        m_label->setObjectName(QStringLiteral("lbProgress"));
        m_label->setMinimumWidth(360);
        m_label->setWordWrap(true);
        m_bar = new QProgressBar(this);
        m_bar->setObjectName(QStringLiteral("ProgressBar1"));
        // A range of 0..0 draws a busy bar until the work reports a total.
        m_bar->setRange(0, 0);
        layout->addWidget(m_label);
        layout->addWidget(m_bar);
    }
    void setStep(int done, int total)
    {
        // A total of zero or less goes back to the busy bar; otherwise done is clamped, so
        // step(12, 10) shows a full bar of 10.
        if (total <= 0) {
            m_bar->setRange(0, 0);
            return;
        }
        m_bar->setRange(0, total);
        m_bar->setValue(qBound(0, done, total));
    }
    void setText(const QString &t) { m_label->setText(t); }
    void finish()
    {
        // Set before accept, so the reject and close overrides let the window go from here on.
        m_finished = true;
        accept();
    }

protected:
    void reject() override
    {
        // Esc and other reject paths do nothing until finish, so the user cannot leave while the
        // work runs.
        if (m_finished) QDialog::reject();
    }
    void closeEvent(QCloseEvent *e) override
    {
        if (!m_finished) e->ignore();
    }

private:
    QLabel *m_label;
    QProgressBar *m_bar;
    bool m_finished = false;
};

class Reporter : public ProgressReporter {
public:
    Reporter(TFormProgress *window, QString title) : m_window(window), m_title(std::move(title)) {}
    void step(int done, int total) override
    {
        // The call runs later on the window's thread, so it captures copies and a QPointer that
        // reads null if the window has been destroyed meanwhile.
        QPointer<TFormProgress> w = m_window;
        const QString title = m_title;
        QMetaObject::invokeMethod(
            m_window,
            [w, title, done, total] {
                // The hook sees a step before the window does, with an empty text.
                if (hookRef()) hookRef()(title, done, total, QString());
                if (w) w->setStep(done, total);
            },
            Qt::QueuedConnection);
    }
    void text(const QString &t) override
    {
        QPointer<TFormProgress> w = m_window;
        const QString title = m_title;
        QMetaObject::invokeMethod(
            m_window,
            [w, title, t] {
                // Text updates reach the hook with done -1 and total 0.
                if (hookRef()) hookRef()(title, -1, 0, t);
                if (w) w->setText(t);
            },
            Qt::QueuedConnection);
    }

private:
    TFormProgress *m_window;
    QString m_title;
};
} // namespace

void SetProgressHook(ProgressHook hook) { hookRef() = std::move(hook); }

void RunWithProgress(QWidget *owner, const QString &title, const std::function<void(ProgressReporter &)> &work)
{
    // Window and reporter live on this stack and the worker captures them by reference; that holds
    // because this function does not return before thread->wait().
    TFormProgress window(owner, title);
    Reporter reporter(&window, title);
    // Written only by the worker and read only after wait, which orders the two.
    std::exception_ptr failure;
    QThread *thread = QThread::create([&] {
        try {
            work(reporter);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // The window ends after every queued progress update has been shown.
    QObject::connect(thread, &QThread::finished, &window, [&window] { window.finish(); }, Qt::QueuedConnection);
    // Restored below before any rethrow, so a failing work does not leave the busy cursor set.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Shown at once: while the work runs, nothing else may be started.
    window.show();
    thread->start();
    // A local loop rather than exec(): the window is already shown, and accept in finish emits
    // finished, which quits this loop.
    QEventLoop loop;
    QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // The thread has already finished by the time the window closes; wait only joins it before it
    // is deleted.
    thread->wait();
    delete thread;
    QApplication::restoreOverrideCursor();
    if (failure) std::rethrow_exception(failure);
}
