#pragma once
// What the database layer has to tell the user about its connections (one
// dropped by the server and opened again) without showing anything itself:
// the windows' level installs the routine that shows it.
#include <QString>
#include <functional>

using ConnectionNoticeHook = std::function<void(const QString &text)>;

// Replaces the routine (an empty function: notices are dropped). It may be
// called from any thread.
void SetConnectionNoticeHook(ConnectionNoticeHook hook);
void PostConnectionNotice(const QString &text);

// The text of a connection opened again after the server dropped it.
QString ReconnectedNoticeText();
