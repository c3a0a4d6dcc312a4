#pragma once
// Windows of other subsystems that the stock list opens for its current
// row (records, distribution, adjustment, ledger) and for a replenishment
// request. They register here from their own source files, since the
// report windows cannot include them; a command whose window is not
// registered says that it is not provided yet.
#include <QString>
#include <functional>

class QWidget;

struct StockRowWindows {
    // A window about one goods item in one warehouse.
    using RowWindow = std::function<void(QWidget *owner, const QString &goodsName, const QString &goodsCode,
                                         const QString &warehouseName, const QString &warehouseCode)>;
    RowWindow receipts;   // 入库记录 (TFormCX_RKJL)
    RowWindow issues;     // 出库记录 (TFormCX_CKJL)
    RowWindow adjustment; // 库存调整 (TFormKC_KCTZ); the caller has checked KCTZ
    // 库存分布 (TFormKc006): the goods item in every warehouse.
    std::function<void(QWidget *owner, const QString &goodsName, const QString &goodsCode)> distribution;
    // 台帐 (TFormCX_TZ): shows the ledger window (made with this month's
    // dates when new) for the goods code, in the warehouse unless "%", and
    // runs it.
    std::function<void(QWidget *owner, const QString &warehouseCode, const QString &goodsCode)> ledger;
    // 补货 (TFormLY_BHD): the replenishment request opened with the number
    // given; returns the number of the request last loaded in it.
    std::function<QString(QWidget *owner, const QString &requestNo)> replenishment;
};

StockRowWindows &StockRowWindowRegistry();
