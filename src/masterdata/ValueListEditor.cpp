/*
 * Edits a plain code list table of code, name, initials and enabled flag through one GridModel.
 * load reads the table ordered by code, codes typed into BM are checked against the table, a
 * changed name refills the initials, and save writes the cached rows keyed by BM. Filtering is
 * done one row at a time by rowMatches with LIKE patterns, and rows inserted since the last save
 * always pass.
 */
#include "masterdata/ValueListEditor.h"

#include "core/grid/CatalogInputLimits.h"
#include "core/codes/CodeRoutines.h"
#include "core/ui/CodeGuardBoxes.h"
#include "core/db/LikeMatch.h"

ValueListEditor::ValueListEditor(Db &db, const QString &table) : m_db(db), m_table(table)
{
    // The table name is put straight into SQL text in load, so only a plain identifier is
    // accepted.
    if (!IsPlainIdentifier(table)) throw DbError(QStringLiteral("无效的表名：") + table);
    GridColumn flag = GridColumn::text(QStringLiteral("QY_FLAG"), QStringLiteral("启用"), 1).asEditable().asCheckBox();
    flag.width = 40;
    m_model.setColumns({GridColumn::text(QStringLiteral("BM"), QStringLiteral("编码")).asEditable().withWidth(90),
                        GridColumn::text(QStringLiteral("MC"), QStringLiteral("名称")).asEditable().withWidth(200),
                        GridColumn::text(QStringLiteral("JP"), QStringLiteral("简拼")).asEditable().withWidth(120),
                        flag});
    m_model.setUserEditCheck([this](int row, const QString &field, QVariant &value) {
        return checkTypedValue(row, field, value);
    });
    QObject::connect(&m_model, &GridModel::fieldChanged, &m_model, [this](int row, const QString &field) {
        if (field.compare(QLatin1String("MC"), Qt::CaseInsensitive) == 0) nameChanged(row);
    });
}

void ValueListEditor::load()
{
    ApplyCatalogWidths(m_model, m_db, m_table);
    m_model.loadRows(m_db.rows(QStringLiteral("select * from %1 order by BM").arg(m_table)));
}

QStringList ValueListEditor::FilterFields()
{
    return {QStringLiteral("全部"), QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("简拼")};
}

bool ValueListEditor::rowMatches(int row, const QString &field, const QString &text) const
{
    if (text.isEmpty()) return true;
    // A row typed since the last save stays in sight whatever it holds.
    if (m_model.rowState(row) == GridModel::RowState::Inserted) return true;
    // Codes match from their start, names and initials anywhere: the text "01" matches the code
    // "0123" but not "1012", and matches the name "A01B".
    const QString prefix = text + QLatin1Char('%');
    const QString inside = QLatin1Char('%') + text + QLatin1Char('%');
    const auto like = [&](const char *column, const QString &pattern) {
        return LikeMatches(m_model.value(row, QString::fromLatin1(column)).toString(), pattern);
    };
    if (field == QStringLiteral("编码")) return like("BM", prefix);
    if (field == QStringLiteral("名称")) return like("MC", inside);
    if (field == QStringLiteral("简拼")) return like("JP", inside);
    // The field 全部, or any field not listed above, tests all three columns, and a match in any one
    // of them is enough.
    return like("BM", prefix) || like("MC", inside) || like("JP", inside);
}

int ValueListEditor::addRow()
{
    const int last = m_model.rowCount() - 1;
    // The new code is derived from the last row's code; an empty list gives an empty seed.
    const QString seed = last >= 0 ? m_model.value(last, QStringLiteral("BM")).toString() : QString();
    const QString code = GetNewCode(m_db, seed, QString(), QStringLiteral("01"), QString(), m_table);
    // New rows start enabled.
    QVariantMap values{{QStringLiteral("QY_FLAG"), QStringLiteral("T")}};
    // When no code comes back, BM is left blank for the user to type.
    if (!code.isEmpty()) values.insert(QStringLiteral("BM"), code);
    return m_model.appendRow(values);
}

MissingValue ValueListEditor::findMissing(const QVector<int> &order) const
{
    return FindMissingValue(m_model, order,
                            {{QStringLiteral("BM"), QStringLiteral("编码")}, {QStringLiteral("MC"), QStringLiteral("名称")}});
}

QString ValueListEditor::save() { return SaveCachedRows(m_db, m_model, m_table, {QStringLiteral("BM")}); }

bool ValueListEditor::checkTypedValue(int, const QString &field, QVariant &value)
{
    if (field.compare(QLatin1String("BM"), Qt::CaseInsensitive) != 0) return true;
    const QString code = value.toString();
    // An empty code passes here; findMissing catches it at save.
    if (code.isEmpty()) return true;
    return !CodeExists(m_owner, m_db, m_table, code);
}

void ValueListEditor::nameChanged(int row)
{
    const int width = m_model.column(m_model.columnIndex(QStringLiteral("JP"))).size;
    // The initials of a long name may be longer than their column.
    m_model.setValue(row, QStringLiteral("JP"),
                     InitialsForColumn(m_db, m_model.value(row, QStringLiteral("MC")).toString(), width));
}
