/*
 * Searches in memory the goods rows that a grid model holds. load case-folds nine columns of each
 * row once, both per column and joined into one string per row, and matches marks each row whose
 * chosen columns contain the typed text. IssueFlowFilterColumns maps the field names offered to
 * the user onto those columns, and matches expects its result. load must run again after the
 * model's rows change, since matches knows only the row count that load saw.
 */
#include "reports/issue/GoodsMemoryFilter.h"

#include "core/db/LikeMatch.h"
#include "core/grid/GridModel.h"
#include "core/session/SessionState.h"

namespace {
const QStringList &allColumns()
{
    static const QStringList columns{QStringLiteral("BM"),   QStringLiteral("MC"),   QStringLiteral("TM"),
                                     QStringLiteral("JP"),   QStringLiteral("HWBH"), QStringLiteral("SX01"),
                                     QStringLiteral("SX02"), QStringLiteral("SX03"), QStringLiteral("SX04")};
    return columns;
}
// Between two columns of a row: no typed text holds it, so a match never
// runs from one column into the next.
constexpr QChar kApart = u'\x1f';
} // namespace

QStringList IssueFlowFilterFields()
{
    const SessionState &s = Session();
    return {QStringLiteral("全部"), QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("条码"),
            QStringLiteral("简拼"), QStringLiteral("货位编号"), s.AttrName1, s.AttrName2, s.AttrName3, s.AttrName4};
}

QStringList IssueFlowFilterColumns(const QString &field)
{
    const SessionState &s = Session();
    const QString attrs[] = {s.AttrName1, s.AttrName2, s.AttrName3, s.AttrName4};
    // Attribute captions are checked first, skipping an empty field so an unset caption never
    // matches; the second caption maps to SX02.
    for (int i = 0; i < 4; ++i)
        if (!field.isEmpty() && field == attrs[i]) return {QStringLiteral("SX0%1").arg(i + 1)};
    if (field == QStringLiteral("全部")) return allColumns();
    static const QHash<QString, QString> fixed{{QStringLiteral("编码"), QStringLiteral("BM")},
                                               {QStringLiteral("名称"), QStringLiteral("MC")},
                                               {QStringLiteral("条码"), QStringLiteral("TM")},
                                               {QStringLiteral("简拼"), QStringLiteral("JP")},
                                               {QStringLiteral("货位编号"), QStringLiteral("HWBH")}};
    const QString column = fixed.value(field);
    // A field that is neither an attribute caption, 全部 nor a fixed name gives no columns, and
    // matches then marks every row false.
    return column.isEmpty() ? QStringList() : QStringList{column};
}

void GoodsMemoryFilter::load(const GridModel &goods)
{
    m_rows = goods.rowCount();
    m_folded.clear();
    m_all = QVector<QString>(m_rows);
    for (const QString &column : allColumns()) {
        const int c = goods.columnIndex(column);
        QVector<QString> values(m_rows);
        for (int r = 0; r < m_rows; ++r) {
            // A column the model lacks gives empty values, so it never matches, yet it keeps its
            // separator in the joined string.
            values[r] = c < 0 ? QString() : goods.value(r, c).toString().toCaseFolded();
            m_all[r] += values[r];
            m_all[r] += kApart;
        }
        m_folded.insert(column, values);
    }
}

QVector<bool> GoodsMemoryFilter::matches(const QStringList &columns, const QString &text) const
{
    QVector<bool> out(m_rows, false);
    if (columns.isEmpty()) return out;
    const QString folded = text.toCaseFolded();
    // Any % or _ in the text switches to LIKE matching; plain text is tested as a folded
    // substring.
    const bool pattern = text.contains(u'%') || text.contains(u'_');
    const QString like = u'%' + text + u'%';
    // The whole-row string is used only when the column list is as long as all nine columns, as it
    // is for 全部.
    const bool all = columns.size() == allColumns().size();
    QVector<const QVector<QString> *> searched;
    for (const QString &column : columns)
        if (const auto it = m_folded.constFind(column); it != m_folded.constEnd()) searched << &*it;
    for (int r = 0; r < m_rows; ++r) {
        // Plain text over all columns needs just one contains per row on the joined string.
        if (!pattern && all) {
            out[r] = m_all[r].contains(folded);
            continue;
        }
        for (const QVector<QString> *values : searched) {
            const QString &v = values->at(r);
            // With text "a_c", each value is tested against "%a_c%"; the first column that matches
            // ends the search for that row.
            if (pattern ? LikeMatches(v, like) : v.contains(folded)) {
                out[r] = true;
                break;
            }
        }
    }
    return out;
}
