#pragma once
// 从[采购入库单]中选取: the lines of one purchase receipt, typed by its
// number or chosen in the reference chooser, ticked for labels. 确定 writes
// the ticks (RKD_MX.FLAG) and closes; a failed write is shown and the
// picker stays open. The caller reads the receipt and its ticked lines.
#include "reports/labels/ReceiptTicks.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormCX_RKD;
}
class GridView;

class TFormCX_RKD : public QDialog {
    Q_OBJECT
public:
    // db: the open account set when null.
    explicit TFormCX_RKD(QWidget *owner, Db *db = nullptr);
    ~TFormCX_RKD() override;

    QString ChosenID;       // the receipt chosen on OK
    QList<int> ChosenLines; // its ticked line numbers, as written
    ReceiptTicks &ticks() { return m_ticks; }
    GridView *grid() const;

public slots:
    void Edit1Exit();        // loads the lines of a changed number
    void Image1Click();      // the reference chooser
    void tbChoiceClick();

private:
    void loadLines(const QString &number);

    std::unique_ptr<Ui::TFormCX_RKD> ui;
    Db &m_db;
    ReceiptTicks m_ticks;
    bool m_numberChanged = false;
};
