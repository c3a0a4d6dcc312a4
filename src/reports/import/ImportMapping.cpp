/*
 * Keeps the GG_IMPORT rows of one import key in a grid model. load reads them, or seeds one row
 * per target column; edits stay in the model until save writes them in one transaction keyed by
 * BBName and XH. Choosing a sheet column in BL ticks XZ through a fieldChanged handler, and
 * setSheetTitles fills BL's lookup with the titles of the opened sheet.
 */
#include "reports/import/ImportMapping.h"

#include "core/db/WriteFailure.h"

namespace {
const QString kTable = QStringLiteral("GG_IMPORT");
const QString kBL = QStringLiteral("BL");
const QString kXZ = QStringLiteral("XZ");

QVector<GridColumn> columns()
{
    GridColumn key = GridColumn::text(QStringLiteral("BBName")).asHidden();
    GridColumn xh = GridColumn::integer(QStringLiteral("XH"), QStringLiteral("序号")).withWidth(50);
    xh.centred = true;
    GridColumn zd = GridColumn::text(QStringLiteral("ZD")).asHidden();
    GridColumn zdmc = GridColumn::text(QStringLiteral("ZDMC"), QStringLiteral("导入项目")).withWidth(180);
    // BL and XZ are the only editable columns; XZ is shown as a check box, and this class writes
    // it as "T" or "F".
    GridColumn bl = GridColumn::text(kBL, QStringLiteral("数据源文件表栏"), 50).asEditable().withWidth(200);
    GridColumn xz = GridColumn::text(kXZ, QStringLiteral("选择")).asEditable().asCheckBox().withWidth(50);
    return {key, xh, zd, zdmc, bl, xz};
}
} // namespace

ImportMapping::ImportMapping(Db &db, const QString &key) : m_db(db), m_key(key)
{
    m_model.setColumns(columns());
    setSheetTitles({});
    // A chosen sheet column puts the mapping into the import, none takes it out.
    QObject::connect(&m_model, &GridModel::fieldChanged, &m_model, [this](int row, const QString &field) {
        // Only BL edits act here, so the XZ write below does not pass this test. Clearing BL back
        // to empty sets XZ to "F".
        if (field.compare(kBL, Qt::CaseInsensitive) != 0) return;
        const bool chosen = !m_model.value(row, kBL).toString().isEmpty();
        m_model.setValue(row, kXZ, chosen ? QStringLiteral("T") : QStringLiteral("F"));
    });
}

void ImportMapping::load(const QVector<ImportColumn> &targetColumns)
{
    m_model.loadRows(m_db.rows(QStringLiteral("select * from GG_IMPORT where BBName=? order by XH"), {m_key}));
    // A key that already has saved rows keeps them as read, even if the target's columns have
    // changed; seeding happens only for a key with no rows.
    if (m_model.rowCount() > 0) return;
    int xh = 0;
    for (const ImportColumn &c : targetColumns)
        m_model.appendRow({{QStringLiteral("BBName"), m_key},
                           {QStringLiteral("XH"), ++xh},
                           {QStringLiteral("ZD"), c.field},
                           {QStringLiteral("ZDMC"), c.title},
                           {kXZ, QStringLiteral("F")}});
}

void ImportMapping::setSheetTitles(const QStringList &titles)
{
    GridColumn &bl = m_model.columnRef(m_model.columnIndex(kBL));
    bl.lookup.clear();
    // With no titles the lookup still offers the single entry "空", as it does before any file is
    // opened.
    if (titles.isEmpty()) bl.lookup.append({QStringLiteral("空"), QStringLiteral("空")});
    for (const QString &t : titles) bl.lookup.append({t, t});
    m_model.columnsChanged();
}

void ImportMapping::selectAll(bool on)
{
    for (int r = 0; r < m_model.rowCount(); ++r) m_model.setValue(r, kXZ, on ? QStringLiteral("T") : QStringLiteral("F"));
}

void ImportMapping::clear()
{
    // Removing from the last row down keeps the lower indices valid while rows are taken out.
    for (int r = m_model.rowCount() - 1; r >= 0; --r) m_model.removeRowAt(r);
}

QString ImportMapping::save()
{
    try {
        DbTransaction tx(m_db);
        m_model.applyUpdates(m_db, kTable, {QStringLiteral("BBName"), QStringLiteral("XH")});
        tx.commit();
    } catch (const std::exception &e) {
        return WriteFailureText(e);
    }
    // The model's cache is committed only after the transaction commits; a write that throws
    // returns its text and skips this step.
    m_model.commitCache();
    return {};
}
