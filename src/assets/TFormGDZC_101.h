#pragma once
// 固定资产查询: the assets of the conditions by number, with a totals row of
// quantity and value, and the parts and history of the current asset on
// two further pages.
#include "reports/frame/ReportWindow.h"

class AssetConditionPanel;
class QTabWidget;

class TFormGDZC_101 : public TReportWindow {
    Q_OBJECT
public:
    TFormGDZC_101(QWidget *parent, Db &db);
    explicit TFormGDZC_101(QWidget *parent = nullptr);

    AssetConditionPanel *conditionPanel() const { return m_conditions; }
    QTabWidget *pages() const { return m_pages; }
    GridModel &parts() { return m_parts; }
    GridModel &history() { return m_history; }

public slots:
    void tbPrintClick() override;
    void tbDCClick() override;

protected:
    std::optional<QVector<StreamJob>> prepareRun() override;
    void completeRun() override;
    QString exportTitle() const override;
    ListPrintSpec listPrint() const override;
    bool hasResult() const override { return m_listed; }

private:
    // The parts and history of the asset of the current row (none for the
    // totals row).
    void showDetails();
    GridView *pageGrid(int page) const;
    QString currentAssetName() const;

    AssetConditionPanel *m_conditions = nullptr;
    QTabWidget *m_pages = nullptr;
    GridModel m_parts;
    GridModel m_history;
    GridView *m_partsGrid = nullptr;
    GridView *m_historyGrid = nullptr;
    QString m_department; // the department text of the last run
    bool m_listed = false;
};

extern TFormGDZC_101 *FormGDZC_101;
