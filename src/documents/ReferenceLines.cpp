/*
 * Copies a stored document's lines into the open model. Source rows are read by number in XH
 * order, and each goes into the current row when it holds no goods, otherwise into an appended
 * line. Calculation stays off while values are written; then the refusals go to the model and the
 * totals are recalculated once.
 */
#include "documents/ReferenceLines.h"

#include "core/codes/CodeRoutines.h"
#include "core/numbers/NumberText.h"
#include "core/numbers/Rounding.h"

namespace {
const QString kSPBM = QStringLiteral("SPBM");
const QStringList kGoodsColumns = {kSPBM,                  QStringLiteral("SPTM"), QStringLiteral("SPMC"),
                                   QStringLiteral("SX01"), QStringLiteral("SX02"), QStringLiteral("SX03"),
                                   QStringLiteral("SX04"), QStringLiteral("JLDW")};

Decimal numberOf(const QVariant &v) { return NumberValue(v).value_or(Decimal()); }
} // namespace

int TakeReferenceLines(DocumentModel &model, const ReferenceSource &source, const QString &number, int currentRow)
{
    // The line table name is pasted into SQL, so it and the quantity column must be plain
    // identifiers; otherwise nothing is copied.
    if (!model.isOpen() || model.isAudited() || number.isEmpty() || !IsPlainIdentifier(source.lineTable)
        || !IsPlainIdentifier(source.quantityColumn))
        return 0;
    const QVector<DbRow> rows = model.db().rows(
        QStringLiteral("select * from ") + source.lineTable + QStringLiteral(" where ID=? order by XH"), {number});
    DocumentLines &lines = model.lines();
    // Only a valid current row is reused; any other value starts at -1, which forces an append for
    // the first source line.
    int row = currentRow >= 0 && currentRow < model.lineCount() ? currentRow : -1;
    int filled = 0;
    QStringList refusals;
    model.setCalcEnabled(false);
    for (const DbRow &src : rows) {
        // After the first copy, row points at a filled line, so each later source line appends;
        // for example, an empty current row and three source lines use the current row and then
        // two new ones.
        if (row < 0 || !lines.value(row, kSPBM).toString().isEmpty()) row = model.appendLine();
        // A failed append stops the copy, and the return counts only the lines written.
        if (row < 0) break;
        for (const QString &c : kGoodsColumns)
            if (lines.hasColumn(c)) lines.setValue(row, c, src.value(c));
        const Decimal qty = numberOf(src.value(source.quantityColumn));
        const Decimal price = numberOf(src.value(QStringLiteral("DJ")));
        // The quantity is read from the source's quantity column, whatever its name, and stored as
        // SL.
        lines.setValue(row, QStringLiteral("SL"), qty.toVariant());
        lines.setValue(row, QStringLiteral("DJ"), price.toVariant());
        // When amounts are recomputed, qty 4 at price 1.25 gives Round2 of 5; otherwise the source
        // JE is copied, with an unreadable value giving Decimal().
        lines.setValue(row, QStringLiteral("JE"),
                       source.recomputeAmounts ? Round2(QStringLiteral("金额"), qty * price, refusals).toVariant()
                                               : numberOf(src.value(QStringLiteral("JE"))).toVariant());
        ++filled;
    }
    model.setCalcEnabled(true);
    model.passRefusals(refusals);
    model.calculate();
    return filled;
}
