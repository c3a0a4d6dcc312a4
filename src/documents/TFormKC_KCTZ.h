#pragma once
// 库存调整: the dialog that edits one stock row directly (quantity, average
// cost, amount). The stock list opens it for its current row once the
// operator holds the other-right KCTZ (OpenStockAdjustment).
#include "stock/StockAdjustment.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormKC_KCTZ;
}
class QLineEdit;
class WindowKeyHandler;

class TFormKC_KCTZ : public QDialog {
    Q_OBJECT
public:
    TFormKC_KCTZ(QWidget *owner, const QString &goodsName, const QString &goodsCode, const QString &warehouseName,
                 const QString &warehouseCode, Db &db);
    // On the open account set.
    TFormKC_KCTZ(QWidget *owner, const QString &goodsName, const QString &goodsCode, const QString &warehouseName,
                 const QString &warehouseCode);
    ~TFormKC_KCTZ() override;

    // The row was not there when the dialog was made: it is not shown.
    bool rowMissing() const { return m_missing; }
    const StockAdjustment &adjustment() const { return m_adjustment; }

public slots:
    void BitBtn1Click(); // 保存
    void BitBtn2Click(); // 退出

private:
    // The typed text of one edit, checked against its decimals and applied
    // (a change of quantity or cost also sets the amount); false when refused.
    bool takeEdit(QLineEdit *edit);
    void showValues();

    std::unique_ptr<Ui::TFormKC_KCTZ> ui;
    StockAdjustment m_adjustment;
    WindowKeyHandler *m_keys = nullptr;
    bool m_missing = false;
    bool m_taking = false;
};

// Shows the dialog modally for one stock row; when the row no longer exists
// says so instead. The caller has checked the right KCTZ.
void OpenStockAdjustment(QWidget *owner, const QString &goodsName, const QString &goodsCode,
                         const QString &warehouseName, const QString &warehouseCode);
