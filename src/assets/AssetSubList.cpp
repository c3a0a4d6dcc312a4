/*
 * Edits the rows one asset owns through a GridModel whose first columns are the hidden asset
 * number BM and the serial XH. load reads the asset and keeps a copy of its stored rows. save
 * compares that copy with the table inside a locked transaction, then deletes and reinserts every
 * row, so a change made elsewhere since the load is refused rather than overwritten. The parts
 * kind can also copy the parts of a default asset, kept by number and category in the Public
 * section of DefaultIni.
 */
#include "assets/AssetSubList.h"

#include "core/db/WriteFailure.h"
#include "assets/AssetRules.h"
#include "core/grid/CatalogInputLimits.h"
#include "core/session/DataModule.h"

#include <QDate>

namespace {
const QString kSection = QStringLiteral("Public");

// Rows match only when both lists have the same count and each pair has the same field names and
// values in the same order. This is the test that nobody changed the stored rows since they were
// read.
bool sameRows(const QVector<DbRow> &a, const QVector<DbRow> &b)
{
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].names() != b[i].names() || a[i].values() != b[i].values()) return false;
    return true;
}

GridColumn edit(const QString &field, const QString &title, int width)
{
    return GridColumn::text(field, title).asEditable().withWidth(width);
}
} // namespace

const AssetSubListKind &AssetPartsKind()
{
    // Parts: five editable text columns and a default list. There is no automatic first row, and a
    // new row holds nothing besides BM and XH.
    static const AssetSubListKind kind{
        QStringLiteral("GDZC_BJ"),
        QStringLiteral("登记固定资产部件"),
        {edit(QStringLiteral("BJMC"), QStringLiteral("部件名称"), 160), edit(QStringLiteral("BJXH"), QStringLiteral("型号"), 120),
         edit(QStringLiteral("BJGG"), QStringLiteral("规格"), 120), edit(QStringLiteral("BJCJ"), QStringLiteral("生产厂家"), 180),
         edit(QStringLiteral("BJBZ"), QStringLiteral("备注"), 200)},
        QStringLiteral("部件"),
        true,
        false,
        [] { return QVariantMap(); },
    };
    return kind;
}

const AssetSubListKind &AssetHistoryKind()
{
    // History: the date cell shows a parsed date as year/month/day, or the raw text when it cannot
    // be parsed. An asset without history opens with one row dated today, and there is no default
    // list.
    static const AssetSubListKind kind = [] {
        GridColumn date = GridColumn::date(QStringLiteral("RQ"), QStringLiteral("日期")).asEditable().withWidth(90);
        date.displayText = [](const QVariant &v) {
            const QDateTime dt = ParseDbDateTime(v);
            return dt.isValid() ? dt.toString(QStringLiteral("yyyy/MM/dd")) : v.toString();
        };
        return AssetSubListKind{
            QStringLiteral("GDZC_JL"),
            QStringLiteral("登记固定资产历史记录"),
            {date, edit(QStringLiteral("NR"), QStringLiteral("内容"), 480)},
            QStringLiteral("历史记录"),
            false,
            true,
            [] { return QVariantMap{{QStringLiteral("RQ"), QDate::currentDate()}}; },
        };
    }();
    return kind;
}

AssetSubList::AssetSubList(Db &db, const AssetSubListKind &kind) : m_db(db), m_kind(kind)
{
    // BM is hidden and out of the layout but still a model column, so save writes it with every
    // row.
    QVector<GridColumn> columns{GridColumn::text(QStringLiteral("BM")).asHidden().outOfLayout(),
                                GridColumn::integer(QStringLiteral("XH"), QStringLiteral("序号")).withWidth(45)};
    columns += kind.columns;
    m_model.setColumns(columns);
}

QVector<DbRow> AssetSubList::readRows(const QString &number) const
{
    return m_db.rows(QStringLiteral("select * from %1 where BM=? order by XH").arg(m_kind.table), {number});
}

bool AssetSubList::load(const QString &number)
{
    // The previous asset is cleared first, so a failed load leaves nothing loaded, which isLoaded
    // reports as an empty number.
    close();
    const auto asset = m_db.firstRow(QStringLiteral("select LB,MC from GDZC_ZB where BM=?"), {number});
    if (!asset) return false;
    ApplyCatalogWidths(m_model, m_db, m_kind.table);
    // m_read is the baseline that save compares with the table before writing.
    m_read = readRows(number);
    m_number = number;
    m_name = asset->text(QStringLiteral("MC"));
    m_category = asset->text(QStringLiteral("LB"));
    m_model.loadRows(m_read);
    // This first row lives only in the cache until save.
    if (m_kind.appendWhenEmpty && m_model.rowCount() == 0) addRow();
    return true;
}

void AssetSubList::close()
{
    m_number.clear();
    m_name.clear();
    m_category.clear();
    m_read.clear();
    m_model.clear();
}

int AssetSubList::addRow()
{
    if (!isLoaded()) return -1;
    QVariantMap values = m_kind.newRowValues ? m_kind.newRowValues() : QVariantMap();
    values.insert(QStringLiteral("BM"), m_number);
    // XH is one past the rows held: with 3 rows the new one gets 4. save renumbers all rows
    // anyway.
    values.insert(QStringLiteral("XH"), m_model.rowCount() + 1);
    return m_model.appendRow(values);
}

QString AssetSubList::save(const QVector<int> &order)
{
    if (!isLoaded()) return {};
    // order lists model rows. For example, order {2,0} with three rows becomes {2,0,1}, and these
    // get XH 1, 2 and 3.
    QVector<int> rows = order;
    // Rows the order leaves out (none, normally) keep their place at the end.
    for (int r = 0; r < m_model.rowCount(); ++r)
        if (!rows.contains(r)) rows << r;
    for (int i = 0; i < rows.size(); ++i) m_model.setValue(rows[i], QStringLiteral("XH"), i + 1);

    QStringList fields;
    // Calculated columns are not in the table, so only the others are inserted.
    for (const GridColumn &c : m_model.columns())
        if (!c.calculated) fields << c.field;
    QVector<DbRow> saved;
    try {
        DbTransaction tx(m_db);
        // The asset's register row is locked before the checks, so a second save for the same
        // asset waits here instead of comparing with rows about to change.
        LockAssets(m_db, {m_number});
        if (!m_db.scalar(QStringLiteral("select 1 from GDZC_ZB where BM=?"), {m_number}).isValid())
            throw DbError(UnknownAssetText());
        // The rows are written anew as a whole: only over the rows read here.
        if (!sameRows(readRows(m_number), m_read))
            throw DbError(QStringLiteral("该固定资产的") + m_kind.what
                          + QStringLiteral("已被其他用户修改，本次保存没有写入任何修改，请重新打开后再修改！"));
        // Deleting and then inserting every row rewrites all serials in one pass. Rows removed in
        // the cache vanish simply because they are not reinserted.
        m_db.exec(QStringLiteral("delete from %1 where BM=?").arg(m_kind.table), {m_number});
        const QString insert = QStringLiteral("insert into %1(%2) values(%3)")
                                   .arg(m_kind.table, fields.join(','), QStringList(fields.size(), QStringLiteral("?")).join(','));
        for (int r : std::as_const(rows)) {
            QVariantList values;
            for (const QString &f : std::as_const(fields)) {
                QVariant v = m_model.value(r, f);
                // BM is forced to the loaded number, whatever the cell holds.
                if (f == QLatin1String("BM")) v = m_number;
                values << v;
            }
            m_db.exec(insert, values);
        }
        // The rows are read again inside the transaction, so the new baseline is exactly what was
        // written.
        saved = readRows(m_number);
        tx.commit();
    } catch (const std::exception &e) {
        // tx is left without commit, and the model keeps its cache, including the XH values just
        // renumbered.
        return WriteFailureText(e);
    }
    m_read = saved;
    m_model.loadRows(saved);
    return {};
}

QString AssetSubList::DefaultNumber() { return DefaultIni().readString(kSection, QStringLiteral("DefaultID_GDZC")); }

QString AssetSubList::DefaultCategory() { return DefaultIni().readString(kSection, QStringLiteral("DefaultZCLB")); }

void AssetSubList::saveAsDefault()
{
    if (!isLoaded()) return;
    DefaultIni().writeString(kSection, QStringLiteral("DefaultID_GDZC"), m_number);
    DefaultIni().writeString(kSection, QStringLiteral("DefaultZCLB"), m_category);
}

bool AssetSubList::copyDefaults()
{
    // With nothing loaded this reports success and copies nothing.
    if (!isLoaded()) return true;
    if (m_category != DefaultCategory()) return false;
    const QVector<DbRow> parts = readRows(DefaultNumber());
    while (m_model.rowCount() > 0) m_model.removeRowAt(m_model.rowCount() - 1);
    // Every held row was removed first. Each part becomes a new row numbered by addRow, and only
    // the kind's own columns are copied, so BM and XH belong to the loaded asset.
    for (const DbRow &part : parts) {
        const int row = addRow();
        for (const GridColumn &c : m_kind.columns) m_model.setValue(row, c.field, part.value(c.field));
    }
    return true;
}

QString AssetSubList::OtherCategoryText() { return QStringLiteral("默认值与当前固定资产不同类，提取失败！"); }

QString AssetSubList::UnknownAssetText() { return QStringLiteral("该固定资产编号不存在！"); }
