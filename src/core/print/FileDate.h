#pragma once
#include <QDateTime>
#include <QString>

enum class FileDateKind { Created = 0, LastWritten = 1, LastAccessed = 2 };

// A file's time in local time, to two seconds (the resolution the old file
// systems kept); an invalid date-time when the file does not exist.
QDateTime GetFileDate(const QString &fileName, FileDateKind kind);
