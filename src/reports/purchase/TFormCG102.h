#pragma once
// 采购开单明细表: receipts, purchase returns and net receipts of a period
// per goods item, quantity and amount, in a warehouse and category.
#include "reports/frame/SummaryReport.h"

class TFormCG102 : public TSummaryReport {
    Q_OBJECT
public:
    TFormCG102(QWidget *parent, Db &db);
    explicit TFormCG102(QWidget *parent = nullptr);

    QComboBox *warehouseBox() const { return m_warehouse; }
    QComboBox *categoryBox() const { return m_category; }

protected:
    SqlCondition filters() const override;

private:
    QComboBox *m_warehouse = nullptr;
    QComboBox *m_category = nullptr;
};

extern TFormCG102 *FormCG102;
