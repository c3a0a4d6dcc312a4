#pragma once
// The boxes of refused numbers: a typed text that is no number or does not
// fit its field, a computed amount out of range. The rules below the windows
// return these refusals; the window shows them here, one box each, in order.
#include <QString>
#include <QStringList>
#include <QVariant>

// One box (caption "提示：", no icon, OK); an empty text shows nothing.
void ShowNumberRefusal(const QString &refusal);
void ShowNumberRefusals(const QStringList &refusals);

// AssignNumberText with its refusal shown. Returns true when assigned.
bool SetNumberText(QVariant &fieldValue, int fieldDecimals, const QString &fieldLabel, const QString &text,
                   const QString &label = QString());
