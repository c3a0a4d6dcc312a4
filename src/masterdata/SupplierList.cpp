/*
 * Rules for the supplier table: its grid columns, the condition built from a panel's shown query,
 * paged reading, new codes under a category, and refusals to delete or recode a supplier that
 * documents still use. A change to the name refreshes the initials column. Rows inserted while
 * m_importCategory is set get a code, that category and the enabled flag. QueryOf turns the
 * panel's query into the list's own, Condition turns it into SQL, and load reads the page through
 * OpenPage into the model.
 */
#include "masterdata/SupplierList.h"

#include "core/grid/CatalogInputLimits.h"
#include "core/codes/CodeRoutines.h"
#include "core/ui/CodeGuardBoxes.h"
#include "core/db/LikeLiteral.h"
#include "core/ui/MsgBox.h"
#include "core/codes/SearchConditions.h"
#include "core/db/LikeLiteral.h"

namespace {
const QString kTable = QStringLiteral("BM_GHS");
const QString kCaption = QStringLiteral("供货商");
const QString kUsedColumn = QStringLiteral("GHSBM");
} // namespace

SupplierList::SupplierList(Db &db) : CodeListRules(db, kTable)
{
    m_model.setColumns(Columns());
    // Only a change to MC, compared without regard to case, recomputes JP, so editing JP itself
    // leaves it as typed.
    QObject::connect(&m_model, &GridModel::fieldChanged, &m_model, [this](int row, const QString &field) {
        if (field.compare(QLatin1String("MC"), Qt::CaseInsensitive) == 0) setInitials(row, QStringLiteral("JP"));
    });
    QObject::connect(&m_model, &QAbstractItemModel::rowsInserted, &m_model,
                     [this](const QModelIndex &, int first, int last) { rowsAdded(first, last); });
}

void SupplierList::rowsAdded(int first, int last)
{
    // With no import category, inserted rows are left for addRow to fill.
    if (m_importCategory.isEmpty()) return;
    for (int r = first; r <= last; ++r) {
        // Only rows in the Inserted state are filled.
        if (m_model.rowState(r) != GridModel::RowState::Inserted) continue;
        if (m_model.value(r, QStringLiteral("BM")).toString().isEmpty()) {
            // The previous row's code seeds GetNewCode, and row 0 has no seed. An empty result
            // leaves BM empty for the required-field check to catch.
            const QString seed = r > 0 ? m_model.value(r - 1, QStringLiteral("BM")).toString() : QString();
            const QString code = GetNewCode(m_db, seed, m_importCategory, QStringLiteral("001"), QStringLiteral("lb"), kTable);
            if (!code.isEmpty()) m_model.setValue(r, QStringLiteral("BM"), code);
        }
        // The category and the enabled flag are set even when the row brought its own code.
        m_model.setValue(r, QStringLiteral("LB"), m_importCategory);
        m_model.setValue(r, QStringLiteral("QY_FLAG"), QStringLiteral("T"));
        // A row that comes with its name gets its initials too.
        if (!m_model.value(r, QStringLiteral("MC")).toString().isEmpty()) setInitials(r, QStringLiteral("JP"));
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

SupplierList::Query SupplierList::QueryOf(const PagedListQuery &shown, bool enabledOnly)
{
    Query q;
    q.category = shown.node;
    q.filterField = shown.filterField;
    q.filterText = shown.filterText;
    q.page = shown.page;
    q.pageSize = shown.pageSize;
    q.enabledOnly = enabledOnly;
    return q;
}

SqlCondition SupplierList::Condition(const Db &db, const Query &q)
{
    SqlCondition c;
    c.sql = db.ciLikeLiteral(QStringLiteral("LB"));
    // Category "01" gives the pattern LikeLiteral("01") plus "%", which takes in its
    // sub-categories. "%" lists every category, compared without regard to case.
    c.params << (q.category == QLatin1String("%") ? QStringLiteral("%") : LikeLiteral(q.category) + QLatin1Char('%'));
    // Pickers pass enabledOnly so they list only suppliers flagged "T".
    if (q.enabledOnly) {
        c.sql += QStringLiteral(" and QY_FLAG = ?");
        c.params << QStringLiteral("T");
    }
    // The partner filter is wrapped in parentheses so an "or" inside it cannot escape the category
    // test.
    const SqlCondition filter = GetPartnerWhere(db, q.filterField, q.filterText, QString(), 0);
    if (!filter.isEmpty()) {
        c.sql += QStringLiteral(" and (") + filter.sql + QStringLiteral(")");
        c.params += filter.params;
    }
    return c;
}

PageResult SupplierList::load(const Query &q)
{
    // Column widths from the catalog are applied once, on the first load only.
    if (!m_widthsRead) {
        ApplyCatalogWidths(m_model, m_db, kTable);
        m_widthsRead = true;
    }
    PageRequest request;
    request.table = kTable;
    request.keyField = QStringLiteral("BM");
    request.condition = Condition(m_db, q);
    // A page below 1 becomes 1, and a negative page size becomes 0; OpenPage pages on the BM key.
    request.page = std::max(1, q.page);
    request.pageSize = std::max(0, q.pageSize);
    const PageResult result = OpenPage(m_db, request);
    // The page's rows reach the model before the counts are returned to the panel.
    showRows(result.rows);
    return result;
}

// The root is checked first: there the message asks for a concrete category. Below the root, a
// category with sub-categories asks for its lowest level. An empty result lets the insert go
// ahead.
QString SupplierList::InsertRefusal(bool isRoot, bool hasChildren, const QString &nodeCaption)
{
    if (isRoot) return QStringLiteral("请先在左侧窗口中选择具体的[") + nodeCaption + QStringLiteral("]！");
    if (hasChildren) return QStringLiteral("请先在左侧窗口中选择[") + nodeCaption + QStringLiteral("]的最下一级类别！");
    return {};
}

int SupplierList::addRow(const QString &category)
{
    // The row is appended already in its category and enabled, with the code nextCodeAfterLast
    // gives for that category.
    const QString code = nextCodeAfterLast(category, QStringLiteral("001"), QStringLiteral("lb"));
    return appendRow({{QStringLiteral("LB"), category}, {QStringLiteral("QY_FLAG"), QStringLiteral("T")}}, code);
}

// A saved supplier that documents name keeps its code: a new one would leave
// those documents pointing at nothing.
QString SupplierList::deleteRefusal(const Db &db, const QString &code) const
{
    return UsedRefusal(db, kUsedColumn, kCaption, code);
}

QString SupplierList::codeChangeRefusal(const Db &db, const QString &old) const
{
    return UsedChangeRefusal(db, kUsedColumn, kCaption, old);
}

QVector<RequiredField> SupplierList::requiredFields() const
{
    // BM and LB must be filled before a row is saved; the second value of each pair is the caption
    // used to name it.
    return {{QStringLiteral("BM"), QStringLiteral("编码")}, {QStringLiteral("LB"), QStringLiteral("类别")}};
}
