/*
 * Checks rights for the logged-in user. The session's rights strings are lists of single-quoted
 * tokens joined by commas, and an administrator passes every check. The functions return a refusal
 * text or a SQL condition, with empty meaning allowed or no filter.
 */
#include "core/session/Rights.h"

#include "core/db/Db.h"
#include "core/session/SessionState.h"

// Whether a user is an administrator is decided only by the login name.
bool IsAdmin() { return IsAdminLogin(Session().LoginName); }

QString QuoteRightToken(const QString &token)
{
    QString t = token;
    // Quotes inside the token are doubled, e.g. O'K becomes 'O''K'.
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

QString MakeRightsString(const QStringList &tokens)
{
    QStringList quoted;
    for (const QString &t : tokens) quoted << QuoteRightToken(t);
    // For instance, ["01","02"] gives "'01','02'", and an empty list gives an empty string.
    return quoted.join(u',');
}

// Reverses MakeRightsString: text outside quotes is skipped, a doubled quote yields one quote, and
// an unclosed token takes the rest. For example, "'a','b''c'" gives ["a", "b'c"].
QStringList RightTokens(const QString &rights)
{
    QStringList tokens;
    const qsizetype n = rights.size();
    qsizetype i = 0;
    while (i < n) {
        if (rights[i] != u'\'') { // separators and stray characters
            ++i;
            continue;
        }
        QString token;
        ++i;
        while (i < n) {
            if (rights[i] == u'\'') {
                if (i + 1 < n && rights[i + 1] == u'\'') {
                    token += u'\'';
                    i += 2;
                    continue;
                }
                break;
            }
            token += rights[i++];
        }
        ++i; // closing quote
        tokens << token;
    }
    return tokens;
}

bool RightGranted(const QString &rights, const QString &token)
{
    // Searching for the quoted token keeps "1" from matching inside '11'; empty rights grant
    // nothing.
    return !rights.isEmpty() && rights.contains(QuoteRightToken(token));
}

QString BillRightRefusal(const QString &billType, const QString &operation)
{
    if (IsAdmin()) return {};
    // The part before the first underscore is the bill type, e.g. "CG_01" with "Add" looks for
    // 'CG2' in BillRights.
    const QString type = billType.section(u'_', 0, 0);
    struct Op {
        const char16_t *operation;
        char digit;
        const char16_t *name;
    };
    static const Op kOps[] = {
        {u"See", '1', u"查看权"},   {u"Add", '2', u"新增权"},   {u"Delete", '3', u"删除权"},
        {u"Export", '4', u"导出权"}, {u"Print", '5', u"打印权"}, {u"OK", '6', u"审核权"},
        {u"Not OK", '7', u"反审权(取消审核权)"},
    };
    const Op *op = nullptr;
    for (const Op &o : kOps)
        if (operation == QStringView(o.operation)) op = &o;
    if (!op) return QStringLiteral("权限错误！");
    // Each operation is checked only through its own digit.
    if (RightGranted(Session().BillRights, type + QLatin1Char(op->digit))) return {};
    return QStringLiteral("对不起，您没有该单据的[") + QString::fromUtf16(op->name) + QStringLiteral("]！")
        + QStringLiteral("\r\r请在[系统维护->权限设置->单据]中设置！");
}

bool OtherRightDenied(const QString &code)
{
    return !IsAdmin() && !RightGranted(Session().OtherRights, code);
}

QString MenuItemRefusal(const QString &item, const QString &windowName)
{
    if (IsAdmin() || RightGranted(Session().MenuRights, item)) return {};
    return MenuRightRefusalText(windowName);
}

QString MenuRightRefusalText(const QString &windowName)
{
    return QStringLiteral("对不起，您没有[") + windowName + QStringLiteral("]操作权限！")
        + QStringLiteral("\r\r请在[系统维护->权限设置->菜单]中设置！");
}

// The GG_QX query runs only when the right is denied, and only to fetch its name for the message.
QString OtherRightRefusal(Db &db, const QString &code)
{
    if (!OtherRightDenied(code)) return {};
    const QString name = db.scalar(QStringLiteral("select MC from GG_QX where ZJF=?"), {code}).toString();
    return QStringLiteral("对不起，您没有[") + name + QStringLiteral("]！")
        + QStringLiteral("\r\r请在[系统维护->权限设置->其它]中设置！");
}

SqlCondition GetWarehouseRightSQL(const QString &field, const QString &conjunction)
{
    if (IsAdmin()) return {};
    const QStringList codes = RightTokens(Session().WarehouseRights);
    // Without any warehouse right the condition " and 1=2 " matches no row.
    if (codes.isEmpty()) return {u' ' + conjunction + QStringLiteral(" 1=2 "), {}};
    SqlCondition c;
    QStringList marks;
    for (const QString &code : codes) {
        marks << QStringLiteral("?");
        c.params << code;
    }
    // "%" stands for 全部 in the warehouse lookups and must pass as well.
    marks << QStringLiteral("?");
    c.params << QStringLiteral("%");
    // For example, codes ["01","02"] with field CK and conjunction "and" give " and CK in (?,?,?)"
    // with parameters 01, 02 and %.
    c.sql = u' ' + conjunction + u' ' + field + QStringLiteral(" in (") + marks.join(u',') + u')';
    return c;
}
