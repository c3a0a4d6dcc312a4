#pragma once
// 领用流向表: where one goods item went, its issue lines with department and
// recipient. The list holds every goods item and is filtered in memory as
// the filter text changes.
#include "reports/frame/GoodsLinesReport.h"
#include "reports/issue/GoodsMemoryFilter.h"

class QLineEdit;

class TFormLY103 : public TGoodsLinesReport {
    Q_OBJECT
public:
    TFormLY103(QWidget *parent, Db &db);
    explicit TFormLY103(QWidget *parent = nullptr);

    QComboBox *filterFieldBox() const { return m_field; }
    QLineEdit *filterTextEdit() const { return m_text; }

public slots:
    void Edit1Change(); // filters the goods list

protected:
    SqlCondition linesStatement(const QString &goodsCode) const override;
    ListPrintSpec listPrint() const override;

private:
    QComboBox *m_field = nullptr;
    QLineEdit *m_text = nullptr;
    GoodsMemoryFilter m_filter;
};

extern TFormLY103 *FormLY103;
