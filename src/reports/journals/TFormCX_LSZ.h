#pragma once
// The purchase journal (TFormCX_LSZ_CG, 采购流水帐) and the issue journal
// (TFormCX_LSZ_LY, 领用流水帐): one window over a journal description
// (JournalStatement.h). Every audited line of the period, one row each,
// with the returns negated, a footer counting the rows and summing quantity
// and amount; a double click opens the line's document.
#include "reports/frame/ReportWindow.h"
#include "reports/frame/ResultRows.h"
#include "reports/journals/JournalStatement.h"

class QLabel;
class QLineEdit;

class TFormCX_LSZ : public TReportWindow {
    Q_OBJECT
public:
    TFormCX_LSZ(QWidget *parent, Db &db, const JournalDescription &journal);

    const JournalDescription &journal() const { return m_journal; }
    QComboBox *warehouseBox() const { return m_warehouse; }
    // The supplier box, its picker button and the name (purchase journal only).
    QLineEdit *supplierEdit() const { return m_supplier; }
    QToolButton *supplierButton() const { return m_supplierButton; }
    QLabel *supplierName() const { return m_supplierName; }

    // Opens the document of the current row (a double click).
    void DBGridEh1DblClick();

protected:
    std::optional<QVector<StreamJob>> prepareRun() override;
    void takeRows(int tag, const QVector<DbRow> &rows) override;
    void completeRun() override;
    ListPrintSpec listPrint() const override;
    bool hasResult() const override { return m_ran; }
    QString goodsCodeField() const override { return QString(); } // the double click opens the document

private:
    void addSupplierBox();
    void supplierLeft();
    void btWLDWClick();
    void showFooters();

    const JournalDescription &m_journal;
    QComboBox *m_warehouse = nullptr;
    QLineEdit *m_supplier = nullptr;
    QToolButton *m_supplierButton = nullptr;
    QLabel *m_supplierName = nullptr;
    bool m_supplierTyped = false;
    bool m_ran = false;
    bool m_totalsShown = false;
    RowTotals m_totals{{{QStringLiteral("SL"), 4}, {QStringLiteral("JE"), 2}}};
};

class TFormCX_LSZ_CG : public TFormCX_LSZ {
    Q_OBJECT
public:
    TFormCX_LSZ_CG(QWidget *parent, Db &db) : TFormCX_LSZ(parent, db, PurchaseJournal()) {}
    explicit TFormCX_LSZ_CG(QWidget *parent = nullptr);
};

class TFormCX_LSZ_LY : public TFormCX_LSZ {
    Q_OBJECT
public:
    TFormCX_LSZ_LY(QWidget *parent, Db &db) : TFormCX_LSZ(parent, db, IssueJournal()) {}
    explicit TFormCX_LSZ_LY(QWidget *parent = nullptr);
};

extern TFormCX_LSZ_CG *FormCX_LSZ_CG;
extern TFormCX_LSZ_LY *FormCX_LSZ_LY;
