#pragma once
// The receipt records (采购入库记录, TFormCX_RKJL) and the issue records
// (领用出库记录, TFormCX_CKJL) of one goods item in one warehouse or in
// every warehouse ("%"): one window, two kinds. The list runs when made;
// a totals row "合  计" ends it, and the filter box narrows the rows by
// supplier or department without touching the totals.
#include "reports/frame/ReportWindow.h"

class QLineEdit;

enum class RecordKind { Receipts, Issues };

class TFormRecordList : public TReportWindow {
    Q_OBJECT
public:
    TFormRecordList(QWidget *owner, Db &db, RecordKind kind, const QString &goodsName, const QString &goodsCode,
                    const QString &warehouseName, const QString &warehouseCode);
    TFormRecordList(QWidget *owner, RecordKind kind, const QString &goodsName, const QString &goodsCode,
                    const QString &warehouseName, const QString &warehouseCode);

    QLineEdit *filterEdit() const { return m_filter; }

protected:
    std::optional<QVector<StreamJob>> prepareRun() override;
    void completeRun() override;
    QString exportTitle() const override;
    ListPrintSpec listPrint() const override;
    QString goodsCodeField() const override { return QString(); }
    void keyPressEvent(QKeyEvent *event) override; // Esc closes

private:
    void filterChanged();

    RecordKind m_kind;
    QString m_goodsCode;
    QString m_warehouseCode;
    QLineEdit *m_filter = nullptr;
};

// Shows a record window modally over its owner; it is freed when closed.
void ShowRecordWindow(TFormRecordList *window);
