/*
 * Recomputes one of a line's SL, DJ and JE after another is edited, reading and writing through
 * LineFields and passing each exact result to Round2 from Rounding.h together with a label and a
 * list that collects refusals. The guard flag makes the call inert while it writes, and a scope
 * object restores the flag on every exit.
 */
#include "core/numbers/LineAmount.h"

#include "core/numbers/Rounding.h"

namespace {
bool is(const QString &field, const char *name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }
} // namespace

QString CalcLineAmount(const QString &changedField, LineFields &line, bool &guard)
{
    if (!guard) return {};
    guard = false;
    struct Restore {
        bool &g;
        // The destructor sets the guard back to true on return or on an exception from divided or
        // Round2.
        ~Restore() { g = true; }
    } restore{guard};

    const QString SL = QStringLiteral("SL"), DJ = QStringLiteral("DJ"), JE = QStringLiteral("JE");
    QStringList refusals;
    if (is(changedField, "SL") || is(changedField, "DJ")) {
        line.edit();
        line.setFieldValue(JE, Round2(QStringLiteral("金额"), line.fieldValue(SL) * line.fieldValue(DJ), refusals));
    } else if (is(changedField, "JE")) {
        const Decimal qty = line.fieldValue(SL);
        const Decimal price = line.fieldValue(DJ);
        const Decimal amount = line.fieldValue(JE);
        // Quantity is preferred as the divisor: JE 10 with SL 3 gives DJ 3.33; DJ is used only
        // when SL is zero.
        if (!qty.isZero()) {
            line.edit();
            line.setFieldValue(DJ, Round2(QStringLiteral("单价"), amount.divided(qty, 2), refusals));
        } else if (!price.isZero()) {
            line.edit();
            line.setFieldValue(SL, Round2(QStringLiteral("数量"), amount.divided(price, 2), refusals));
        }
    }
    // Returns the first refusal, or an empty text when there is none.
    return refusals.value(0);
}
