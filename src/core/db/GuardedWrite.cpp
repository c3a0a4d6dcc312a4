/*
 * Runs work and the commit inside one DbTransaction. A DbError from either becomes a warning box
 * and false, shown only after the transaction object has gone out of scope.
 */
#include "core/db/GuardedWrite.h"

#include "core/ui/MsgBox.h"

bool GuardedWrite(Db &db, QWidget *owner, const QString &operation, const std::function<void()> &work,
                  bool announceSuccess)
{
    QString error;
    try {
        DbTransaction tx(db);
        work();
        tx.commit();
    } catch (const DbError &e) {
        error = e.text();
    }
    if (!error.isEmpty()) {
        MsgBox(owner, operation + QStringLiteral("失败！原因：") + error, QStringLiteral("提示："), MsgIcon::Warning);
        return false;
    }
    if (announceSuccess) MsgBox(owner, operation + QStringLiteral("成功！"), QStringLiteral("提示："));
    return true;
}
