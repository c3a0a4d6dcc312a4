#include "masterdata/FlatCodeList.h"

#include "core/grid/CatalogInputLimits.h"
#include "core/codes/CodeRoutines.h"
#include "core/ui/CodeGuardBoxes.h"
#include "core/ui/MsgBox.h"
#include "masterdata/CodeTreeRows.h"

FlatCodeList::FlatCodeList(Db &db, FlatListKind kind) : m_db(db), m_kind(std::move(kind))
{
    if (!IsPlainIdentifier(m_kind.table)) throw DbError(QStringLiteral("无效的表名：") + m_kind.table);
    m_model.setColumns(m_kind.columns);
    m_model.setUserEditCheck([this](int row, const QString &field, QVariant &value) {
        return checkTypedValue(row, field, value);
    });
}

void FlatCodeList::load()
{
    ApplyCatalogWidths(m_model, m_db, m_kind.table);
    for (auto it = m_kind.widths.cbegin(); it != m_kind.widths.cend(); ++it) {
        const int c = m_model.columnIndex(it.key());
        if (c >= 0) m_model.columnRef(c).size = it.value();
    }
    if (!IsPlainIdentifier(m_kind.keyField)) throw DbError(QStringLiteral("无效的列名：") + m_kind.keyField);
    m_model.loadRows(m_db.rows(QStringLiteral("select * from %1 order by %2").arg(m_kind.table, m_kind.keyField)));
    m_deletedCodes.clear();
}

int FlatCodeList::addRow()
{
    QVariantMap values = m_kind.newRowValues;
    if (m_kind.coded) {
        const int last = m_model.rowCount() - 1;
        const QString seed = last >= 0 ? m_model.value(last, m_kind.keyField).toString() : QString();
        const QString code = GetNewCode(m_db, seed, QString(), QStringLiteral("01"), QString(), m_kind.table);
        if (!code.isEmpty()) values.insert(m_kind.keyField, code);
    }
    return m_model.appendRow(values);
}

bool FlatCodeList::removeRow(int row)
{
    if (row < 0 || row >= m_model.rowCount()) return false;
    const bool saved = m_model.rowState(row) != GridModel::RowState::Inserted;
    const QString code = saved ? m_model.originalValue(row, m_kind.keyField).toString() : QString();
    if (saved && m_kind.coded && !code.isEmpty()) {
        const QString refusal = m_kind.uses.refusal(m_db, code);
        if (!refusal.isEmpty()) {
            MsgBox(m_owner, refusal, QStringLiteral("提示："), MsgIcon::Warning);
            return false;
        }
        m_deletedCodes << code;
    }
    m_model.removeRowAt(row);
    return true;
}

MissingValue FlatCodeList::findMissing(const QVector<int> &order) const
{
    if (!m_kind.coded) return {};
    return FindMissingValue(m_model, order, {{m_kind.keyField, QStringLiteral("编码")}});
}

QString FlatCodeList::save()
{
    const QString error = SaveCachedRows(m_db, m_model, m_kind.table, {m_kind.keyField}, [this](Db &db) {
        if (!m_kind.coded) return;
        for (const QString &code : m_deletedCodes) {
            const QString refusal = m_kind.uses.refusal(db, code);
            if (!refusal.isEmpty()) throw DbError(refusal);
        }
        for (int row = 0; row < m_model.rowCount(); ++row) {
            if (m_model.rowState(row) != GridModel::RowState::Modified) continue;
            const QString old = m_model.originalValue(row, m_kind.keyField).toString();
            if (old != m_model.value(row, m_kind.keyField).toString() && !m_kind.uses.refusal(db, old).isEmpty())
                throw DbError(CodeChangeRefusalText());
        }
    });
    if (error.isEmpty()) {
        m_deletedCodes.clear();
        if (m_kind.afterSave) m_kind.afterSave(m_db);
    }
    return error;
}

bool FlatCodeList::checkTypedValue(int row, const QString &field, QVariant &value)
{
    for (const QString &upper : m_kind.upperFields)
        if (field.compare(upper, Qt::CaseInsensitive) == 0) value = value.toString().toUpper();
    if (!m_kind.coded || field.compare(m_kind.keyField, Qt::CaseInsensitive) != 0) return true;
    const QString code = value.toString();
    if (code.isEmpty()) return true;
    try {
        if (m_model.rowState(row) != GridModel::RowState::Inserted) {
            const QString old = m_model.originalValue(row, m_kind.keyField).toString();
            if (code == old) return true;
            if (!m_kind.uses.refusal(m_db, old).isEmpty()) {
                MsgBox(m_owner, CodeChangeRefusalText(), QStringLiteral("提示："), MsgIcon::Warning);
                return false;
            }
        }
        return !CodeExists(m_owner, m_db, m_kind.table, code);
    } catch (const DbError &e) {
        ErrorBox(m_owner, QStringLiteral("操作失败！"), e.text());
        return false;
    }
}
