#pragma once
// 库存明细表: the stock rows with their goods by warehouse, category tree,
// display type and quick filter, with footers (sums and goods count), the
// commands on the current row, replenishment and the removal of empty
// stock rows. The rows stream into the grid; the footers, the sums of the
// rows shown and the goods count, are read beside them in the same moment
// and show as soon as they are known.
#include "reports/frame/ReportWindow.h"
#include "reports/stock/StockList.h"

#include <QHash>

class QLineEdit;
class QMenu;
class QTimer;
class QTreeWidget;

class TFormKc001 : public TReportWindow {
    Q_OBJECT
public:
    TFormKc001(QWidget *parent, Db &db);
    explicit TFormKc001(QWidget *parent = nullptr);

    QComboBox *warehouseBox() const { return m_warehouse; }
    QComboBox *displayTypeBox() const { return m_display; }
    QComboBox *filterFieldBox() const { return m_filterField; }
    QLineEdit *filterTextEdit() const { return m_filterText; }
    QTreeWidget *categoryTree() const { return m_tree; }
    QMenu *rowMenu() const { return m_menu; }

    // The state of the last run.
    QString printTitle() const { return m_printTitle; }
    QString lastCategory() const { return m_category; }
    const StockTotals &totals() const { return m_totals; }
    bool totalsShown() const { return m_totalsShown; }

    // Filters the rows shown by the quick filter's field and text at once
    // (typing waits for a pause first).
    void applyQuickFilter();

    // The current row as the row commands read it: false on an empty list
    // or a row without a goods code.
    bool ReadCurrentRow();
    QString rowGoodsCode() const { return m_goodsCode; }
    QString rowGoodsName() const { return m_goodsName; }
    QString rowWarehouseCode() const { return m_warehouseCode; }
    QString rowWarehouseName() const { return m_warehouseName; }

public slots:
    void tbTZClick();     // 台帐
    void tbDeleteClick(); // 删除: the empty stock rows
    void tbBHClick();     // 补货
    void RKJLClick();     // 入库记录
    void CKJLClick();     // 出库记录
    void KCFBClick();     // 库存分布
    void KCTZClick();     // 库存调整

signals:
    void footersShown();

protected:
    std::optional<QVector<StreamJob>> prepareRun() override;
    void takeRows(int tag, const QVector<DbRow> &rows) override;
    QString exportTitle() const override { return windowTitle(); }
    ListPrintSpec listPrint() const override;
    QVariant printValue(const QString &name) const override;
    bool hasResult() const override { return m_ran; }
    QString goodsCodeField() const override { return QStringLiteral("BM"); }

private:
    void showFooters();
    // "[caption]功能尚未提供！" for a command whose window is not there.
    void notProvided(const QString &caption);

    QComboBox *m_warehouse = nullptr;
    QComboBox *m_display = nullptr;
    QComboBox *m_filterField = nullptr;
    QLineEdit *m_filterText = nullptr;
    QTimer *m_filterPause = nullptr;
    QTreeWidget *m_tree = nullptr;
    QMenu *m_menu = nullptr;
    QHash<QString, QString> m_warehouseNames; // code -> plain name (MZ)

    QString m_printTitle;
    QString m_category = QStringLiteral("%");
    StockTotals m_totals;
    bool m_sumsRead = false, m_goodsRead = false;
    bool m_totalsShown = false;
    bool m_ran = false;
    QString m_goodsCode, m_goodsName, m_warehouseCode, m_warehouseName;
};

extern TFormKc001 *FormKc001;
