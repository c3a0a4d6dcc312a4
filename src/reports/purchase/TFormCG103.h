#pragma once
// 进价分析表: the receipt lines of one goods item ordered by price. The
// goods list is searched in the database (at most 50 goods) as the search
// text changes.
#include "reports/frame/GoodsLinesReport.h"

class QLineEdit;
class QTimer;

class TFormCG103 : public TGoodsLinesReport {
    Q_OBJECT
public:
    TFormCG103(QWidget *parent, Db &db);
    explicit TFormCG103(QWidget *parent = nullptr);

    QComboBox *filterFieldBox() const { return m_field; }
    QLineEdit *filterTextEdit() const { return m_text; }

public slots:
    // Reopens the goods list for the search field and text at once (typing
    // waits for a pause first).
    void searchGoods();

protected:
    SqlCondition linesStatement(const QString &goodsCode) const override;
    ListPrintSpec listPrint() const override;

private:
    QComboBox *m_field = nullptr;
    QLineEdit *m_text = nullptr;
    QTimer *m_pause = nullptr;
};

extern TFormCG103 *FormCG103;
