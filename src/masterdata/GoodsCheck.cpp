/*
 * Builds the text report of the goods check. It first takes each table that the catalogue GG_TB_MX
 * lists with a column named SPBM and that the account set has. For each one it lists the distinct
 * goods codes that are missing from BM_SP, adding the names where the table has SPMC. Each such
 * section is titled with the table's display name from GG_TB_ZB. It then lists every goods row
 * whose non-empty barcode is shared with another row. Each section opens with a blank line and a
 * heading, and a section that finds nothing is left out.
 */
#include "masterdata/GoodsCheck.h"

#include "core/codes/CodeRoutines.h"
#include "masterdata/GoodsRows.h"

QStringList CheckGoods(const Db &db, const std::function<void(int done, int total)> &progress)
{
    const QString term = GoodsRows::Term();
    QStringList lines;
    // Tables the catalogue lists but the account set lacks hold nothing.
    const QVector<DbRow> tables = db.rows(
        QStringLiteral("select distinct TableName from GG_TB_MX where %1 and lower(TableName) in (%2) order by TableName")
            .arg(db.ciEquals(QStringLiteral("MC")), db.existingTablesSql()),
        {QStringLiteral("SPBM")});
    int done = 0;
    for (const DbRow &t : tables) {
        ++done;
        // Progress is reported before each table is queried, so the first call is (1, total).
        if (progress) progress(done, tables.size());
        const QString table = t.values().value(0).toString().trimmed();
        // Table names come from data and are spliced into SQL, so other names are skipped; they
        // still count toward progress.
        if (!IsPlainIdentifier(table)) continue;
        // Checked per table, so both the query and the report line carry the name only where the
        // table has the column.
        const bool hasName = db.columnNames(table).contains(QStringLiteral("SPMC"), Qt::CaseInsensitive);
        const QVector<DbRow> missing =
            db.rows(QStringLiteral("select distinct SPBM%1 from %2 where SPBM not in (select BM from BM_SP) order by SPBM")
                        .arg(hasName ? QStringLiteral(",SPMC") : QString(), table));
        if (missing.isEmpty()) continue;
        QString display = db.scalar(QStringLiteral("select DisplayName from GG_TB_ZB where %1")
                                        .arg(db.ciEquals(QStringLiteral("TableName"))),
                                    {table})
                              .toString();
        // A table with no display name is titled by its own name.
        if (display.isEmpty()) display = table;
        lines << QStringLiteral(" ");
        lines << QStringLiteral("=>在[") + display + QStringLiteral("]有，在[") + term + QStringLiteral("编码表]不存在的")
                     + term + QStringLiteral("：");
        for (const DbRow &r : missing) {
            QString line = term + QStringLiteral("编码：") + r.text(QStringLiteral("SPBM"));
            if (hasName) line += QStringLiteral("  ") + term + QStringLiteral("名称：") + r.text(QStringLiteral("SPMC"));
            lines << line;
        }
    }
    // An empty barcode is no barcode.
    const QVector<DbRow> doubles = db.rows(QStringLiteral(
        "select BM,MC,T.TM from BM_SP inner join (select TM,count(*) as SL from BM_SP where TM is not null and TM <> '' "
        "group by TM having(count(*))>1) as T on BM_SP.TM=T.TM order by T.TM,BM"));
    // The inner query keeps barcodes held by more than one row, and the join lists every holder.
    // Two goods sharing one barcode therefore appear as adjacent lines, ordered by barcode and
    // then by code.
    if (!doubles.isEmpty()) {
        lines << QStringLiteral(" ");
        lines << QStringLiteral("=>在[") + term + QStringLiteral("编码表]中[条码]重复的") + term + QStringLiteral("：");
        for (const DbRow &r : doubles)
            lines << term + QStringLiteral("编码：") + r.text(QStringLiteral("BM")) + QStringLiteral("  ") + term
                         + QStringLiteral("名称：") + r.text(QStringLiteral("MC")) + QStringLiteral("  ") + term
                         + QStringLiteral("条码：") + r.text(QStringLiteral("TM"));
    }
    return lines;
}
