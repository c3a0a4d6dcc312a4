#pragma once
// The launchers through which every window chooses goods, suppliers and
// value-list entries and shows a goods picture. Each creates its modal
// window, runs it, frees it and lets pending events run (so that the calling
// window repaints before it goes on), and answers in one way: true when the
// user chose, the choice in the out arguments (a list of codes, a code and a
// name, or the chosen row); false leaves the out arguments as they were.
//
// The windows live in the master-data folder and register themselves in
// PickerWindowRegistry(); a launcher whose window is not registered opens
// nothing and returns false.
#include "core/db/Db.h"
#include "core/grid/GridColumn.h"

#include <QStringList>
#include <QVector>
#include <functional>

class GridView;
class QWidget;

// Goods choosers. In: the entries of the goods pickers' list protocol (add-new
// and single-selection flags, or the warehouse code for ChoiceSP_KC). Out, on
// true: the chosen goods codes in the order they were ticked.
bool ChoiceSP(QStringList &list);
bool ChoiceSP_KC(QStringList &list);

// Supplier picker: true on OK with the supplier's BM and MC.
bool ChoiceGHS(QString &code, QString &name);

// Value-list picker over table (BM_SX02, BM_SX03, BM_JLDW, BM_BSYY) with the
// title "<<" + caption + ">>选择", filtered at once by filter: true on OK
// with the row's BM and MC.
bool ChoiceCode(QString &code, QString &name, const QString &caption, const QString &table,
                const QString &filter = QString());

// Choice among the goods rows a typed code, barcode or initials matched.
// One row is chosen without a window; no row gives false. With two or more
// the chooser shows them (columns: the caller's, else 编码 名称 and the
// attribute and unit columns, every other field hidden); true when the user
// confirmed, chosen being that row as the caller read it.
bool ShowSP(const QVector<DbRow> &rows, DbRow &chosen, const QVector<GridColumn> &columns = {});

// Choice among the supplier rows a typed code matched, as ShowSP, with the
// columns 编码 名称 地址 电话 手机. Whatever the answer, once the chooser was
// shown `chosen` holds the supplier its cursor ended on (callers that take
// the supplier even after a cancel find it there); true only when confirmed.
bool ShowGHS(const QVector<DbRow> &rows, DbRow &chosen);

// Finds a goods code among the lines of the open document (mode 1: the
// stocktake, where counted quantities are typed). Its effect is the lines'
// current row and their edited values.
void SearchSP(GridView *lines, int mode);

// The picture of a goods item, with its stock in the warehouse when one is
// given; nothing for an empty goods code.
void ShowSPPicture(const QString &goodsCode, const QString &warehouseCode = QString());

// The columns ShowSP and ShowGHS give the chooser when the caller gives none.
QVector<GridColumn> ShowSPColumns(const QVector<DbRow> &rows);
QVector<GridColumn> ShowGHSColumns(const QVector<DbRow> &rows);

// The windows behind the launchers, registered by their own source files.
struct PickerWindows {
    using ListChooser = std::function<bool(QWidget *owner, QStringList &list)>;
    using CodeNameChooser = std::function<bool(QWidget *owner, QString &code, QString &name)>;
    using ValueListChooser = std::function<bool(QWidget *owner, QString &code, QString &name, const QString &caption,
                                                const QString &table, const QString &filter)>;
    // Shows the rows with the columns; current is the row the cursor starts
    // on and ends on; true when the user confirmed.
    using RowChooser = std::function<bool(QWidget *owner, const QVector<DbRow> &rows,
                                          const QVector<GridColumn> &columns, int &current)>;
    using LineSearch = std::function<void(QWidget *owner, GridView *lines, int mode)>;
    using PictureViewer = std::function<void(QWidget *owner, const QString &goods, const QString &warehouse)>;

    ListChooser choiceSP;
    ListChooser choiceSP_KC;
    CodeNameChooser choiceGHS;
    ValueListChooser choiceCode;
    RowChooser showSP;
    RowChooser showGHS;
    LineSearch searchSP;
    PictureViewer showPicture;
};
PickerWindows &PickerWindowRegistry();
