/*
 * Asks the user for an .xlsx file name, writes a model's rows with WriteExcelList under a busy
 * cursor, and reports the outcome in a message box. The model overload passes its columns as
 * given; the view overload first narrows them to what VisibleGridColumns finds shown, in header
 * order. Both end in exportList, which returns false on cancel or on the writer's refusal text,
 * and true after the success message.
 */
#include "core/grid/ExportToExcel.h"

#include "core/excel/TCovExcel.h"
#include "core/files/SafeFileName.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/MsgBox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>

namespace {
// The busy cursor for the length of the export, restored on every path.
class BusyCursor {
public:
    BusyCursor()
    {
        // The override cursor is set only when the running application is a QApplication, and the
        // destructor restores only in that case.
        m_gui = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
        if (m_gui) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (m_gui) QApplication::restoreOverrideCursor();
    }

private:
    bool m_gui = false;
};

// The title, as a plain file name the dialog proposes in its folder.
QString proposedName(const QString &title) { return SafeFileName(title, QString()); }
} // namespace

QString ExportDoneText(const QString &file)
{
    return QStringLiteral("导出成功！\n文件：") + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

namespace {
bool exportList(const QAbstractItemModel *model, const QString &title, const QString &titleFontName,
                int titleFontSize, const QList<ExcelColumn> &columns, bool allWhenEmpty, QWidget *owner)
{
    FileDialogRequest req;
    req.title = QStringLiteral("另存为");
    req.defaultSuffix = QStringLiteral("xlsx");
    req.filter = QStringLiteral("Excel文件 (*.xlsx)");
    req.proposedName = proposedName(title);
    QString file = AskSaveFileName(owner, req);
    if (file.isEmpty()) return false;
    // A name typed without the suffix gets ".xlsx" appended; the check ignores case.
    if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) file += QStringLiteral(".xlsx");

    // Pending events are handled before the write starts.
    QCoreApplication::processEvents();
    QString refusal;
    {
        // The braces end BusyCursor before any message box, so the normal cursor is back while the
        // user reads it.
        BusyCursor busy;
        // A non-empty return is the refusal text shown to the user.
        refusal = WriteExcelList(file, model, title, titleFontName, titleFontSize, columns, allWhenEmpty);
    }
    if (!refusal.isEmpty()) {
        MsgBox(owner, refusal, QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
        return false;
    }
    // A long list takes a while and the file lands where the dialog was
    // left: the user is told that it is done and where it is.
    MsgBox(owner, ExportDoneText(file), QStringLiteral("提示："), MsgIcon::Information, MB_OK);
    return true;
}
} // namespace

bool ExportToExcel(const QAbstractItemModel *model, const QString &title, const QString &titleFontName,
                   int titleFontSize, const QList<ExcelColumn> &columns, QWidget *owner)
{
    // allWhenEmpty is true here and false in the view overload, which passes its own column list.
    return exportList(model, title, titleFontName, titleFontSize, columns, true, owner);
}

QList<ExcelColumn> VisibleGridColumns(const QTableView *view, const QList<ExcelColumn> &columns)
{
    QList<ExcelColumn> out;
    const QHeaderView *h = view->horizontalHeader();
    const QAbstractItemModel *m = view->model();
    if (!m) return out;
    // Walks visual positions so the output follows the order the user sees after moving columns,
    // mapping each back to its model column.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (logical < 0 || h->isSectionHidden(logical) || view->isColumnHidden(logical)) continue;
        ExcelColumn c;
        c.column = logical;
        for (const ExcelColumn &d : columns)
            if (d.column == logical) c = d;
        if (c.hidden) continue;
        out << c;
    }
    return out;
}

bool ExportToExcel(QTableView *view, const QString &title, const QString &titleFontName, int titleFontSize,
                   const QList<ExcelColumn> &columns)
{
    const QList<ExcelColumn> visible = VisibleGridColumns(view, columns);
    // The view's top-level window owns the dialog and the messages.
    return exportList(view->model(), title, titleFontName, titleFontSize, visible, false, view->window());
}
