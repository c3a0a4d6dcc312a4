/*
 * Checks and completes the lines that the spreadsheet import appends. TakeImportedGoods resolves
 * one line's goods code through the caller's lookup and fill callbacks and returns a refusal text,
 * or an empty string when the line is taken. CompleteImportedLines runs afterwards over every line
 * that has a code and fills in missing prices and amounts.
 */
#include "documents/ImportedLines.h"

#include "core/numbers/NumberText.h"
#include "core/numbers/Rounding.h"

namespace {
const QString kSPBM = QStringLiteral("SPBM");

Decimal numberOf(const QVariant &v) { return NumberValue(v).value_or(Decimal()); }
} // namespace

QString TakeImportedGoods(const GridModel &lines, int row, const ImportedGoodsLookup &lookup, const ImportedGoodsFill &fill,
                          const QString &goodsTerm)
{
    // An empty goods term falls back to a generic word, so the refusal texts always name
    // something.
    const QString term = goodsTerm.isEmpty() ? QStringLiteral("物品") : goodsTerm;
    const int column = lines.columnIndex(kSPBM);
    // The refusal names the code column by its grid title; a missing column or an empty title
    // gives the term followed by 编码.
    const QString title = column >= 0 && !lines.column(column).title.isEmpty() ? lines.column(column).title
                                                                               : term + QStringLiteral("编码");
    const QString code = lines.value(row, kSPBM).toString().trimmed();
    if (code.isEmpty()) return QStringLiteral("[") + title + QStringLiteral("]没有填写");
    const QVector<DbRow> goods = lookup(code);
    if (goods.isEmpty())
        return QStringLiteral("[") + title + QStringLiteral("]的值[") + code.left(40) + QStringLiteral("]不是可用的") + term
            + QStringLiteral("编码");
    // When the lookup returns several rows, the first in its order fills the line.
    fill(row, goods.first());
    return {};
}

void CompleteImportedLines(const Db &db, DocumentLines &lines, const DocumentKind &kind, QStringList &refusals)
{
    const QString sl = QStringLiteral("SL"), dj = QStringLiteral("DJ"), je = QStringLiteral("JE");
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QString code = lines.value(r, kSPBM).toString();
        if (code.isEmpty()) continue;
        // The price is taken only when the kind asks for it and the line's price reads as zero; a
        // value NumberValue cannot read counts as Decimal(), and a code not in BM_SP writes
        // Decimal().
        if (kind.importFillsPrice && numberOf(lines.value(r, dj)).isZero()) {
            const std::optional<DbRow> goods = db.firstRow(QStringLiteral("select DJ from BM_SP where BM=?"), {code});
            lines.setValue(r, dj, (goods ? goods->decimal(QStringLiteral("DJ"), 6) : Decimal()).toVariant());
        }
        if (numberOf(lines.value(r, je)).isZero()) {
            // For example, SL 3 and DJ 2.5 give Round2 of 7.5, and an out-of-range amount adds its
            // refusal to `refusals`.
            const Decimal amount = numberOf(lines.value(r, sl)) * numberOf(lines.value(r, dj));
            lines.setValue(r, je, Round2(QStringLiteral("金额"), amount, refusals).toVariant());
        }
    }
}
