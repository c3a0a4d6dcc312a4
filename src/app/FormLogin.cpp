/*
 * Drives the login dialog, with the login logic delegated to m_login and connection progress shown
 * in lbMsg by m_progress. The account-set box and the login-name box are filled from m_login's
 * lists. m_loginKey holds the remembered row that the typed name matches, or -1. m_filledPassword
 * holds the password filled in from that row, so that leaving the row clears only that password.
 * Every exit goes through done(), which stops the progress and closes the lists.
 */
#include "app/FormLogin.h"

#include "app/LoginPicture.h"
#include "core/session/ApplicationTitle.h"
#include "core/session/DataModule.h"
#include "core/ui/AccountSetBoxes.h"
#include "core/ui/MsgBox.h"
#include "core/ui/RefusalBox.h"
#include "core/ui/SoftwareTooOld.h"
#include "core/session/SessionState.h"
#include "maintenance/TFormZT_Setup.h"
#include "ui_FormLogin.h"

#include <QApplication>
#include <QHeaderView>
#include <QCheckBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTreeView>

namespace {
// The opener is held in a function-local static that starts as OpenAccountSetManager.
// SetAccountSetManager replaces it, and if it is empty, btAccountClick only reloads the list.
std::function<void(QWidget *)> &accountSetManager()
{
    static std::function<void(QWidget *)> open = OpenAccountSetManager;
    return open;
}
} // namespace

void TFormLogin::SetAccountSetManager(std::function<void(QWidget *)> open) { accountSetManager() = std::move(open); }

TFormLogin::TFormLogin(QWidget *parent) : QDialog(parent), ui(new Ui::TFormLogin)
{
    ui->setupUi(this);
    m_progress.attach(this, m_login.connector(), ui->lbMsg);
    ShowConnectorNoticesInBoxes(m_login.connector());

    // The login name: an editable list of the remembered logins showing the
    // login name and the operator's name.
    m_loginModel = new QStandardItemModel(0, 2, this);
    // A header-less tree view without root decoration serves as the popup, so each remembered
    // login shows as one row with both columns.
    auto *view = new QTreeView(ui->DBLookupComboboxEh_LoginName);
    view->setRootIsDecorated(false);
    view->setHeaderHidden(true);
    view->setAllColumnsShowFocus(true);
    ui->DBLookupComboboxEh_LoginName->setModel(m_loginModel);
    ui->DBLookupComboboxEh_LoginName->setView(view);
    // Column 0 is the login name, so the edit text and currentText() give the login name, not the
    // operator's name.
    ui->DBLookupComboboxEh_LoginName->setModelColumn(0);
    // The name is taken as typed: completion and Enter must not turn "Zs"
    // into a remembered "zs" (the remembered login is still found without
    // letter case, by loginNameEdited).
    if (QCompleter *completer = ui->DBLookupComboboxEh_LoginName->completer())
        completer->setCaseSensitivity(Qt::CaseSensitive);

    connect(ui->btLogin, &QPushButton::clicked, this, &TFormLogin::btLoginClick);
    connect(ui->btAccount, &QPushButton::clicked, this, &TFormLogin::btAccountClick);
    connect(ui->btExit, &QPushButton::clicked, this, &TFormLogin::btExitClick);
    connect(ui->btHelp, &QPushButton::clicked, this, &TFormLogin::btHelpClick);
    connect(ui->spClearList, &QToolButton::clicked, this, &TFormLogin::spClearListClick);
    connect(ui->ComboBox_ZT, &QComboBox::currentIndexChanged, this, &TFormLogin::ComboBox_ZTChange);
    connect(ui->DBLookupComboboxEh_LoginName, &QComboBox::editTextChanged, this, &TFormLogin::loginNameEdited);
    // FormCreate runs after the connections, so it blocks the account-set box's signals itself
    // while filling it.
    FormCreate();
}

TFormLogin::~TFormLogin() { delete ui; }

void TFormLogin::FormCreate()
{
    setWindowTitle(ApplicationTitle() + QLatin1Char(' ') + QString::fromLatin1(kSoftVersion));
    GetHostInfo();
    ui->Image1->setPixmap(LoginPicture(Session().SoftType, Session().SoftTitle, ui->Image1->minimumSize()));

    const bool listsOpen = m_login.openLists();
    // The refusal is passed on whether or not the lists opened.
    ShowRefusal(nullptr, m_login.refusal());
    if (listsOpen) {
        ui->ComboBox_ZT->blockSignals(true);
        ui->ComboBox_ZT->addItems(m_login.accountSetNames());
        ui->ComboBox_ZT->setCurrentIndex(m_login.defaultAccountSet());
        ui->ComboBox_ZT->blockSignals(false);
        fillLoginList();
        // Defaults to "admin" when the ini has no Public/LoginName. Setting the text fires
        // loginNameEdited, which picks the remembered login and its password.
        ui->DBLookupComboboxEh_LoginName->setEditText(
            DefaultIni().readString(QStringLiteral("Public"), QStringLiteral("LoginName"), QStringLiteral("admin")));
    }
    ui->lbMsg->clear();
    // The help panel starts folded away (without moving the dialog, which
    // is placed when it is shown).
    ui->Panel_Bottom->hide();
    ui->btHelp->setText(QStringLiteral("帮助 >>"));
}

void TFormLogin::fillLoginList()
{
    // Filling must not choose a row: only the name set afterwards does.
    QComboBox *box = ui->DBLookupComboboxEh_LoginName;
    box->blockSignals(true);
    m_loginModel->removeRows(0, m_loginModel->rowCount());
    for (const RememberedLogin &l : m_login.logins())
        m_loginModel->appendRow({new QStandardItem(l.DLMC), new QStandardItem(l.MC)});
    // Index -1 leaves the box on no row. m_loginKey is reset because the rows were replaced, so
    // the next edit matches afresh.
    box->setCurrentIndex(-1);
    box->blockSignals(false);
    m_loginKey = -1;
}

void TFormLogin::ShowZT()
{
    ui->lbMsg->clear();
    ui->ComboBox_ZT->blockSignals(true);
    ui->ComboBox_ZT->clear();
    // showZT may throw a DbError; the box is then left cleared and the failure is shown.
    try {
        m_login.showZT();
        ui->ComboBox_ZT->addItems(m_login.accountSetNames());
        ui->ComboBox_ZT->setCurrentIndex(m_login.defaultAccountSet());
    } catch (const DbError &e) {
        ShowAccountSetListFailure(this, e);
    }
    // Unblocked after the try/catch, so a failure does not leave the box silent.
    ui->ComboBox_ZT->blockSignals(false);
}

bool TFormLogin::ConnectDB() { return m_login.connectDB(ui->ComboBox_ZT->currentIndex()); }

void TFormLogin::btLoginClick()
{
    const LoginOutcome outcome =
        m_login.login(ui->ComboBox_ZT->currentIndex(), ui->DBLookupComboboxEh_LoginName->currentText(),
                      ui->Edit_Password->text(), ui->CheckBox_Password->isChecked());
    // The too-old notice comes before the refusal. Any outcome other than Accepted or Cancelled
    // keeps the dialog open for another try.
    if (m_login.softwareTooOld()) ShowSoftwareTooOld();
    ShowRefusal(nullptr, m_login.refusal());
    if (outcome == LoginOutcome::Accepted) done(Accepted);
    else if (outcome == LoginOutcome::Cancelled) done(Rejected);
}

void TFormLogin::btAccountClick()
{
    if (!m_login.loginsOpen()) return;
    if (accountSetManager()) accountSetManager()(this);
    // Reloaded after the manager has run, because it may have changed the account sets.
    ShowZT();
}

void TFormLogin::btHelpClick()
{
    // Moving by half the panel's height keeps the dialog centred. For example, a panel of 120 plus
    // a spacing of 6 gives h = 126, so the dialog grows by 126 and moves up by 63.
    const int h = ui->Panel_Bottom->sizeHint().height() + layout()->spacing();
    if (ui->Panel_Bottom->isHidden()) {
        ui->Panel_Bottom->show();
        move(x(), y() - h / 2);
        ui->btHelp->setText(QStringLiteral("帮助 <<"));
    } else {
        ui->Panel_Bottom->hide();
        move(x(), y() + h / 2);
        ui->btHelp->setText(QStringLiteral("帮助 >>"));
    }
    layout()->activate(); // the dialog grows or shrinks by the panel now
}

void TFormLogin::btExitClick()
{
    // The database is closed before the dialog is rejected, whichever way the user left it.
    CloseDatabase();
    done(Rejected);
}

void TFormLogin::spClearListClick()
{
    if (!m_login.loginsOpen()) return;
    if (!AskYesNo(QStringLiteral("您确信要清空[登录名称]列表吗?"), QStringLiteral("提示："))) return;
    try {
        m_login.clearLogins();
    } catch (const DbError &e) {
        MsgBox(this, QStringLiteral("清空[登录名称]列表失败！原因：") + e.text(), QStringLiteral("提示："),
               MsgIcon::Warning, MB_OK);
        return;
    }
    // fillLoginList resets the index, which can replace the edit text, so the typed name is put
    // back afterwards.
    const QString typed = ui->DBLookupComboboxEh_LoginName->currentText();
    fillLoginList();
    ui->DBLookupComboboxEh_LoginName->setEditText(typed);
    // With the key reset to -1, a name that matches nothing makes loginNameEdited see no change
    // and return early, so the password is dropped here.
    forgetRememberedPassword(); // nothing is remembered any more
}

void TFormLogin::ComboBox_ZTChange()
{
    m_login.accountSetChanged();
    ui->lbMsg->clear();
}

void TFormLogin::loginNameEdited(const QString &text)
{
    // Typing or choosing a remembered login name selects that login, as
    // choosing it in the list does; typing on past it to a name that is not
    // remembered takes its password away again.
    const int found = m_login.loginsOpen() ? m_login.findLogin(text.trimmed()) : -1;
    // An unchanged match returns here, so edits keep the user's password. For example, "admi"
    // gives -1, "admin" fills row 0's password, and "admin " trims to row 0 again and leaves it
    // untouched.
    if (found == m_loginKey) return;
    m_loginKey = found;
    if (found >= 0) DBLookupComboboxEh_LoginNameKeyValueChanged();
    else forgetRememberedPassword();
}

void TFormLogin::DBLookupComboboxEh_LoginNameKeyValueChanged()
{
    if (!m_login.loginsOpen() || m_loginKey < 0) return;
    // m_loginKey indexes logins() in the same order that fillLoginList appended the rows.
    const RememberedLogin &l = m_login.logins()[m_loginKey];
    ui->Edit_Password->clear();
    m_filledPassword.clear();
    ui->CheckBox_Password->setChecked(l.JZMM);
    if (l.JZMM) {
        m_filledPassword = l.password();
        ui->Edit_Password->setText(m_filledPassword);
    }
}

void TFormLogin::forgetRememberedPassword()
{
    // A password the user typed himself stays; one filled in from a
    // remembered login belongs to that login only.
    if (!m_filledPassword.isEmpty() && ui->Edit_Password->text() == m_filledPassword) ui->Edit_Password->clear();
    m_filledPassword.clear();
    // Unticking ends the remembering that the old row had set.
    ui->CheckBox_Password->setChecked(false);
}

void TFormLogin::Timer1Timer(bool finish)
{
    if (finish) m_progress.finish();
    else m_progress.tick();
}

// Esc and the frame's close take the same path as the Exit button, so they close the database too.
void TFormLogin::reject() { btExitClick(); }

void TFormLogin::done(int result)
{
    // done() is the single exit for accepting, cancelling and Exit alike.
    m_progress.stop();
    m_login.closeLists();
    QDialog::done(result);
}

void TFormLogin::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    // F1, F2 and F3 jump to the account set, the login name and the password.
    case Qt::Key_F1: ui->ComboBox_ZT->setFocus(); return;
    case Qt::Key_F2: ui->DBLookupComboboxEh_LoginName->setFocus(); return;
    case Qt::Key_F3: ui->Edit_Password->setFocus(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with any modifier other than the keypad one, Ctrl+Enter for example, goes to
        // QDialog's handling.
        if (e->modifiers() & ~Qt::KeypadModifier) break;
        // Enter moves to the next control; on a button it presses it.
        if (auto *b = qobject_cast<QAbstractButton *>(focusWidget()); b && !qobject_cast<QCheckBox *>(b)) {
            b->click();
            return;
        }
        focusNextChild();
        return;
    default: break;
    }
    QDialog::keyPressEvent(e);
}
