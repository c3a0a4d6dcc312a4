#include "masterdata/SupplierList.h"

#include "core/grid/CatalogInputLimits.h"
#include "core/codes/CodeRoutines.h"
#include "core/ui/CodeGuardBoxes.h"
#include "core/db/LikeLiteral.h"
#include "core/ui/MsgBox.h"
#include "core/codes/SearchConditions.h"

namespace {
const QString kTable = QStringLiteral("BM_GHS");
const QString kCaption = QStringLiteral("供货商");
const QString kUsedColumn = QStringLiteral("GHSBM");
} // namespace

SupplierList::SupplierList(Db &db) : m_db(db)
{
    m_model.setColumns(Columns());
    m_model.setUserEditCheck([this](int row, const QString &field, QVariant &value) {
        return checkTypedValue(row, field, value);
    });
    QObject::connect(&m_model, &GridModel::fieldChanged, &m_model, [this](int row, const QString &field) {
        if (field.compare(QLatin1String("MC"), Qt::CaseInsensitive) == 0) nameChanged(row);
    });
    QObject::connect(&m_model, &QAbstractItemModel::rowsInserted, &m_model,
                     [this](const QModelIndex &, int first, int last) { rowsAdded(first, last); });
}

void SupplierList::rowsAdded(int first, int last)
{
    if (m_importCategory.isEmpty()) return;
    for (int r = first; r <= last; ++r) {
        if (m_model.rowState(r) != GridModel::RowState::Inserted) continue;
        if (m_model.value(r, QStringLiteral("BM")).toString().isEmpty()) {
            const QString seed = r > 0 ? m_model.value(r - 1, QStringLiteral("BM")).toString() : QString();
            const QString code = GetNewCode(m_db, seed, m_importCategory, QStringLiteral("001"), QStringLiteral("lb"), kTable);
            if (!code.isEmpty()) m_model.setValue(r, QStringLiteral("BM"), code);
        }
        m_model.setValue(r, QStringLiteral("LB"), m_importCategory);
        m_model.setValue(r, QStringLiteral("QY_FLAG"), QStringLiteral("T"));
        // A row that comes with its name gets its initials too.
        if (!m_model.value(r, QStringLiteral("MC")).toString().isEmpty()) nameChanged(r);
    }
}

QVector<GridColumn> SupplierList::Columns()
{
    const auto col = [](const char *field, const char16_t *title, int width) {
        return GridColumn::text(QString::fromLatin1(field), QString::fromUtf16(title)).asEditable().withWidth(width);
    };
    GridColumn flag = col("QY_FLAG", u"启用", 40).asCheckBox();
    // Wide enough for a full telephone number with its area code, a bank's
    // branch name and an account number written in groups of four.
    return {col("BM", u"编码", 80),       col("MC", u"名称", 200),       col("DZ", u"地址", 200),
            col("DH", u"电话", 120),      col("SJ", u"手机", 110),       col("CZ", u"传真", 120),
            col("LXR", u"联系人", 70),    col("KHYH", u"开户银行", 190), col("YHZH", u"银行帐号", 210),
            col("WEBSITE", u"网址", 160), col("EMAIL", u"邮箱", 170),    col("JP", u"简拼", 130),
            col("BZ", u"备注", 150),      col("LB", u"类别", 60),        flag};
}

SqlCondition SupplierList::Condition(const Db &db, const Query &q)
{
    SqlCondition c;
    c.sql = db.ciLikeLiteral(QStringLiteral("LB"));
    c.params << (q.category == QLatin1String("%") ? QStringLiteral("%") : LikeLiteral(q.category) + QLatin1Char('%'));
    if (q.enabledOnly) {
        c.sql += QStringLiteral(" and QY_FLAG = ?");
        c.params << QStringLiteral("T");
    }
    const SqlCondition filter = GetPartnerWhere(db, q.filterField, q.filterText, QString(), 0);
    if (!filter.isEmpty()) {
        c.sql += QStringLiteral(" and (") + filter.sql + QStringLiteral(")");
        c.params += filter.params;
    }
    return c;
}

PageResult SupplierList::load(const Query &q)
{
    if (!m_widthsRead) {
        ApplyCatalogWidths(m_model, m_db, kTable);
        m_widthsRead = true;
    }
    PageRequest request;
    request.table = kTable;
    request.keyField = QStringLiteral("BM");
    request.condition = Condition(m_db, q);
    request.page = std::max(1, q.page);
    request.pageSize = std::max(0, q.pageSize);
    const PageResult result = OpenPage(m_db, request);
    m_model.loadRows(result.rows);
    m_deletedCodes.clear();
    return result;
}

QString SupplierList::InsertRefusal(bool isRoot, bool hasChildren, const QString &nodeCaption)
{
    if (isRoot) return QStringLiteral("请先在左侧窗口中选择具体的[") + nodeCaption + QStringLiteral("]！");
    if (hasChildren) return QStringLiteral("请先在左侧窗口中选择[") + nodeCaption + QStringLiteral("]的最下一级类别！");
    return {};
}

int SupplierList::addRow(const QString &category)
{
    const int last = m_model.rowCount() - 1;
    const QString seed = last >= 0 ? m_model.value(last, QStringLiteral("BM")).toString() : QString();
    const QString code = GetNewCode(m_db, seed, category, QStringLiteral("001"), QStringLiteral("lb"), kTable);
    QVariantMap values{{QStringLiteral("LB"), category}, {QStringLiteral("QY_FLAG"), QStringLiteral("T")}};
    if (!code.isEmpty()) values.insert(QStringLiteral("BM"), code);
    return m_model.appendRow(values);
}

bool SupplierList::removeRow(int row)
{
    if (row < 0 || row >= m_model.rowCount()) return false;
    const QString code = m_model.value(row, QStringLiteral("BM")).toString();
    const bool saved = m_model.rowState(row) != GridModel::RowState::Inserted;
    if (saved && !code.isEmpty() && IsCodeUsed(m_db, kUsedColumn, code, kCaption)) return false;
    if (saved && !code.isEmpty()) m_deletedCodes << code;
    m_model.removeRowAt(row);
    return true;
}

MissingValue SupplierList::findMissing(const QVector<int> &order) const
{
    return FindMissingValue(m_model, order,
                            {{QStringLiteral("BM"), QStringLiteral("编码")}, {QStringLiteral("LB"), QStringLiteral("类别")}});
}

QString SupplierList::save()
{
    const QString error = SaveCachedRows(m_db, m_model, kTable, {QStringLiteral("BM")}, [this](Db &db) {
        // The guard ran when the row was removed; a document saved since then
        // on another workstation must still keep its supplier.
        checkDeletedCodes(db);
    });
    if (error.isEmpty()) m_deletedCodes.clear();
    return error;
}

void SupplierList::checkDeletedCodes(Db &db) const
{
    for (const QString &code : m_deletedCodes) {
        const QString usedIn = CodeUsedIn(db, kUsedColumn, code);
        if (!usedIn.isEmpty()) throw DbError(CodeUsedText(kCaption, usedIn));
    }
}

void SupplierList::writeChanges(Db &db) const
{
    checkDeletedCodes(db);
    m_model.applyUpdates(db, kTable, {QStringLiteral("BM")});
}

void SupplierList::changesWritten()
{
    m_model.commitCache();
    m_deletedCodes.clear();
}

bool SupplierList::checkTypedValue(int row, const QString &field, QVariant &value)
{
    if (field.compare(QLatin1String("BM"), Qt::CaseInsensitive) != 0) return true;
    // A saved supplier that documents name keeps its code: a new one would
    // leave those documents pointing at nothing.
    const QString old = m_model.value(row, QStringLiteral("BM")).toString();
    if (m_model.rowState(row) != GridModel::RowState::Inserted && !old.isEmpty()) {
        const QString usedIn = CodeUsedIn(m_db, kUsedColumn, old);
        if (!usedIn.isEmpty()) {
            MsgBox(m_owner,
                   QStringLiteral("该[") + kCaption + QStringLiteral("]在[") + usedIn
                       + QStringLiteral("]中已使用，不能修改编码！"),
                   QStringLiteral("提示："), MsgIcon::Warning);
            return false;
        }
    }
    const QString code = value.toString();
    if (code.isEmpty()) return true;
    return !CodeExists(m_owner, m_db, kTable, code);
}

void SupplierList::nameChanged(int row)
{
    const int width = m_model.column(m_model.columnIndex(QStringLiteral("JP"))).size;
    // The initials of a long name may be longer than their column.
    m_model.setValue(row, QStringLiteral("JP"),
                     InitialsForColumn(m_db, m_model.value(row, QStringLiteral("MC")).toString(), width));
}
