#include "core/session/Rights.h"

#include "core/session/DataModule.h"
#include "core/db/Db.h"
#include "core/ui/MsgBox.h"
#include "core/session/SessionState.h"

#include <QAction>
#include <QMenu>

bool IsAdmin() { return IsAdminLogin(Session().LoginName); }

QString QuoteRightToken(const QString &token)
{
    QString t = token;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

QString MakeRightsString(const QStringList &tokens)
{
    QStringList quoted;
    for (const QString &t : tokens) quoted << QuoteRightToken(t);
    return quoted.join(u',');
}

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
    return !rights.isEmpty() && rights.contains(QuoteRightToken(token));
}

bool CheckBillRight(const QString &billType, const QString &operation)
{
    if (IsAdmin()) return false;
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
    if (!op) {
        MsgBox(nullptr, QStringLiteral("权限错误！"), QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
        return true;
    }
    if (RightGranted(Session().BillRights, type + QLatin1Char(op->digit))) return false;
    MsgBox(nullptr,
           QStringLiteral("对不起，您没有该单据的[") + QString::fromUtf16(op->name) + QStringLiteral("]！")
               + QStringLiteral("\r\r请在[系统维护->权限设置->单据]中设置！"),
           QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
    return true;
}

bool CheckOtherRight(Db &db, QWidget *window, const QString &code)
{
    if (IsAdmin()) return false;
    if (RightGranted(Session().OtherRights, code)) return false;
    if (window) {
        const QString name = db.scalar(QStringLiteral("select MC from GG_QX where ZJF=?"), {code}).toString();
        MsgBox(window,
               QStringLiteral("对不起，您没有[") + name + QStringLiteral("]！")
                   + QStringLiteral("\r\r请在[系统维护->权限设置->其它]中设置！"),
               QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
    }
    return true;
}

bool CheckOtherRight(QWidget *window, const QString &code)
{
    return CheckOtherRight(FormDM->MainConnection, window, code);
}

SqlCondition GetWarehouseRightSQL(const QString &field, const QString &conjunction)
{
    if (IsAdmin()) return {};
    const QStringList codes = RightTokens(Session().WarehouseRights);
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
    c.sql = u' ' + conjunction + u' ' + field + QStringLiteral(" in (") + marks.join(u',') + u')';
    return c;
}

namespace {
QString itemName(const QAction *a)
{
    if (!a->objectName().isEmpty() || !a->menu()) return a->objectName();
    return a->menu()->objectName();
}
} // namespace

void ApplyMenuRights(QMenu *menu, const QString &rights)
{
    if (!menu) return;
    const bool admin = IsAdmin();
    for (QAction *child : menu->actions()) {
        if (child->isSeparator()) continue;
        child->setEnabled(admin || RightGranted(rights, itemName(child)));
        if (child->menu()) ApplyMenuRights(child->menu(), rights);
    }
}

void ApplyMenuRights(QAction *item, const QString &rights)
{
    if (item) ApplyMenuRights(item->menu(), rights);
}
