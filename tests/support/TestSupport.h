#pragma once
// Fixtures shared by the tests of the windows: the core's (CoreTestSupport.h)
// and the recorded message boxes.
#include "support/CoreTestSupport.h"
#include "core/ui/MsgBox.h"

#include <QList>

// Records every message box and answers from a queue (the default button
// when the queue is empty). Restores the real box when destroyed.
class MsgRecorder {
public:
    MsgRecorder();
    ~MsgRecorder();
    void answer(int button) { m_answers << button; }
    const QList<MsgRequest> &seen() const { return m_seen; }
    int count() const { return m_seen.size(); }
    QString lastText() const { return m_seen.isEmpty() ? QString() : m_seen.last().text; }
    QString lastCaption() const { return m_seen.isEmpty() ? QString() : m_seen.last().caption; }
    bool sawText(const QString &part) const;
    void clear() { m_seen.clear(); }

private:
    QList<MsgRequest> m_seen;
    QList<int> m_answers;
};

