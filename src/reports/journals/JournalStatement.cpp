/*
 * Builds the SQL of the purchase and issue journals. JournalBranches looks up a description's main
 * kind and return kind in StockMovements() and signs the return branch. resultFields lists the
 * union's columns. BuildJournalStatement joins one select per branch with union all, adds the
 * warehouse and supplier filters, and applies the dialog's conditions to the combined rows through
 * a derived table T. A condition that names no shown field refuses the whole statement.
 */
#include "reports/journals/JournalStatement.h"

#include "core/kinds/StockMovements.h"
#include "reports/frame/FilterConditions.h"
#include "reports/frame/FittedConditions.h"


const JournalDescription &PurchaseJournal()
{
    // A function-local static, so each call returns a reference to one object built on first use.
    static const JournalDescription d{QStringLiteral("FormCX_LSZ_CG"),
                                      QStringLiteral("采购流水帐"),
                                      QStringLiteral("LSZ_CG"),
                                      QStringLiteral("RKD"),
                                      QStringLiteral("THD"),
                                      {{QStringLiteral("GHSMC"), QStringLiteral("供货商"), 150},
                                       {QStringLiteral("CKMC"), QStringLiteral("仓库"), 85},
                                       {QStringLiteral("JBRMC"), QStringLiteral("经办人"), 60},
                                       {QStringLiteral("ZDR"), QStringLiteral("制单人"), 60},
                                       {QStringLiteral("SHR"), QStringLiteral("审核人"), 60}},
                                      true};
    return d;
}

const JournalDescription &IssueJournal()
{
    static const JournalDescription d{QStringLiteral("FormCX_LSZ_LY"),
                                      QStringLiteral("领用流水帐"),
                                      QStringLiteral("LSZ_LY"),
                                      QStringLiteral("CKD"),
                                      QStringLiteral("TKD"),
                                      {{QStringLiteral("CKMC"), QStringLiteral("仓库"), 85},
                                       {QStringLiteral("BMMC"), QStringLiteral("部门"), 90},
                                       {QStringLiteral("JSRMC"), QStringLiteral("领用人"), 60},
                                       {QStringLiteral("JBRMC"), QStringLiteral("经办人"), 60},
                                       {QStringLiteral("ZDR"), QStringLiteral("制单人"), 60},
                                       {QStringLiteral("SHR"), QStringLiteral("审核人"), 60}},
                                      false};
    return d;
}

QVector<JournalBranch> JournalBranches(const JournalDescription &journal)
{
    // find returns pointers into this local copy, so they are used only before the function
    // returns.
    const QVector<StockMovement> movements = StockMovements();
    const auto find = [&](const QString &code) -> const StockMovement * {
        for (const StockMovement &m : movements)
            if (m.code == code) return &m;
        return nullptr;
    };
    QVector<JournalBranch> branches;
    const StockMovement *main = find(journal.mainKind);
    // An unregistered main kind yields no branches, even when the return kind exists.
    if (!main) return branches;
    branches.append({1, main->caption, main->headerTable(), main->lineTable(), 1});
    if (const StockMovement *ret = find(journal.returnKind))
        branches.append({2, ret->caption, ret->headerTable(), ret->lineTable(), ret->sign == main->sign ? 1 : -1});
    return branches;
}

namespace {
// The result's fields and the column each is selected from (empty: made by
// the statement itself).
struct ResultField {
    QString field, source;
};

QVector<ResultField> resultFields(const JournalDescription &journal)
{
    // Sort and DJLX have no source column: the statement makes them from the branch's sort number
    // and caption, so a condition can name them only unqualified.
    QVector<ResultField> f{{QStringLiteral("Sort"), {}},
                           {QStringLiteral("RQ"), QStringLiteral("Z.RQ")},
                           {QStringLiteral("DJLX"), {}},
                           {QStringLiteral("DJID"), QStringLiteral("Z.ID")},
                           {QStringLiteral("XH"), QStringLiteral("M.XH")},
                           {QStringLiteral("SPLB"), QStringLiteral("L.MC")}};
    for (const char *line : {"SPBM", "SPMC", "SX01", "SX02", "SX03", "JLDW", "SL", "DJ", "JE"})
        f.append({QString::fromLatin1(line), QStringLiteral("M.") + QLatin1String(line)});
    for (const JournalHeaderColumn &c : journal.headerColumns) f.append({c.field, QStringLiteral("Z.") + c.field});
    return f;
}

// The result field a condition's column names: the field itself, or the
// column it is selected from ("Z.ID" is DJID, "L.MC" is SPLB); empty when
// the journal shows no such field.
QString resultFieldOf(const QVector<ResultField> &fields, const QString &column)
{
    // A dotted name such as Z.ID is matched against the sources, and a bare one such as DJID
    // against the field names, ignoring case.
    const bool qualified = column.contains(u'.');
    for (const ResultField &f : fields) {
        const QString &name = qualified ? f.source : f.field;
        if (!name.isEmpty() && name.compare(column, Qt::CaseInsensitive) == 0) return f.field;
    }
    return {};
}
} // namespace

QStringList JournalFields(const JournalDescription &journal)
{
    QStringList out;
    for (const ResultField &f : resultFields(journal)) out << f.field;
    return out;
}

JournalStatementResult BuildJournalStatement(const Db &db, const JournalDescription &journal, const JournalQuery &query)
{
    JournalStatementResult result;
    const QVector<ResultField> fields = resultFields(journal);

    // The conditions apply to the rows as shown: each names a result field.
    SqlCondition outer;
    // c is a copy, so rewriting its column leaves the query's conditions untouched.
    for (DefinedCondition c : query.conditions) {
        const QString field = resultFieldOf(fields, c.column);
        if (field.isEmpty()) {
            result.refusal = UnknownConditionRefusal(c.caption.isEmpty() ? c.column : c.caption);
            return result;
        }
        // Each condition is moved onto the derived table's alias, so Z.ID and DJID alike become
        // T.DJID.
        c.column = QStringLiteral("T.") + field;
        outer.sql += outer.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ");
        outer += c.bound(db);
    }

    QString header;
    for (const JournalHeaderColumn &c : journal.headerColumns) header += QStringLiteral(",Z.") + c.field;
    // The end bound is exclusive: a range ending on day D reads RQ before the start of D+1, so
    // every time on day D is included.
    const QVariant start(query.from.startOfDay()), end(query.to.addDays(1).startOfDay());
    SqlCondition branches;
    for (const JournalBranch &b : JournalBranches(journal)) {
        // The sign is written before M.SL and M.JE only, so DJ stays positive: a return line of 3
        // at 10 reads SL -3, DJ 10, JE -30. The parameters bind in placeholder order: the caption
        // for DJLX, T for Z.SH, then the start and the end.
        const QString sign = b.sign < 0 ? QStringLiteral("-") : QString();
        // Lines whose goods item is gone, or has no category or one the
        // category list lacks, are listed with their category empty.
        SqlCondition one{QStringLiteral("select %1 as Sort,Z.RQ,cast(? as varchar(20)) as DJLX,Z.ID as DJID,M.XH,L.MC as SPLB,"
                                        "M.SPBM,M.SPMC,M.SX01,M.SX02,M.SX03,M.JLDW,%2M.SL as SL,M.DJ,%2M.JE as JE%3 "
                                        "from %4 Z join %5 M on M.ID=Z.ID left join BM_SP S on S.BM=M.SPBM "
                                        "left join BM_SPLB L on L.BM=S.LB where Z.SH=? and Z.RQ>=? and Z.RQ<?")
                             .arg(b.sort)
                             .arg(sign, header, b.headerTable, b.lineTable),
                         {b.caption, QStringLiteral("T"), start, end}};
        // The warehouse and supplier filters go into each branch because they read Z.CKBM and
        // Z.GHSBM, which the union does not carry.
        one += WarehouseFilter(db, QStringLiteral("Z.CKBM"), query.warehouse);
        if (journal.supplierFilter && !query.supplier.isEmpty())
            one += SqlCondition{QStringLiteral(" and Z.GHSBM=?"), {query.supplier}};
        if (!branches.isEmpty()) branches.sql += QStringLiteral(" union all ");
        branches += one;
    }
    if (outer.isEmpty()) {
        // Without conditions the kinds' lines are merged as each comes in
        // order from its date index, which a derived table would sort whole
        // before its first row.
        result.statement = branches;
        result.statement.sql += QStringLiteral(" order by RQ,Sort,DJID,XH");
        return result;
    }
    // With conditions, the union is wrapped as T, the outer where tests its signed values, and the
    // ordering uses T's columns.
    result.statement = SqlCondition{QStringLiteral("select * from ("), {}};
    result.statement += branches;
    result.statement.sql += QStringLiteral(") T");
    result.statement += outer;
    result.statement.sql += QStringLiteral(" order by T.RQ,T.Sort,T.DJID,T.XH");
    return result;
}
