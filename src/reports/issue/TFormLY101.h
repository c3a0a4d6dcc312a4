#pragma once
// 领用开单汇总表: issue amounts minus issue-return amounts of a period by
// department, recipient, warehouse, day, month, category or handler, in
// the user's warehouses.
#include "reports/frame/SummaryReport.h"

class TFormLY101 : public TSummaryReport {
    Q_OBJECT
public:
    TFormLY101(QWidget *parent, Db &db);
    explicit TFormLY101(QWidget *parent = nullptr);

protected:
    SqlCondition filters() const override;
};

extern TFormLY101 *FormLY101;
