#pragma once
// 固定资产维修情况统计表: per asset the repairs and their cost in a period and
// cumulated up to its last day, with the cost rate against the asset's
// acquisition value; the totals row first.
#include "assets/RepairStatistics.h"
#include "reports/frame/ReportWindow.h"

class QProgressBar;

class TFormGDZC_103 : public TReportWindow {
    Q_OBJECT
public:
    TFormGDZC_103(QWidget *parent, Db &db);
    explicit TFormGDZC_103(QWidget *parent = nullptr);

    QComboBox *categoryBox() const { return m_category; }
    QComboBox *departmentBox() const { return m_department; }
    QDateEdit *fromDate() const { return m_from; }
    QDateEdit *toDate() const { return m_to; }
    // The result table with the fields of the statistics.
    void CreateClientDataSet();

protected:
    std::optional<QVector<StreamJob>> prepareRun() override;
    void takeRows(int tag, const QVector<DbRow> &rows) override;
    void completeRun() override;
    ListPrintSpec listPrint() const override;
    bool hasResult() const override { return !m_fromText.isEmpty(); }

private:
    QComboBox *m_category = nullptr;
    QComboBox *m_department = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QProgressBar *m_progress = nullptr;
    RepairStatistics m_statistics;
    QString m_fromText, m_toText; // the period of the last run
};

extern TFormGDZC_103 *FormGDZC_103;
