#pragma once
// Files that hold data or secrets (the list database, the account sets, the
// ini files) are created readable by their owner only, and so are the
// folders made for them. Files and folders that exist keep what they have.
#include <QFileDevice>
#include <QString>

inline constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates the folder and every missing folder above it, each readable by
// its owner only. True when the folder exists afterwards.
bool MakePrivateDirs(const QString &dir);

// Creates the file empty and readable by its owner only; false (with the
// system's text in *error) when it exists already or cannot be created.
bool CreatePrivateFile(const QString &path, QString *error = nullptr);

// Makes an existing file (a copy, a backup) readable by its owner only.
void MakeOwnerOnly(const QString &path);
