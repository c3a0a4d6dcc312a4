#pragma once
// Windows of later subsystems that the master-data windows open: the
// spreadsheet import and the record lists of one goods item. They register
// here from their own source files (the master data cannot include them);
// an entry not yet registered opens nothing, and the windows disable the
// button that would open it.
#include <QString>
#include <functional>

class GridView;
class QWidget;

struct SharedWindows {
    // A window about one goods item, given its name (for the caption) and code.
    using GoodsWindow = std::function<void(QWidget *owner, const QString &goodsName, const QString &goodsCode)>;
    GoodsWindow goodsSuppliers; // the suppliers that delivered it
    GoodsWindow goodsReceipts;  // its receipts, every warehouse
    GoodsWindow goodsIssues;    // its issues, every warehouse
    GoodsWindow goodsStock;     // its stock per warehouse

    // The spreadsheet import under an import key: appends the sheet's rows
    // to the grid's rows, which the caller then saves.
    using Import = std::function<void(QWidget *owner, const QString &importKey, GridView *grid)>;
    Import importData;
};

SharedWindows &SharedWindowRegistry();
