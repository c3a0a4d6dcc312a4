/*
 * Makes preview data from a template. It scans the expressions of every object, collects the
 * fields read from the lines (summed ones marked numeric), and fills three made-up rows. A
 * callback then answers every other name.
 */
#include "core/report/ReportSampleData.h"

#include "core/report/ReportExpr.h"

#include <QSet>

namespace {

constexpr int kSampleLines = 3;

// The report's own names, compared after trimming and upper-casing, are never taken as fields.
bool isOwnName(const QString &expr)
{
    static const QStringList own {QStringLiteral("PAGE#"), QStringLiteral("TOTALPAGES"), QStringLiteral("LINE#"),
                                  QStringLiteral("DATE"), QStringLiteral("TIME")};
    return own.contains(expr.trimmed().toUpper());
}

} // namespace

ReportSampleData MakeReportSampleData(const ReportTemplate &t, const QString &linesName)
{
    // Fields read from the lines: references with the lines' prefix, bare
    // names on the master band, and summed columns (numbers there).
    QStringList fields;
    QSet<QString> numeric;
    // Duplicates are found case-insensitively and the first spelling is kept. Numeric fields are
    // keyed in upper case so any spelling matches.
    auto addField = [&](const QString &f, bool isNumber) {
        if (f.isEmpty())
            return;
        if (!fields.contains(f, Qt::CaseInsensitive))
            fields << f;
        if (isNumber)
            numeric.insert(f.toUpper());
    };
    for (const auto &band : t.bands)
        for (const auto &o : band.objects)
            for (const auto &part : SplitReportText(o.text)) {
                if (!part.isExpr || isOwnName(part.text))
                    continue;
                const QString sum = ReportSumField(part.text);
                if (!sum.isEmpty()) {
                    addField(sum, true);
                    continue;
                }
                QString prefix;
                const QString field = ReportFieldOfName(part.text, &prefix);
                // A prefixed name counts only with the lines' prefix; a bare name counts only on
                // the master band. A field shown with decimals (decimals ≥ 0) gets numeric sample
                // values.
                if (prefix.compare(linesName, Qt::CaseInsensitive) == 0 ||
                    (prefix.isEmpty() && band.kind == ReportBandKind::MasterData))
                    addField(field, o.decimals >= 0);
            }
    ReportSampleData data;
    data.lines.setFields(fields);
    // Numeric fields get "10.00", "20.00" and "30.00". Other fields get their name plus the row
    // number, such as SPMC1, SPMC2 and SPMC3.
    for (int r = 1; r <= kSampleLines; ++r) {
        QVariantList row;
        for (const QString &f : fields)
            row << (numeric.contains(f.toUpper()) ? QVariant(QStringLiteral("%1.00").arg(r * 10))
                                                 : QVariant(f + QString::number(r)));
        data.lines.addRow(row);
    }
    const QStringList known = fields;
    // The callback captures copies of the field list and prefix, so it does not depend on the
    // template afterwards. Line fields outside the lines are answered with kReportEmpty. Any other
    // name is answered with its field part, so SQL_ZB."DH" shows DH.
    data.callback = [known, linesName](const QString &name) -> QVariant {
        QString prefix;
        const QString field = ReportFieldOfName(name, &prefix);
        if ((prefix.isEmpty() || prefix.compare(linesName, Qt::CaseInsensitive) == 0) &&
            known.contains(field, Qt::CaseInsensitive))
            return kReportEmpty;
        return field;
    };
    return data;
}
