#pragma once
// The options of the open account set and of this workstation (帐套选项):
// organisation, default supplier, goods term, negative stock, attribute
// captions, decimals, custom fields (and the re-creation of their columns),
// and the workstation's keys of Default.ini. Modal; the main window reloads
// the settings after it closes. The rules are in AccountSetOptions.
#include "maintenance/AccountSetOptions.h"

#include <QDialog>

namespace Ui { class TFormZT_Option; }
class QLineEdit;
class QToolButton;

class TFormZT_Option : public QDialog {
    Q_OBJECT
public:
    explicit TFormZT_Option(QWidget *parent = nullptr);
    ~TFormZT_Option() override;

    AccountSetOptions &options() { return m_options; }

public slots:
    void tbSaveClick();
    void tbExitClick();
    void btGHSClick();
    void Image1Click();
    void BitBtn51Click();
    // The default supplier typed into its box (on leaving it).
    void SQL_XTBLDEFAULT_GHSSetText();

protected:
    void keyPressEvent(QKeyEvent *e) override; // Enter moves on, Esc closes

private:
    void FormCreate();
    void bindEdit(QLineEdit *edit, GridModel &model, const QString &field);
    void setSupplier(const QString &code, const QString &name);
    WorkstationOptions workstationOptions() const;

    Ui::TFormZT_Option *ui;
    AccountSetOptions m_options;
    QToolButton *m_tbSave = nullptr;
    QToolButton *m_tbExit = nullptr;
    bool m_supplierTyped = false;
};
