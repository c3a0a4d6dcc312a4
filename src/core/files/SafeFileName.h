#pragma once
// File names made from stored or typed text (a format's name, an account
// set's name, a title) are reduced to one plain name, so that nothing is
// ever written or deleted outside the folder meant for it.
#include <QString>

// The text as a single file or folder name: folder separators, drive
// colons, wildcard and control characters become "_", leading dots too (so
// "." and ".." never name a folder), surrounding blanks go, and the name is
// cut to what a file system takes (the extension kept). An empty result
// becomes fallback.
QString SafeFileName(const QString &text, const QString &fallback = QStringLiteral("_"));

// folder + "/" + SafeFileName(name): always a file directly inside folder.
QString FileInFolder(const QString &folder, const QString &name);

// True when path, cleaned of "." and "..", lies inside folder (or is it).
bool IsInsideFolder(const QString &folder, const QString &path);

