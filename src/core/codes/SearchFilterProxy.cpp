/*
 * Filters a source model's rows in memory. setSearch matches field names to column numbers through
 * the horizontal headers and turns the text into a regular expression that ignores case.
 * filterAcceptsRow then keeps a row when any chosen column's text matches, and an empty column
 * list keeps every row.
 */
#include "core/codes/SearchFilterProxy.h"

#include "core/codes/SearchConditions.h"

namespace {
// The pattern %text% of a LIKE search as a regular expression.
QRegularExpression likePattern(const QString &text)
{
    QString re;
    for (const QChar c : text) {
        // Example: "a%b_" becomes "a.*b." and every other character is escaped, so a "." or "(" in
        // the text stands only for itself.
        if (c == QLatin1Char('%')) re += QStringLiteral(".*");
        else if (c == QLatin1Char('_')) re += QLatin1Char('.');
        else re += QRegularExpression::escape(QString(c));
    }
    // The expression has no anchors, so it matches anywhere in a value, as %text% would;
    // DotMatchesEverything lets % span line breaks.
    return QRegularExpression(re, QRegularExpression::CaseInsensitiveOption
                                      | QRegularExpression::DotMatchesEverythingOption);
}
} // namespace

void SearchFilterProxy::setSearch(const QStringList &columns, const QString &text)
{
    m_columns.clear();
    QAbstractItemModel *src = sourceModel();
    if (src && !text.isEmpty()) {
        for (int c = 0; c < src->columnCount(); ++c) {
            QString name = src->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
            if (name.isEmpty()) name = src->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            for (const QString &wanted : columns)
                if (name.compare(wanted, Qt::CaseInsensitive) == 0) m_columns << c;
        }
        // With an empty text the old pattern stays, but m_columns is empty then, so
        // filterAcceptsRow never reads it.
        m_pattern = likePattern(text);
    }
    invalidateFilter();
}

bool SearchFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_columns.isEmpty()) return true;
    for (int c : m_columns) {
        const QString v = sourceModel()->data(sourceModel()->index(sourceRow, c, sourceParent)).toString();
        if (m_pattern.match(v).hasMatch()) return true;
    }
    return false;
}

void SearchGoods(SearchFilterProxy *proxy, const QString &label, const QString &text)
{
    proxy->setSearch(GoodsSearchColumns(label), text);
}
