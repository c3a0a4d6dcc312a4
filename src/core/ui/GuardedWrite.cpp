#include "core/ui/GuardedWrite.h"

#include "core/db/WriteFailure.h"
#include "core/ui/MsgBox.h"

bool GuardedWrite(Db &db, QWidget *owner, const QString &operation, const std::function<void()> &work,
                  bool announceSuccess)
{
    QString error;
    try {
        DbTransaction tx(db);
        work();
        tx.commit();
    } catch (const std::exception &e) {
        // Not only the engine's errors: a number the work computes may not
        // fit, and nothing may escape past the rolled-back transaction.
        error = WriteFailureText(e);
    }
    if (!error.isEmpty()) {
        MsgBox(owner, operation + QStringLiteral("失败！原因：") + error, QStringLiteral("提示："), MsgIcon::Warning);
        return false;
    }
    if (announceSuccess) MsgBox(owner, operation + QStringLiteral("成功！"), QStringLiteral("提示："));
    return true;
}
