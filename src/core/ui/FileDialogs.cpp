#include "core/ui/FileDialogs.h"

#include "core/files/IniFile.h"
#include "core/session/DataModule.h"
#include "core/ui/FileListTexts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
// The file list's type column in Chinese: Qt's translations leave it out.
class ChineseFileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot()) return QStringLiteral("驱动器");
        if (info.isDir()) return QStringLiteral("文件夹");
        if (info.isSymLink()) return QStringLiteral("快捷方式");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
    }
};

FileDialogHook &hookRef()
{
    static FileDialogHook hook;
    return hook;
}

const QString kLastFolders = QStringLiteral("LastFolder");

// The kind of file a dialog is for: its default suffix, else the first
// extension its filter names ("xlsx", "jpg"); empty when it names none.
QString fileKind(const FileDialogRequest &request)
{
    if (!request.defaultSuffix.isEmpty()) return request.defaultSuffix.toLower();
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = pattern.match(request.filter);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// Where a dialog without a folder of its caller starts: the folder last
// used for this kind of file (kept in Default.ini beside the program), else
// the user's documents folder, else (a system without one) the home folder.
// A folder that does not exist would be offered as the file's name.
QString startFolder(const FileDialogRequest &request)
{
    if (!request.folder.isEmpty() && QFileInfo(request.folder).isDir()) return request.folder;
    const QString kind = fileKind(request);
    if (!kind.isEmpty()) {
        const QString last = DefaultIni().readString(kLastFolders, kind);
        if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void rememberFolder(const FileDialogRequest &request, const QString &chosen)
{
    const QString kind = fileKind(request);
    if (kind.isEmpty() || chosen.isEmpty()) return;
    // A setting that cannot be written only costs the next dialog its start.
    DefaultIni().writeString(kLastFolders, kind, QFileInfo(chosen).absolutePath());
}

QString show(QWidget *owner, const FileDialogRequest &request, bool save)
{
    if (hookRef()) return hookRef()(request);
    ChineseFileTypes types; // outlives the dialog that uses it
    QFileDialog dlg(owner, request.title, request.folder, request.filter);
    // Qt's own dialog everywhere: the Chinese file list below lives in it.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setIconProvider(&types);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    DressFileDialog(dlg);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(request.defaultSuffix);
    if (!request.proposedName.isEmpty()) dlg.selectFile(request.proposedName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

QString ask(QWidget *owner, FileDialogRequest request, bool save)
{
    request.save = save;
    // A caller's own folder (the data folder, the backups) stays its choice.
    const bool ownStart = request.folder.isEmpty();
    request.folder = startFolder(request);
    const QString chosen = show(owner, request, save);
    if (ownStart) rememberFolder(request, chosen);
    return chosen;
}
} // namespace

QString AskSaveFileName(QWidget *owner, const FileDialogRequest &request) { return ask(owner, request, true); }
QString AskOpenFileName(QWidget *owner, const FileDialogRequest &request) { return ask(owner, request, false); }
QString AskFolderName(QWidget *owner, const QString &title, const QString &folder)
{
    FileDialogRequest request;
    request.title = title;
    request.folder = folder;
    request.folderOnly = true;
    if (hookRef()) return hookRef()(request);
    return QFileDialog::getExistingDirectory(owner, title, folder);
}

void SetFileDialogHook(FileDialogHook hook) { hookRef() = std::move(hook); }
