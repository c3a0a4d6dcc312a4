// On one generated set of documents, every purchase and issue summary
// agrees with its per-goods report and with sums worked out here from the
// document lines themselves: per group for each grouping, in total, for
// the administrator and for a user limited to some warehouses.
#include "core/session/SessionState.h"
#include "reports/issue/TFormLY101.h"
#include "reports/issue/TFormLY102.h"
#include "reports/purchase/TFormCG001.h"
#include "reports/purchase/TFormCG002.h"
#include "reports/purchase/TFormCG101.h"
#include "reports/purchase/TFormCG102.h"
#include "support/ReportWindowRuns.h"

#include <QComboBox>
#include <QDateEdit>
#include <QRandomGenerator>

namespace {
// Warehouse codes drawn for each document; the limited login later covers only 0101 and 02, so
// documents in 0102 and 03 must drop out of that pass.
const QStringList kWarehouses{"0101", "0102", "02", "03"};
// Goods codes drawn for each line; the last two get their own goods records in generate, the first
// of them with an empty category.
const QStringList kGoods{"01010001", "01010002", "01020001", "02010001", "02030001", "99990001", "98990001"};

// Documents of the five kinds over March and a little around it.
void generate(ReportFixture &f)
{
    f.goods(QStringLiteral("99990001"), QStringLiteral("无类别件"), QString());
    f.goods(QStringLiteral("98990001"), QStringLiteral("缺类别件"), QStringLiteral("98"));
    // A fixed seed gives the same documents on every run, so a failure can be repeated.
    QRandomGenerator random(20260315);
    const auto pick = [&](const QStringList &list) { return list.at(random.bounded(list.size())); };
    // Taken in turn by n % 5, so the 150 documents give 30 of each kind.
    const char *kinds[] = {"DHD", "RKD", "THD", "CKD", "TKD"};
    for (int n = 0; n < 150; ++n) {
        const QString kind = QString::fromLatin1(kinds[n % 5]);
        // Start day plus 0 to 39 days: offsets 0–2 land in February, 3–33 in March, and 34–39 in
        // April, so both edges of the March period are exercised.
        const QDateTime date(QDate(2026, 2, 26).addDays(random.bounded(40)), QTime(random.bounded(24), random.bounded(60)));
        const QString w = pick(kWarehouses);
        // One code from 1 to 4 is shared by the handler, supplier, department and receiver of a
        // document, giving four groups per column.
        const QString code = QString::number(1 + random.bounded(4));
        QVariantMap head{{"JBRBM", "J" + code}, {"JBRMC", "经办" + code}};
        // Orders (DHD) carry no warehouse, which is why their summary is checked only without the
        // warehouse limit.
        if (kind != QLatin1String("DHD")) head.insert({{"CKBM", w}, {"CKMC", "仓" + w}});
        if (kind == QLatin1String("CKD") || kind == QLatin1String("TKD"))
            head.insert({{"BMBM", "0" + code}, {"BMMC", "部门" + code}, {"JSRBM", "R" + code}, {"JSRMC", "领用" + code}});
        else
            head.insert({{"GHSBM", "G" + code}, {"GHSMC", "供货" + code}});
        QVector<QStringList> lines;
        // The bound is drawn again on each pass, but 1 + bounded(4) is at least 1, so every
        // document has at least one line.
        for (int l = 0; l < 1 + random.bounded(4); ++l) {
            // Quantity from 1 to 500 with one decimal digit.
            const QString sl = QString::number(1 + random.bounded(500)) + "." + QString::number(random.bounded(10));
            // Amount from 0 to 99999 with cents from 10 to 99.
            const QString je = QString::number(random.bounded(100000)) + "." + QString::number(10 + random.bounded(90));
            QStringList line{pick(kGoods), sl, je};
            // Order lines get two extra small integers that the other kinds do not carry.
            if (kind == QLatin1String("DHD")) line << QString::number(random.bounded(5)) << QString::number(random.bounded(5));
            lines << line;
        }
        // About one document in ten gets false as the last argument; only documents whose SH is
        // "T" enter the expected sums.
        f.document(kind, kind + QString::number(n), date, head, lines, random.bounded(10) > 0);
    }
}

// Sums per group worked out from the lines: the lines of a kind in March,
// audited, in the warehouses given (none: all).
QMap<QString, Decimal> sumsByGroup(ReportFixture &f, const QString &kind, const QString &column, const QString &groupColumn,
                                   const QStringList &warehouses)
{
    QMap<QString, Decimal> out;
    // The kind names the table pair, e.g. RKD_ZB and RKD_MX; heads join their lines by ID and
    // goods by code so the category LB is at hand, and the wanted line column comes back as V.
    const QString sql = QStringLiteral("select Z.*,M.%1 as V,S.LB from %2_ZB Z join %2_MX M on Z.ID=M.ID join BM_SP S on M.SPBM=S.BM")
                            .arg(column, kind);
    for (const DbRow &r : f.db().rows(sql)) {
        const QDate day = ParseDbDateTime(r.value("RQ")).date();
        // Period and audit are filtered here in code rather than in SQL, so the expected sums do
        // not share the report's own query; both March bounds are inclusive.
        if (r.text("SH") != QLatin1String("T") || day < QDate(2026, 3, 1) || day > QDate(2026, 3, 31)) continue;
        // An empty list stands for the administrator and keeps every warehouse.
        if (!warehouses.isEmpty() && !warehouses.contains(r.text("CKBM"))) continue;
        QString group;
        if (groupColumn == QLatin1String("DAY")) group = day.toString("yyyy-MM-dd");
        else if (groupColumn == QLatin1String("MONTH")) group = day.toString("yyyy-MM");
        else if (groupColumn == QLatin1String("LB")) group = r.text("LB").isEmpty() ? QStringLiteral("??") : r.text("LB");
        else group = r.text(groupColumn);
        // Read with the same scale argument as cell, so the expected and shown sides compare at
        // equal precision.
        out[group] += r.decimal("V", 4);
    }
    return out;
}

Decimal total(const QMap<QString, Decimal> &sums)
{
    Decimal t;
    for (const Decimal &d : sums) t += d;
    return t;
}

// Reads a grid value as a Decimal at the scale used for the expected sums.
Decimal cell(TReportWindow &w, int row, const QString &field) { return Decimal::fromVariant(w.table().value(row, field), 4); }

// The totals row: first where the code is empty, last where the code
// column carries the label.
int totalsRow(TReportWindow &w)
{
    // The first row the table reports as kept is taken as the totals row; -1 when there is none.
    for (int r = 0; r < w.table().rowCount(); ++r)
        if (w.table().isRowKept(r)) return r;
    return -1;
}

// The window's rows (the totals row apart) as group code -> value.
QMap<QString, Decimal> rowsByCode(TReportWindow &w, const QString &codeField, const QString &field)
{
    QMap<QString, Decimal> out;
    for (int r = 0; r < w.table().rowCount(); ++r)
        if (!w.table().isRowKept(r) && !cell(w, r, field).isZero()) out[w.table().value(r, codeField).toString()] += cell(w, r, field);
    return out;
}

// Drops zero groups, e.g. a group whose returns exactly match its receipts nets to zero and is
// left out on both sides.
QMap<QString, Decimal> nonZero(const QMap<QString, Decimal> &m)
{
    QMap<QString, Decimal> out;
    for (auto it = m.begin(); it != m.end(); ++it)
        if (!it.value().isZero()) out.insert(it.key(), it.value());
    return out;
}

// Takes a by value and subtracts key by key; keys found only in b come out negative, e.g. {X:5}
// minus {Y:2} gives {X:5, Y:-2}.
QMap<QString, Decimal> minus(QMap<QString, Decimal> a, const QMap<QString, Decimal> &b)
{
    for (auto it = b.begin(); it != b.end(); ++it) a[it.key()] -= it.value();
    return a;
}

// The same March bounds that sumsByGroup applies to the lines.
void setMarch(TReportWindow &w)
{
    w.dateFrom()->setDate(QDate(2026, 3, 1));
    w.dateTo()->setDate(QDate(2026, 3, 31));
}

// QMap walks keys in order, so equal maps give equal strings, and a failed comparison prints every
// group of both sides.
QString text(const QMap<QString, Decimal> &m)
{
    QStringList parts;
    for (auto it = m.begin(); it != m.end(); ++it) parts << it.key() + "=" + it.value().toString();
    return parts.join(u' ');
}

// text is the label in the summary's grouping combo; column is the key sumsByGroup groups by.
struct Grouping {
    const char *text;
    const char *column; // of the headers, or DAY, MONTH, LB
};

// One summary by every grouping against the lines, and its totals against
// the per-goods report.
void checkSummary(ReportFixture &f, TSummaryReport &summary, TSummaryReport &detail, const QVector<Grouping> &groupings,
                  const QString &plusKind, const QString &minusKind, const QString &plusField, const QString &minusField,
                  const QString &netField, const QString &detailPlus, const QString &detailMinus, const QString &detailNet,
                  const QStringList &warehouses)
{
    // The per-goods report does not depend on the grouping, so it runs once before the loop.
    setMarch(detail);
    RunReport(detail);
    const int detailTotals = totalsRow(detail);
    for (const Grouping &g : groupings) {
        // Picks the grouping by its visible label before each run.
        summary.groupBox()->setCurrentIndex(summary.groupBox()->findText(QString::fromUtf8(g.text)));
        setMarch(summary);
        RunReport(summary);
        const int totals = totalsRow(summary);
        const auto plus = sumsByGroup(f, plusKind, "JE", g.column, warehouses);
        // Orders have no return kind, so the minus side stays empty.
        const auto back = minusKind.isEmpty() ? QMap<QString, Decimal>() : sumsByGroup(f, minusKind, "JE", g.column, warehouses);
        // For every grouping the window keys its rows by the BM column.
        QCOMPARE(text(rowsByCode(summary, "BM", plusField)), text(nonZero(plus)));
        if (!minusKind.isEmpty()) {
            QCOMPARE(text(rowsByCode(summary, "BM", minusField)), text(nonZero(back)));
            // Net per group is receipts minus returns, with zero groups dropped as in the window.
            QCOMPARE(text(rowsByCode(summary, "BM", netField)), text(nonZero(minus(plus, back))));
        }
        // Summary totals are checked both against the lines and against the per-goods totals, so
        // an error shared by both windows is still caught.
        QCOMPARE(cell(summary, totals, plusField), total(plus));
        QCOMPARE(cell(summary, totals, plusField), cell(detail, detailTotals, detailPlus));
        if (!minusKind.isEmpty()) {
            QCOMPARE(cell(summary, totals, minusField), cell(detail, detailTotals, detailMinus));
            QCOMPARE(cell(summary, totals, netField), cell(detail, detailTotals, detailNet));
            QCOMPARE(cell(summary, totals, netField), total(plus) - total(back));
        }
    }
    // The per-goods rows add up to their totals row.
    for (const QString &field : {detailPlus, detailMinus, detailNet}) {
        // Orders pass empty names for the minus and net fields, which are skipped here.
        if (field.isEmpty()) continue;
        Decimal sum;
        for (int r = 0; r < detail.table().rowCount(); ++r)
            if (r != detailTotals) sum += cell(detail, r, field);
        QCOMPARE(sum, cell(detail, detailTotals, field));
    }
}
} // namespace

class TestSummaryTotals : public QObject {
    Q_OBJECT
private slots:
    // Each row added here runs totalsAgree once more.
    void totalsAgree_data()
    {
        AddEngineColumn();
    }
    void totalsAgree()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        // Generated once, so both passes below read the same documents.
        generate(f);
        // The first pass runs as administrator, the second as a user limited to warehouses 0101
        // and 02.
        for (const bool limited : {false, true}) {
            QStringList warehouses;
            if (limited) {
                f.loginAs(QStringLiteral("040101"), QStringLiteral("'0101','02'"));
                // Mirrors the rights string of the login, so the expected sums filter the same
                // warehouses the window may show.
                warehouses = QStringList{"0101", "02"};
            }
            {
                TFormCG101 s(nullptr, f.db());
                TFormCG102 d(nullptr, f.db());
                // Purchase: receipts (RKD) minus returns (THD), net in SRJE on both windows.
                checkSummary(f, s, d,
                             {{"仓库", "CKBM"}, {"日期", "DAY"}, {"年月", "MONTH"}, {"类别", "LB"}, {"供货商", "GHSBM"}, {"经办人", "JBRBM"}},
                             "RKD", "THD", "RKJE", "THJE", "SRJE", "RKJE", "THJE", "SRJE", warehouses);
            }
            {
                TFormLY101 s(nullptr, f.db());
                TFormLY102 d(nullptr, f.db());
                // Issue: issues (CKD) minus returns (TKD), with department and receiver groupings
                // besides.
                checkSummary(f, s, d,
                             {{"仓库", "CKBM"}, {"部门", "BMBM"}, {"日期", "DAY"}, {"年月", "MONTH"}, {"类别", "LB"},
                              {"经办人", "JBRBM"}, {"领用人", "JSRBM"}},
                             "CKD", "TKD", "LYJE", "TKJE", "SLJE", "LYJE", "TKJE", "SLJE", warehouses);
            }
            if (!limited) { // orders name no warehouse
                TFormCG001 s(nullptr, f.db());
                TFormCG002 d(nullptr, f.db());
                // Orders have only the plus side, so the minus and net fields are empty.
                checkSummary(f, s, d, {{"日期", "DAY"}, {"年月", "MONTH"}, {"供货商", "GHSBM"}, {"经办人", "JBRBM"}}, "DHD", QString(),
                             "DHJE", QString(), QString(), "DHJE", QString(), QString(), warehouses);
            }
        }
    }
};

QTEST_MAIN(TestSummaryTotals)
#include "test_summary_totals.moc"
