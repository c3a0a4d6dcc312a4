#pragma once
// "Save as spreadsheet" for any list: asks for the file name, then writes the
// visible columns with their titles and number formats.
#include "core/excel/ExcelColumn.h"

#include <QList>
#include <QString>

class QAbstractItemModel;
class QTableView;
class QWidget;

// Columns as given (empty: every model column, types guessed). Returns true
// when a workbook was written (after saying so and where); false when
// cancelled or failed (after the message saying why).
bool ExportToExcel(const QAbstractItemModel *model, const QString &title,
                   const QString &titleFontName = QStringLiteral("黑体"), int titleFontSize = 18,
                   const QList<ExcelColumn> &columns = {}, QWidget *owner = nullptr);

// The message of a finished export: "导出成功！" and the file written.
QString ExportDoneText(const QString &file);

// What the user sees in a grid: its visible columns in their shown order.
// Descriptions (types, time flags) are taken from `columns` by model column
// where given.
bool ExportToExcel(QTableView *view, const QString &title, const QString &titleFontName = QStringLiteral("黑体"),
                   int titleFontSize = 18, const QList<ExcelColumn> &columns = {});

// The visible columns of a grid in shown order, described by `columns`.
QList<ExcelColumn> VisibleGridColumns(const QTableView *view, const QList<ExcelColumn> &columns = {});
