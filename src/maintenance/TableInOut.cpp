/*
 * Checks and runs the export or import of tables between the open account set and a folder of
 * files. RunTableInOut validates the folder, the format, the user's right and a confirmation.
 * runTransfer then opens a new connection to the same account set inside RunWithProgress and calls
 * ExportTables or ImportTables with a callback that feeds the progress window. Errors thrown from
 * the work become a warning and a false result.
 */
#include "maintenance/TableInOut.h"

#include "core/accountset/AccountSetBackup.h"
#include "core/db/WriteFailure.h"
#include "core/session/DataModule.h"
#include "core/ui/MsgBox.h"
#include "core/ui/ProgressRunner.h"
#include "core/ui/RightChecks.h"
#include "maintenance/BackupRestore.h"

#include <QDir>
#include <QFileInfo>

namespace {
void warn(QWidget *owner, const QString &text)
{
    MsgBox(owner, text, QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
}

// The work on a connection of its own, off the window's thread.
void runTransfer(QWidget *owner, const InOutRequest &request, const QString &folder)
{
    // The location is read from the main connection before the work starts, so the work's
    // connection opens the same account set.
    const AccountSetLocation where = LocationOf(FormDM->MainConnection);
    const bool exporting = request.operation == InOutOperation::Export;
    RunWithProgress(owner, exporting ? QStringLiteral("数据导出") : QStringLiteral("数据导入"), [&](ProgressReporter &p) {
        // serial gives each run its own connection name, e.g. TableInOut_1, then TableInOut_2.
        static int serial = 0;
        Db db(QStringLiteral("TableInOut_%1").arg(++serial));
        OpenAccountSet(db, where);
        const AccountSetCatalog catalog =
            AccountSetCatalog::FromDatabase(db, QStringLiteral("GG_TB_ZB"), QStringLiteral("GG_TB_MX"));
        // e.g. step T on table 3 of 10 with 250 rows sets the bar to 3 of 10 and shows "T：250行";
        // with 0 rows only the step is shown.
        const TableProgress progress = [&](const QString &step, int tableNo, int tableCount, qint64 rows) {
            p.step(tableNo, tableCount);
            p.text(rows > 0 ? QStringLiteral("%1：%2行").arg(step).arg(rows) : step);
        };
        if (exporting) ExportTables(db, catalog, folder, request.tables, request.type, progress);
        else
            ImportTables(db, catalog, folder, request.tables, request.type,
                         request.operation == InOutOperation::ImportReplace, progress);
    });
}
} // namespace

QString InOutFolder(const QString &typed)
{
    const QString t = typed.trimmed();
    // An empty or blank entry falls back to DefaultBackupFolder.
    return t.isEmpty() ? DefaultBackupFolder() : t;
}

bool RunTableInOut(QWidget *owner, const InOutRequest &request)
{
    const QString folder = InOutFolder(request.folder);
    if (!QFileInfo(folder).isDir()) {
        warn(owner, QStringLiteral("文件存放位置[") + QDir::toNativeSeparators(folder) + QStringLiteral("]不存在。请重新设置！"));
        return false;
    }
    const bool exporting = request.operation == InOutOperation::Export;
    if (exporting) {
        // XLS export on PostgreSQL is refused before the right check.
        if (FormDM->MainConnection.isPostgres() && request.type == TableFileType::Xls) {
            warn(owner, QStringLiteral("使用PostgreSQL数据库时，不能导出XLS格式的文件！"));
            return false;
        }
        // A true result from CheckOtherRight ends the call with false.
        if (CheckOtherRight(owner, QStringLiteral("SJOUT"))) return false;
        if (!AskYesNo(QStringLiteral("您确信要导出吗?"))) return false;
    } else {
        if (CheckOtherRight(owner, QStringLiteral("SJIN"))) return false;
        if (!AskYesNo(QStringLiteral("您确信要导入吗?"))) return false;
    }
    const QString name = exporting ? QStringLiteral("导出") : QStringLiteral("导入");
    try {
        // DbError keeps its own text; any other std::exception passes through WriteFailureText.
        runTransfer(owner, request, folder);
    } catch (const DbError &e) {
        warn(owner, name + QStringLiteral("失败！原因：") + e.text());
        return false;
    } catch (const std::exception &e) {
        warn(owner, name + QStringLiteral("失败！原因：") + WriteFailureText(e));
        return false;
    }
    MsgBox(owner, name + QStringLiteral("成功！"));
    return true;
}
