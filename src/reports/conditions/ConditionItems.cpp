/*
 * Reads the condition items of GG_CXXM and the values a look-up item offers. itemsOfKey turns each
 * row of one key into a ConditionItem through itemOf and swaps a fixed word in the captions for
 * the goods term. LoadConditionItems uses it for a report key, and ConditionItemsForFields uses it
 * for the PUBLIC items, which it matches against a result's column labels. ConditionChoices takes
 * a look-up item's values from its fixed list, split by ParseValueList, or from its master table.
 */
#include "reports/conditions/ConditionItems.h"

#include "core/codes/CodeRoutines.h"
#include "core/session/Rights.h"

namespace {
ConditionItem itemOf(const DbRow &r)
{
    ConditionItem i;
    i.key = r.text(QStringLiteral("BB"));
    i.xh = r.value(QStringLiteral("XH")).toInt();
    i.caption = r.text(QStringLiteral("XM"));
    // Kind, table and column are trimmed, so padded values still compare as names; the caption and
    // list are kept as read.
    i.kind = r.text(QStringLiteral("LX")).trimmed();
    i.table = r.text(QStringLiteral("Z1")).trimmed();
    i.valueList = r.text(QStringLiteral("Z2"));
    i.column = r.text(QStringLiteral("ZD")).trimmed();
    return i;
}

QVector<ConditionItem> itemsOfKey(const Db &db, const QString &key, const QString &word, const QString &goodsTerm)
{
    QVector<ConditionItem> items;
    for (const DbRow &r : db.rows(QStringLiteral("select * from GG_CXXM where BB=? order by XH"), {key})) {
        ConditionItem i = itemOf(r);
        // With no goods term the captions keep the word.
        if (!goodsTerm.isEmpty()) i.caption.replace(word, goodsTerm);
        items << i;
    }
    return items;
}
} // namespace

QString ConditionItem::lookupKind() const
{
    // Exactly seven characters: "Lookup3" gives "3", while "Lookup5" or "Lookup12" gives empty;
    // the prefix ignores letter case.
    if (kind.startsWith(QLatin1String("Lookup"), Qt::CaseInsensitive) && kind.size() == 7) {
        const QChar n = kind.at(6);
        if (n >= u'1' && n <= u'4') return QString(n);
    }
    return {};
}

QVector<ConditionItem> LoadConditionItems(const Db &db, const QString &key, const QString &goodsTerm)
{
    return itemsOfKey(db, key, QStringLiteral("物品"), goodsTerm);
}

QVector<ConditionItem> ConditionItemsForFields(const Db &db, const QVector<ConditionField> &fields,
                                               const QString &goodsTerm)
{
    const QVector<ConditionItem> common = itemsOfKey(db, kPublicConditionKey, QStringLiteral("货品"), goodsTerm);
    QVector<ConditionItem> items;
    for (const ConditionField &f : fields) {
        const QString &label = f.second;
        if (label.isEmpty() || label == QStringLiteral("单位")) continue;
        for (const ConditionItem &c : common) {
            // The item's caption contains the label, as LIKE '%label%' found it.
            if (!c.caption.contains(label, Qt::CaseInsensitive)) continue;
            ConditionItem i = c;
            i.caption = label;
            // Items are renumbered 1..n in field order. The break below gives each field only its
            // first matching item, while one PUBLIC item may serve several fields.
            i.xh = int(items.size()) + 1;
            if (i.column.isEmpty()) i.column = f.first;
            items << i;
            break;
        }
    }
    return items;
}

QVector<ConditionChoice> ParseValueList(const QString &list)
{
    QVector<ConditionChoice> out;
    int from = 0;
    // Each entry ends at a ';', so "A-B-C;D" gives only code A with name B-C: the name keeps later
    // dashes, and D, which has no ';', is dropped.
    for (int end = list.indexOf(u';'); end >= 0; from = end + 1, end = list.indexOf(u';', from)) {
        const QString entry = list.mid(from, end - from);
        const int dash = entry.indexOf(u'-');
        if (dash < 0) out << ConditionChoice{entry, entry};
        else out << ConditionChoice{entry.left(dash), entry.mid(dash + 1)};
    }
    return out;
}

QVector<ConditionChoice> ConditionChoices(const Db &db, const ConditionItem &item)
{
    const QString kind = item.lookupKind();
    if (kind == QLatin1String("1")) return ParseValueList(item.valueList);
    // The table name goes into the statement text, hence the identifier check; a look-up kind
    // without a valid table offers nothing.
    if (kind.isEmpty() || !IsPlainIdentifier(item.table)) return {};
    QString sql = QStringLiteral("select * from %1 where QY_FLAG=?").arg(item.table);
    QVariantList params{QStringLiteral("T")};
    if (item.table.compare(QLatin1String("BM_CK"), Qt::CaseInsensitive) == 0) {
        // Warehouses add the user's rights as an "and" clause, whose values follow the "T" bound
        // for QY_FLAG.
        const SqlCondition rights = GetWarehouseRightSQL(QStringLiteral("BM"), QStringLiteral("and"));
        sql += rights.sql;
        params += rights.params;
    }
    sql += QStringLiteral(" order by BM");
    QVector<ConditionChoice> out;
    for (const DbRow &r : db.rows(sql, params)) {
        QString name = r.text(QStringLiteral("MC"));
        if (kind == QLatin1String("4"))
            name = QString(qMax(0, r.value(QStringLiteral("CC")).toInt()) * 4, u' ') + name;
        out << ConditionChoice{r.text(QStringLiteral("BM")), name};
    }
    return out;
}
