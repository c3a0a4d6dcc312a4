#pragma once
// Long work (creating an account set, a backup, a restore) runs on a worker
// thread while a modal progress window shows how far it is; the program's
// windows keep repainting and the user cannot start anything else meanwhile.
//
//     RunWithProgress(this, QStringLiteral("数据备份"), [&](ProgressReporter &p) {
//         Db db(...);            // connections are opened inside the work:
//         ...                    // a connection belongs to its thread
//         p.step(done, total);
//     });
//
// An exception of the work is thrown again in the caller's thread.
#include <QString>
#include <functional>

class QWidget;

class ProgressReporter {
public:
    virtual ~ProgressReporter() = default;
    // done of total steps; total 0 shows a busy bar.
    virtual void step(int done, int total) = 0;
    virtual void text(const QString &text) = 0;
};

void RunWithProgress(QWidget *owner, const QString &title, const std::function<void(ProgressReporter &)> &work);

// Tests watch the progress: every update as it reaches the window (title,
// done, total; text updates come with done = -1).
using ProgressHook = std::function<void(const QString &title, int done, int total, const QString &text)>;
void SetProgressHook(ProgressHook hook);
