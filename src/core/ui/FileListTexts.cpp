/*
 * Makes Qt's own file dialog show Chinese labels and a readable file list. A proxy over the
 * dialog's file model rewrites the size and modified-date cells and the column titles.
 * DressFileDialog switches the dialog to Qt's non-native form, sets its labels, installs that
 * proxy and widens the detail view's columns. The proxy only rewrites cells when its source is a
 * QFileSystemModel; otherwise every cell passes through unchanged.
 */
#include "core/ui/FileListTexts.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

namespace {
// The columns of QFileSystemModel.
enum Column { Name, Size, Type, Modified };

// Null when the proxy's source is some other model, which makes data() fall back to the source's
// own cells.
const QFileSystemModel *fileModel(const QAbstractItemModel *model) { return qobject_cast<const QFileSystemModel *>(model); }
} // namespace

QString FileSizeText(qint64 bytes)
{
    // The traditional format uses 1024-based units, with one decimal here: 1572864 bytes is
    // 1572864 / 1048576 = 1.5, shown as "1.5 MB".
    return QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QVariant ChineseFileList::data(const QModelIndex &index, int role) const
{
    // Only the display text of the size and date columns is replaced; other roles and columns come
    // unchanged from the source model.
    if (role == Qt::DisplayRole && index.isValid() && (index.column() == Size || index.column() == Modified)) {
        if (const QFileSystemModel *files = fileModel(sourceModel())) {
            const QModelIndex source = mapToSource(index);
            const QFileInfo info = files->fileInfo(source);
            // An invalid modification time shows as an empty cell rather than a placeholder text.
            if (index.column() == Modified) {
                const QDateTime at = files->lastModified(source);
                return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
            }
            // Folders get an empty size cell; files get FileSizeText of their byte count.
            return info.isDir() ? QString() : FileSizeText(files->size(source));
        }
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant ChineseFileList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case Name: return QStringLiteral("名称");
        case Size: return QStringLiteral("大小");
        case Type: return QStringLiteral("类型");
        case Modified: return QStringLiteral("修改日期");
        default: break;
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

void DressFileDialog(QFileDialog &dialog)
{
    // The labels and views below exist in Qt's own dialog only.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
    dialog.setLabelText(QFileDialog::Accept, dialog.acceptMode() == QFileDialog::AcceptSave ? QStringLiteral("保存(&S)")
                                                                                             : QStringLiteral("打开(&O)"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    // The dialog is the proxy's parent, so the proxy is deleted with the dialog.
    dialog.setProxyModel(new ChineseFileList(&dialog));
    // The detail view is found by the object name Qt's non-native dialog gives it; without it,
    // only the labels and the proxy apply.
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        const QFontMetrics metrics(details->font());
        // Each column is as wide as a sample of its longest expected text plus three average
        // characters of padding; the name column gets 28 widths of 'M'.
        const int pad = 3 * metrics.averageCharWidth();
        details->header()->resizeSection(Size, metrics.horizontalAdvance(QStringLiteral("1023.9 MB")) + pad);
        details->header()->resizeSection(Type, metrics.horizontalAdvance(QStringLiteral("XLSX 文件夹")) + pad);
        details->header()->resizeSection(Modified, metrics.horizontalAdvance(QStringLiteral("2026-12-31 23:59")) + pad);
        details->header()->resizeSection(Name, metrics.horizontalAdvance(QLatin1Char('M')) * 28);
    }
    // Room for the name beside the three columns.
    dialog.resize(std::max(dialog.width(), 820), std::max(dialog.height(), 480));
}
