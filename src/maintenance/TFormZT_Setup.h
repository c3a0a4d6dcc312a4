#pragma once
// The account-set manager (帐套管理): the list of account sets and, for the
// current row, its database: created with a new account set, compacted or
// cleaned up, its connection tested. Modal; opened by the 帐套 buttons of the
// login dialog and of the account-set switch, which read their list again
// afterwards. It works on connections of its own and never on the open
// account set.
#include "maintenance/AccountSetRegistry.h"
#include "maintenance/AccountSetSetup.h"

#include <QDialog>
#include <functional>
#include <memory>

class AccountSetListModel;
namespace Ui { class TFormZT_Setup; }

// Windows the manager opens for the current row's database, on its own
// connection to it: the database upgrade and the server's login
// maintenance. Their buttons show only when a window is registered.
using AccountSetToolWindow = std::function<void(QWidget *owner, Db &connection)>;
void SetAccountSetUpgradeWindow(AccountSetToolWindow open);
void SetServerLoginWindow(AccountSetToolWindow open);

class TFormZT_Setup : public QDialog {
    Q_OBJECT
public:
    explicit TFormZT_Setup(QWidget *parent = nullptr);
    ~TFormZT_Setup() override;

    AccountSetRegistry &list() { return *m_list; }
    AccountSetSetup &setup() { return m_setup; }
    int currentRow() const;
    void setCurrentRow(int row);

    // The database page of the current row, its caption and the buttons.
    void ShowDatabase();

public slots:
    void btCreateClick(bool demo);
    void btPublicClick();
    void btTestClick();
    void btUpdateClick();
    void btUserManagerClick();
    void spBrowseClick();
    void insertRow();
    void deleteRow();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void FormCreate();
    void currentRowChanged(int previous);
    bool postRow(int row);
    void pageEdited();
    void showRelayAddress();
    void finish();

    Ui::TFormZT_Setup *ui;
    Db m_listDb;
    std::unique_ptr<AccountSetRegistry> m_list;
    AccountSetListModel *m_model = nullptr;
    AccountSetSetup m_setup;
    bool m_filling = false;
    bool m_finished = false;
    int m_shownRow = -1;
};

// Opens the manager modally (the 帐套 buttons).
void OpenAccountSetManager(QWidget *owner);
