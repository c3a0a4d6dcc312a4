#include "reports/frame/ResultRows.h"

DbRow NumbersOrEmpty(const DbRow &row, const QVector<QPair<QString, int>> &fields)
{
    DbRow out;
    for (int i = 0; i < row.names().size(); ++i) {
        const QString &name = row.names().at(i);
        QVariant v = row.values().at(i);
        for (const auto &f : fields) {
            if (name.compare(f.first, Qt::CaseInsensitive) != 0) continue;
            const Decimal d = Decimal::fromVariant(v, f.second);
            v = d.isZero() ? QVariant() : d.round(f.second).toVariant();
        }
        out.append(name, v);
    }
    return out;
}
