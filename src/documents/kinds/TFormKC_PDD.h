#pragma once
// The stocktake (盘点单, PDD): for one warehouse, the book quantity of each
// goods item beside the counted one, the signed difference (counted minus
// book) and its amount; the audit posts the differences of the selected
// lines into stock, optionally checking first that no book quantity has
// changed since the count. Lines come from the warehouse's preparation
// sheet (method one), from book stock (method two) or by hand; only
// selected lines (FLAG "T") count. The ordinary save keeps unselected lines;
// the strict save before audit, print and export stores only the selected
// ones, and removes the others from the window only once it has succeeded.
#include "documents/DocumentWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

const DocumentKind &StocktakeKind();

class TFormKC_PDD : public DocumentWindow {
    Q_OBJECT
public:
    explicit TFormKC_PDD(QWidget *parent = nullptr, Db *db = nullptr);

    bool Save(int flag) override; // 0: toolbar save, keeps unselected lines; 1: strict and silent
    // The guard before the sheet and the generators; true means refused.
    bool NotOK();
    // FLAG of every line: 1 "T", 0 "F".
    void Choice(int value);
    // A counted quantity put into a line as typed (selects it).
    void setCounted(int row, const Decimal &counted);

    QCheckBox *verifyBox() const { return m_verify; }
    QCheckBox *negativeBox() const { return m_negative; }
    QComboBox *categoryBox() const { return m_category; }
    QLineEdit *locationBox() const { return m_location; }

public slots:
    void btGenerate1Click();
    void btGenerate2Click();
    void btPdzbbClick();
    void sbLPSPClick();
    void BitBtn1Click() { Choice(1); }
    void BitBtn2Click() { Choice(0); }

protected:
    QVector<DbRow> lookupGoods(const QString &text, int mode) override;
    void noGoodsFound(const QString &text, int mode) override;
    bool chooseGoods(QStringList &codes) override;
    void fillGoodsLine(int row, const DbRow &goods, int mode) override;
    void codeChosen(const HeaderField &f) override;
    PostingOptions postingOptions() const override;
    int lineSearchMode() const override;
    void lineSearchDone() override;
    void saveSettings() override;

private:
    QString warehouse() const;
    bool warehouseGiven();
    bool lineArithmetic(int row, const QString &field);
    // Starts a generation: true when the lines may be replaced (asked when
    // there are lines).
    bool mayRegenerate();
    void replaceLines(const QVector<QVariantMap> &lines);

    QCheckBox *m_verify = nullptr;
    QCheckBox *m_negative = nullptr;
    QComboBox *m_category = nullptr;
    QLineEdit *m_location = nullptr;
    QString m_shownWarehouse; // the warehouse the lines were made for
    bool m_refused = false;   // the last lookup was refused for want of a warehouse
};

extern TFormKC_PDD *FormKC_PDD;
