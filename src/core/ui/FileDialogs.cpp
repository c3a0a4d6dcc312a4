#include "core/ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>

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

QString ask(QWidget *owner, FileDialogRequest request, bool save)
{
    request.save = save;
    if (hookRef()) return hookRef()(request);
    ChineseFileTypes types; // outlives the dialog that uses it
    QFileDialog dlg(owner, request.title, request.folder, request.filter);
    dlg.setIconProvider(&types);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(request.defaultSuffix);
    if (!request.proposedName.isEmpty()) dlg.selectFile(request.proposedName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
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
