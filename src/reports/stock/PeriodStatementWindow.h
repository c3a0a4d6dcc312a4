#pragma once
// The frame both period statements share: the range, the warehouse and
// category boxes, the run (the one calculation of PeriodStatement.h on the
// worker, its refusal for a range across years), the goods columns and the
// print variables. Each window gives its own rows from the statement.
#include "reports/frame/ReportWindow.h"
#include "reports/stock/PeriodStatement.h"

class TPeriodStatementWindow : public TReportWindow {
    Q_OBJECT
public:
    QComboBox *warehouseBox() const { return m_warehouse; }
    QComboBox *categoryBox() const { return m_category; }
    // The request of the last run.
    const PeriodRequest &lastRequest() const { return m_request; }

protected:
    TPeriodStatementWindow(QWidget *parent, Db &db);
    // After beginReport: the two boxes.
    void addPeriodBoxes();
    // The code, name, attribute and unit columns.
    void addGoodsFields(int nameSize);
    // Rows from a statement, made in the worker from values read beforehand;
    // asked for a piece of the goods at a time, each goods item's row of its own.
    using RowMaker = std::function<QVector<DbRow>(const PeriodStatement &)>;
    virtual RowMaker rowMaker(const PeriodRequest &request) const = 0;
    // Whether the run reads the current stock as well.
    virtual bool comparesStock(const PeriodRequest &) const { return false; }

    std::optional<QVector<StreamJob>> prepareRun() override;
    ListPrintSpec listPrint() const override;
    QVariant printValue(const QString &name) const override;
    virtual QString printTitle() const { return windowTitle(); }

private:
    QComboBox *m_warehouse = nullptr;
    QComboBox *m_category = nullptr;
    PeriodRequest m_request;
};
