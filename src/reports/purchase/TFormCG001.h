#pragma once
// 采购订单汇总表: the audited purchase orders of a period by supplier,
// handler, day or month: ordered quantity and amount, received and
// outstanding quantity.
#include "reports/frame/SummaryReport.h"

class TFormCG001 : public TSummaryReport {
    Q_OBJECT
public:
    TFormCG001(QWidget *parent, Db &db);
    explicit TFormCG001(QWidget *parent = nullptr);

protected:
    SqlCondition filters() const override;
};

extern TFormCG001 *FormCG001;
