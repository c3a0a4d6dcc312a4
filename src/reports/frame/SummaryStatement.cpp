/*
 * Builds one SQL statement that sums the audited lines of one or more document kinds over a date
 * range, and finishes its result rows for display. Each side of the query becomes a union-all
 * branch. That branch selects every side's sum fields, filling only its own and leaving the rest
 * null. The outer select then groups the branches by the first key's field, so each code gives one
 * row holding every kind's sums, and optional stock is left-joined onto that code.
 * FinishSummaryRow must get each row of this statement with the same query, since it finds the sum
 * columns by the fields the query lists.
 */
#include "reports/frame/SummaryStatement.h"

#include "reports/frame/FittedConditions.h"

// With prefix "RK" and quantities on, the side sums the lines' SL into RKSL at scale 4 and their
// JE into RKJE at scale 2; without quantities it has only RKJE.
SummarySide DocumentSummarySide(const QString &header, const QString &lines, const QString &prefix, bool quantities)
{
    SummarySide s{header, lines, {}};
    if (quantities) s.sums << SummarySum{QStringLiteral("SL"), prefix + QStringLiteral("SL"), 4};
    s.sums << SummarySum{QStringLiteral("JE"), prefix + QStringLiteral("JE"), 2};
    return s;
}

// DocumentSummaryNets("SR", "RK", "TH", false) gives the single net SRJE = RKJE - THJE at scale 2;
// with quantities, SRSL = RKSL - THSL at scale 4 comes first.
QVector<SummaryNet> DocumentSummaryNets(const QString &net, const QString &plus, const QString &minus, bool quantities)
{
    QVector<SummaryNet> nets;
    const QString sl = QStringLiteral("SL"), je = QStringLiteral("JE");
    if (quantities) nets << SummaryNet{net + sl, plus + sl, minus + sl, 4};
    nets << SummaryNet{net + je, plus + je, minus + je, 2};
    return nets;
}

SummaryKey CategoryCodeKey() { return {QStringLiteral("coalesce(nullif(S.LB,''),'\?\?')"), QStringLiteral("BM")}; }
SummaryKey CategoryNameKey() { return {QStringLiteral("coalesce(L.MC,'请归类')"), QStringLiteral("MC")}; }

QVector<SummaryKey> GoodsKeys()
{
    return {{QStringLiteral("S.BM"), QStringLiteral("SPBM")},
            {QStringLiteral("S.MC"), QStringLiteral("SPMC")},
            {QStringLiteral("S.SX01"), QStringLiteral("SX01")},
            {QStringLiteral("S.SX02"), QStringLiteral("SX02")},
            {QStringLiteral("S.JLDW"), QStringLiteral("JLDW")}};
}

namespace {
// Gives the alias-to-table pairs of one branch, which UnknownConditionItem and FitConditions use
// to place each defined condition; L appears only when categories are joined.
StatementTables tablesOf(const SummarySide &side, bool categories)
{
    StatementTables t{{QStringLiteral("Z"), side.header}, {QStringLiteral("M"), side.lines}, {QStringLiteral("S"), QStringLiteral("BM_SP")}};
    if (categories) t << qMakePair(QStringLiteral("L"), QStringLiteral("BM_SPLB"));
    return t;
}
} // namespace

SummaryStatementResult BuildSummaryStatement(const Db &db, const SummaryQuery &q)
{
    SummaryStatementResult out;
    TableColumns columns(db);
    QVector<StatementTables> all;
    for (const SummarySide &side : q.sides) all << tablesOf(side, q.categories);
    // A condition that fits none of the branches' tables refuses the whole statement before any
    // SQL is built.
    const QString unknown = UnknownConditionItem(columns, q.conditions, all);
    if (!unknown.isEmpty()) {
        out.refusal = UnknownConditionRefusal(unknown);
        return out;
    }

    // keyExprs feeds each branch's group by; keySelect names the same expressions by their result
    // fields, which the outer select reads as T.field.
    QStringList keyExprs, keySelect;
    for (const SummaryKey &k : q.keys) {
        keyExprs << k.expr;
        keySelect << k.expr + QStringLiteral(" as ") + k.field;
    }
    SqlCondition &s = out.statement;
    QStringList outer;
    // Only the first key is grouped on outside, and the others are taken with max(). So q.keys
    // must hold at least one entry, and each row carries one value of the other keys per code.
    for (int i = 0; i < q.keys.size(); ++i) {
        const QString f = QStringLiteral("T.") + q.keys[i].field;
        outer << (i == 0 ? f : QStringLiteral("max(%1) as %2").arg(f, q.keys[i].field));
    }
    // sum() over the branches ignores the nulls that the other kinds put in, so RKJE adds up only
    // the figures of the branch that fills it.
    for (const SummarySide &side : q.sides)
        for (const SummarySum &sum : side.sums) outer << QStringLiteral("sum(T.%1) as %1").arg(sum.field);
    if (q.stockWarehouses) outer << QStringLiteral("max(K.KCSL) as KCSL");
    s.sql = QStringLiteral("select ") + outer.join(u',') + QStringLiteral(" from (");

    // With sides RK (RKJE) and TH (THJE), branch 0 selects the exact RKJE sum and null as THJE,
    // and branch 1 the reverse, so both branches have the same columns for union all.
    for (int i = 0; i < q.sides.size(); ++i) {
        const SummarySide &side = q.sides[i];
        QStringList select = keySelect;
        // Each branch names every sum, those of the other kinds empty.
        for (const SummarySide &other : q.sides)
            for (const SummarySum &sum : other.sums)
                select << (&other == &side ? db.exactSum(QStringLiteral("M.") + sum.column, sum.scale)
                                           : QStringLiteral("cast(null as numeric)"))
                                  + QStringLiteral(" as ") + sum.field;
        if (i > 0) s.sql += QStringLiteral(" union all ");
        s.sql += QStringLiteral("select ") + select.join(u',') + QStringLiteral(" from %1 Z join %2 M on Z.ID=M.ID "
                                                                                 "join BM_SP S on M.SPBM=S.BM")
                                                                     .arg(side.header, side.lines);
        if (q.categories) s.sql += QStringLiteral(" left join BM_SPLB L on S.LB=L.BM");
        // Both days whole: from the first day's start to before the day after the last.
        s.sql += QStringLiteral(" where Z.SH=? and Z.RQ>=? and Z.RQ<?");
        // Each branch binds its own audit flag "T" and its own date bounds. A q.to of day D binds
        // the start of D+1, so lines at any time on D are counted.
        s.params << QStringLiteral("T") << QVariant(q.from.startOfDay()) << QVariant(q.to.addDays(1).startOfDay());
        // The filters and fitted conditions are appended once per branch, so their parameters
        // repeat for each side in the order the placeholders appear.
        s += q.filters;
        s += FitConditions(db, columns, q.conditions, all[i]);
        s.sql += QStringLiteral(" group by ") + keyExprs.join(u',');
    }
    s.sql += QStringLiteral(") T");
    const QString code = QStringLiteral("T.") + q.keys.first().field;
    if (q.stockWarehouses) {
        // The stock subquery sums KCSL per SPBM, with the warehouse restriction's SQL and
        // parameters placed after the table. It keeps only goods whose stock is not zero and joins
        // on the first key, so codes without stock get a null KCSL.
        s.sql += QStringLiteral(" left join (select SPBM,%1 as KCSL from KC_KCDTB").arg(db.exactSum(QStringLiteral("KCSL"), 4));
        s += *q.stockWarehouses;
        s.sql += QStringLiteral(" group by SPBM having %1<>0) K on K.SPBM=%2").arg(db.exactSum(QStringLiteral("KCSL"), 4), code);
    }
    // Rows come out grouped by the code and ordered by the database's byte ordering of it.
    s.sql += QStringLiteral(" group by ") + code + QStringLiteral(" order by ") + db.byteOrder(code);
    return out;
}

// Rebuilds the row: sum columns, matched by upper-cased name, are read through sumValue at their
// scale, other columns pass unchanged, and one column per net is appended at the end.
void FinishSummaryRow(const Db &db, const SummaryQuery &q, DbRow &row)
{
    QHash<QString, int> scales;
    for (const SummarySide &side : q.sides)
        for (const SummarySum &sum : side.sums) scales.insert(sum.field.toUpper(), sum.scale);
    if (q.stockWarehouses) scales.insert(QStringLiteral("KCSL"), 4);
    QHash<QString, Decimal> sums;
    DbRow out;
    for (int i = 0; i < row.names().size(); ++i) {
        const QString &name = row.names().at(i);
        const auto scale = scales.constFind(name.toUpper());
        if (scale == scales.constEnd()) {
            out.append(name, row.values().at(i));
            continue;
        }
        const QVariant v = row.values().at(i);
        const Decimal d = db.sumValue(v, *scale);
        sums.insert(name.toUpper(), d);
        // The stock is shown as read; a sum that is zero is shown empty.
        const bool stock = name.compare(QLatin1String("KCSL"), Qt::CaseInsensitive) == 0;
        // KCSL goes empty only when it was read as null, so a zero stock still shows; any other
        // sum that is zero shows empty.
        out.append(name, (stock ? v.isNull() : d.isZero()) ? QVariant() : d.toVariant());
    }
    // Nets are worked from the decimals just read, not from the shown values, so a sum shown empty
    // still enters the difference.
    for (const SummaryNet &net : q.nets) {
        const Decimal d = sums.value(net.plus.toUpper()) - sums.value(net.minus.toUpper());
        out.append(net.field, d.isZero() ? QVariant() : d.toVariant());
    }
    row = out;
}
