#pragma once
// 领用开单明细表: issues, issue returns and net issues of a period per goods
// item, quantity and amount, in a warehouse, category and department, with
// the goods' present stock in the warehouses chosen and an optional
// ranking by net quantity or amount.
#include "reports/frame/SummaryReport.h"
#include "reports/issue/IssueSummaries.h"

class QRadioButton;

class TFormLY102 : public TSummaryReport {
    Q_OBJECT
public:
    TFormLY102(QWidget *parent, Db &db);
    explicit TFormLY102(QWidget *parent = nullptr);

    QComboBox *warehouseBox() const { return m_warehouse; }
    QComboBox *categoryBox() const { return m_category; }
    QComboBox *deptBox() const { return m_dept; }
    QRadioButton *rankingButton(Ranking ranking) const { return m_ranking[int(ranking)]; }
    Ranking ranking() const;

public slots:
    // Orders the goods rows by the chosen ranking and numbers them (名次).
    void RadioGroup1Click();

protected:
    SqlCondition filters() const override;
    std::optional<SqlCondition> stockWarehouses() const override;
    void completeRun() override;

private:
    QComboBox *m_warehouse = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_dept = nullptr;
    QRadioButton *m_ranking[3] = {};
};

extern TFormLY102 *FormLY102;
