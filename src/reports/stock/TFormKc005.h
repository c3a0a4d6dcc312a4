#pragma once
// 库存分析表: per goods item the opening, the range's increases and
// decreases, the closing with its average and, for a range ending on the
// work date, the current stock and the difference; 台帐 opens the ledger of
// the current row's goods item.
#include "reports/stock/PeriodStatementWindow.h"

class QRadioButton;

class TFormKc005 : public TPeriodStatementWindow {
    Q_OBJECT
public:
    enum class Shown { All, NotZero, Differing };
    TFormKc005(QWidget *parent, Db &db);
    explicit TFormKc005(QWidget *parent = nullptr);

    QRadioButton *shownButton(Shown shown) const { return m_shown[int(shown)]; }
    void RadioGroup1Click(); // the display type filters at once
    void tbTZClick();

protected:
    RowMaker rowMaker(const PeriodRequest &request) const override;
    bool comparesStock(const PeriodRequest &request) const override;
    void completeRun() override;

private:
    QRadioButton *m_shown[3] = {};
};

extern TFormKc005 *FormKc005;
