#include "documents/ImportedLines.h"

#include "core/numbers/NumberText.h"
#include "core/numbers/Rounding.h"

namespace {
Decimal numberOf(const QVariant &v) { return NumberValue(v).value_or(Decimal()); }
} // namespace

void CompleteImportedLines(const Db &db, DocumentLines &lines, const DocumentKind &kind, QStringList &refusals)
{
    QList<QPair<QString, QString>> fill = {
        {QStringLiteral("SPMC"), QStringLiteral("MC")},   {QStringLiteral("SX01"), QStringLiteral("SX01")},
        {QStringLiteral("SX02"), QStringLiteral("SX02")}, {QStringLiteral("SX03"), QStringLiteral("SX03")},
        {QStringLiteral("SX04"), QStringLiteral("SX04")}, {QStringLiteral("JLDW"), QStringLiteral("JLDW")}};
    if (kind.importFillsBarcode) fill.prepend({QStringLiteral("SPTM"), QStringLiteral("TM")});
    const QString sl = QStringLiteral("SL"), dj = QStringLiteral("DJ"), je = QStringLiteral("JE");
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QString code = lines.value(r, QStringLiteral("SPBM")).toString();
        if (code.isEmpty()) continue;
        const std::optional<DbRow> goods = db.firstRow(QStringLiteral("select * from BM_SP where BM=?"), {code});
        if (goods)
            for (const auto &f : fill)
                if (lines.hasColumn(f.first) && lines.value(r, f.first).toString().isEmpty())
                    lines.setValue(r, f.first, goods->value(f.second));
        if (kind.importFillsPrice && numberOf(lines.value(r, dj)).isZero())
            lines.setValue(r, dj, (goods ? goods->decimal(QStringLiteral("DJ"), 6) : Decimal()).toVariant());
        if (numberOf(lines.value(r, je)).isZero()) {
            const Decimal amount = numberOf(lines.value(r, sl)) * numberOf(lines.value(r, dj));
            lines.setValue(r, je, Round2(QStringLiteral("金额"), amount, refusals).toVariant());
        }
    }
}
