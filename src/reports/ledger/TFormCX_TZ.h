#pragma once
// 进出流水帐: the goods ledger of one goods item chosen in the goods list
// on the left, in a warehouse (and those under it) or all, between two days
// (GoodsLedger.h). Under the other-right KCTZ it writes the stock row of
// the last run's warehouse from the ledger (更新库存) and re-prices the
// goods on the document of the current row (重摊成本). The stock list and
// the period statements open it with a goods item preset (openWithGoods).
#include "core/grid/GridModel.h"
#include "reports/frame/ReportWindow.h"
#include "reports/ledger/GoodsLedger.h"
#include "stock/LedgerStockUpdate.h"

class QLineEdit;

class TFormCX_TZ : public TReportWindow {
    Q_OBJECT
public:
    TFormCX_TZ(QWidget *parent, Db &db);
    explicit TFormCX_TZ(QWidget *parent = nullptr);

    QComboBox *warehouseBox() const { return m_warehouse; }
    QComboBox *filterItems() const { return m_filterItems; }
    QLineEdit *filterContent() const { return m_filterContent; }
    GridView *goodsGrid() const { return m_goodsGrid; }
    GridModel &goodsList() { return m_goods; }

    // Shown from another window: the warehouse unless "%", the goods found
    // by its code (that goods item itself, never another whose code holds
    // it), the dates when given, and the ledger run.
    void openWithGoods(const QString &warehouse, const QString &goods, const QDate &from = {}, const QDate &to = {});

    // What the last run kept; 更新库存 and 重摊成本 act on it.
    const LedgerRequest &lastRequest() const { return m_request; }
    QDate lastStart() const { return m_start; }
    Decimal closingQuantity() const { return m_closingQuantity; }
    Decimal closingAmount() const { return m_closingAmount; }

public slots:
    void tbUpdateKCClick();   // 更新库存
    void tbUpdateCBClick();   // 重摊成本
    void DBGridEh1DblClick(); // the goods list: run
    void DBGridEh2DblClick(); // the ledger: open the document

protected:
    std::optional<QVector<StreamJob>> prepareRun() override;
    void completeRun() override;
    void applyRunLayout() override;
    ListPrintSpec listPrint() const override;
    bool hasResult() const override { return m_goods.rowCount() > 0; }
    QString goodsCodeField() const override { return QString(); }

private:
    void searchGoods();
    // The goods row the ledger is run for; -1 when none.
    int currentGoodsRow() const;
    void positionOn(const QString &type, const QString &id);
    // 更新库存's question with the figures it will write.
    QString stockUpdateQuestion(const LedgerStockFigures &figures) const;

    QComboBox *m_warehouse = nullptr;
    QComboBox *m_filterItems = nullptr;
    QLineEdit *m_filterContent = nullptr;
    GridView *m_goodsGrid = nullptr;
    GridModel m_goods;

    QVector<DbRow> m_read; // the movements the run read
    LedgerRequest m_request, m_pending;
    QString m_goodsName, m_pendingName;
    QDate m_start, m_pendingStart;
    Decimal m_closingQuantity, m_closingAmount;
    bool m_formatted = false; // labels and number formats applied
};

extern TFormCX_TZ *FormCX_TZ;
