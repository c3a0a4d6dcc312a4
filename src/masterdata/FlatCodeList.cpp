/*
 * Drives one flat code list from its FlatListKind. The constructor sets the kind's columns once,
 * and load applies the catalogue widths, then the kind's narrower limits, then shows every row
 * ordered by the key field. The overrides consult the kind to decide whether codes are made,
 * required, upper-cased and guarded against deletion. A list whose kind is not coded skips code
 * generation, required fields, delete refusals and the base class's check of typed values.
 */
#include "masterdata/FlatCodeList.h"

#include "core/accountset/CatalogWidths.h"
#include "core/db/SqlIdentifier.h"
#include "core/grid/CatalogInputLimits.h"
#include "core/codes/CodeRoutines.h"
#include "core/ui/CodeGuardBoxes.h"
#include "core/ui/MsgBox.h"
#include "masterdata/CodeTreeRows.h"

FlatCodeList::FlatCodeList(Db &db, FlatListKind kind)
    : CodeListRules(db, kind.table, kind.keyField), m_kind(std::move(kind))
{
    m_model.setColumns(m_kind.columns);
}

void FlatCodeList::load()
{
    ApplyCatalogWidths(m_model, m_db, m_table);
    for (auto it = m_kind.widths.cbegin(); it != m_kind.widths.cend(); ++it) {
        const int c = m_model.columnIndex(it.key());
        // Applied after the catalogue widths so the kind's narrower limits win; a key naming no
        // column is skipped.
        if (c >= 0) m_model.columnRef(c).size = it.value();
    }
    // The key field is spliced into the SQL text unquoted, so anything but a plain identifier is
    // refused before the query runs.
    if (!IsPlainIdentifier(m_key)) throw DbError(QStringLiteral("无效的列名：") + m_key);
    showRows(m_db.rows(QStringLiteral("select * from %1 order by %2").arg(m_table, m_key)));
}

int FlatCodeList::addRow()
{
    // A list that is not coded gets an empty code.
    return appendRow(m_kind.newRowValues, m_kind.coded ? nextCodeAfterLast({}, QStringLiteral("01"), {}) : QString());
}

QString FlatCodeList::deleteRefusal(const Db &db, const QString &code) const
{
    return m_kind.coded ? m_kind.uses.refusal(db, code) : QString();
}

QVector<RequiredField> FlatCodeList::requiredFields() const
{
    if (!m_kind.coded) return {};
    return {{m_key, QStringLiteral("编码")}};
}

bool FlatCodeList::checkTypedValue(int row, const QString &field, QVariant &value)
{
    // Upper-casing comes before the base check, so that check sees the upper-cased text.
    for (const QString &upper : m_kind.upperFields)
        if (field.compare(upper, Qt::CaseInsensitive) == 0) value = value.toString().toUpper();
    return !m_kind.coded || CodeListRules::checkTypedValue(row, field, value);
}

void FlatCodeList::saved()
{
    if (m_kind.afterSave) m_kind.afterSave(m_db);
}
