#pragma once
// 帐套年终结转: the year-end steps in the order of use: back up the
// account set, carry the stock forward into opening-stock documents of the
// next year, clear the year's business data. Modal.
#include <QDialog>

namespace Ui { class TFormZT_JZ; }

class TFormZT_JZ : public QDialog {
    Q_OBJECT
public:
    explicit TFormZT_JZ(QWidget *parent = nullptr);
    ~TFormZT_JZ() override;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void keyPressEvent(QKeyEvent *e) override; // Enter moves on

private:
    // The year in the box; 0 after the warning when it is empty.
    int year();
    Ui::TFormZT_JZ *ui;
};
