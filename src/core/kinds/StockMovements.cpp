/*
 * Flattens every registered kind's stock legs into one list sorted by movement order, and finds a
 * kind code by caption through it; kinds without legs add nothing.
 */
#include "core/kinds/StockMovements.h"

#include "core/kinds/KindRegistry.h"

#include <algorithm>

QVector<StockMovement> StockMovements()
{
    QVector<StockMovement> movements;
    for (const KindFacts *kind : RegisteredKindFacts()) {
        if (!kind->stockEffect) continue;
        for (const StockLeg &leg : kind->stockEffect->legs)
            movements.append({leg.movementOrder, kind->code, kind->caption, leg.warehouseColumn, leg.sign,
                              kind->stockEffect->signedQuantity, leg.statementColumns});
    }
    // Stable, so legs with the same order keep the kinds' opener-rank order.
    std::stable_sort(movements.begin(), movements.end(),
                     [](const StockMovement &a, const StockMovement &b) { return a.order < b.order; });
    return movements;
}

QString OpeningStockCode() { return QStringLiteral("QCKCD"); }

QString MovementKindCode(const QString &caption)
{
    // An empty caption matches nothing.
    if (caption.isEmpty()) return {};
    for (const StockMovement &m : StockMovements())
        if (m.caption == caption) return m.code;
    return {};
}
