/*
 * Builds the three GridModels of the rights editor. The documents page has one check column per
 * operation, QX1 to QX7, and the warehouse and other pages each have an XZ check beside a hidden
 * token field. load caches the candidate rows and bind puts them, or nothing, into the models.
 * show turns the rights strings into "T"/"F" flags, and billRights, warehouseRights and
 * otherRights turn the flags back into strings through MakeRightsString. A document token is the
 * type code followed by the operation number; for example, "RKD" and operation 3 give "RKD3".
 */
#include "maintenance/RightsPages.h"

#include "core/codes/CodeLists.h"
#include "core/session/Rights.h"

namespace {
// Check boxes store "T" or "F"; any other value counts as unticked when the strings are built.
const QString kTicked = QStringLiteral("T");
const QString kUnticked = QStringLiteral("F");

QString flag(bool on) { return on ? kTicked : kUnticked; }

GridColumn checkColumn(const QString &field, const QString &title)
{
    GridColumn c = GridColumn::text(field, title, 1).asEditable().asCheckBox();
    c.width = 64;
    return c;
}
} // namespace

QString OperationField(int n) { return QStringLiteral("QX") + QString::number(n); }

RightsPages::RightsPages()
{
    // The titles are indexed by n - 1, so QX1 takes the first one.
    static const char16_t *const kTitles[kOperations] = {u"查看权", u"新增权", u"删除权", u"导出权",
                                                         u"打印权", u"审核权", u"反审权"};
    QVector<GridColumn> docs{GridColumn::text(QStringLiteral("DJLX"), QStringLiteral("DJLX"), 10).asHidden(),
                             GridColumn::text(QStringLiteral("DJMC"), QStringLiteral("单据类型"), 20).withWidth(160)};
    for (int n = 1; n <= kOperations; ++n) docs << checkColumn(OperationField(n), QString::fromUtf16(kTitles[n - 1]));
    m_documents.setColumns(docs);
    // 查看权 carries the whole row: ticking it grants all seven, unticking
    // it takes all seven; each of the others may then change alone.
    QObject::connect(&m_documents, &GridModel::fieldChanged, &m_documents, [this](int row, const QString &field) {
        // Only a change of QX1 spreads; an edit of QX2 to QX7 changes that cell alone.
        if (field.compare(OperationField(1), Qt::CaseInsensitive) != 0) return;
        const QVariant v = m_documents.value(row, OperationField(1));
        // If these setValue calls raise fieldChanged, the handler returns at once for them, since
        // their field is not QX1.
        for (int n = 2; n <= kOperations; ++n) m_documents.setValue(row, OperationField(n), v);
    });

    const QVector<GridColumn> list{checkColumn(QStringLiteral("XZ"), QStringLiteral("选择")),
                                   GridColumn::text(QStringLiteral("MC"), QStringLiteral("名称")).withWidth(260)};
    // Both lists share the visible columns. The hidden third column holds each row's token: BM for
    // warehouses, ZJF for other rights.
    m_warehouses.setColumns(list + QVector<GridColumn>{GridColumn::text(QStringLiteral("BM"), QStringLiteral("编码")).asHidden()});
    m_others.setColumns(list + QVector<GridColumn>{GridColumn::text(QStringLiteral("ZJF"), QStringLiteral("ZJF")).asHidden()});
}

void RightsPages::load(const Db &db)
{
    m_documentRows.clear();
    for (const DocumentRightKind &k : DocumentRightKinds(db)) {
        DbRow r;
        r.append(QStringLiteral("DJLX"), k.code);
        r.append(QStringLiteral("DJMC"), k.name);
        // Every document row starts with all seven flags "F"; show sets them from a string
        // afterwards.
        for (int n = 1; n <= kOperations; ++n) r.append(OperationField(n), kUnticked);
        m_documentRows << r;
    }
    m_warehouseRows = WarehouseRightRows(db);
    m_otherRows = OtherRightRows(db);
    // Rebinding keeps the current bound state, so reloading while unbound leaves the pages empty.
    bind(m_bound);
}

void RightsPages::bind(bool on)
{
    m_bound = on;
    // The check boxes are the window's alone: a stored XZ never shows.
    const auto unticked = [](QVector<DbRow> rows) {
        for (DbRow &r : rows) r = WithValue(r, QStringLiteral("XZ"), kUnticked);
        return rows;
    };
    m_documents.loadRows(on ? m_documentRows : QVector<DbRow>{});
    m_warehouses.loadRows(on ? unticked(m_warehouseRows) : QVector<DbRow>{});
    m_others.loadRows(on ? unticked(m_otherRows) : QVector<DbRow>{});
}

GridModel &RightsPages::model(Page page)
{
    switch (page) {
    case Documents: return m_documents;
    case Warehouses: return m_warehouses;
    // Others falls out of the switch, so every path returns a model.
    case Others: break;
    }
    return m_others;
}

void RightsPages::show(const RightsStrings &s)
{
    for (int row = 0; row < m_documents.rowCount(); ++row) {
        const QString code = m_documents.value(row, QStringLiteral("DJLX")).toString();
        // The operations are set from 1 upward on purpose. Setting QX1 spreads its value over the
        // row, and QX2 to QX7 are then overwritten one by one with their own tokens.
        for (int n = 1; n <= kOperations; ++n)
            m_documents.setValue(row, OperationField(n), flag(RightGranted(s.bills, code + QString::number(n))));
    }
    for (int row = 0; row < m_warehouses.rowCount(); ++row)
        m_warehouses.setValue(row, QStringLiteral("XZ"),
                              flag(RightGranted(s.warehouses, m_warehouses.value(row, QStringLiteral("BM")).toString())));
    for (int row = 0; row < m_others.rowCount(); ++row)
        m_others.setValue(row, QStringLiteral("XZ"),
                          flag(RightGranted(s.others, m_others.value(row, QStringLiteral("ZJF")).toString())));
}

QString RightsPages::billRights() const
{
    QStringList tokens;
    for (int row = 0; row < m_documents.rowCount(); ++row) {
        const QString code = m_documents.value(row, QStringLiteral("DJLX")).toString();
        for (int n = 1; n <= kOperations; ++n)
            if (m_documents.value(row, OperationField(n)).toString() == kTicked) tokens << code + QString::number(n);
    }
    return MakeRightsString(tokens);
}

QString RightsPages::checkedTokens(const GridModel &model, const QString &tokenField) const
{
    QStringList tokens;
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.value(row, QStringLiteral("XZ")).toString() == kTicked) tokens << model.value(row, tokenField).toString();
    return MakeRightsString(tokens);
}

QString RightsPages::warehouseRights() const { return checkedTokens(m_warehouses, QStringLiteral("BM")); }

QString RightsPages::otherRights() const { return checkedTokens(m_others, QStringLiteral("ZJF")); }

void RightsPages::setAll(Page page, bool ticked)
{
    GridModel &m = model(page);
    // The documents page is driven by QX1, the other two pages by XZ.
    const QString field = page == Documents ? OperationField(1) : QStringLiteral("XZ");
    for (int row = 0; row < m.rowCount(); ++row) m.setValue(row, field, flag(ticked));
    // A 查看权 that already had the value changes nothing, so its rule does
    // not run; 全选 and 全撤 mean the whole row all the same.
    if (page == Documents)
        for (int row = 0; row < m.rowCount(); ++row)
            for (int n = 2; n <= kOperations; ++n) m.setValue(row, OperationField(n), flag(ticked));
}
