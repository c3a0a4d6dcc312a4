#pragma once
// 调拨明细表: the audited transfers of a period between the warehouses
// chosen, summed per goods item, with a totals row.
#include "reports/frame/ReportWindow.h"

class TFormKc009 : public TReportWindow {
    Q_OBJECT
public:
    TFormKc009(QWidget *parent, Db &db);
    explicit TFormKc009(QWidget *parent = nullptr);

    QComboBox *fromWarehouseBox() const { return m_from; }
    QComboBox *toWarehouseBox() const { return m_to; }
    QComboBox *categoryBox() const { return m_category; }

protected:
    std::optional<QVector<StreamJob>> prepareRun() override;
    void completeRun() override;
    ListPrintSpec listPrint() const override;
    QVariant printValue(const QString &name) const override;

private:
    QComboBox *m_from = nullptr;
    QComboBox *m_to = nullptr;
    QComboBox *m_category = nullptr;
};

extern TFormKc009 *FormKc009;
