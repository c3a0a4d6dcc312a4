// The spreadsheet import is the one behind every window's 导入 button
// (goods, suppliers, documents, the stocktake sheet, the asset register).
#include "core/grid/GridView.h"
#include "core/ui/SharedWindows.h"
#include "reports/import/TFormImportData.h"

namespace {
const bool kRegistered = [] {
    SharedWindowRegistry().importData = [](QWidget *owner, const QString &key, GridView *grid) {
        TFormImportData dialog(owner, key, grid);
        dialog.exec();
    };
    return true;
}();
} // namespace
