/*
 * Runs the account-set manager dialog: a grid over an AccountSetRegistry loaded from zt.db in the
 * data folder on a list connection of the dialog's own, plus a database page that mirrors the
 * current row. Page edits go through pageEdited into the registry and the model. Grid edits reach
 * the page through the model's dataChanged and the grid's currentRowChanged. A dirty row is
 * written when the user leaves it, and every dirty row is tried once more in finish. ShowDatabase
 * picks the SQLite or PostgreSQL page from the row's dbType and moves the shared button panel onto
 * it, while tool actions run on m_setup's connection and close it afterwards.
 */
#include "maintenance/TFormZT_Setup.h"

#include "core/ui/AccountSetBoxes.h"
#include "core/files/Paths.h"
#include "core/session/DataModule.h"
#include "core/session/RelayService.h"
#include "core/session/SessionState.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/MsgBox.h"
#include "maintenance/AccountSetListModel.h"
#include "ui_TFormZT_Setup.h"

#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QHostAddress>
#include <QKeyEvent>
#include <QNetworkInterface>
#include <QStyle>
#include <QUuid>

namespace {
// Function-local statics, so a registration made from another file's static initializer finds the
// storage already constructed whatever the initialization order; an empty function hides the
// matching button in ShowDatabase.
AccountSetToolWindow &upgradeWindow()
{
    static AccountSetToolWindow open;
    return open;
}
AccountSetToolWindow &loginWindow()
{
    static AccountSetToolWindow open;
    return open;
}

// The first or second IPv4 address of this machine, empty when there is none.
QString localAddress(int which)
{
    int n = 0;
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol || a.isLoopback()) continue;
        if (n++ == which) return a.toString();
    }
    return {};
}

constexpr int kAccessPage = 0;
constexpr int kServerPage = 1;
} // namespace

void SetAccountSetUpgradeWindow(AccountSetToolWindow open) { upgradeWindow() = std::move(open); }
void SetServerLoginWindow(AccountSetToolWindow open) { loginWindow() = std::move(open); }

void OpenAccountSetManager(QWidget *owner)
{
    TFormZT_Setup dlg(owner);
    dlg.exec();
}

// The list connection name gets a new UUID per dialog, so each manager has a connection name of
// its own; m_list is built on m_listDb before it is opened, and FormCreate opens it at the end of
// the constructor.
TFormZT_Setup::TFormZT_Setup(QWidget *parent)
    : QDialog(parent), ui(new Ui::TFormZT_Setup),
      m_listDb(QStringLiteral("ZT_List_") + QUuid::createUuid().toString(QUuid::Id128)),
      m_list(std::make_unique<AccountSetRegistry>(m_listDb)), m_setup(this)
{
    ui->setupUi(this);
    QStyle *st = style();
    ui->nbFirst->setIcon(st->standardIcon(QStyle::SP_MediaSkipBackward));
    ui->nbPrior->setIcon(st->standardIcon(QStyle::SP_MediaSeekBackward));
    ui->nbNext->setIcon(st->standardIcon(QStyle::SP_MediaSeekForward));
    ui->nbLast->setIcon(st->standardIcon(QStyle::SP_MediaSkipForward));

    m_model = new AccountSetListModel(*m_list, this);
    QTableView *grid = ui->DBGridEh1;
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grid->verticalHeader()->hide();
    // One width per model column; the loop indexes this array up to ColumnCount, so it must keep
    // at least ColumnCount entries.
    const int widths[] = {50, 200, 110, 100, 110, 80, 220};
    for (int c = 0; c < AccountSetListModel::ColumnCount; ++c) grid->setColumnWidth(c, widths[c]);
    grid->horizontalHeader()->setStretchLastSection(true);

    // currentRowChanged receives the row being left, so it can write that row before the page is
    // filled from the new one.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &previous) { currentRowChanged(previous.row()); });
    // A changed dbType switches between the SQLite and PostgreSQL pages.
    connect(m_model, &AccountSetListModel::dbTypeChanged, this, [this] { ShowDatabase(); });
    connect(m_model, &AccountSetListModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &br) {
        // A tick in another row makes that row the current one, as typing
        // into it would.
        if (tl.row() == br.row() && tl.row() != currentRow() && m_list->isDirty(tl.row())) {
            setCurrentRow(tl.row());
            return;
        }
        // Only a change whose range covers the ColMC column refreshes the page, whose caption
        // shows that text (e.mc).
        if (tl.column() <= AccountSetListModel::ColMC && br.column() >= AccountSetListModel::ColMC) ShowDatabase();
    });
    connect(m_model, &AccountSetListModel::writeFailed, this, [this](const QString &text) {
        MsgBox(this, QStringLiteral("保存帐套失败！原因：") + text, QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
    });

    connect(ui->nbFirst, &QToolButton::clicked, this, [this] { setCurrentRow(0); });
    connect(ui->nbPrior, &QToolButton::clicked, this, [this] { setCurrentRow(qMax(0, currentRow() - 1)); });
    // Prior and next clamp to the list; on an empty list count() - 1 is -1 and setCurrentRow only
    // refreshes the page.
    connect(ui->nbNext, &QToolButton::clicked, this, [this] { setCurrentRow(qMin(m_list->count() - 1, currentRow() + 1)); });
    connect(ui->nbLast, &QToolButton::clicked, this, [this] { setCurrentRow(m_list->count() - 1); });
    connect(ui->nbInsert, &QToolButton::clicked, this, &TFormZT_Setup::insertRow);
    connect(ui->nbDelete, &QToolButton::clicked, this, &TFormZT_Setup::deleteRow);
    connect(ui->btCreate, &QPushButton::clicked, this, [this] { btCreateClick(false); });
    connect(ui->btDemo, &QPushButton::clicked, this, [this] { btCreateClick(true); });
    connect(ui->btPublic, &QPushButton::clicked, this, &TFormZT_Setup::btPublicClick);
    connect(ui->btTest, &QPushButton::clicked, this, &TFormZT_Setup::btTestClick);
    connect(ui->btUpdate, &QPushButton::clicked, this, &TFormZT_Setup::btUpdateClick);
    connect(ui->btUserManager, &QPushButton::clicked, this, &TFormZT_Setup::btUserManagerClick);
    connect(ui->spBrowse, &QPushButton::clicked, this, &TFormZT_Setup::spBrowseClick);
    // BitBtn1 closes through reject, so finish writes the pending rows.
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFormZT_Setup::reject);
    // textEdited fires only on the user's typing, not on setText, so filling the page never writes
    // the row back through these fields.
    for (QLineEdit *e : {ui->DBEdit_DBName1, ui->DBEdit_DBName2, ui->DBEdit_ServerName, ui->DBEdit_UserID,
                         ui->DBEdit_UserPass})
        connect(e, &QLineEdit::textEdited, this, &TFormZT_Setup::pageEdited);
    // valueChanged also fires on setValue; m_filling in pageEdited filters those calls instead.
    connect(ui->DBEdit_TimeOut, &QSpinBox::valueChanged, this, &TFormZT_Setup::pageEdited);
    FormCreate();
}

TFormZT_Setup::~TFormZT_Setup()
{
    // finish is guarded by m_finished, so the save already done by reject or closeEvent is not
    // repeated here.
    finish();
    delete ui;
}

void TFormZT_Setup::FormCreate()
{
    ui->LabelAccess->setText(QStringLiteral("系统默认的数据库存放位置是 ") + QDir::toNativeSeparators(QDir(DataDir()).absolutePath()));
    const SessionState &s = Session();
    const QString computer = s.ComputerName.isEmpty() ? QSysInfo::machineHostName() : s.ComputerName;
    ui->Memo_Computer->setPlainText(QStringLiteral("计算机名：") + computer + QStringLiteral("\n本  地IP：")
                                    + localAddress(0) + QStringLiteral("\n互联网IP：") + localAddress(1));
    // A failure to open or load is shown and the dialog still refreshes the model, grid and page
    // with whatever rows the registry holds.
    try {
        m_listDb.openSqlite(DataDir() + QStringLiteral("zt.db"));
        m_list->load();
    } catch (const DbError &e) {
        ShowAccountSetListFailure(this, e);
    }
    m_model->reload();
    // Row 0 on an empty list falls through setCurrentRow to a page with no row.
    setCurrentRow(0);
    ShowDatabase();
}

int TFormZT_Setup::currentRow() const
{
    // An invalid index (row -1) or one past the registry maps to -1, the "no row" value every
    // action checks.
    const int r = ui->DBGridEh1->currentIndex().row();
    return r >= 0 && r < m_list->count() ? r : -1;
}

void TFormZT_Setup::setCurrentRow(int row)
{
    // An out-of-range row keeps the current index and only refreshes the page, passing the current
    // row as "previous" so nothing is written.
    if (row < 0 || row >= m_list->count()) {
        currentRowChanged(currentRow());
        return;
    }
    // Keeps the current column but never left of ColMC: from a column left of it the cursor goes
    // to ColMC; from one right of it, it stays there.
    const int col = qMax(int(AccountSetListModel::ColMC), ui->DBGridEh1->currentIndex().column());
    // The index change fires currentRowChanged, which writes the row being left and fills the
    // page.
    ui->DBGridEh1->setCurrentIndex(m_model->index(row, col));
}

bool TFormZT_Setup::postRow(int row)
{
    // Nothing to write counts as success: out-of-range and clean rows return true, so insertRow
    // goes on when no row is current.
    if (row < 0 || row >= m_list->count() || !m_list->isDirty(row)) return true;
    try {
        m_list->saveRow(row);
    } catch (const DbError &e) {
        MsgBox(this, QStringLiteral("保存帐套失败！原因：") + e.text(), QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
        return false;
    }
    return true;
}

void TFormZT_Setup::currentRowChanged(int previous)
{
    // A row is written when the user leaves it.
    if (previous != currentRow()) postRow(previous);
    const int row = currentRow();
    // m_filling stops the spin box's valueChanged, emitted by setValue below, from copying a
    // half-filled page into the row through pageEdited.
    m_filling = true;
    const AccountSetEntry e = row >= 0 ? m_list->row(row) : AccountSetEntry();
    ui->DBEdit_DBName1->setText(e.dbName1);
    ui->DBEdit_DBName2->setText(e.dbName2);
    ui->DBEdit_ServerName->setText(e.serverName);
    ui->DBEdit_UserID->setText(e.userId);
    ui->DBEdit_UserPass->setText(e.userPass);
    ui->DBEdit_TimeOut->setValue(e.timeOut);
    m_filling = false;
    // Forgetting the shown row makes ShowDatabase bring this row's page to the front.
    m_shownRow = -1;
    ShowDatabase();
}

void TFormZT_Setup::pageEdited()
{
    const int row = currentRow();
    if (m_filling || row < 0) return;
    AccountSetEntry e = m_list->row(row);
    e.dbName1 = ui->DBEdit_DBName1->text().trimmed();
    e.dbName2 = ui->DBEdit_DBName2->text().trimmed();
    e.serverName = ui->DBEdit_ServerName->text().trimmed();
    e.userId = ui->DBEdit_UserID->text().trimmed();
    // The password keeps its spaces; the other texts are trimmed.
    e.userPass = ui->DBEdit_UserPass->text();
    e.timeOut = ui->DBEdit_TimeOut->value();
    m_list->setRow(row, e);
    // rowChanged lets the grid redraw the edited row.
    m_model->rowChanged(row);
}

void TFormZT_Setup::ShowDatabase()
{
    const int row = currentRow();
    const bool has = row >= 0;
    const AccountSetEntry e = has ? m_list->row(row) : AccountSetEntry();
    // dbType 0 selects the SQLite page; any other value selects the PostgreSQL one.
    const int page = e.dbType == 0 ? kAccessPage : kServerPage;
    const int other = page == kAccessPage ? kServerPage : kAccessPage;
    ui->Pc->setTabVisible(page, true);
    ui->Pc->setTabVisible(other, false);
    ui->Pc->setTabText(page, has ? QStringLiteral("请配置[") + e.mc + QStringLiteral("]数据库")
                                 : (page == kAccessPage ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL")));
    ui->btPublic->setText(page == kAccessPage ? QStringLiteral("压缩修复数据库") : QStringLiteral("清除数据库日志"));
    // The page index is kept on the button, so btPublicClick chooses compact or clear-log by the
    // page shown.
    ui->btPublic->setProperty("Tag", page);
    QBoxLayout *target = page == kAccessPage ? ui->layoutAccessButtons : ui->layoutServerButtons;
    // One button panel serves both pages: it moves into the shown page's layout whenever its
    // parent is the other page.
    if (ui->Panel_Button->parentWidget() != target->parentWidget()) target->addWidget(ui->Panel_Button);
    ui->Panel_Button->show();
    ui->Panel_Button->setEnabled(has);
    ui->btUpdate->setVisible(bool(upgradeWindow()));
    ui->btUserManager->setVisible(bool(loginWindow()));
    ui->btUserManager->setEnabled(has);
    for (QWidget *w : {static_cast<QWidget *>(ui->DBEdit_DBName1), static_cast<QWidget *>(ui->spBrowse),
                       static_cast<QWidget *>(ui->DBEdit_DBName2), static_cast<QWidget *>(ui->DBEdit_ServerName),
                       static_cast<QWidget *>(ui->DBEdit_UserID), static_cast<QWidget *>(ui->DBEdit_UserPass),
                       static_cast<QWidget *>(ui->DBEdit_TimeOut)})
        w->setEnabled(has);
    ui->nbDelete->setEnabled(has);
    // A new current row brings its database page to the front.
    if (row != m_shownRow || ui->Pc->currentIndex() == other) ui->Pc->setCurrentIndex(page);
    // m_shownRow records the row whose page was last brought forward; the test on the hidden page
    // covers a dbType change on the same row.
    m_shownRow = row;
}

void TFormZT_Setup::btCreateClick(bool demo)
{
    const int row = currentRow();
    if (row < 0) return;
    const QString caption = demo ? ui->btDemo->text() : ui->btCreate->text();
    // create works on the registry row, and the grid row is redrawn afterwards.
    m_setup.create(*m_list, row, demo, caption);
    m_model->rowChanged(row);
}

void TFormZT_Setup::btPublicClick()
{
    const int row = currentRow();
    if (row < 0) return;
    if (ui->btPublic->property("Tag").toInt() == kAccessPage) m_setup.compact(m_list->row(row));
    else m_setup.clearLog(m_list->row(row));
    // Each tool action closes m_setup's connection, so nothing stays open on the row's database
    // between clicks.
    m_setup.closeConnection();
}

void TFormZT_Setup::btTestClick()
{
    const int row = currentRow();
    if (row < 0) return;
    m_setup.testConnection(m_list->row(row));
    m_setup.closeConnection();
}

void TFormZT_Setup::btUpdateClick()
{
    const int row = currentRow();
    if (row < 0 || !upgradeWindow()) return;
    const AccountSetEntry &e = m_list->row(row);
    // SQLite connects with true, PostgreSQL with 2; when the connect fails the upgrade window is
    // not opened.
    if (!(e.dbType == 0 ? m_setup.connectSqlite(e, true) : m_setup.connectPg(e, 2))) return;
    upgradeWindow()(this, m_setup.connection());
    m_setup.closeConnection();
}

void TFormZT_Setup::btUserManagerClick()
{
    const int row = currentRow();
    if (row < 0 || !loginWindow()) return;
    // An SQLite account set has no logins: the window says so on a closed
    // connection.
    m_setup.closeConnection();
    // Only a PostgreSQL row connects (argument 1); a failed connect stops here.
    if (m_list->row(row).dbType != 0 && !m_setup.connectPg(m_list->row(row), 1)) return;
    loginWindow()(this, m_setup.connection());
    m_setup.closeConnection();
}

void TFormZT_Setup::spBrowseClick()
{
    const int row = currentRow();
    if (row < 0) return;
    FileDialogRequest req;
    req.title = QStringLiteral("选择数据库");
    req.folder = DataDir();
    req.defaultSuffix = QStringLiteral("db");
    req.filter = QStringLiteral("SQLite数据库文件 (*.db)");
    const QString file = AskOpenFileName(this, req);
    if (file.isEmpty()) return;
    ui->DBEdit_DBName1->setText(QDir::cleanPath(file));
    // Called by hand because setText emits no textEdited.
    pageEdited();
}

void TFormZT_Setup::insertRow()
{
    // The row being left is written first; if that fails, no row is added and the failing row
    // stays current.
    if (!postRow(currentRow())) return;
    // The new row is dated by the session's work date when valid, otherwise by today.
    const QDate today = Session().WorkDate.isValid() ? Session().WorkDate : QDate::currentDate();
    const int row = m_list->appendNew(QDateTime::currentDateTime(), DateStr(today));
    m_model->reload();
    setCurrentRow(row);
    // Sets the index again at ColMC, so the cursor lands on that cell of the new row whatever
    // column was current.
    ui->DBGridEh1->setCurrentIndex(m_model->index(row, AccountSetListModel::ColMC));
    ui->DBGridEh1->setFocus();
}

void TFormZT_Setup::deleteRow()
{
    const int row = currentRow();
    if (row < 0) return;
    if (!AskYesNo(QStringLiteral("确定要删除帐套[") + m_list->row(row).mc + QStringLiteral("]吗？"))) return;
    try {
        m_list->removeRow(row);
    } catch (const DbError &e) {
        MsgBox(this, QStringLiteral("删除帐套失败！原因：") + e.text(), QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
        return;
    }
    m_model->reload();
    // After the reload the same row number may show another entry; -1 makes ShowDatabase bring its
    // page forward.
    m_shownRow = -1;
    // Stays at the same position, or moves to the new last row, e.g. removing row 4 of 5 selects
    // row 3; with no rows left the page is emptied.
    if (m_list->count() > 0) setCurrentRow(qMin(row, m_list->count() - 1));
    else currentRowChanged(-1);
}

void TFormZT_Setup::showRelayAddress()
{
    const int row = currentRow();
    // Only for a PostgreSQL row, and only while the session's VendorWebHost is set.
    if (row < 0 || m_list->row(row).dbType == 0 || Session().VendorWebHost.isEmpty()) return;
    QString server = m_list->row(row).serverName;
    bool relay = false;
    // The server name counts as relay when it contains any of RelayDomainLabels, ignoring case.
    for (const QString &label : RelayDomainLabels())
        if (server.contains(label, Qt::CaseInsensitive)) relay = true;
    if (!relay) return;
    // A non-empty result is a refusal; otherwise server is shown as the address after the call.
    const QString refusal = ResolveServerName(server);
    if (!refusal.isEmpty()) {
        MsgBox(nullptr, refusal, QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
        return;
    }
    MsgBox(this, QStringLiteral("您的服务器IP:") + server);
}

void TFormZT_Setup::keyPressEvent(QKeyEvent *e)
{
    // Ctrl+/ shows the relay address.
    if (e->key() == Qt::Key_Slash && (e->modifiers() & Qt::ControlModifier)) {
        showRelayAddress();
        return;
    }
    // Return or Enter with no modifier but the keypad one: a focused button is clicked, other
    // fields pass the focus on, and the grid gets the key for its own editing.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
        QWidget *f = focusWidget();
        if (auto *b = qobject_cast<QAbstractButton *>(f)) {
            b->click();
            return;
        }
        if (f != ui->DBGridEh1) {
            focusNextChild();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

void TFormZT_Setup::finish()
{
    if (m_finished) return;
    m_finished = true;
    // The rows being edited are written; an error here is of no further use.
    // An open cell editor hands its text over when it loses the focus.
    if (ui->DBGridEh1->isPersistentEditorOpen(ui->DBGridEh1->currentIndex()) || ui->DBGridEh1->hasFocus()
        || ui->DBGridEh1->isAncestorOf(focusWidget()))
        ui->BitBtn1->setFocus();
    // Every dirty row is tried; a row that fails is skipped and the loop goes on.
    for (int row = 0; row < m_list->count(); ++row) {
        if (!m_list->isDirty(row)) continue;
        try {
            m_list->saveRow(row);
        } catch (const DbError &) {
        }
    }
    // Connections close last, after the rows are written on m_listDb.
    m_setup.closeConnection();
    m_listDb.close();
}

// Both closing paths run finish first, so rows are saved before the dialog goes away.
void TFormZT_Setup::closeEvent(QCloseEvent *e)
{
    finish();
    QDialog::closeEvent(e);
}

void TFormZT_Setup::reject()
{
    finish();
    QDialog::reject();
}
