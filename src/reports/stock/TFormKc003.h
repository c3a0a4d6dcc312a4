#pragma once
// 库存报警表: enabled goods whose stock in the warehouses chosen is below
// their lowest stock (下限报警) or above their highest (上限报警).
#include "reports/frame/ReportWindow.h"
#include "reports/stock/StockAlarm.h"

class QRadioButton;
class QTreeWidget;

class TFormKc003 : public TReportWindow {
    Q_OBJECT
public:
    TFormKc003(QWidget *parent, Db &db);
    explicit TFormKc003(QWidget *parent = nullptr);

    QComboBox *warehouseBox() const { return m_warehouse; }
    QRadioButton *lowerButton() const { return m_lower; }
    QRadioButton *upperButton() const { return m_upper; }
    QTreeWidget *categoryTree() const { return m_tree; }
    // The mode word of the last run ("下限"/"上限").
    QString modeWord() const { return m_modeWord; }

protected:
    std::optional<QVector<StreamJob>> prepareRun() override;
    QString exportTitle() const override;
    ListPrintSpec listPrint() const override;
    bool hasResult() const override { return m_ran; }

private:
    QComboBox *m_warehouse = nullptr;
    QRadioButton *m_lower = nullptr;
    QRadioButton *m_upper = nullptr;
    QTreeWidget *m_tree = nullptr;
    QString m_category = QStringLiteral("%"); // of the last run
    QString m_modeWord = QStringLiteral("下限");
    bool m_ran = false;
};

extern TFormKc003 *FormKc003;
