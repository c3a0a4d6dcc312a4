#pragma once
// The shared open and save file dialogs, with a hook through which tests
// answer them instead of a person.
#include <QString>
#include <functional>

class QWidget;

struct FileDialogRequest {
    bool save = false;
    QString title;
    QString folder;        // initial folder; empty: the one last used for this kind of file
                           // (Default.ini [LastFolder], by suffix), else the documents folder
    QString proposedName;  // proposed file name (save)
    QString defaultSuffix; // without the dot
    QString filter;        // Qt filter text, e.g. "Excel文件 (*.xlsx)"
    bool folderOnly = false; // a folder is chosen (AskFolderName)
};

// The chosen full path, or an empty text when cancelled.
QString AskSaveFileName(QWidget *owner, const FileDialogRequest &request);
QString AskOpenFileName(QWidget *owner, const FileDialogRequest &request);
// The folder chooser: title and starting folder; the chosen folder or empty.
QString AskFolderName(QWidget *owner, const QString &title, const QString &folder);

using FileDialogHook = std::function<QString(const FileDialogRequest &)>;
// Replaces the dialogs; an empty function restores them.
void SetFileDialogHook(FileDialogHook hook);
