#pragma once
// The file list of the shared file dialogs in Chinese and readable: the
// column titles, sizes and dates of Qt's file model come in the system
// locale's words (English where Qt's own translations are not installed)
// and its columns are too narrow for them.
#include <QIdentityProxyModel>

class QFileDialog;

// Column titles, dates ("yyyy-MM-dd HH:mm") and sizes ("1.5 MB") in
// Chinese over the dialog's file model; names and types pass through.
class ChineseFileList : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

// The size of a file as the list shows it.
QString FileSizeText(qint64 bytes);

// The dialog's labels and buttons in Chinese, the file list above, and
// columns wide enough for a date, a size and a type.
void DressFileDialog(QFileDialog &dialog);
