#pragma once
// 固定资产清理: the physical check of the assets. The assets that should be
// present are listed by the conditions; each number scanned or typed on
// site marks its asset as found. The list shows the assets not found, those
// found, or all, and prints and exports as shown. The marks live only in
// the window.
#include "reports/frame/ReportWindow.h"

class AssetConditionPanel;
class QLineEdit;
class QRadioButton;

class TFormGDZC_QL : public TReportWindow {
    Q_OBJECT
public:
    TFormGDZC_QL(QWidget *parent, Db &db);
    explicit TFormGDZC_QL(QWidget *parent = nullptr);

    enum class View { NotFound, Found, All };
    AssetConditionPanel *conditionPanel() const { return m_conditions; }
    QLineEdit *numberBox() const { return m_number; }
    // Marks the listed asset of the number as found and shows every asset;
    // a number not listed is named in a message. False when nothing is listed
    // or the number was not found.
    bool checkOff(const QString &number);
    void showView(View view);
    View view() const;

protected:
    std::optional<QVector<StreamJob>> prepareRun() override;
    QString exportTitle() const override;
    ListPrintSpec listPrint() const override;
    bool hasResult() const override { return m_listed; }

private:
    void numberEntered();

    AssetConditionPanel *m_conditions = nullptr;
    QLineEdit *m_number = nullptr;
    QRadioButton *m_views[3] = {};
    bool m_listed = false;
};

extern TFormGDZC_QL *FormGDZC_QL;
