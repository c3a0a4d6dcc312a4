#pragma once
// A return that names a loan closes it: so it must bring back what was lent,
// no less and no more. Its lines, summed per goods, must hold the loan's
// quantity and amount of every goods, and no goods the loan did not lend;
// otherwise the loan would count as returned while goods are still out, and
// the missing part could never be returned.
#include "core/db/Db.h"

struct LoanReturnDifference {
    QString goods; // the first goods (in code order) whose quantity or amount differs
    int returnXh = 0; // the return's first line of that goods, 0 when it has none
};

// Reads both documents' lines as stored, inside the caller's transaction.
std::optional<LoanReturnDifference> LoanReturnDiffers(const Db &db, const QString &returnTable, const QString &returnId,
                                                      const QString &loanId);

// The refusal of the audit: names the loan and the goods.
QString LoanReturnDiffersText(const QString &loanId, const QString &goods, const QString &goodsTerm);
