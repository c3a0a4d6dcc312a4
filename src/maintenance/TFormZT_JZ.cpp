/*
 * Offers three buttons in year-end order: open the backup dialog, carry the stock of the chosen
 * year forward, and clear that year's business data. Both writing steps read the year through
 * year() and ask a confirmation question. They then stop on any non-empty AccountSetWorkRefusal,
 * and next on a refusal from their own check against the main connection. Only after that do they
 * run inside RunOnAccountSet. Every failure ends in a warning and the success box is skipped.
 */
#include "maintenance/TFormZT_JZ.h"

#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "maintenance/AccountSetClearing.h"
#include "maintenance/AccountSetWork.h"
#include "maintenance/TFormZT_Backup.h"
#include "stock/YearEndCarryForward.h"
#include "ui_TFormZT_JZ.h"
#include "core/db/WriteFailure.h"

#include <QIntValidator>
#include <QKeyEvent>

KG_REGISTER_MENU_DIALOG(XT_JZ, TFormZT_JZ)

namespace {
void warn(QWidget *owner, const QString &text) { MsgBox(owner, text, QStringLiteral("提示："), MsgIcon::Warning, MB_OK); }

} // namespace

TFormZT_JZ::TFormZT_JZ(QWidget *parent) : QDialog(parent), ui(new Ui::TFormZT_JZ)
{
    ui->setupUi(this);
    // QIntValidator still allows intermediate text such as an empty box or "19", so year() checks
    // the lower bound again.
    ui->DBNumberEditEh1->setValidator(new QIntValidator(1900, 9998, this));
    // Defaults to the year before the session's work date; for example, a work date in 2024 gives
    // 2023.
    ui->DBNumberEditEh1->setText(QString::number(Session().WorkDate.year() - 1));
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFormZT_JZ::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TFormZT_JZ::BitBtn2Click);
    connect(ui->BitBtn3, &QPushButton::clicked, this, &TFormZT_JZ::BitBtn3Click);
    connect(ui->BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

TFormZT_JZ::~TFormZT_JZ() { delete ui; }

int TFormZT_JZ::year()
{
    // Empty or non-numeric text converts to 0, which falls below 1900 and takes the warning path.
    const int y = ui->DBNumberEditEh1->text().trimmed().toInt();
    if (y < 1900) {
        warn(this, QStringLiteral("请先填写[结转数据所属年度]!"));
        ui->DBNumberEditEh1->setFocus();
        return 0;
    }
    return y;
}

void TFormZT_JZ::BitBtn1Click()
{
    // The result of exec is ignored. The carry-forward checks for a backup only through the
    // question the user answers.
    TFormZT_Backup backup(this);
    backup.exec();
}

void TFormZT_JZ::BitBtn2Click()
{
    const int y = year();
    if (!y) return;
    if (!AskYesNo(QStringLiteral("为确保数据安全，在结转前应先备份[") + QString::number(y)
                  + QStringLiteral("]年帐套，您确信已经备份了吗？")))
        return;
    if (const QString refusal = AccountSetWorkRefusal(QStringLiteral("帐套结转")); !refusal.isEmpty()) {
        warn(this, refusal);
        return;
    }
    try {
        // The check runs on the main connection before the work starts. Its result feeds both the
        // refusal and the repeat question.
        const CarryForwardCheck check = CheckCarryForward(FormDM->MainConnection, y);
        if (const QString refusal = CarryForwardRefusal(check, y); !refusal.isEmpty()) {
            warn(this, refusal);
            return;
        }
        // An empty question lets the work go on without asking. A non-empty one stops the work on
        // No.
        if (const QString again = CarryForwardAgainQuestion(check, y); !again.isEmpty() && !AskYesNo(again)) return;
        // Copied into a local before the run, so the lambda captures a value that cannot change
        // during the work.
        const QString operatorName = Session().OperatorName;
        RunOnAccountSet(this, QStringLiteral("帐套结转"), [&](Db &db, ProgressReporter &p) {
            CarryForwardStock(db, y, operatorName, [&](int done, int total) { p.step(done, total); });
        });
    } catch (const std::exception &e) {
        warn(this, QStringLiteral("帐套结转失败！原因：") + WriteFailureText(e));
        return;
    }
    MsgBox(this, QStringLiteral("帐套结转成功！"));
}

void TFormZT_JZ::BitBtn3Click()
{
    const int y = year();
    if (!y) return;
    if (!AskYesNo(QStringLiteral("为确保数据安全，在清理") + QString::number(y)
                  + QStringLiteral("年数据前，请您确认已经结转成功，继续吗？")))
        return;
    if (const QString refusal = AccountSetWorkRefusal(QStringLiteral("清理帐套")); !refusal.isEmpty()) {
        warn(this, refusal);
        return;
    }
    try {
        if (const QString refusal = YearClearingRefusal(FormDM->MainConnection, y); !refusal.isEmpty()) {
            warn(this, refusal);
            return;
        }
        RunOnAccountSet(this, QStringLiteral("清理帐套"), [&](Db &db, ProgressReporter &p) {
            // A single report of 0 of 0 is made before ClearYear, which takes no progress
            // callback.
            p.step(0, 0);
            ClearYear(db, y);
        });
    } catch (const std::exception &e) {
        warn(this, QStringLiteral("帐套清理失败！原因：") + WriteFailureText(e));
        return;
    }
    MsgBox(this, QStringLiteral("帐套清理成功！"));
}

void TFormZT_JZ::keyPressEvent(QKeyEvent *e)
{
    // Keys that EnterToTab does not handle go on to QDialog, so Esc still rejects.
    if (EnterToTab(this, focusWidget(), e->key(), 0, e->modifiers())) return;
    QDialog::keyPressEvent(e);
}
