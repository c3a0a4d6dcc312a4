#pragma once
// The direct adjustment of one stock row (库存调整): its quantity, average
// cost and amount typed over, without a document and without a trace in the
// journals. The dialog is a thin face over this.
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"

#include <QString>

class StockAdjustment {
public:
    StockAdjustment(Db &db, const QString &warehouse, const QString &goods);

    // Reads the row; false when it does not exist (removed elsewhere): the
    // adjustment never creates a row.
    bool load();

    Decimal quantity() const { return m_quantity; } // KCSL
    Decimal cost() const { return m_cost; }         // CBJJ
    Decimal amount() const { return m_amount; }     // KCJE

    // A new quantity or cost sets the amount to Round2(cost × quantity). A
    // result out of range gives 0 and its refusal, returned for the dialog
    // to show (else an empty text).
    QString setQuantity(const Decimal &quantity);
    QString setCost(const Decimal &cost);
    // The amount alone changes nothing else, so it can differ from
    // quantity × cost; the cost is never recomputed from it.
    void setAmount(const Decimal &amount);

    enum class SaveStatus { Saved, Refused, Changed, Missing, Failed };
    struct SaveResult {
        SaveStatus status = SaveStatus::Failed;
        QString message; // what the dialog shows
        bool ok() const { return status == SaveStatus::Saved; }
    };
    // One transaction: the row is locked and read again; when it no longer
    // holds what load() read (a posting or another adjustment meanwhile) or
    // is gone, nothing is written. Without negative stock allowed a negative
    // quantity is refused. Shows nothing itself.
    SaveResult save(bool allowNegativeStock);

    static QString missingText();

private:
    QString recomputeAmount();

    Db &m_db;
    QString m_warehouse, m_goods;
    Decimal m_quantity, m_cost, m_amount;
    // As read, for the check at save.
    Decimal m_readQuantity, m_readCost, m_readAmount;
};
