/*
 * Guards a list whose rows are keyed by one code column, and saves it. The constructor hooks
 * checkTypedCode into the model's user edits, so a typed code is refused when it exists already or
 * when it replaces a saved code that is in use. removeRow refuses a code in use and otherwise
 * remembers it in m_deletedCodes. save runs checkBeforeWrite inside the write transaction, so
 * those checks are made again at write time. m_deletedCodes is cleared after a successful write
 * and on every reload.
 */
#include "masterdata/CodeListRules.h"

#include "core/codes/CodeRoutines.h"
#include "core/ui/CodeGuardBoxes.h"
#include "core/ui/RebuildJP.h"
#include "core/ui/MsgBox.h"

QString CodeChangeRefusalText() { return QStringLiteral("该编码已有下级或已被使用，不能修改！"); }

CodeListRules::CodeListRules(Db &db, const QString &table, const QString &keyField)
    : m_db(db), m_table(table), m_key(keyField)
{
    // Checked before the edit hook is installed; a bad name ends construction with a DbError.
    if (!IsPlainIdentifier(m_table)) throw DbError(QStringLiteral("无效的表名：") + m_table);
    // A false return rejects the value the user typed.
    m_model.setUserEditCheck([this](int row, const QString &field, QVariant &value) {
        return checkTypedValue(row, field, value);
    });
}

bool CodeListRules::removeRow(int row)
{
    if (row < 0 || row >= m_model.rowCount()) return false;
    // The code as stored: a code typed over since is not yet anyone's.
    const bool saved = m_model.rowState(row) != GridModel::RowState::Inserted;
    // A row never saved gives an empty code, so it is removed without a check and not remembered.
    const QString code = saved ? m_model.originalValue(row, m_key).toString() : QString();
    if (!code.isEmpty()) {
        const QString refusal = deleteRefusal(m_db, code);
        if (!refusal.isEmpty()) {
            MsgBox(m_owner, refusal, QStringLiteral("提示："), MsgIcon::Warning);
            return false;
        }
        // Remembered so checkBeforeWrite can check the code again when the save runs.
        m_deletedCodes << code;
    }
    m_model.removeRowAt(row);
    return true;
}

MissingValue CodeListRules::findMissing(const QVector<int> &order) const
{
    return FindMissingValue(m_model, order, requiredFields());
}

QString CodeListRules::save()
{
    prepareSave();
    // checkBeforeWrite runs inside the transaction before the rows are written; its DbError rolls
    // everything back and m_deletedCodes is kept for the next try.
    const QString error = SaveCachedRows(m_db, m_model, m_table, {m_key}, [this](Db &db) { checkBeforeWrite(db); });
    if (!error.isEmpty()) return error;
    m_deletedCodes.clear();
    saved();
    return {};
}

// For callers that write within a transaction of their own; changesWritten must follow once it
// commits.
void CodeListRules::writeChanges(Db &db) const
{
    checkBeforeWrite(db);
    m_model.applyUpdates(db, m_table, {m_key});
}

void CodeListRules::changesWritten()
{
    m_model.commitCache();
    m_deletedCodes.clear();
}

bool CodeListRules::rebuildInitials(QWidget *grid)
{
    // The cache is committed only when RebuildJP reports that it wrote.
    const bool written = RebuildJP(
        m_db, &m_model, m_model.columnIndex(QStringLiteral("MC")), m_model.columnIndex(QStringLiteral("JP")),
        [this] { writeChanges(m_db); }, grid);
    if (written) changesWritten();
    return written;
}

QString CodeListRules::codeChangeRefusal(const Db &db, const QString &old) const
{
    // Any reason that refuses deleting the old code also refuses changing it, with one fixed text.
    return deleteRefusal(db, old).isEmpty() ? QString() : CodeChangeRefusalText();
}

bool CodeListRules::checkTypedValue(int row, const QString &field, QVariant &value)
{
    // Only edits of the key field are checked; other fields always pass.
    return !isKey(field) || checkTypedCode(row, value);
}

void CodeListRules::checkBeforeWrite(Db &db) const
{
    // The guards ran when the row was removed or its code typed; another
    // workstation may have used the code since.
    for (const QString &code : m_deletedCodes) {
        const QString refusal = deleteRefusal(db, code);
        if (!refusal.isEmpty()) throw DbError(refusal);
    }
    // Only modified rows whose code changed: with original "01", a value of "01" is skipped and
    // "02" checks "01". Inserted rows are not looked at.
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (m_model.rowState(row) != GridModel::RowState::Modified) continue;
        const QString old = m_model.originalValue(row, m_key).toString();
        if (old.isEmpty() || old == m_model.value(row, m_key).toString()) continue;
        const QString refusal = codeChangeRefusal(db, old);
        if (!refusal.isEmpty()) throw DbError(refusal);
    }
}

QString CodeListRules::recodeRefusal(int row, const QString &code) const
{
    if (m_model.rowState(row) == GridModel::RowState::Inserted) return {};
    const QString old = m_model.originalValue(row, m_key).toString();
    if (old.isEmpty() || old == code) return {};
    return codeChangeRefusal(m_db, old);
}

bool CodeListRules::checkTypedCode(int row, const QVariant &value)
{
    const QString code = value.toString();
    // An empty code passes this check.
    if (code.isEmpty()) return true;
    try {
        const bool saved = m_model.rowState(row) != GridModel::RowState::Inserted;
        // Typing back the stored code passes without asking the database.
        if (saved && code == m_model.originalValue(row, m_key).toString()) return true;
        // A saved code that others name stays: a new one would cut them off.
        const QString refusal = recodeRefusal(row, code);
        if (!refusal.isEmpty()) {
            MsgBox(m_owner, refusal, QStringLiteral("提示："), MsgIcon::Warning);
            return false;
        }
        // Refused when CodeExists finds the code in m_table.
        return !CodeExists(m_owner, m_db, m_table, code);
    } catch (const DbError &e) {
        ErrorBox(m_owner, QStringLiteral("操作失败！"), e.text());
        return false;
    }
}

QString CodeListRules::nextCodeAfterLast(const QString &parent, const QString &first, const QString &mode) const
{
    const int last = m_model.rowCount() - 1;
    // The code of the last model row, in model order, not the order shown; empty when there are no
    // rows.
    const QString seed = last >= 0 ? m_model.value(last, m_key).toString() : QString();
    return GetNewCode(m_db, seed, parent, first, mode, m_table);
}

int CodeListRules::appendRow(QVariantMap values, const QString &code)
{
    // An empty code leaves whatever key the values already hold.
    if (!code.isEmpty()) values.insert(m_key, code);
    return m_model.appendRow(values);
}

void CodeListRules::showRows(const QVector<DbRow> &rows)
{
    m_model.loadRows(rows);
    m_deletedCodes.clear();
}

void CodeListRules::setInitials(int row, const QString &field)
{
    // The field's column size is the width; a size of 0 keeps the initials whole.
    const int width = m_model.column(m_model.columnIndex(field)).size;
    // The initials of a long name may be longer than their column.
    m_model.setValue(row, field, InitialsForColumn(m_db, m_model.value(row, QStringLiteral("MC")).toString(), width));
}

QString CodeListRules::UsedRefusal(const Db &db, const QString &column, const QString &caption, const QString &code)
{
    // Empty when CodeUsedIn finds no use of the code, so an unused code is never refused.
    const QString usedIn = CodeUsedIn(db, column, code);
    return usedIn.isEmpty() ? QString() : CodeUsedText(caption, usedIn);
}

QString CodeListRules::UsedChangeRefusal(const Db &db, const QString &column, const QString &caption,
                                         const QString &code)
{
    const QString usedIn = CodeUsedIn(db, column, code);
    if (usedIn.isEmpty()) return {};
    return QStringLiteral("该[") + caption + QStringLiteral("]在[") + usedIn + QStringLiteral("]中已使用，不能修改编码！");
}
