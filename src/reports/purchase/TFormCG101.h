#pragma once
// 采购开单汇总表: receipt amounts minus purchase-return amounts of a
// period by warehouse, day, month, category, supplier or handler, in the
// user's warehouses.
#include "reports/frame/SummaryReport.h"

class TFormCG101 : public TSummaryReport {
    Q_OBJECT
public:
    TFormCG101(QWidget *parent, Db &db);
    explicit TFormCG101(QWidget *parent = nullptr);

protected:
    SqlCondition filters() const override;
};

extern TFormCG101 *FormCG101;
