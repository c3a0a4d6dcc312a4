/*
 * Runs the account-set upgrade as a chain of steps. Each step that can throw DbError is wrapped so
 * the error becomes a failure text headed by the step's name, and each step returns early, so
 * nothing after a refusal or failure runs. The newer-mark check is made twice: once before any
 * change, and again inside the transaction of WriteVersionMark. Only that transaction writes the
 * mark.
 */
#include "maintenance/DatabaseUpgrade.h"

#include "core/accountset/AccountSetUpgrade.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "maintenance/TemplateFolders.h"
#include "maintenance/UpgradeScript.h"

namespace {
// The program's own mark, compared against each GG_XTBL.SoftVersion and written into it.
const QString kMark = QString::fromLatin1(kSoftVersion);

QString newerText(const QString &mark)
{
    return QStringLiteral("当前帐套已由更新版本的软件升级(数据版本%1)，本软件(%2)不能升级它！").arg(mark, kMark);
}

// Whether the mark is replaced by the program's: empty, or an earlier Ver mark.
bool replacesMark(const QString &mark)
{
    if (mark.isEmpty()) return true;
    // A mark that does not begin with "Ver" (in any case) is kept, and so are the program's own
    // mark and a newer one. Only an older "Ver" mark or an empty mark is replaced.
    return mark.startsWith(QLatin1String("Ver"), Qt::CaseInsensitive) && mark != kMark && !IsNewerDataVersion(mark);
}

QString failureText(const QString &step, const QString &reason) { return step + QStringLiteral("失败！原因：") + reason; }
} // namespace

int CloseDecimalGroups(Db &db)
{
    DbTransaction tx(db);
    int changed = 0;
    for (const DbRow &r : db.rows(QStringLiteral("select XM,FW from GG_TB_XS"))) {
        const QVariant fw = r.value(QStringLiteral("FW"));
        const QString text = fw.toString();
        // Values already closed are skipped, so a second run finds nothing to change and returns
        // 0.
        if (text.endsWith(QLatin1Char(','))) continue;
        // The where clause also requires FW to still equal the value just read, using the
        // comparison db.sameValue builds, so XM alone does not pick the row.
        db.exec(QStringLiteral("update GG_TB_XS set FW=? where XM=? and ") + db.sameValue(QStringLiteral("FW")),
                {text + QLatin1Char(','), r.value(QStringLiteral("XM")), fw});
        ++changed;
    }
    tx.commit();
    return changed;
}

QString NewerMarkRefusal(const Db &db)
{
    // Every GG_XTBL row is checked; the first newer mark found supplies the version in the refusal
    // text.
    for (const DbRow &r : db.rows(QStringLiteral("select SoftVersion from GG_XTBL"))) {
        const QString mark = r.text(QStringLiteral("SoftVersion"));
        if (IsNewerDataVersion(mark)) return newerText(mark);
    }
    return {};
}

QString WriteVersionMark(Db &db)
{
    DbTransaction tx(db);
    // Read again inside the transaction: another workstation's newer
    // program may have marked the set since the upgrade began.
    const QVector<DbRow> rows = db.rows(QStringLiteral("select ID,SoftVersion from GG_XTBL"));
    // If any row is newer, this returns before commit(), so no row's mark is written, not even a
    // replaceable one.
    for (const DbRow &r : rows)
        if (IsNewerDataVersion(r.text(QStringLiteral("SoftVersion")))) return newerText(r.text(QStringLiteral("SoftVersion")));
    // Only the rows that replacesMark accepts are updated; the others keep their marks.
    for (const DbRow &r : rows) {
        if (!replacesMark(r.text(QStringLiteral("SoftVersion")))) continue;
        db.exec(QStringLiteral("update GG_XTBL set SoftVersion=? where ID=?"), {kMark, r.value(QStringLiteral("ID"))});
    }
    tx.commit();
    return {};
}

DatabaseUpgradeResult UpgradeDatabase(Db &accountSet, Db *listDb, const QStringList &script)
{
    DatabaseUpgradeResult r;
    try {
        // A refusal here returns before any schema step has run, so the set is untouched.
        r.refusal = NewerMarkRefusal(accountSet);
    } catch (const DbError &e) {
        r.failure = failureText(QStringLiteral("读取帐套版本"), e.text());
        return r;
    }
    if (!r.refusal.isEmpty()) return r;

    // The schema result's refusal is passed on as it is; its failure is prefixed with the step's
    // name.
    const SchemaUpgrade schema = UpgradeAccountSet(accountSet);
    if (!schema.refusal.isEmpty()) {
        r.refusal = schema.refusal;
        return r;
    }
    if (!schema.failure.isEmpty()) {
        r.failure = failureText(QStringLiteral("帐套数据结构升级"), schema.failure);
        return r;
    }
    try {
        // Only the count of failed script lines is kept. Failed lines do not stop the upgrade and
        // leave ok() true.
        r.scriptFailed = RunUpgradeScript(accountSet, listDb, script).failed;
    } catch (const DbError &e) {
        r.failure = failureText(QStringLiteral("执行升级脚本"), e.text());
        return r;
    }
    try {
        CloseDecimalGroups(accountSet);
    } catch (const DbError &e) {
        r.failure = failureText(QStringLiteral("整理小数位数"), e.text());
        return r;
    }
    try {
        // Bill templates are moved first, then report templates; a DbError while reading the names
        // stops the upgrade at this step.
        for (const PrintFormatKind kind : {PrintFormatKind::Bill, PrintFormatKind::Report})
            MoveTemplateFiles(PrintFormatRoot(kind), PrintFormatNames(accountSet, kind));
    } catch (const DbError &e) {
        r.failure = failureText(QStringLiteral("整理打印格式文件"), e.text());
        return r;
    }
    try {
        // The final check can still refuse here. Every earlier step then stays committed and only
        // the mark is left unwritten.
        r.refusal = WriteVersionMark(accountSet);
    } catch (const DbError &e) {
        r.failure = failureText(QStringLiteral("写入帐套版本"), e.text());
    }
    return r;
}
