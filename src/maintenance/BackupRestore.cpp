/*
 * Runs the steps of the backup and restore dialogs. Each step first checks its inputs, shows a
 * message and stops early when one is wrong, then runs the heavy work under RunWithProgress and
 * shows any DbError text in a box. The backup resolves a local or remote folder, writes the file,
 * copies a remote PostgreSQL backup into the local backup folder when asked, and then records it
 * in the backup log. The restore is refused while data windows are open and asks first. It
 * prepares the restore in the background, checks its version mark and only then completes it on
 * MainConnection, discarding the prepared data on any DbError.
 */
#include "maintenance/BackupRestore.h"

#include "core/accountset/AccountSetBackup.h"
#include "core/accountset/Leftovers.h"
#include "core/accountset/SqliteFiles.h"
#include "core/files/FailureCause.h"
#include "core/files/FileCopy.h"
#include "core/files/IniFile.h"
#include "core/files/Paths.h"
#include "core/files/PrivateFiles.h"
#include "core/files/SafeFileName.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MdiChild.h"
#include "core/ui/MsgBox.h"
#include "core/ui/ProgressRunner.h"
#include "maintenance/BackupLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>

namespace {
const QString kSection = QStringLiteral("Backup");

void warn(QWidget *owner, const QString &text) { MsgBox(owner, text, QStringLiteral("提示："), MsgIcon::Warning, MB_OK); }

// Backslashes become slashes and one trailing slash is ensured, e.g. "C:\bak" gives "C:/bak/".
QString withSlash(QString folder)
{
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

// A copy of a finished backup in the local backup folder, replacing an older
// one of that name only when complete.
void copyToLocal(const QString &file)
{
    const QString folder = DefaultBackupFolder();
    QDir().mkpath(folder);
    const QString target = folder + QFileInfo(file).fileName();
    // A backup already written into the local backup folder is its own copy, so nothing more is
    // done.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(file).absoluteFilePath()) return;
    // A copy that an interrupted run left behind goes now; this one is
    // named and claimed so that the next backup removes it in its turn.
    RemoveBackupLeftovers(folder);
    // The copy goes to a temporary sibling and a rename puts it in place, so target only ever
    // receives a complete copy and a failed copy leaves the older file as it was.
    const QString temp = TemporarySibling(target, QStringLiteral("part"));
    QString why;
    if (!CopyNewFile(file, temp, &why)) throw DbError(QStringLiteral("无法将备份文件复制到") + folder + QStringLiteral("：") + why);
    const TemporaryClaimPtr claim = ClaimFile(temp);
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        // errno is saved first because QFile::remove may change it.
        const int savedErrno = errno;
        QFile::remove(temp);
        throw DbError(QStringLiteral("无法将备份文件复制到") + folder + QStringLiteral("：") + ErrnoReason(savedErrno));
    }
}
} // namespace

void BackupSettings::load(const IniFile &ini)
{
    // Missing keys fall back to local backup on and the copy off, the same as the struct's
    // defaults.
    local = ini.readBool(kSection, QStringLiteral("lx0"), true);
    copyLocal = ini.readBool(kSection, QStringLiteral("lx1"), false);
    server = ini.readString(kSection, QStringLiteral("ServerName"));
    share = ini.readString(kSection, QStringLiteral("BackupName"));
    path = ini.readString(kSection, QStringLiteral("BackupPath"));
}

void BackupSettings::save(IniFile &ini) const
{
    ini.writeBool(kSection, QStringLiteral("lx0"), local);
    ini.writeBool(kSection, QStringLiteral("lx1"), copyLocal);
    ini.writeString(kSection, QStringLiteral("ServerName"), server);
    ini.writeString(kSection, QStringLiteral("BackupName"), share);
    ini.writeString(kSection, QStringLiteral("BackupPath"), path);
}

QString DefaultBackupFileName()
{
    return SafeFileName(Session().CurrentZTName + QLatin1Char('(') + TodayStr() + QStringLiteral(").bak"));
}

QString DefaultBackupFolder() { return ProgramDir() + QStringLiteral("backup/"); }

QString RemoteBackupFolder(const QString &server, const QString &share)
{
    const QString s = share.trimmed();
    // An absolute share is the folder itself; otherwise server and share are lowercased into the
    // gvfs mount path under the runtime folder, e.g. server "Srv" and share "Bak" give
    // ".../gvfs/smb-share:server=srv,share=bak/".
    if (s.startsWith(QLatin1Char('/'))) return withSlash(s);
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return withSlash(runtime + QStringLiteral("/gvfs/smb-share:server=") + server.trimmed().toLower()
                     + QStringLiteral(",share=") + s.toLower());
}

QString RunBackup(QWidget *owner, const BackupRequest &req)
{
    if (req.fileName.trimmed().isEmpty()) {
        warn(owner, QStringLiteral("[备份文件名称]还没有填写呢！"));
        return {};
    }
    QString folder;
    if (req.local) {
        if (req.folder.trimmed().isEmpty()) {
            folder = DefaultBackupFolder();
            // The program's own backup folder is made on first use.
            if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
                QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        } else {
            folder = withSlash(req.folder.trimmed());
        }
    } else {
        if (req.server.trimmed().isEmpty()) {
            warn(owner, QStringLiteral("[PostgreSQL服务器名称]还没有填写呢！"));
            return {};
        }
        if (req.share.trimmed().isEmpty()) {
            warn(owner, QStringLiteral("[Backup 目录共享名称]还没有填写呢！"));
            return {};
        }
        folder = RemoteBackupFolder(req.server, req.share);
    }
    if (!QFileInfo(folder).isDir()) {
        warn(owner, QStringLiteral("备份文件存放位置[") + folder + QStringLiteral("]不存在。"));
        return {};
    }
    const QString file = FileInFolder(folder, req.fileName);
    Db &db = FormDM->MainConnection;
    try {
        const AccountSetLocation where = LocationOf(db);
        // The local copy applies only to a remote backup of a PostgreSQL set; a SQLite backup is
        // never copied.
        const bool copy = !req.local && req.copyLocal && where.engine == DbEngine::PostgreSQL;
        RunWithProgress(owner, QStringLiteral("数据备份"), [&](ProgressReporter &p) {
            BackupAccountSet(where, file, [&](int done, int total) { p.step(done, total); });
            if (copy) copyToLocal(file);
        });
        // The log row is written only after the backup and any copy have succeeded; a DbError from
        // logging is reported like a failed backup.
        BackupLog(db).add(file);
    } catch (const DbError &e) {
        MsgBox(owner, QStringLiteral("数据备份失败，原因：") + e.text());
        return {};
    }
    MsgBox(owner, QStringLiteral("数据备份成功！"));
    return file;
}

bool DataWindowsOpen()
{
    QMdiArea *area = MainMdiArea();
    if (!area) return false;
    QWidget *navigator = FormOfTab(0);
    for (QMdiSubWindow *sub : area->subWindowList()) {
        auto *t = qobject_cast<TMdiSubWindow *>(sub);
        // Closed subwindows and the one showing the navigation page (tab 0) do not count; any
        // other subwindow, including one that is not a TMdiSubWindow, does.
        if (t && (t->isClosed() || (navigator && t->form() == navigator))) continue;
        return true;
    }
    return false;
}

RestoreOutcome RunRestore(QWidget *owner, const QString &backupFile)
{
    const QString file = backupFile.trimmed();
    if (file.isEmpty()) {
        warn(owner, QStringLiteral("请选择备件文件！"));
        return RestoreOutcome::NotStarted;
    }
    if (!QFileInfo(file).isFile()) {
        warn(owner, QStringLiteral("备件文件[") + file + QStringLiteral("]不存在！"));
        return RestoreOutcome::NotStarted;
    }
    if (DataWindowsOpen()) {
        MsgBox(owner, QStringLiteral("[数据恢复]前，请先关闭所有已打开的窗口!"), QStringLiteral("提示"), MsgIcon::Warning,
               MB_OK);
        return RestoreOutcome::NotStarted;
    }
    if (!AskYesNo(QStringLiteral("执行恢复后，当前数据库[") + Session().CurrentDBName
                  + QStringLiteral("]的数据将被删除！\r\r您确信要恢复吗?")))
        return RestoreOutcome::NotStarted;

    Db &db = FormDM->MainConnection;
    // where and prepared live outside the try, so the catch can discard whatever PrepareRestore
    // had made before the failure.
    AccountSetLocation where;
    PreparedRestore prepared;
    try {
        where = LocationOf(db);
        RunWithProgress(owner, QStringLiteral("数据恢复"), [&](ProgressReporter &p) {
            prepared = PrepareRestore(where, file, [&](int done, int total) { p.step(done, total); });
        });
        // The version check has to follow preparing, since the mark comes from the backup, and
        // must come before CompleteRestore touches the open set.
        if (IsNewerDataVersion(prepared.versionMark))
            throw DbError(QStringLiteral("备份数据来自更高版本的软件(") + prepared.versionMark
                          + QStringLiteral(")，当前软件版本过低"));
        CompleteRestore(db, where, prepared);
    } catch (const DbError &e) {
        DiscardPreparedRestore(where, prepared);
        warn(owner, QStringLiteral("数据恢复失败！原因：") + e.text());
        return RestoreOutcome::Failed;
    }
    // A warning from preparing is shown only after a success, before the success message.
    if (!prepared.warning.isEmpty()) warn(owner, prepared.warning);
    MsgBox(owner, QStringLiteral("数据恢复成功！"));
    return RestoreOutcome::Restored;
}
