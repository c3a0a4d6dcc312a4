/*
 * Prepares the model's list print from its options and shows that document in the report preview.
 */
#include "core/reportui/ListPrintPreview.h"

#include "core/reportui/ReportPreview.h"

void ShowListPrint(const QAbstractItemModel *model, const ListPrintOptions &options, QWidget *parent)
{
    ShowReportPreview(PrepareListPrint(model, options), parent);
}
