/*
 * A modal dialog that makes server logins and changes their passwords on the connection it is
 * given. It has two tab pages, each with its own boxes, action button and exit button. Each action
 * first asks ServerLogins for a refusal text, then runs the server call, which returns an empty
 * text on success. Unless the connection is open on PostgreSQL, the note explains why and every
 * box and action button is disabled; only the exit buttons work.
 */
#include "maintenance/TFormUserManager.h"

#include "core/db/Db.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MsgBox.h"
#include "maintenance/ServerLogins.h"
#include "maintenance/TFormZT_Setup.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Caps the length of every box, the user name boxes included, since they are made by passwordBox
// too.
constexpr int kMaxLength = 12;

// Runs during static initialisation and registers how a server login window is opened: a modal
// TFormUserManager on the caller's connection. The flag itself is never read.
const bool kgServerLoginWindow = [] {
    SetServerLoginWindow([](QWidget *owner, Db &connection) {
        TFormUserManager dlg(owner, connection);
        dlg.exec();
    });
    return true;
}();

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Without auto-default a focused button does not become the dialog's default, so Enter does
    // not press it.
    b->setAutoDefault(false);
    return b;
}

struct PageButton {
    const char *name;
    QString text;
};

// A page of the tab control: its labelled boxes over its action and exit
// buttons; returns the two buttons.
std::pair<QPushButton *, QPushButton *> addPage(QTabWidget *pages, const char *name, const QString &title,
                                                const QList<std::pair<QString, QLineEdit *>> &rows,
                                                const PageButton &action, const char *exitName)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QLatin1String(name));
    auto *form = new QFormLayout;
    // Rows appear in the order given, each label beside its box.
    for (const auto &[label, box] : rows) form->addRow(label, box);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = button(page, action.name, action.text);
    QPushButton *exit = button(page, exitName, QStringLiteral("退出[&E]"));
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    pages->addTab(page, title);
    // The caller connects the action button to its slot and the exit button to reject.
    return {ok, exit};
}

// Every message shares the title 提示：; it is a warning unless another icon is given.
void say(QWidget *owner, const QString &text, MsgIcon icon = MsgIcon::Warning)
{
    MsgBox(owner, text, QStringLiteral("提示："), icon, MB_OK);
}
} // namespace

TFormUserManager::TFormUserManager(QWidget *owner, Db &connection) : QDialog(owner), m_db(connection)
{
    setObjectName(QStringLiteral("FormUserManager"));
    setWindowTitle(QStringLiteral("PostgreSQL数据库登录用户维护"));
    // Both tests must pass: a closed connection or an SQLite one disables every box and action
    // button.
    const bool server = connection.isOpen() && connection.isPostgres();
    auto *layout = new QVBoxLayout(this);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lbNote"));
    m_note->setWordWrap(true);
    m_note->setText(server ? QStringLiteral("建议新建用户名中含有“MD5”的登录用户（例如：TV_MD5），"
                                            "程序连接数据库时只发送密码的MD5摘要，不发送密码本身。")
                           : QStringLiteral("数据库登录用户属于PostgreSQL数据库服务器：SQLite帐套没有登录用户，"
                                            "请在PostgreSQL帐套上维护登录用户。"));
    layout->addWidget(m_note);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_pages, 1);

    m_newName = passwordBox("LabeledEdit_N1");
    // Made by passwordBox for the length cap, then shown as plain text because it is a name.
    m_newName->setEchoMode(QLineEdit::Normal);
    m_newPassword = passwordBox("LabeledEdit_P1");
    m_newConfirm = passwordBox("LabeledEdit_V1");
    const auto [createOk, createExit] = addPage(m_pages, "TabSheet1", QStringLiteral("新建用户"),
                                                {{QStringLiteral("用户名："), m_newName},
                                                 {QStringLiteral("密码："), m_newPassword},
                                                 {QStringLiteral("验证密码："), m_newConfirm}},
                                                {"BitBtn11", QStringLiteral("新建[&N]")}, "BitBtn12");

    m_name = passwordBox("LabeledEdit_N2");
    m_name->setEchoMode(QLineEdit::Normal);
    m_oldPassword = passwordBox("LabeledEdit_O");
    m_changedPassword = passwordBox("LabeledEdit_N");
    m_changedConfirm = passwordBox("LabeledEdit_V2");
    const auto [changeOk, changeExit] = addPage(m_pages, "TabSheet2", QStringLiteral("修改密码"),
                                                {{QStringLiteral("用户名："), m_name},
                                                 {QStringLiteral("原密码："), m_oldPassword},
                                                 {QStringLiteral("新密码："), m_changedPassword},
                                                 {QStringLiteral("验证密码："), m_changedConfirm}},
                                                {"BitBtn21", QStringLiteral("修改[&M]")}, "BitBtn22");

    connect(createOk, &QPushButton::clicked, this, &TFormUserManager::BitBtn11Click);
    connect(changeOk, &QPushButton::clicked, this, &TFormUserManager::BitBtn21Click);
    // Both exit buttons reject, so closing the dialog never counts as accepted.
    connect(createExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(changeExit, &QPushButton::clicked, this, &QDialog::reject);
    // Nothing to maintain on the file engine: the pages only show.
    for (QWidget *w : std::initializer_list<QWidget *>{m_newName, m_newPassword, m_newConfirm, createOk, m_name,
                                                       m_oldPassword, m_changedPassword, m_changedConfirm, changeOk})
        w->setEnabled(server);
    new WindowKeyHandler(this, {});
    resize(420, 300);
}

QLineEdit *TFormUserManager::passwordBox(const char *name)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(kMaxLength);
    e->setMinimumWidth(200);
    return e;
}

void TFormUserManager::BitBtn11Click()
{
    const QString name = m_newName->text(), password = m_newPassword->text(), confirmation = m_newConfirm->text();
    // A refusal is shown and nothing reaches the server. The boxes keep their text after either
    // outcome.
    if (const QString refusal = NewLoginRefusal(name, password, confirmation); !refusal.isEmpty()) return say(this, refusal);
    // An empty failure text means the login was made; otherwise the server's reason follows 原因：.
    const QString failure = CreateServerLogin(m_db, name, password);
    if (failure.isEmpty()) say(this, QStringLiteral("新建用户成功！"), MsgIcon::Information);
    else say(this, QStringLiteral("新建用户失败！原因：") + failure);
}

void TFormUserManager::BitBtn21Click()
{
    const QString name = m_name->text(), oldPassword = m_oldPassword->text(), newPassword = m_changedPassword->text(),
                  confirmation = m_changedConfirm->text();
    // The old password is passed along with the new one, so a wrong old password is reported by
    // the server call, not by this check.
    if (const QString refusal = PasswordChangeRefusal(name, oldPassword, newPassword, confirmation); !refusal.isEmpty())
        return say(this, refusal);
    const QString failure = ChangeServerLoginPassword(m_db, name, oldPassword, newPassword);
    if (failure.isEmpty()) say(this, QStringLiteral("修改密码成功！"), MsgIcon::Information);
    else say(this, QStringLiteral("修改密码失败！原因：") + failure);
}
