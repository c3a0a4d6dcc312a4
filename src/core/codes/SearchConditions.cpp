/*
 * Turns a search field label and typed text into SQL conditions for the partner and goods lists.
 * Labels map to columns through fixed tables, and for goods also through the session's attribute
 * captions. likeAny joins one like per column with or, each with its own bound %text% pattern.
 * GetGoodsWhere uses the joined search text when every goods field is searched and the text allows
 * it. MakeWhere and RemoveAliases edit condition strings as text.
 */
#include "core/codes/SearchConditions.h"

#include "core/codes/CodeRoutines.h"
#include "core/codes/GoodsSearchText.h"
#include "core/session/SessionState.h"

namespace {

// Pairs a shown label with its column; the UTF-16 label compares with a QString through fromUtf16.
struct LabelColumn {
    const char16_t *label;
    const char *column;
};

// column1 like ? or column2 like ? ..., each with the pattern %text%.
SqlCondition likeAny(const Db &db, const QStringList &columns, const QString &text, const QString &alias)
{
    SqlCondition c;
    // Empty text or a label without columns gives an empty condition; SearchGoods then adds no
    // where.
    if (text.isEmpty() || columns.isEmpty()) return c;
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    // Text without letter case (Chinese, digits) needs no case-blind
    // comparison.
    const bool hasCase = text.toLower() != text.toUpper();
    QStringList parts;
    for (const QString &col : columns) {
        parts << (hasCase ? db.ciLike(prefix + col) : db.like(prefix + col));
        // One parameter per column, in column order, matching the placeholders of the joined
        // parts.
        c.params << pattern;
    }
    c.sql = parts.join(QStringLiteral(" or "));
    return c;
}

QStringList partnerColumns(const QString &label, int type)
{
    static const LabelColumn single[] = {
        {u"编码", "BM"}, {u"名称", "MC"}, {u"地址", "DZ"}, {u"电话", "DH"}, {u"手机", "SJ"},
        {u"传真", "CZ"}, {u"简拼", "JP"}, {u"生日", "SR"}, {u"卡号", "CARD"}, {u"状态", "STATE"},
    };
    if (label == QStringLiteral("全部")) {
        QStringList all = {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("DZ"), QStringLiteral("DH"),
                           QStringLiteral("SJ"), QStringLiteral("CZ"), QStringLiteral("JP")};
        // Type 1 adds card number and state, type 2 the birthday; any other type keeps the seven
        // common columns.
        if (type == 1) all << QStringLiteral("CARD") << QStringLiteral("STATE");
        if (type == 2) all << QStringLiteral("SR");
        return all;
    }
    for (const LabelColumn &lc : single)
        if (label == QString::fromUtf16(lc.label)) return {QString::fromLatin1(lc.column)};
    return {};
}

} // namespace

QStringList PartnerFieldLabels(int type)
{
    QStringList labels = {QStringLiteral("全部"), QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("地址"),
                          QStringLiteral("电话"), QStringLiteral("手机"), QStringLiteral("传真"), QStringLiteral("简拼")};
    // These extra labels match the columns partnerColumns adds for the same type.
    if (type == 1) labels << QStringLiteral("卡号") << QStringLiteral("状态");
    if (type == 2) labels << QStringLiteral("生日");
    return labels;
}

SqlCondition GetPartnerWhere(const Db &db, const QString &label, const QString &text, const QString &alias, int type)
{
    return likeAny(db, partnerColumns(label, type), text, alias);
}

QStringList GoodsFieldLabels()
{
    const SessionState &s = Session();
    // The attribute captions come from the session, so the labels follow its current captions.
    return {QStringLiteral("全部"), QStringLiteral("编码"), QStringLiteral("条码"), QStringLiteral("名称"),
            QStringLiteral("简拼"), s.AttrName1, s.AttrName2, s.AttrName3, QStringLiteral("货位编号")};
}

QStringList GoodsSearchColumns(const QString &label)
{
    const SessionState &s = Session();
    // An attribute whose caption equals a fixed label wins over that label.
    if (!label.isEmpty()) {
        if (label == s.AttrName1) return {QStringLiteral("SX01")};
        if (label == s.AttrName2) return {QStringLiteral("SX02")};
        if (label == s.AttrName3) return {QStringLiteral("SX03")};
    }
    static const LabelColumn single[] = {
        {u"编码", "BM"}, {u"条码", "TM"}, {u"名称", "MC"}, {u"简拼", "JP"}, {u"货位编号", "HWBH"},
    };
    // "全部" returns exactly the joined-text column list, which lets GetGoodsWhere recognise that
    // case by comparing lists.
    if (label == QStringLiteral("全部")) return GoodsSearchTextColumns();
    for (const LabelColumn &lc : single)
        if (label == QString::fromUtf16(lc.label)) return {QString::fromLatin1(lc.column)};
    return {};
}

SqlCondition GetGoodsWhere(const Db &db, const QString &label, const QString &text, const QString &alias)
{
    const QStringList columns = GoodsSearchColumns(label);
    // Every field: the one joined text finds the same goods where the text
    // allows it.
    if (!text.isEmpty() && columns == GoodsSearchTextColumns() && SearchableAsOneText(text) && HasGoodsSearchText(db))
        return likeAny(db, {GoodsSearchTextColumn()}, text, alias);
    return likeAny(db, columns, text, alias);
}

SqlCondition GoodsCodeOrInitials(const Db &db, const QString &text, const QString &alias)
{
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    SqlCondition c;
    c.sql = QStringLiteral("(") + CodeEqualsSql(db, prefix + QStringLiteral("TM"), text) + QStringLiteral(" or ")
        + CodeEqualsSql(db, prefix + QStringLiteral("BM"), text) + QStringLiteral(" or ")
        + db.ciLikeThroughIndex(QStringLiteral("BM_SP"), alias, QStringLiteral("JP")) + QStringLiteral(")");
    // The parameters follow the three parts in order: barcode, code, then initials as %text%.
    c.params = {text, text, QLatin1Char('%') + text + QLatin1Char('%')};
    return c;
}

QVector<DbRow> SearchGoods(const Db &db, const QString &label, const QString &text)
{
    const SqlCondition c = GetGoodsWhere(db, label, text, QString());
    QString sql = QStringLiteral("select * from BM_SP");
    if (!c.isEmpty()) sql += QStringLiteral(" where ") + c.sql;
    // Ordering by BM returns the same first 50 goods each time for the same data.
    sql += QStringLiteral(" order by BM") + db.limitClause(50);
    return db.rows(sql, c.params);
}

QString MakeWhere(const QString &condition)
{
    QString c = condition.trimmed();
    if (c.isEmpty()) return {};
    // "and A=1" becomes " where  A=1"; only one leading "and" is removed.
    if (c.left(3).compare(QLatin1String("and"), Qt::CaseInsensitive) == 0) c = c.mid(3);
    return QStringLiteral(" where ") + c;
}

QString RemoveAliases(const QString &text)
{
    QString out;
    out.reserve(text.size());
    QChar quote; // the quote character of the literal or quoted name we are in
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (!quote.isNull()) {
            out += ch;
            if (ch == quote) quote = QChar(); // a doubled quote closes and reopens: same effect
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
            out += ch;
            continue;
        }
        // A word starts where the previous character is not a letter, digit or underscore, so the
        // Z of "XYZ." is kept.
        const bool wordStart = i == 0 || !(text.at(i - 1).isLetterOrNumber() || text.at(i - 1) == QLatin1Char('_'));
        if (wordStart && (ch == QLatin1Char('Z') || ch == QLatin1Char('M')) && i + 1 < text.size()
            && text.at(i + 1) == QLatin1Char('.')) {
            // "Z.BM=1 and M.ID='M.2'" becomes "BM=1 and ID='M.2'".
            ++i; // drop the alias and its dot
            continue;
        }
        out += ch;
    }
    return out;
}
