#pragma once
// The backup and the restore of the open account set as the two dialogs run
// them, with their messages: where the backup goes, its default name, the
// workstation's settings, and the steps of each. The work itself runs with a
// progress window (core/accountset/AccountSetBackup).
#include <QString>

class IniFile;
class QWidget;

// Default.ini section "Backup".
struct BackupSettings {
    bool local = true;      // lx0: local backup (otherwise remote)
    bool copyLocal = false; // lx1: copy a remote backup to this machine too
    QString server;         // ServerName
    QString share;          // BackupName
    QString path;           // BackupPath; empty: the folder "backup" beside the program
    void load(const IniFile &ini);
    void save(IniFile &ini) const;
};

// CurrentZTName + "(" + the work date as yyyymmdd + ").bak", made a safe
// file name.
QString DefaultBackupFileName();
// ProgramDir() + "backup/".
QString DefaultBackupFolder();
// The server's shared backup folder as this workstation reaches it: a share
// given as an absolute path is that folder; otherwise the folder the desktop
// mounts \\server\share at (gvfs).
QString RemoteBackupFolder(const QString &server, const QString &share);

struct BackupRequest {
    QString fileName;
    bool local = true;
    QString folder;   // local: the folder box
    QString server;   // remote
    QString share;    // remote
    bool copyLocal = false;
};

// The backup of the open account set (BitBtn1Click). Shows every message;
// on success the file is recorded in the backup log. Returns the full path
// of the backup, or an empty text when it failed.
QString RunBackup(QWidget *owner, const BackupRequest &request);

// Whether child windows other than the navigation page are open: they hold
// data of the account set, which a restore replaces.
bool DataWindowsOpen();

// The restore of the open account set from a backup file (BitBtn1Click).
// Shows every message. NotStarted: refused before the question was answered
// with Yes, nothing touched.
enum class RestoreOutcome { NotStarted, Failed, Restored };
RestoreOutcome RunRestore(QWidget *owner, const QString &backupFile);
