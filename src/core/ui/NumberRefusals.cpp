/*
 * Shows the refusals returned by the number rules, each as a plain OK box through MsgBox, and
 * skips empty texts. SetNumberText assigns through AssignNumberText and reports success when the
 * refusal is empty.
 */
#include "core/ui/NumberRefusals.h"

#include "core/numbers/NumberText.h"
#include "core/ui/MsgBox.h"

void ShowNumberRefusal(const QString &refusal)
{
    if (refusal.isEmpty()) return;
    MsgBox(nullptr, refusal, QStringLiteral("提示："), MsgIcon::None, MB_OK);
}

void ShowNumberRefusals(const QStringList &refusals)
{
    for (const QString &refusal : refusals) ShowNumberRefusal(refusal);
}

bool SetNumberText(QVariant &fieldValue, int fieldDecimals, const QString &fieldLabel, const QString &text,
                   const QString &label)
{
    const QString refusal = AssignNumberText(fieldValue, fieldDecimals, fieldLabel, text, label);
    ShowNumberRefusal(refusal);
    return refusal.isEmpty();
}
