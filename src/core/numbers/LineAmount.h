#pragma once
// Keeps quantity (SL), price (DJ) and amount (JE) of a document line
// consistent when one of them is edited.
#include "core/numbers/Decimal.h"

#include <QString>

// The line as CalcLineAmount sees it; a null field reads as 0.
class LineFields {
public:
    virtual ~LineFields() = default;
    virtual Decimal fieldValue(const QString &name) const = 0;
    virtual void setFieldValue(const QString &name, const Decimal &value) = 0;
    virtual void edit() {} // puts the line into edit mode before a change
};

// SL or DJ changed: JE := Round2(SL × DJ). JE changed: DJ := Round2(JE / SL)
// when SL ≠ 0, else SL := Round2(JE / DJ) when DJ ≠ 0. Does nothing while
// `guard` is false and holds it false while it writes, so that the changes
// it makes do not run it again. Returns the refusal of a result out of range
// (the field then holds 0) for the window to show, else an empty text.
QString CalcLineAmount(const QString &changedField, LineFields &line, bool &guard);
