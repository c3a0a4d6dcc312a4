#include "documents/ReferenceLines.h"

#include "core/codes/CodeRoutines.h"
#include "core/numbers/NumberText.h"

namespace {
const QStringList kGoodsColumns = {QStringLiteral("SPBM"), QStringLiteral("SPTM"), QStringLiteral("SPMC"),
                                   QStringLiteral("SX01"), QStringLiteral("SX02"), QStringLiteral("SX03"),
                                   QStringLiteral("SX04"), QStringLiteral("JLDW")};
}

int TakeReferenceLines(DocumentModel &model, const QString &sourceLineTable, const QString &number,
                       const ReferenceLineRules &rules)
{
    if (!model.isOpen() || model.isAudited() || !IsPlainIdentifier(sourceLineTable)
        || !IsPlainIdentifier(rules.quantityColumn))
        return 0;
    const QVector<DbRow> source = model.db().rows(
        QStringLiteral("select * from ") + sourceLineTable + QStringLiteral(" where ID=? order by XH"), {number});
    DocumentLines &lines = model.lines();
    int filled = 0;
    model.setCalcEnabled(false);
    for (const DbRow &src : source) {
        int row = -1;
        for (int r = 0; r < model.lineCount() && row < 0; ++r)
            if (lines.value(r, QStringLiteral("SPBM")).toString().isEmpty()) row = r;
        if (row < 0) row = model.appendLine();
        if (row < 0) break;
        for (const QString &c : kGoodsColumns)
            if (lines.hasColumn(c)) lines.setValue(row, c, src.value(c));
        lines.setValue(row, QStringLiteral("SL"), src.value(rules.quantityColumn));
        lines.setValue(row, QStringLiteral("DJ"), src.value(QStringLiteral("DJ")));
        lines.setValue(row, QStringLiteral("JE"), src.value(QStringLiteral("JE")));
        if (!rules.keepAmounts) {
            model.setCalcEnabled(true);
            model.assignLineValue(row, QStringLiteral("DJ"), src.value(QStringLiteral("DJ")));
            model.setCalcEnabled(false);
        }
        ++filled;
    }
    model.setCalcEnabled(true);
    model.calculate();
    return filled;
}
