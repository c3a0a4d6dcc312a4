#pragma once
// 采购订单明细表: the audited purchase orders of a period per goods item,
// optionally of one category.
#include "reports/frame/SummaryReport.h"

class TFormCG002 : public TSummaryReport {
    Q_OBJECT
public:
    TFormCG002(QWidget *parent, Db &db);
    explicit TFormCG002(QWidget *parent = nullptr);

    QComboBox *categoryBox() const { return m_category; }

protected:
    SqlCondition filters() const override;

private:
    QComboBox *m_category = nullptr;
};

extern TFormCG002 *FormCG002;
