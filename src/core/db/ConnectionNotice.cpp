/*
 * Holds one process-wide notice routine behind a mutex. Posting copies the routine under the lock
 * and calls the copy outside it, so the routine may replace the hook itself without deadlock.
 */
#include "core/db/ConnectionNotice.h"

#include <mutex>

namespace {
std::mutex &hookMutex()
{
    static std::mutex m;
    return m;
}

ConnectionNoticeHook &hook()
{
    static ConnectionNoticeHook h;
    return h;
}
} // namespace

void SetConnectionNoticeHook(ConnectionNoticeHook h)
{
    std::lock_guard<std::mutex> lock(hookMutex());
    hook() = std::move(h);
}

void PostConnectionNotice(const QString &text)
{
    ConnectionNoticeHook h;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        h = hook();
    }
    if (h) h(text);
}

QString ReconnectedNoticeText()
{
    return QStringLiteral("与数据库服务器的连接曾经中断，现已重新连接。");
}
