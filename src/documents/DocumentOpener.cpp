/*
 * Opens a kind's document window for a number, after checking the user's menu rights. A kind is
 * found by searching each registered kind's "header table,caption" entry for the given text, and
 * the first match wins. Window and dialog openers live in two static registries keyed by kind
 * code, filled by the registration calls. A dialog opener goes before a window opener for the same
 * code. A kind with neither gets a warning.
 */
#include "documents/DocumentOpener.h"

#include "core/kinds/KindRegistry.h"
#include "core/session/DataModule.h"
#include "core/session/Rights.h"
#include "core/session/SessionState.h"
#include "core/ui/MsgBox.h"
#include "documents/DocumentWindow.h"
#include "masterdata/CachedListSave.h"

#include <QHash>

namespace {
// The text of a kind's entry: "RKD_ZB,采购入库单".
QString entryText(const KindFacts &kind) { return kind.headerTable() + QLatin1Char(',') + kind.caption; }

// The registered kinds are searched in the order of their opener ranks.
const KindFacts *findKind(const QString &type)
{
    // An empty text is contained in every entry, so it would match the first kind; it matches none
    // instead.
    if (type.isEmpty()) return nullptr;
    for (const KindFacts *kind : RegisteredKindFacts())
        if (entryText(*kind).contains(type)) return kind;
    return nullptr;
}

QString refusalName(const KindFacts &kind)
{
    if (kind.openerName.isEmpty()) return kind.caption;
    // Each "%1" in the opener name becomes the session's goods term. Without an opener name, the
    // caption stands.
    return QString(kind.openerName).replace(QStringLiteral("%1"), Session().GoodsTerm);
}

QHash<QString, DocumentWindowOpener> &windows()
{
    // The registry is a function-local static, so registrations made from other files' static
    // initialisers find it built, whatever their order.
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

// value() gives an empty std::function for an unknown code, and that converts to false.
bool HasDocumentWindow(const QString &code) { return windows().value(code) || dialogs().value(code); }

QString DocumentTypeCode(const QString &type)
{
    const KindFacts *kind = findKind(type);
    return kind ? kind->code : QString();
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
    // When the rights cannot be read, opening is refused without the menu-right message.
    if (!read) return true;
    if (rights.isEmpty() || RightGranted(rights, menuItem)) return false;
    MsgBox(nullptr, MenuRightRefusalText(documentName), QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
    return true;
}

void OpenDJ(const QString &type, const QString &number)
{
    if (type.isEmpty() || number.isEmpty()) return;
    const KindFacts *kind = findKind(type);
    if (!kind) return;
    const QString &code = kind->code;
    if (CheckMenuRight(kind->menuItem, refusalName(*kind))) return;
    if (const DocumentDialogOpener dialog = dialogs().value(code)) {
        dialog(number);
        return;
    }
    const DocumentWindowOpener opener = windows().value(code);
    if (!opener) {
        MsgBox(nullptr, QStringLiteral("暂时不能打开[") + refusalName(*kind) + QStringLiteral("]：该单据的窗口尚未提供！"),
               QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
        return;
    }
    if (DocumentWindow *window = opener()) window->openNumber(number);
}
