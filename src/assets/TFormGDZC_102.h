#pragma once
// 固定资产维修记录查询: the repair orders of one asset, by the date sent,
// with their total cost.
#include "reports/frame/ReportWindow.h"

class QLabel;
class QLineEdit;

class TFormGDZC_102 : public TReportWindow {
    Q_OBJECT
public:
    TFormGDZC_102(QWidget *parent, Db &db);
    explicit TFormGDZC_102(QWidget *parent = nullptr);

    QLineEdit *numberBox() const { return m_number; }
    QString assetName() const;

protected:
    std::optional<QVector<StreamJob>> prepareRun() override;
    void completeRun() override;
    ListPrintSpec listPrint() const override;
    bool hasResult() const override { return !m_shownNumber.isEmpty(); }

private:
    void numberLeft();

    QLineEdit *m_number = nullptr;
    QLabel *m_name = nullptr;
    bool m_changed = false;
    QString m_shownNumber; // the asset whose orders are shown
};

extern TFormGDZC_102 *FormGDZC_102;
