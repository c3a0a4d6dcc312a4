#pragma once
// 增减变动情况表: per goods item the opening, one column per movement kind
// and side, and the closing, all in quantities or all in amounts (the mode
// takes effect at the next run).
#include "reports/stock/PeriodStatementWindow.h"

class QRadioButton;

class TFormKc007 : public TPeriodStatementWindow {
    Q_OBJECT
public:
    TFormKc007(QWidget *parent, Db &db);
    explicit TFormKc007(QWidget *parent = nullptr);

    QRadioButton *amountButton() const { return m_amounts; }
    QRadioButton *quantityButton() const { return m_quantities; }
    // The number formats of the last run's mode.
    void SetDisplayFormat();

protected:
    RowMaker rowMaker(const PeriodRequest &request) const override;
    void completeRun() override;
    void applyRunLayout() override;
    QVariant printValue(const QString &name) const override;
    QString printTitle() const override;

private:
    QString modeText() const;
    QRadioButton *m_quantities = nullptr;
    QRadioButton *m_amounts = nullptr;
    bool m_ranAmounts = false;
};

extern TFormKc007 *FormKc007;
