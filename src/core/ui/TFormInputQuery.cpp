/*
 * A one-line input dialog whose mode gives a plain field, a password field or a question that must
 * be answered. InputQueryDlg builds it, lets a test hook or the user answer, and copies the text
 * back only on acceptance.
 */
#include "core/ui/TFormInputQuery.h"

#include "ui_TFormInputQuery.h"

#include <functional>

namespace {
InputQueryHook &hookRef()
{
    static InputQueryHook hook;
    return hook;
}
} // namespace

TFormInputQuery::TFormInputQuery(QWidget *owner, const QString &caption, const QString &prompt, int mode,
                                 const QString &value)
    : QDialog(owner), ui(std::make_unique<Ui::TFormInputQuery>()), m_mode(mode)
{
    ui->setupUi(this);
    setWindowTitle(caption);
    ui->Label1->setText(prompt);
    ui->Edit1->setText(value);
    // Any mode other than 1 and 2 gives a plain field with both buttons.
    if (mode == 1) ui->Edit1->setEchoMode(QLineEdit::Password);
    if (mode == 2) {
        // OK takes the place of the hidden cancel button.
        auto *row = ui->buttonRow;
        row->removeWidget(ui->btOK);
        row->insertWidget(row->indexOf(ui->btCancel) + 1, ui->btOK);
        ui->btCancel->hide();
    }
    connect(ui->btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFormInputQuery::~TFormInputQuery() = default;

QString TFormInputQuery::text() const { return ui->Edit1->text(); }

void TFormInputQuery::reject()
{
    // Without a cancel button the question must be answered.
    if (m_mode == 2) return;
    QDialog::reject();
}

void SetInputQueryHook(InputQueryHook hook) { hookRef() = std::move(hook); }

bool InputQueryDlg(const QString &caption, const QString &prompt, int mode, QString &value, QWidget *owner)
{
    TFormInputQuery dlg(owner, caption, prompt, mode, value);
    // With a hook set the dialog is never shown: the hook's answer alone decides, and on true
    // value takes whatever text the hook left in the field.
    const bool ok = hookRef() ? hookRef()(dlg) : dlg.exec() == QDialog::Accepted;
    if (ok) value = dlg.text();
    return ok;
}
