#pragma once
// 物品标签打印: the operator's label list, filled by typing or choosing
// goods, from a warehouse's stock or from the ticked lines of a purchase
// receipt; barcodes generated for its goods; one label printed per copy
// through the template of SPBQ.
#include "core/print/PrintFormat.h"
#include "masterdata/ListNavigator.h"
#include "reports/labels/LabelList.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TFormPrintBQ;
}
class GridView;
class QComboBox;
class WindowKeyHandler;

class TFormPrintBQ : public QWidget {
    Q_OBJECT
public:
    TFormPrintBQ(QWidget *parent, Db &db);
    explicit TFormPrintBQ(QWidget *parent = nullptr);
    ~TFormPrintBQ() override;

    LabelList &labels() { return m_list; }
    GridView *grid() const;
    QComboBox *warehouseBox() const;
    QComboBox *categoryBox() const;
    const PrintFormat &printFormat() const { return m_format; }

public slots:
    // 0 with "保存成功！", anything else silent; true when saved.
    bool Save(int flag = 0);
    void GetPrintFormat();
    void tbDeleteClick();
    void tbPrintClick();
    void tbPrintFormatClick();
    void tbGenerateClick();
    void btGenerateClick();   // 提取: the warehouse's stock
    void btReferenceClick();  // the receipt picker
    // The goods picker: the first code into the current row, the others
    // into new rows.
    void pickGoods();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hotKeyAction(int action);
    QString warehouse() const;
    bool warehouseGiven();
    // The goods a text names into the row (exact: a picked code).
    void enterGoods(int row, const QString &text, bool exact);
    void barcodeTyped(int row, const QString &barcode);
    void stepBackFromGoodsCell();
    int currentRow() const;
    void showPicture(int row);
    void printLabels();

    std::unique_ptr<Ui::TFormPrintBQ> ui;
    Db &m_db;
    LabelList m_list;
    PrintFormat m_format;
    NavigatorButtons m_navigator;
    WindowKeyHandler *m_keys = nullptr;
    bool m_footerPending = false;
};

extern TFormPrintBQ *FormPrintBQ;
