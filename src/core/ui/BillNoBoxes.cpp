/*
 * Shows in boxes the document-number texts and refusals that the BillNo routines compute.
 */
#include "core/ui/BillNoBoxes.h"

#include "core/session/DataModule.h"
#include "core/ui/MsgBox.h"

void ShowBillNoChanged(const SavedBillNo &saved, QWidget *owner)
{
    // An empty text means the number stayed the same, so no box is shown.
    const QString text = BillNoChangedText(saved);
    if (!text.isEmpty()) MsgBox(owner, text, QStringLiteral("提示："), MsgIcon::Information, MB_OK);
}

QString GetNearBillNo(Db &db, const QString &billType, const QString &number, const QString &direction)
{
    const NearBillNo near = FindNearBillNo(db, billType, number, direction);
    // This box uses the caption without the colon and has no icon. The number is returned whether
    // or not a refusal was shown.
    if (!near.refusal.isEmpty()) MsgBox(nullptr, near.refusal, QStringLiteral("提示"), MsgIcon::None, MB_OK);
    return near.number;
}

QString GetNearBillNo(const QString &billType, const QString &number, const QString &direction)
{
    // Runs on FormDM's main connection.
    return GetNearBillNo(FormDM->MainConnection, billType, number, direction);
}
