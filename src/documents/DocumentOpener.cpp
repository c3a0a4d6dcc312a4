#include "documents/DocumentOpener.h"

#include "core/session/DataModule.h"
#include "core/session/Rights.h"
#include "core/session/SessionState.h"
#include "core/ui/MsgBox.h"
#include "documents/DocumentWindow.h"
#include "masterdata/CachedListSave.h"

#include <QHash>

namespace {
struct OpenerEntry {
    const char16_t *text;   // "RKD_ZB,采购入库单"
    const char *code;       // the document code
    const char *menuItem;   // the menu item whose right is tested
    const char16_t *name;   // the name in the refusal; empty: the goods term's opening stock
};

// Searched in this order.
const OpenerEntry kEntries[] = {
    {u"QCKCD_ZB,期初库存单", "QCKCD", "ZT_SPKC", u""},
    {u"DHD_ZB,采购订货单", "DHD", "CG_DHD", u"采购订货单"},
    {u"RKD_ZB,采购入库单", "RKD", "CG_RKD", u"采购入库单"},
    {u"THD_ZB,采购退货单", "THD", "CG_THD", u"采购退货单"},
    {u"CKD_ZB,领用出库单", "CKD", "LY_CKD", u"领用出库单"},
    {u"TKD_ZB,领用退库单", "TKD", "LY_TKD", u"领用退库单"},
    {u"BHD_ZB,领用补货单", "BHD", "LY_BHD", u"领用补货单"},
    {u"BSD_ZB,报损单", "BSD", "KC_BSD", u"报损单"},
    {u"BYD_ZB,报溢单", "BYD", "KC_BYD", u"报溢单"},
    {u"DBD_ZB,调拨单", "DBD", "KC_DBD", u"调拨单"},
    {u"PDD_ZB,盘点单", "PDD", "KC_PDD", u"盘点单"},
};

const OpenerEntry *findEntry(const QString &type)
{
    if (type.isEmpty()) return nullptr;
    for (const OpenerEntry &e : kEntries)
        if (QString::fromUtf16(e.text).contains(type)) return &e;
    return nullptr;
}

QString refusalName(const OpenerEntry &e)
{
    const QString name = QString::fromUtf16(e.name);
    return name.isEmpty() ? QStringLiteral("期初") + Session().GoodsTerm + QStringLiteral("库存单") : name;
}

QHash<QString, DocumentWindowOpener> &windows()
{
    static QHash<QString, DocumentWindowOpener> registry;
    return registry;
}

QHash<QString, DocumentDialogOpener> &dialogs()
{
    static QHash<QString, DocumentDialogOpener> registry;
    return registry;
}
} // namespace

bool RegisterDocumentWindow(const QString &code, DocumentWindowOpener opener)
{
    windows().insert(code, std::move(opener));
    return true;
}

bool RegisterDocumentDialog(const QString &code, DocumentDialogOpener opener)
{
    dialogs().insert(code, std::move(opener));
    return true;
}

QString DocumentTypeCode(const QString &type)
{
    const OpenerEntry *e = findEntry(type);
    return e ? QString::fromLatin1(e->code) : QString();
}

bool CheckMenuRight(const QString &menuItem, const QString &documentName)
{
    if (IsAdminLogin(Session().LoginName)) return false;
    QString rights;
    const bool read = RunGuarded(nullptr, [&] {
        rights = FormDM->MainConnection
                     .scalar(QStringLiteral("select QX_CD from BM_YG where BM=?"), {Session().OperatorCode})
                     .toString();
    });
    if (!read) return true;
    if (rights.isEmpty() || RightGranted(rights, menuItem)) return false;
    MsgBox(nullptr,
           QStringLiteral("对不起，您没有[") + documentName + QStringLiteral("]操作权限！") + QStringLiteral("\r\r")
               + QStringLiteral("请在[系统维护->权限设置->菜单]中设置！"),
           QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
    return true;
}

void OpenDJ(const QString &type, const QString &number)
{
    if (type.isEmpty() || number.isEmpty()) return;
    const OpenerEntry *e = findEntry(type);
    if (!e) return;
    const QString code = QString::fromLatin1(e->code);
    if (CheckMenuRight(QString::fromLatin1(e->menuItem), refusalName(*e))) return;
    if (const DocumentDialogOpener dialog = dialogs().value(code)) {
        dialog(number);
        return;
    }
    const DocumentWindowOpener opener = windows().value(code);
    if (!opener) {
        MsgBox(nullptr, QStringLiteral("暂时不能打开[") + refusalName(*e) + QStringLiteral("]：该单据的窗口尚未提供！"),
               QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
        return;
    }
    if (DocumentWindow *window = opener()) window->openNumber(number);
}
