#include "core/ui/FileDialogs.h"

#include <QFileDialog>

namespace {
FileDialogHook &hookRef()
{
    static FileDialogHook hook;
    return hook;
}

QString ask(QWidget *owner, FileDialogRequest request, bool save)
{
    request.save = save;
    if (hookRef()) return hookRef()(request);
    QFileDialog dlg(owner, request.title, request.folder, request.filter);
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
void SetFileDialogHook(FileDialogHook hook) { hookRef() = std::move(hook); }
