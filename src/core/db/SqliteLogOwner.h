#pragma once
// Which database file an SQLite log belongs to. SQLite finds a database's
// log ("-wal") and its index ("-shm") by the path alone and applies the log
// to whatever file it opens there. A file that left its path (deleted,
// renamed, replaced by mv) leaves its log behind while its connection lives
// or after a crash: applied to the next file at the path, it overwrites that
// file's pages with the old one's, and a connection to the new file shares
// the old one's index with the program still holding the old file.
//
// So every connection that may write names the file it opened on the log
// (an extended attribute of the "-wal" file, which goes with the log when
// SQLite removes it), and a log is used only with the file it names. A log
// that names another file is foreign; a log without a name is foreign as
// soon as it holds anything, since nothing shows whose work it holds.
// Nothing here deletes a log: a foreign one is refused, never removed.
#include "core/files/FileIdentity.h"

#include <QString>

#include <optional>

// The refusal when the log beside the database at path may not be used
// with file (nothing: no file at the path yet); empty when it may, or
// when there is no log.
QString ForeignSqliteLogText(const QString &path, const std::optional<FileIdentity> &file);
// Whether the log beside the database at path holds anything: work a
// crash left, or another process's while it runs.
bool SqliteLogHasContent(const QString &path);
// Names file as the owner of the log beside path, once SQLite has made the
// log, unless the log names a file already (two connections opening while
// the path changed hands: the first name stays, and ForeignSqliteLogText
// then tells the second). The device is left out: the log lies in its
// file's folder, and the number the system gives a file system may change
// from one start to the next. Nothing happens where the file system keeps
// no names.
void NameSqliteLog(const QString &path, const FileIdentity &file);
