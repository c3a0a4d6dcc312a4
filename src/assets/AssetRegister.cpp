/*
 * Edits the asset register GDZC_ZB in a grid model and writes all pending changes in one
 * transaction. Each row carries hidden BM_OLD, the number it is stored under, and PHOTO_KEY, a key
 * into m_photos for a photo chosen but not saved; m_removed collects the stored numbers of deleted
 * rows. save handles removals, then moves the details of renumbered assets, then applies the
 * model's updates and photos, retrying retryable failures up to three times. Name columns beside
 * the code columns hold the code itself, kept equal to it by syncNameColumn, with lookup lists
 * pairing codes and names.
 */
#include "assets/AssetRegister.h"

#include "core/db/WriteFailure.h"
#include "assets/AssetRules.h"
#include "core/grid/CatalogInputLimits.h"
#include "core/codes/CodeLists.h"
#include "core/codes/CodeRoutines.h"
#include "core/ui/CodeGuardBoxes.h"
#include "core/db/LikeLiteral.h"
#include "core/grid/GridRoutines.h"

#include <QDate>

namespace {
// Empty for a row never saved; after a successful save it is set to the row's BM.
const QString kOld = QStringLiteral("BM_OLD");         // the number the row is stored under
// Keys are serial numbers from m_photoSerial, so an empty key never finds a held photo.
const QString kPhotoKey = QStringLiteral("PHOTO_KEY"); // a photo loaded in the window, not yet saved

// The code columns that show a name chosen from a list beside them.
const QStringList &codeColumns()
{
    // Each code column F has its name column F + "MC", as NameColumnOf builds it.
    static const QStringList c = {QStringLiteral("ZJFS"), QStringLiteral("SYZT"), QStringLiteral("JLDW"),
                                  QStringLiteral("SYBM")};
    return c;
}

GridColumn nameColumn(const QString &field, const QString &title)
{
    GridColumn c = GridColumn::text(field, title).asEditable().withWidth(90);
    c.calculated = true; // shown and chosen here, stored by its code column
    return c;
}

GridColumn hidden(const QString &field)
{
    GridColumn c = GridColumn::text(field).asHidden().outOfLayout();
    c.calculated = true;
    return c;
}

// 在修 follows the asset's unfinished repair orders (UpdateUnderRepair):
// shown here, never typed or written by the register.
GridColumn underRepairColumn()
{
    GridColumn c = GridColumn::text(QStringLiteral("ZX"), QStringLiteral("在修"), 1).asCheckBox().withWidth(40);
    c.calculated = true;
    return c;
}

QVector<QPair<QVariant, QString>> lookupOf(const QVector<DbRow> &rows)
{
    QVector<QPair<QVariant, QString>> list;
    // Codes are taken as text and paired with their names.
    for (const DbRow &r : rows) list.append({r.text(QStringLiteral("BM")), r.text(QStringLiteral("MC"))});
    return list;
}
} // namespace

QVariant AssetRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant v = ListEditModel::headerData(section, orientation, role);
    // Titles use "|" to split two header lines, so "增加方式|名称" shows on two lines.
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal) return v.toString().replace(u'|', u'\n');
    return v;
}

AssetRegister::AssetRegister(Db &db) : m_db(db)
{
    const auto edit = [](const QString &field, const QString &title, int width) {
        return GridColumn::text(field, title).asEditable().withWidth(width);
    };
    m_model.setColumns({
        edit(QStringLiteral("BM"), QStringLiteral("固定资产编号"), 100),
        edit(QStringLiteral("MC"), QStringLiteral("固定资产名称"), 150),
        edit(QStringLiteral("XHGG"), QStringLiteral("型号规格"), 110),
        edit(QStringLiteral("SCCJ"), QStringLiteral("生产厂家"), 170),
        edit(QStringLiteral("CFWZ"), QStringLiteral("存放位置"), 100),
        edit(QStringLiteral("LB"), QStringLiteral("类别"), 50),
        edit(QStringLiteral("ZJFS"), QStringLiteral("增加方式"), 60),
        nameColumn(QStringLiteral("ZJFSMC"), QStringLiteral("增加方式|名称")),
        edit(QStringLiteral("SYZT"), QStringLiteral("使用状态"), 60),
        nameColumn(QStringLiteral("SYZTMC"), QStringLiteral("使用状态|名称")),
        GridColumn::date(QStringLiteral("RZRQ"), QStringLiteral("入帐日期")).asEditable().withWidth(90),
        GridColumn::decimal(QStringLiteral("SYNX"), QStringLiteral("使用年限"), 2).asEditable().withWidth(60),
        edit(QStringLiteral("JLDW"), QStringLiteral("计量单位"), 60),
        nameColumn(QStringLiteral("JLDWMC"), QStringLiteral("计量单位|名称")),
        GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量"), 2).asEditable().withWidth(60),
        GridColumn::decimal(QStringLiteral("YZ"), QStringLiteral("原值"), 2).asEditable().withWidth(90),
        edit(QStringLiteral("SYBM"), QStringLiteral("使用部门"), 60),
        nameColumn(QStringLiteral("SYBMMC"), QStringLiteral("使用部门|名称")),
        edit(QStringLiteral("SYR"), QStringLiteral("使用人"), 70),
        edit(QStringLiteral("BXQX"), QStringLiteral("保修期限"), 70),
        underRepairColumn(),
        edit(QStringLiteral("BZ"), QStringLiteral("备注"), 200),
        GridColumn::text(QStringLiteral("XZ"), QStringLiteral("XZ"), 1).asHidden().outOfLayout(),
        hidden(kOld),
        hidden(kPhotoKey),
    });
    SetBCDOnSetText(m_model, CheckNumeric());
    // Every typed value passes checkTypedValue first; a false result refuses it.
    m_model.setUserEditCheck([this](int row, const QString &field, QVariant &value) {
        return checkTypedValue(row, field, value);
    });
    // Each fieldChanged runs syncNameColumn; the model is the context object, so the connection
    // ends with it.
    QObject::connect(&m_model, &GridModel::fieldChanged, &m_model,
                     [this](int row, const QString &field) { syncNameColumn(row, field); });
}

// "ZJFS" gives "ZJFSMC"; lower-case input is upper-cased first.
QString AssetRegister::NameColumnOf(const QString &codeField) { return codeField.toUpper() + QStringLiteral("MC"); }

void AssetRegister::loadLists()
{
    ApplyCatalogWidths(m_model, m_db, QStringLiteral("GDZC_ZB"));
    const auto setLookup = [this](const QString &field, const QVector<DbRow> &rows) {
        // The lookup lists of the code tables hold only enabled codes, read in code order.
        m_model.columnRef(m_model.columnIndex(NameColumnOf(field))).lookup = lookupOf(rows);
    };
    setLookup(QStringLiteral("ZJFS"), m_db.rows(QStringLiteral("select BM,MC from BM_ZJFS where QY_FLAG='T' order by BM")));
    setLookup(QStringLiteral("SYZT"), m_db.rows(QStringLiteral("select BM,MC from BM_SYZT where QY_FLAG='T' order by BM")));
    setLookup(QStringLiteral("JLDW"), m_db.rows(QStringLiteral("select BM,MC from BM_JLDW where QY_FLAG='T' order by BM")));
    setLookup(QStringLiteral("SYBM"), OpenDeptList(m_db));
    // Tells the model that the columns' lookups have changed.
    m_model.columnsChanged();
}

QStringList AssetRegister::locationNames() const
{
    QStringList names;
    FillPickList(m_db, QStringLiteral("select MC from BM_CK where QY_FLAG=? order by BM"), names, {QStringLiteral("T")});
    return names;
}

void AssetRegister::load(const AssetFilter &filter)
{
    // The name columns are read as copies of the codes (ZJFS as ZJFSMC), as syncNameColumn keeps
    // them, and BM is copied to BM_OLD so each loaded row knows its stored number; PHOTO is not
    // read here, photo() fetches it when asked.
    QString sql = QStringLiteral(
        "select BM,MC,XHGG,SCCJ,CFWZ,LB,ZJFS,SYZT,RZRQ,SYNX,JLDW,SL,YZ,SYBM,SYR,BXQX,ZX,BZ,XZ,"
        "BM as BM_OLD,ZJFS as ZJFSMC,SYZT as SYZTMC,JLDW as JLDWMC,SYBM as SYBMMC "
        "from GDZC_ZB where 1=1");
    QVariantList params;
    // The root shows every asset, also one without a category.
    if (filter.category != QLatin1String("%")) {
        sql += QStringLiteral(" and ") + m_db.likeLiteral(QStringLiteral("LB"));
        params << LikeLiteral(filter.category) + QLatin1Char('%');
    }
    if (filter.department != QLatin1String("%")) {
        sql += QStringLiteral(" and SYBM=?");
        params << filter.department;
    }
    if (!filter.states.isEmpty()) {
        sql += QStringLiteral(" and SYZT in (") + QStringList(filter.states.size(), QStringLiteral("?")).join(',')
            + QLatin1Char(')');
        for (const QString &s : filter.states) params << s;
    }
    sql += QStringLiteral(" order by LB,BM");
    // Read before any member is reset, so a failure leaves the previous rows and pending removals
    // in place.
    const QVector<DbRow> rows = m_db.rows(sql, params);
    m_filter = filter;
    // Pending removals and photos belong to the old rows, so they are dropped with them.
    m_removed.clear();
    m_photos.clear();
    m_model.loadRows(rows);
}

bool AssetRegister::categoryHasChildren(const QString &category) const
{
    // A category is a parent when any enabled category names it in FL; limitClause(1) stops at the
    // first.
    return m_db.scalar(QStringLiteral("select 1 from BM_ZCLB where FL=? and QY_FLAG='T'") + m_db.limitClause(1),
                       {category})
        .isValid();
}

QString AssetRegister::nextNumber(const QString &category) const
{
    // The highest number held of the category, so that several new rows
    // before a save get consecutive numbers whatever order the list shows.
    QString seed;
    for (int r = 0; r < m_model.rowCount(); ++r) {
        const QString bm = m_model.value(r, QStringLiteral("BM")).toString();
        if (!bm.startsWith(category)) continue;
        // Longer numbers rank first, then larger text, so "A10" outranks "A9", which text
        // comparison alone would put first.
        if (bm.size() > seed.size() || (bm.size() == seed.size() && bm > seed)) seed = bm;
    }
    return GetNewCode(m_db, seed, category, QStringLiteral("0001"), QStringLiteral("lb"), QStringLiteral("GDZC_ZB"));
}

int AssetRegister::addRow(const QString &category, const QString &department)
{
    // A new row starts dated today, with quantity 1, 10 years of use, code "01" for increase
    // method and use state, and neither under repair nor ticked.
    QVariantMap v{{QStringLiteral("LB"), category},
                  {QStringLiteral("RZRQ"), QDate::currentDate()},
                  {QStringLiteral("ZJFS"), QStringLiteral("01")},
                  {QStringLiteral("SYZT"), QStringLiteral("01")},
                  {QStringLiteral("SYNX"), Decimal(10).toVariant()},
                  {QStringLiteral("SL"), Decimal(1).toVariant()},
                  {QStringLiteral("ZX"), QStringLiteral("F")},
                  {QStringLiteral("XZ"), QStringLiteral("F")}};
    const QString number = nextNumber(category);
    // An empty number from GetNewCode leaves BM unset for the user to type.
    if (!number.isEmpty()) v.insert(QStringLiteral("BM"), number);
    // The department is filled in only when a single one is chosen.
    if (department != QLatin1String("%") && !department.isEmpty()) v.insert(QStringLiteral("SYBM"), department);
    // The name columns of the defaulted codes get the codes too, as syncNameColumn would set them.
    for (const QString &code : codeColumns())
        if (v.contains(code)) v.insert(NameColumnOf(code), v.value(code));
    return m_model.appendRow(v);
}

MissingValue AssetRegister::findMissing(const QVector<int> &order) const
{
    // The fields are checked in the rows of the order given; the labels name what is missing for
    // MissingText.
    return FindMissingValue(m_model, order,
                            {{QStringLiteral("BM"), QStringLiteral("固定资产编号")},
                             {QStringLiteral("SYBM"), QStringLiteral("使用部门编码")}});
}

QString AssetRegister::MissingText(const QString &label)
{
    return QStringLiteral("当前行[") + label + QStringLiteral("]还没有输！");
}

QString AssetRegister::removeRow(int row)
{
    if (row < 0 || row >= m_model.rowCount()) return {};
    // A row never saved has no stored number and is only dropped from the model.
    const QString stored = m_model.value(row, kOld).toString();
    if (!stored.isEmpty()) {
        // An asset with repair orders is refused and its row stays; the message names the number.
        if (AssetHasRepairOrders(m_db, stored)) return AssetHasOrdersText(stored);
        // The stored number is kept so save can check it again and remove its details.
        m_removed << stored;
    }
    m_model.removeRowAt(row);
    return {};
}

QString AssetRegister::save()
{
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        try {
            // Each attempt opens a new transaction over the unchanged model and lists, so a retry
            // runs the whole sequence again.
            DbTransaction tx(m_db);
            // Removed assets: none may have gained a repair order since the
            // row was taken out; their parts and history go with them.
            for (const QString &number : std::as_const(m_removed)) {
                // Repair orders are checked again inside the transaction; one found aborts the
                // whole save with its message.
                if (AssetHasRepairOrders(m_db, number)) throw DbError(AssetHasOrdersText(number));
                RemoveAssetDetails(m_db, number);
            }
            // Renumbered assets take their parts, history and orders along.
            for (int r = 0; r < m_model.rowCount(); ++r) {
                const QString stored = m_model.value(r, kOld).toString();
                const QString number = m_model.value(r, QStringLiteral("BM")).toString();
                // Only rows stored before and since renumbered; new rows have an empty BM_OLD.
                if (!stored.isEmpty() && !number.isEmpty() && stored != number)
                    MoveAssetDetails(m_db, stored, number);
            }
            // The details are moved and removed before the register rows are written, keyed by BM.
            m_model.applyUpdates(m_db, QStringLiteral("GDZC_ZB"), {QStringLiteral("BM")});
            for (int r = 0; r < m_model.rowCount(); ++r) {
                // Only rows whose PHOTO_KEY finds a held photo are written; an empty held photo
                // stores a null byte array, clearing the field.
                const auto photo = m_photos.constFind(m_model.value(r, kPhotoKey).toString());
                if (photo == m_photos.constEnd()) continue;
                m_db.exec(QStringLiteral("update GDZC_ZB set PHOTO=? where BM=?"),
                          {photo->isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(*photo),
                           m_model.value(r, QStringLiteral("BM"))});
            }
            tx.commit();
            break;
        } catch (const DbError &e) {
            // A non-retryable error, or the third failure, returns its text and keeps every edit
            // pending.
            if (!e.retryable() || attempt >= kAttempts) return e.text();
        } catch (const std::exception &e) {
            // Any other exception returns at once, with no retry.
            return WriteFailureText(e);
        }
    }
    // The rows now stand under their numbers as saved.
    for (int r = 0; r < m_model.rowCount(); ++r) {
        m_model.setValue(r, kOld, m_model.value(r, QStringLiteral("BM")));
        m_model.setValue(r, kPhotoKey, QVariant());
    }
    m_model.commitCache();
    m_removed.clear();
    m_photos.clear();
    return {};
}

void AssetRegister::cancelUpdates()
{
    // Edits, pending removals and held photos are all discarded together.
    m_model.cancelUpdates();
    m_removed.clear();
    m_photos.clear();
}

QByteArray AssetRegister::photo(int row)
{
    if (row < 0 || row >= m_model.rowCount()) return {};
    const auto held = m_photos.constFind(m_model.value(row, kPhotoKey).toString());
    // A photo set since the last save wins over the stored one.
    if (held != m_photos.constEnd()) return *held;
    // The stored photo is read under BM_OLD, so a renumbered row still finds it before saving; a
    // row never saved gives empty bytes.
    const QString stored = m_model.value(row, kOld).toString();
    if (stored.isEmpty()) return {};
    return m_db.scalar(QStringLiteral("select PHOTO from GDZC_ZB where BM=?"), {stored}).toByteArray();
}

void AssetRegister::setPhoto(int row, const QByteArray &jpeg)
{
    if (row < 0 || row >= m_model.rowCount()) return;
    // A new key for each call, so a second photo for a row replaces the row's key while the
    // earlier bytes stay in m_photos until save, load or cancel clears them.
    const QString key = QString::number(++m_photoSerial);
    m_photos.insert(key, jpeg);
    m_model.setValue(row, kPhotoKey, key);
}

bool AssetRegister::checkTypedValue(int, const QString &field, QVariant &value)
{
    // Only BM is checked; every other field passes.
    if (field.compare(QLatin1String("BM"), Qt::CaseInsensitive) != 0) return true;
    const QString number = value.toString();
    // An empty number changes nothing; a stored one is refused.
    if (number.isEmpty()) return false;
    // The number is refused when it is already stored in GDZC_ZB, as CodeExists decides with
    // m_owner.
    return !CodeExists(m_owner, m_db, QStringLiteral("GDZC_ZB"), number);
}

void AssetRegister::syncNameColumn(int row, const QString &field)
{
    const QString upper = field.toUpper();
    // A code change copies the code into its name column; a choice in a name column copies the
    // chosen code back to its code column.
    if (codeColumns().contains(upper)) {
        m_model.setValue(row, NameColumnOf(upper), m_model.value(row, upper));
        return;
    }
    for (const QString &code : codeColumns())
        if (upper == NameColumnOf(code)) m_model.setValue(row, code, m_model.value(row, upper));
}
