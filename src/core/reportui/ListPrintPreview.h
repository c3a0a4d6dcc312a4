#pragma once
// The plain table print of an item model (core/report/ReportListPrint.h) in
// the preview window.
#include "core/report/ReportListPrint.h"

class QAbstractItemModel;
class QWidget;

// Shows the list in the preview window (modal).
void ShowListPrint(const QAbstractItemModel *model, const ListPrintOptions &options, QWidget *parent = nullptr);
