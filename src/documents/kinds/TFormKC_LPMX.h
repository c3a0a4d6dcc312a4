#pragma once
// The uncounted goods (漏盘明细表): goods with a stock row in the warehouse
// that the stored lines of a stocktake (mode 0) or the warehouse's stored
// preparation sheet (mode 1) do not hold, filtered by category and storage
// location. Read-only; exported and printed as a list.
#include "core/db/Db.h"
#include "core/grid/GridModel.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormKC_LPMX;
}
class GridView;
class QComboBox;
class QLineEdit;

class TFormKC_LPMX : public QDialog {
    Q_OBJECT
public:
    TFormKC_LPMX(QWidget *owner, int mode, const QString &warehouseCode, const QString &stocktakeNo, Db *db = nullptr);
    ~TFormKC_LPMX() override;

    GridModel &rows() { return m_rows; }
    QComboBox *categoryBox() const { return m_category; }
    QLineEdit *locationBox() const { return m_location; }

public slots:
    void tbHZClick();
    void tbDCClick();
    void tbPrintClick();

private:
    std::unique_ptr<Ui::TFormKC_LPMX> ui;
    Db &m_db;
    int m_mode;
    QString m_warehouse;
    QString m_number;
    GridModel m_rows;
    GridView *m_grid = nullptr;
    QComboBox *m_category = nullptr;
    QLineEdit *m_location = nullptr;
};
