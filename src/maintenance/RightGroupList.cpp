/*
 * Edits BM_QXZ through a ListEditModel. The constructor fixes the three columns and the code
 * check, and load applies the stored widths and then reads every group. addRow proposes the next
 * code, and save hands the cached edits to SaveCachedRows with BM as the key.
 */
#include "maintenance/RightGroupList.h"

#include "core/grid/CatalogInputLimits.h"
#include "core/codes/CodeRoutines.h"
#include "core/ui/CodeGuardBoxes.h"
#include "masterdata/CachedListSave.h"

namespace {
const QString kTable = QStringLiteral("BM_QXZ");
}

RightGroupList::RightGroupList(Db &db) : m_db(db)
{
    // QY_FLAG is a one-character check box holding "T" or "F".
    GridColumn flag = GridColumn::text(QStringLiteral("QY_FLAG"), QStringLiteral("启用"), 1).asEditable().asCheckBox();
    flag.width = 50;
    m_model.setColumns({GridColumn::text(QStringLiteral("BM"), QStringLiteral("编码")).asEditable().withWidth(90),
                        GridColumn::text(QStringLiteral("MC"), QStringLiteral("名称")).asEditable().withWidth(240),
                        flag});
    // Runs on each edit by the user. Only a non-empty BM is looked up; a false return refuses the
    // typed code, and CodeExists shows its message over m_owner.
    m_model.setUserEditCheck([this](int, const QString &field, QVariant &value) {
        if (field.compare(QLatin1String("BM"), Qt::CaseInsensitive) != 0 || value.toString().isEmpty()) return true;
        return !CodeExists(m_owner, m_db, kTable, value.toString());
    });
}

void RightGroupList::load()
{
    ApplyCatalogWidths(m_model, m_db, kTable);
    m_model.loadRows(m_db.rows(QStringLiteral("select * from BM_QXZ order by BM")));
}

int RightGroupList::addRow()
{
    const int last = m_model.rowCount() - 1;
    // The seed is the last row's code in the model's current order, not the highest code; with no
    // rows it is empty, and GetNewCode gets "01" to start from.
    const QString seed = last >= 0 ? m_model.value(last, QStringLiteral("BM")).toString() : QString();
    const QString code = GetNewCode(m_db, seed, QString(), QStringLiteral("01"), QString(), kTable);
    QVariantMap values{{QStringLiteral("QY_FLAG"), QStringLiteral("T")}};
    // An empty result from GetNewCode leaves BM unset for the user to type; the new row is still
    // enabled.
    if (!code.isEmpty()) values.insert(QStringLiteral("BM"), code);
    return m_model.appendRow(values);
}

int RightGroupList::rowWithoutCode(const QVector<int> &order) const
{
    const MissingValue missing = FindMissingValue(m_model, order, {{QStringLiteral("BM"), QStringLiteral("编码")}});
    return missing.row;
}

// BM identifies each row that SaveCachedRows writes.
QString RightGroupList::save() { return SaveCachedRows(m_db, m_model, kTable, {QStringLiteral("BM")}); }
