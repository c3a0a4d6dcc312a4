#pragma once
// The lines of one purchase receipt with the mark of those chosen for
// labels (RKD_MX.FLAG, "T" or "F"), as the receipt picker shows and ticks
// them. No widgets: refusals come back as texts.
#include "core/db/Db.h"
#include "core/grid/GridModel.h"

#include <QList>

class ReceiptTicks {
public:
    explicit ReceiptTicks(Db &db);

    GridModel &model() { return m_model; }
    // The receipt whose lines are listed; empty when none is.
    const QString &receipt() const { return m_receipt; }

    // The lines of the receipt the user may look through (his own without
    // SEE_ALL_DJ, his warehouses), in XH order; a line without a mark shows
    // "F". Lines whose goods item is gone are left out.
    void load(const QString &receipt);
    void clear();
    void tickAll(bool on);

    // Writes the changed marks in one transaction. Empty on success, else
    // the reason (nothing written, the ticks stay as shown).
    QString save();
    // The line numbers (XH) ticked, in order.
    QList<int> tickedLines() const;

private:
    Db &m_db;
    GridModel m_model;
    QString m_receipt;
};
