#pragma once
// The lent goods (物品归还): audited loans by issue date and department,
// by default those not yet returned and due within some days, with the
// lines of the current loan beside them.
#include <QWidget>
#include <memory>

namespace Ui {
class TFormLY_GH;
}

class GridModel;
class GridView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class Db;

class TFormLY_GH : public QWidget {
    Q_OBJECT
public:
    explicit TFormLY_GH(QWidget *parent = nullptr, Db *db = nullptr);
    ~TFormLY_GH() override;

    GridView *loanGrid() const { return m_loans; }
    GridModel *loanRows() const { return m_loanRows; }

public slots:
    void btHZClick();
    void btGDClick();
    void btExitClick() { close(); }
    void ComboBox_sdChange();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showLinesOfCurrentLoan();

    std::unique_ptr<Ui::TFormLY_GH> ui;
    Db &m_db;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_period = nullptr;
    QComboBox *m_dept = nullptr;
    QCheckBox *m_limit = nullptr;
    QLineEdit *m_days = nullptr;
    GridView *m_loans = nullptr;
    GridView *m_lines = nullptr;
    GridModel *m_loanRows = nullptr;
    GridModel *m_lineRows = nullptr;
};

extern TFormLY_GH *FormLY_GH;
