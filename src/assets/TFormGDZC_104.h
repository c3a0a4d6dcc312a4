#pragma once
// 在修固定资产统计表: the repair orders not yet finished, by asset, read when
// the window opens.
#include "reports/frame/ReportWindow.h"

class TFormGDZC_104 : public TReportWindow {
    Q_OBJECT
public:
    TFormGDZC_104(QWidget *parent, Db &db);
    explicit TFormGDZC_104(QWidget *parent = nullptr);

protected:
    std::optional<QVector<StreamJob>> prepareRun() override;
    QString exportTitle() const override;
    ListPrintSpec listPrint() const override;
};

extern TFormGDZC_104 *FormGDZC_104;
