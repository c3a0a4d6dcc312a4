#pragma once
// Writes a list as an .xlsx workbook: a merged title row, a row of column
// titles, then one row per record with a number format by column type,
// borders around titles and records, and column widths fitted to the text.
#include "core/excel/ExcelColumn.h"

#include <QFont>
#include <QList>
#include <QString>

class QAbstractItemModel;

class TCovExcel {
public:
    TCovExcel();

    const QAbstractItemModel *DataSet = nullptr; // the rows to write
    QString FileName;                            // the workbook to save
    QFont TitleFont;                             // name and point size of the title row
    QString Title;
    // The columns in the order written; empty with AllColumns: every model
    // column, types guessed from the values. Hidden columns are left out.
    QList<ExcelColumn> Columns;
    bool AllColumns = true;

    // Writes the workbook. On failure returns false with the reason; the
    // file is then left as it was (never half-written).
    bool Convert(QString *error = nullptr);
    // True when the failure was that no workbook could be started at all.
    bool openFailed() const { return m_openFailed; }

    // The columns actually written (visible ones, types resolved).
    QList<ExcelColumn> effectiveColumns() const;

private:
    bool m_openFailed = false;
};

// Writes the list to file (TCovExcel; the title font by name, and by size
// when above 0). Returns the refusal the user is shown when it fails:
// "打开Excel失败！" (and the system's reason when it gives one) when no
// workbook could be started, else
// "导出Excel失败！原因：" and the reason: "文件[<file>]无法写入：" and the
// system's reason when the file cannot be created, else the library's own
// (English) text; empty when the workbook was written.
QString WriteExcelList(const QString &file, const QAbstractItemModel *model, const QString &title,
                       const QString &titleFontName, int titleFontSize, const QList<ExcelColumn> &columns,
                       bool allColumns);
