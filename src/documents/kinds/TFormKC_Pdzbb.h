#pragma once
// The preparation sheet of a warehouse (登记盘点准备表): goods typed into the
// grid, scanned into the code box (each scan counts one; the quantity box
// then corrects the count of the row just scanned), chosen in the picker,
// read from a counting machine's spreadsheet or imported; cleared, saved,
// exported and printed. Its rows are kept by StocktakeSheet.
#include "documents/kinds/StocktakeSheet.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormKC_Pdzbb;
}

class GridView;
class QLineEdit;
class QPushButton;

class TFormKC_Pdzbb : public QDialog {
    Q_OBJECT
public:
    // db: the connection to work on (the open account set when null).
    TFormKC_Pdzbb(QWidget *owner, const QString &warehouseName, const QString &warehouseCode, Db *db = nullptr);
    ~TFormKC_Pdzbb() override;

    StocktakeSheet &sheet() { return m_sheet; }
    GridView *grid() const { return m_grid; }
    QLineEdit *scanBox() const { return m_scan; }
    QLineEdit *quantityBox() const { return m_quantity; }

    // Goods for a text: 1 a code from the picker, 2 typed into the code
    // cell, 3 scanned or typed into the code box.
    void FillSP(const QString &text, int mode);
    // Enter in the code box.
    void scanEntered();
    // The quantity box is entered and left.
    void quantityEntered();
    void quantityLeft();

public slots:
    void tbSaveClick();
    void tbImportClick();
    void tbDCClick();
    void tbPrintClick();
    void tbHotKeyClick();
    void BitBtn1Click(); // clear
    void BitBtn2Click(); // the counting machine's file
    void BitBtn3Click(); // uncounted goods
    void pickGoods();

protected:
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int currentRow() const;
    void focusGoodsCell();

    std::unique_ptr<Ui::TFormKC_Pdzbb> ui;
    Db &m_db;
    StocktakeSheet m_sheet;
    GridView *m_grid = nullptr;
    QLineEdit *m_scan = nullptr;
    QLineEdit *m_quantity = nullptr;
    Decimal m_quantityOnEntry;
    // The row the last successful scan counted (-1 after a failed one): the
    // quantity box corrects only that row, and only while it holds the goods.
    int m_scanRow = -1;
    QString m_scanGoods;
};
