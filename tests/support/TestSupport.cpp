/*
 * MsgRecorder installs a message hook on construction that logs each request and answers it from a
 * first-in-first-out queue, or with the request's default button once the queue is empty. The
 * destructor removes the hook.
 */
#include "support/TestSupport.h"

MsgRecorder::MsgRecorder()
{
    SetMsgHook([this](const MsgRequest &r) {
        m_seen << r;
        if (!m_answers.isEmpty()) return m_answers.takeFirst();
        return r.defaultButton;
    });
}

MsgRecorder::~MsgRecorder() { SetMsgHook({}); }

bool MsgRecorder::sawText(const QString &part) const
{
    for (const auto &r : m_seen)
        if (r.text.contains(part)) return true;
    return false;
}
