// The account-set catalogue, its creation on both engines, the list
// database and the demo account set.
#include "core/accountset/AccountSetCatalog.h"
#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/AccountSetUpgrade.h"
#include "core/accountset/KeptBalances.h"
#include "core/accountset/DemoData.h"
#include "core/accountset/ListDatabase.h"
#include "core/kinds/KindRegistry.h"
#include "core/ui/HotKeyDefinitions.h"
#include "core/files/Resources.h"
#include "core/files/TsvFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {
QString sourceDir() { return qEnvironmentVariable("KUGUAN_SOURCE_DIR", QStringLiteral(KUGUAN_SOURCE_DIR)); }

QString resourceText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

const AccountSetCatalog &cat() { return AccountSetCatalog::Standard(); }

int tableCount(Db &db)
{
    if (db.isPostgres())
        return db.scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema=current_schema()"))
            .toInt();
    return db.scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and name not like 'sqlite_%'"))
        .toInt();
}

// Standard catalogue texts with one edit.
AccountSetCatalog editedCatalog(const QString &from, const QString &to)
{
    QString mx = resourceText(QStringLiteral(":/catalog/TB_MX.tsv"));
    // Q_ASSERT stops debug builds when the text to edit is absent, so no test runs silently on the
    // unedited catalogue. Each text passed below spells out table, position and column, so the
    // replace touches the one catalogue row it names.
    Q_ASSERT(mx.contains(from));
    mx.replace(from, to);
    // Only the columns text is edited. The tables and indexes texts are the standard ones, so any
    // refusal or failure that follows comes from the single changed row.
    return AccountSetCatalog::FromTsv(resourceText(QStringLiteral(":/catalog/TB_ZB.tsv")), mx,
                                      resourceText(QStringLiteral(":/catalog/indexes.tsv")));
}
} // namespace

// Checks the standard catalogue's own rules, then builds account sets on both engines and inspects
// them. It also covers the list database and the demo home. Each slot that creates a set uses its
// own temporary directory and its own named connection, so slots do not share database state.
class TestAccountSet : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any slot; the slots below read ":/catalog", ":/share" and ":/demo" paths.
    void initTestCase() { InitCoreResources(); }

    void catalogueIsConsistent()
    {
        // validate throws DbError on a catalogue it refuses, as craftedCatalogueIsRefused shows,
        // so here an exception fails the slot.
        cat().validate();
        // Both tables of every registered kind are created with a new set.
        for (const KindFacts *kind : RegisteredKindFacts())
            for (const QString &table : {kind->headerTable(), kind->lineTable()}) {
                // table() gives null for an unknown name. The check tests for null before reading
                // isUse, and a header or line table not marked "T" fails.
                const CatalogTable *t = cat().table(table);
                QVERIFY2(t && t->isUse == QLatin1String("T"), qPrintable(table));
            }
        for (const CatalogColumn &c : cat().columns) {
            // The column's type word must be one of the catalogue's known words, or creation could
            // not map it.
            QVERIFY2(CatalogTypeWords().contains(c.lx), qPrintable(c.tableName + '.' + c.mc + ' ' + c.lx));
            QVERIFY2(cat().table(c.tableName), qPrintable(c.tableName));
            // The code pickers take their input limits from the widths.
            if (c.lx == QLatin1String("varchar")) QVERIFY(c.kd > 0);
        }
        // Every table has a key; every index names existing columns or a
        // table of another product of the family.
        for (const CatalogTable &t : cat().tables) {
            // A column that does not allow null is taken as the mark of a key. A table whose every
            // column allows null fails here, as GG_RJYL does in refusesWhatItCannotDoCleanly.
            bool key = false;
            for (const CatalogColumn &c : cat().columnsOf(t.tableName)) key = key || !c.allowNull;
            QVERIFY2(key, qPrintable(t.tableName));
        }
        for (const CatalogIndex &ix : cat().indexes) {
            // Indexes on tables absent from this catalogue are skipped rather than failed.
            if (!cat().table(ix.tableName)) continue;
            for (const QString &c : ix.columns) QVERIFY2(cat().column(ix.tableName, c), qPrintable(ix.name));
        }
        // The ten document kinds carry their names.
        int bills = 0;
        // Only headers carry a bill name: every table with one must end in "_ZB", and exactly ten
        // must have one.
        for (const CatalogTable &t : cat().tables)
            if (!t.billName.isEmpty()) {
                ++bills;
                QVERIFY(t.tableName.endsWith(QLatin1String("_ZB")));
            }
        QCOMPARE(bills, 10);
    }

    void logColumnsHoldWhatTheLogWrites()
    {
        const QList<QPair<QString, int>> widths = {{"BM", 20}, {"MC", 30}, {"CONTENT", 50}, {"COMPUTER_NAME", 100},
                                                   {"COMPUTER_IP", 50}};
        // Each log column the log writes must be varchar of exactly the listed width. For example,
        // GG_LOG.CONTENT must have kd 50, no more and no less.
        for (const auto &w : widths) {
            const CatalogColumn *c = cat().column(QStringLiteral("GG_LOG"), w.first);
            QVERIFY(c);
            QCOMPARE(c->lx, QStringLiteral("varchar"));
            QCOMPARE(c->kd, w.second);
        }
        // An identity ID lets the engine number log rows; keysDefaultsAndReservedNames inserts two
        // rows without an ID and expects two distinct IDs.
        QCOMPARE(cat().column(QStringLiteral("GG_LOG"), QStringLiteral("ID"))->lx, QStringLiteral("identity"));
        QCOMPARE(cat().column(QStringLiteral("GG_LOG"), QStringLiteral("LOGIN_TIME"))->lx, QStringLiteral("datetime"));
    }

    // A value copied from a code table into another column must fit there, so each target's kd
    // must be at least its source's.
    void copiesAreAtLeastAsWideAsTheirSources()
    {
        struct Copy {
            // Written as "TABLE.COLUMN" and split at the dot by find below.
            const char *source;
            QStringList targets;
        };
        QStringList lines, whHeads;
        // Collects the line tables (every non-GG_ table ending "_MX", plus PDD_FB and SP_BQDY) and
        // the warehouse heads (any non-GG_ table with a CKMC column). The targets below are built
        // from these lists, so a new line table is checked without editing the list.
        for (const CatalogTable &t : cat().tables) {
            if (t.tableName.startsWith(QLatin1String("GG_"))) continue;
            if (t.tableName.endsWith(QLatin1String("_MX")) || t.tableName == QLatin1String("PDD_FB")
                || t.tableName == QLatin1String("SP_BQDY"))
                lines << t.tableName;
            if (cat().column(t.tableName, QStringLiteral("CKMC"))) whHeads << t.tableName;
        }
        // Turns tables and one column name into targets, e.g. ({"RKD_MX","PDD_FB"}, "SPBM") gives
        // "RKD_MX.SPBM" and "PDD_FB.SPBM".
        auto cols = [](const QStringList &tables, const QString &col) {
            QStringList out;
            for (const QString &t : tables) out << t + '.' + col;
            return out;
        };
        // Unlike cols, this searches every table, GG_ ones included, for a column whose upper-case
        // name is listed.
        auto everywhere = [](const QStringList &names) {
            QStringList out;
            for (const CatalogColumn &c : cat().columns)
                if (names.contains(c.mc.toUpper())) out << c.tableName + '.' + c.mc;
            return out;
        };
        const QList<Copy> copies = {
            {"BM_SP.BM", cols(lines, "SPBM") + QStringList{"KC_KCDTB.SPBM", "SP_PIC.SPBM"}},
            {"BM_SP.MC", cols(lines, "SPMC")},
            {"BM_SP.TM", cols(lines, "SPTM")},
            {"BM_SP.JLDW", cols(lines, "JLDW")},
            {"BM_JLDW.MC", {"BM_SP.JLDW"}},
            {"BM_JLDW.BM", {"GDZC_ZB.JLDW"}},
            {"BM_SP.SX01", cols(lines, "SX01")},
            {"BM_SX02.MC", {"BM_SP.SX02"}},
            {"BM_SX03.MC", {"BM_SP.SX03"}},
            {"BM_BSYY.MC", {"BSD_MX.BSYY"}},
            {"BM_SP.HWBH", {"PDD_MX.HWBH", "PDD_FB.HWBH"}},
            {"BM_CK.BM", cols(whHeads, "CKBM") + QStringList{"DBD_ZB.DCCKBM", "DBD_ZB.DRCKBM", "KC_KCDTB.CKBM",
                                                             "PDD_FB.CKBM", "BM_YG.MRCK", "GDZC_ZB.LB"}},
            {"BM_CK.MC", cols(whHeads, "CKMC") + QStringList{"DBD_ZB.DCCKMC", "DBD_ZB.DRCKMC", "GDZC_ZB.CFWZ",
                                                             "WXD_ZB.CFWZ"}},
            {"BM_BM.BM", {"CKD_ZB.BMBM", "TKD_ZB.BMBM", "BM_YG.SSBM", "GDZC_ZB.SYBM", "WXD_ZB.SYBMBM"}},
            {"BM_BM.MC", {"CKD_ZB.BMMC", "TKD_ZB.BMMC", "WXD_ZB.SYBMMC"}},
            {"BM_GHS.BM", {"DHD_ZB.GHSBM", "RKD_ZB.GHSBM", "THD_ZB.GHSBM", "WXD_ZB.WXDWBM", "GG_XTBL.DEFAULT_GHS"}},
            {"BM_GHS.MC", {"DHD_ZB.GHSMC", "RKD_ZB.GHSMC", "THD_ZB.GHSMC", "WXD_ZB.WXDWMC"}},
            {"BM_YG.BM", everywhere({"JBRBM", "JSRBM"}) + QStringList{"GG_LSH.YGBM", "GG_LOG.BM", "GG_TB_GS.CZYBM", "GG_TB_LS.CZYBM", "GG_CXTJ.CZYBM",
                          "SP_BQDY.ID", "GG_LOG_BF.CZY"}},
            {"BM_YG.MC", everywhere({"ZDR", "SHR", "JBRMC", "JSRMC"}) + QStringList{"GG_LOG.MC", "WXD_ZB.SXR"}},
            {"GDZC_ZB.BM", {"WXD_ZB.ZCBM", "GDZC_BJ.BM", "GDZC_JL.BM"}},
            {"GDZC_ZB.MC", {"WXD_ZB.ZCMC"}},
            {"GDZC_ZB.XHGG", {"WXD_ZB.XHGG"}},
            {"GDZC_ZB.SCCJ", {"WXD_ZB.SCCJ"}},
            {"GDZC_ZB.SYR", {"WXD_ZB.SYR"}},
            {"BM_ZW.BM", {"BM_YG.ZW"}},
            {"BM_ZJFS.BM", {"GDZC_ZB.ZJFS"}},
            {"BM_SYZT.BM", {"GDZC_ZB.SYZT"}},
            {"BM_QXZ.BM", {"BM_YG.QXZ"}},
            {"GG_CXXM.XM", {"GG_CXTJ.XM"}},
            {"GG_CXXM.BB", {"GG_CXTJ.BB"}},
        };
        // Warns with the full name before returning null, so the QVERIFY failure that follows
        // names the missing column.
        auto find = [](const QString &tc) {
            const QStringList p = tc.split('.');
            const CatalogColumn *c = cat().column(p[0], p[1]);
            if (!c) qWarning("missing column %s", qPrintable(tc));
            return c;
        };
        int checked = 0;
        for (const Copy &copy : copies) {
            const CatalogColumn *src = find(QString::fromLatin1(copy.source));
            QVERIFY(src);
            for (const QString &t : copy.targets) {
                // A goods column compared against a column of the goods table itself is not
                // checked.
                if (t.startsWith(QLatin1String("BM_SP.")) && QString::fromLatin1(copy.source).startsWith("BM_SP.")) continue;
                const CatalogColumn *dst = find(t);
                QVERIFY2(dst, qPrintable(t));
                // For example, RKD_MX.SPMC with kd 30 passes against a BM_SP.MC of 30 and fails
                // against one of 40. The message shows both widths.
                QVERIFY2(dst->kd >= src->kd,
                         qPrintable(QStringLiteral("%1 (%2) is narrower than %3 (%4)").arg(t).arg(dst->kd)
                                        .arg(QString::fromLatin1(copy.source)).arg(src->kd)));
                ++checked;
            }
        }
        // Guards against the lists shrinking: if the table scan found no line tables, most loops
        // would pass without checking anything.
        QVERIFY(checked > 100);
    }

    void documentNumbersAndDecimalsFit()
    {
        // yymmdd + operator code + account-set infix (up to 4) + serial.
        const int longest = 6 + cat().column(QStringLiteral("BM_YG"), QStringLiteral("BM"))->kd + 4 + 4;
        for (const CatalogTable &t : cat().tables) {
            // Document tables are the non-GG_ headers and lines. Their IDs carry document numbers,
            // except GDZC_ZB, whose ID is left out below.
            const bool doc = !t.tableName.startsWith(QLatin1String("GG_"))
                && (t.tableName.endsWith(QLatin1String("_ZB")) || t.tableName.endsWith(QLatin1String("_MX")));
            for (const CatalogColumn &c : cat().columnsOf(t.tableName)) {
                const QString name = c.mc.toUpper();
                // ID_DHD and ID_TKD hold document numbers wherever they appear, so they are held
                // to the same width. If BM_YG.BM had kd 3, longest would be 6+3+4+4 = 17, and an
                // ID of kd 16 would fail.
                if ((doc && t.tableName != QLatin1String("GDZC_ZB") && name == QLatin1String("ID"))
                    || name == QLatin1String("ID_DHD") || name == QLatin1String("ID_TKD")) {
                    QVERIFY2(c.lx == QLatin1String("varchar") && c.kd >= longest, qPrintable(t.tableName + '.' + c.mc));
                }
                // Only numeric columns have a scale to check; every other type stops here.
                if (c.lx != QLatin1String("numeric")) continue;
                static const QStringList amounts = {"JE", "ZJE", "KCJE", "YZ", "WXFY"};
                static const QStringList free = {"SYNX", "DEF4", "DEF5"};
                // Money columns take exactly two decimals. Other numerics except the free ones
                // take at least four, so quantities and prices keep their fraction.
                if (amounts.contains(name)) QCOMPARE(c.xsw, 2);
                else if (!free.contains(name)) QVERIFY2(c.xsw >= 4, qPrintable(t.tableName + '.' + c.mc));
                // kd minus xsw is the count of digits before the point. numeric(18,4) leaves 14
                // and passes; numeric(14,4) leaves 10 and fails.
                if (!free.contains(name)) // twelve digits before the point, as typed numbers allow
                    QVERIFY2(c.kd - c.xsw >= 12, qPrintable(t.tableName + '.' + c.mc));
            }
        }
        // Two fixed widths are pinned outright, besides the general rules above.
        QCOMPARE(cat().column(QStringLiteral("KC_KCDTB"), QStringLiteral("CBJJ"))->xsw, 6);
        QCOMPARE(cat().column(QStringLiteral("GG_LSH"), QStringLiteral("RQ"))->kd, 8);
    }

    void dataFilesFitTheirTables()
    {
        // Both the shared data and the demo data are checked. Each file's name minus ".tsv" must
        // be a catalogue table, e.g. "BM_CK.tsv" loads into BM_CK.
        for (const QString &dir : {QStringLiteral(":/share"), QStringLiteral(":/demo")}) {
            const QStringList files = QDir(dir).entryList({QStringLiteral("*.tsv")}, QDir::Files);
            QVERIFY(!files.isEmpty());
            for (const QString &f : files) {
                const QString table = f.chopped(4);
                QVERIFY2(cat().table(table), qPrintable(dir + '/' + f));
                // Each header must name a column of that table, and each varchar value must be no
                // longer than the column's kd.
                const TsvTable data = ReadTsvFile(dir + '/' + f);
                for (const QString &h : data.header)
                    QVERIFY2(cat().column(table, h), qPrintable(dir + '/' + f + ": " + h));
                // Text fits the column (characters, as both engines count).
                for (const QVariantList &row : data.rows)
                    for (int i = 0; i < data.header.size(); ++i) {
                        const CatalogColumn *c = cat().column(table, data.header[i]);
                        if (c->lx == QLatin1String("varchar"))
                            QVERIFY2(row[i].toString().size() <= c->kd,
                                     qPrintable(table + '.' + c->mc + ": " + row[i].toString()));
                    }
            }
        }
    }

    void demoDataFollowsTheCodeRules()
    {
        QTemporaryDir dir;
        // A fresh SQLite set in a temporary directory. Its rows are checked by SQL counts that
        // must all be zero.
        Db db(QStringLiteral("rules"));
        OpenFreshAccountSet(db, DbEngine::SQLite, dir.path());
        // Runs a count query and logs the count with the SQL when it is not zero, so a failed rule
        // shows which statement broke.
        auto none = [&](const char *sql) {
            const int n = db.scalar(QString::fromLatin1(sql)).toInt();
            if (n != 0) qWarning("%d rows: %s", n, sql);
            return n == 0;
        };
        // Trees: two digits per level, a child's code begins with its parent's.
        for (const char *t : {"BM_SPLB", "BM_GHSLB", "BM_CK", "BM_BM", "BM_ZCLB"}) {
            const QString table = QString::fromLatin1(t);
            for (const DbRow &r : db.rows(QStringLiteral("select BM,FL,CC from ") + table)) {
                const QString bm = r.text(QStringLiteral("BM")), fl = r.text(QStringLiteral("FL"));
                // A tree code grows two characters per level: CC 0 gives two characters, CC 1
                // gives four. The parent is the code minus its last two characters, e.g. "0201"
                // under "02"; a top level has "*".
                QVERIFY2(bm.size() % 2 == 0 && bm.size() == 2 * (r.value(QStringLiteral("CC")).toInt() + 1),
                         qPrintable(table + ' ' + bm));
                if (bm.size() == 2) QCOMPARE(fl, QStringLiteral("*"));
                else QCOMPARE(fl, bm.left(bm.size() - 2));
            }
            // Beyond the shape, every non-top parent code must exist as a row of the same table.
            QVERIFY(none(qPrintable(QStringLiteral("select count(*) from %1 where FL<>'*' and FL not in (select BM from %1)")
                                        .arg(table))));
        }
        // Goods: a leaf category and a four-digit serial; units and attributes from their lists.
        QVERIFY(none("select count(*) from BM_SP where LB not in (select BM from BM_SPLB) or length(BM)<>length(LB)+4 "
                     "or substr(BM,1,length(LB))<>LB"));
        // No goods may hang on a category that has children, so goods sit only on leaf categories.
        QVERIFY(none("select count(*) from BM_SP where LB in (select FL from BM_SPLB)"));
        QVERIFY(none("select count(*) from BM_SP where JLDW not in (select MC from BM_JLDW)"));
        QVERIFY(none("select count(*) from BM_SP where SX02<>'' and SX02 not in (select MC from BM_SX02)"));
        QVERIFY(none("select count(*) from BM_SP where SX03<>'' and SX03 not in (select MC from BM_SX03)"));
        // Non-empty barcodes are unique; empty ones may repeat.
        QVERIFY(none("select count(*) from (select TM from BM_SP where TM<>'' group by TM having count(*)>1) t"));
        // Suppliers: category code and a three-digit serial.
        QVERIFY(none("select count(*) from BM_GHS where LB not in (select BM from BM_GHSLB) or length(BM)<>length(LB)+3 "
                     "or substr(BM,1,length(LB))<>LB"));
        QVERIFY(none("select count(*) from GG_XTBL where DEFAULT_GHS not in (select BM from BM_GHS)"));
        // Employees: department code and a two-digit serial; lists they point to exist.
        QVERIFY(none("select count(*) from BM_YG where SSBM not in (select BM from BM_BM) or length(BM)<>length(SSBM)+2 "
                     "or substr(BM,1,length(SSBM))<>SSBM"));
        QVERIFY(none("select count(*) from BM_YG where ZW not in (select BM from BM_ZW) or MRCK not in (select BM from BM_CK)"));
        // Login names are unique without regard to case. None may be "admin" in any case, since
        // that name is checked separately.
        QVERIFY(none("select count(*) from (select lower(DLMC) from BM_YG group by lower(DLMC) having count(*)>1) t"));
        QVERIFY(none("select count(*) from BM_YG where lower(DLMC)='admin'"));
        // Rights: every quoted warehouse and other-right token names a row.
        QStringList warehouses, others;
        // Codes and right tokens are collected first, and each quoted token in the rights columns
        // is then looked up in them.
        for (const DbRow &r : db.rows(QStringLiteral("select BM from BM_CK"))) warehouses << r.text(QStringLiteral("BM"));
        for (const DbRow &r : db.rows(QStringLiteral("select ZJF from GG_QX"))) others << r.text(QStringLiteral("ZJF"));
        for (const char *t : {"BM_YG", "BM_QXZ"})
            for (const DbRow &r : db.rows(QStringLiteral("select QX_CK,QX_QT,QX_DJ from ") + QString::fromLatin1(t))) {
                // Warehouse tokens are comma-separated, each wrapped in single quotes. mid(1,
                // size-2) strips the quotes, so "'02'" is looked up as "02".
                for (const QString &tok : r.text(QStringLiteral("QX_CK")).split(',', Qt::SkipEmptyParts)) {
                    QVERIFY(tok.startsWith('\'') && tok.endsWith('\''));
                    QVERIFY2(warehouses.contains(tok.mid(1, tok.size() - 2)), qPrintable(tok));
                }
                // Other-right tokens are stripped of their first and last characters the same way,
                // but their quotes are not checked.
                for (const QString &tok : r.text(QStringLiteral("QX_QT")).split(',', Qt::SkipEmptyParts))
                    QVERIFY2(others.contains(tok.mid(1, tok.size() - 2)), qPrintable(tok));
                // A document right is a quoted kind short name followed by one digit from 1 to 7,
                // e.g. "'RKD3'".
                for (const QString &tok : r.text(QStringLiteral("QX_DJ")).split(',', Qt::SkipEmptyParts))
                    QVERIFY2(QRegularExpression(QStringLiteral("^'(QCKCD|DHD|RKD|THD|CKD|TKD|BHD|BSD|BYD|DBD|PDD)[1-7]'$"))
                                 .match(tok).hasMatch(), qPrintable(tok));
            }
        // The opening stock is posted: stock rows are the sums of the audited lines.
        QVERIFY(none("select count(*) from KC_KCDTB K where KCSL<>(select sum(M.SL) from QCKCD_MX M, QCKCD_ZB Z "
                     "where Z.ID=M.ID and Z.SH='T' and Z.CKBM=K.CKBM and M.SPBM=K.SPBM) "
                     "or KCJE<>(select sum(M.JE) from QCKCD_MX M, QCKCD_ZB Z where Z.ID=M.ID and Z.CKBM=K.CKBM and M.SPBM=K.SPBM)"));
        // Each opening header's total amount and quantity must equal the sums of its lines.
        QVERIFY(none("select count(*) from QCKCD_ZB Z where ZJE<>(select sum(JE) from QCKCD_MX M where M.ID=Z.ID) "
                     "or ZSL<>(select sum(SL) from QCKCD_MX M where M.ID=Z.ID)"));
        // Each opening line repeats the goods' name, unit, barcode and first attribute exactly.
        QVERIFY(none("select count(*) from QCKCD_MX M, BM_SP S where M.SPBM=S.BM and (M.SPMC<>S.MC or M.JLDW<>S.JLDW "
                     "or M.SPTM<>S.TM or M.SX01<>S.SX01)"));
        QVERIFY(none("select count(*) from QCKCD_MX M where SPBM not in (select BM from BM_SP)"));
        QVERIFY(none("select count(*) from QCKCD_ZB Z where CKMC<>(select MC from BM_CK where BM=Z.CKBM)"));
        // The opening stock must give at least twenty stock rows, so the sums above are not
        // checked over an empty table.
        QVERIFY(db.scalar(QStringLiteral("select count(*) from KC_KCDTB")).toInt() >= 20);
        // Assets point at their lists.
        QVERIFY(none("select count(*) from GDZC_ZB where LB not in (select BM from BM_ZCLB) or ZJFS not in (select BM from BM_ZJFS) "
                     "or SYZT not in (select BM from BM_SYZT) or JLDW not in (select BM from BM_JLDW) "
                     "or SYBM not in (select BM from BM_BM)"));
    }

    void printHotKeyAndConditionRows()
    {
        QTemporaryDir dir;
        Db db(QStringLiteral("rows"));
        // Opened with a fourth argument of false, unlike demoDataFollowsTheCodeRules. The rows
        // checked here are those every set is created with.
        OpenFreshAccountSet(db, DbEngine::SQLite, dir.path(), false);
        QStringList pz, bb;
        // Short names are read in ID order; only membership is checked below.
        for (const DbRow &r : db.rows(QStringLiteral("select ShortName from GG_PZ order by ID"))) pz << r.text(QStringLiteral("ShortName"));
        for (const DbRow &r : db.rows(QStringLiteral("select ShortName from GG_BB order by ID"))) bb << r.text(QStringLiteral("ShortName"));
        for (const char *s : {"DHD", "RKD", "THD", "BHD", "CKD", "TKD", "BSD", "BYD", "DBD", "PDD", "WXD", "ZCKP", "SPBQ"})
            QVERIFY2(pz.contains(QString::fromLatin1(s)), s);
        for (const char *s : {"CG001", "CG002", "CG101", "CG102", "LY101", "LY102", "KC001", "KC005", "KC007", "KC009",
                              "LSZ_CG", "LSZ_LY"})
            QVERIFY2(bb.contains(QString::fromLatin1(s)), s);
        // Every hot key names only scopes the editor offers: the kinds and the
        // windows with hot keys of their own.
        QStringList scopes;
        for (const HotKeyScope &s : HotKeyScopes(db)) scopes << s.shortName;
        // WXD has a row in GG_PZ but is no hot-key scope, while SPBQ is one.
        QVERIFY(!scopes.contains(QStringLiteral("WXD")) && scopes.contains(QStringLiteral("SPBQ")));
        QSet<QString> used;
        for (const DbRow &r : db.rows(QStringLiteral("select * from GG_KEY_HOT"))) {
            const bool c = r.text(QStringLiteral("CTRL")) == QLatin1String("T"), a = r.text(QStringLiteral("ALT")) == QLatin1String("T"),
                       sh = r.text(QStringLiteral("SHIFT")) == QLatin1String("T");
            // The modifier value packs the three flags: Ctrl counts 2, Alt 1, Shift 4. So
            // Ctrl+Shift gives 6 and Alt alone gives 1.
            QCOMPARE(r.value(QStringLiteral("MOD_VALUE")).toInt(), 2 * c + a + 4 * sh);
            const QVariant key = r.value(QStringLiteral("KEY_VALUE"));
            // A hot key's value must have a name in GG_KEY_LIST; an empty name means the key is
            // unknown.
            const QString name = db.scalar(QStringLiteral("select KEY_NAME from GG_KEY_LIST where KEY_VALUE=?"), {key}).toString();
            QVERIFY2(!name.isEmpty(), qPrintable(key.toString()));
            // left(n or 0) adds a prefix only when its flag is set. With Ctrl and Shift set, the
            // expected text is "Ctrl+Shift+" followed by the key's name.
            QCOMPARE(r.text(QStringLiteral("KEY_LIST")), QString(QStringLiteral("Ctrl+").left(c ? 5 : 0)
                                                             + QStringLiteral("Alt+").left(a ? 4 : 0)
                                                             + QStringLiteral("Shift+").left(sh ? 6 : 0) + name));
            const QString range = r.text(QStringLiteral("RANGE"));
            // RANGE is a comma-terminated list such as "RKD,". The empty part after the last comma
            // is skipped by SkipEmptyParts.
            QVERIFY(range.endsWith(','));
            for (const QString &scope : range.split(',', Qt::SkipEmptyParts)) {
                QVERIFY2(scopes.contains(scope), qPrintable(scope));
                // One key does one thing in a scope.
                const QString k = scope + '/' + r.text(QStringLiteral("MOD_VALUE")) + '/' + key.toString();
                QVERIFY2(!used.contains(k), qPrintable(k));
                used.insert(k);
            }
        }
        // Condition items: known kinds; lookups name a code table.
        static const QStringList kinds = {"Lookup1", "Lookup2", "Lookup3", "Lookup4", "choice1", "choice2", "numeric", "string", "date"};
        for (const DbRow &r : db.rows(QStringLiteral("select * from GG_CXXM"))) {
            const QString lx = r.text(QStringLiteral("LX"));
            // Every condition item has one of the listed kinds.
            QVERIFY2(kinds.contains(lx), qPrintable(lx));
            // A Lookup1 item's Z2 ends with ";".
            if (lx == QLatin1String("Lookup1")) QVERIFY(r.text(QStringLiteral("Z2")).endsWith(';'));
            // The other lookups name in Z1 a code table that has QY_FLAG and MC columns; Lookup4
            // also needs CC.
            if (lx.startsWith(QLatin1String("Lookup")) && lx != QLatin1String("Lookup1")) {
                const QString z1 = r.text(QStringLiteral("Z1"));
                QVERIFY2(cat().column(z1, QStringLiteral("QY_FLAG")) && cat().column(z1, QStringLiteral("MC")), qPrintable(z1));
                if (lx == QLatin1String("Lookup4")) QVERIFY(cat().column(z1, QStringLiteral("CC")));
            }
            // Items outside PUBLIC must name a field in ZD.
            if (r.text(QStringLiteral("BB")) != QLatin1String("PUBLIC")) QVERIFY(!r.text(QStringLiteral("ZD")).isEmpty());
        }
        // Each report key listed has at least one condition item.
        for (const char *key : {"CG_001", "CG_002", "CG_101", "CG_102", "LY_101", "LY_102", "LSZ_CG", "LSZ_LY", "PUBLIC"})
            QVERIFY2(db.scalar(QStringLiteral("select count(*) from GG_CXXM where BB=?"), {QString::fromLatin1(key)}).toInt() > 0, key);
        QVERIFY(db.scalar(QStringLiteral("select count(*) from GG_RJYL")).toInt() >= 5);
    }

    void everyDataFileIsCompiledIn()
    {
        // The .tsv files in the source tree's data folders must equal those compiled into the
        // resources. Both lists come from entryList with the same sort, so the compare is
        // order-sensitive.
        for (const QString &sub : {QStringLiteral("catalog"), QStringLiteral("share"), QStringLiteral("demo")}) {
            const QStringList onDisk =
                QDir(sourceDir() + QStringLiteral("/data/") + sub).entryList({QStringLiteral("*.tsv")}, QDir::Files);
            const QStringList inProgram = QDir(QStringLiteral(":/") + sub).entryList({QStringLiteral("*.tsv")}, QDir::Files);
            QCOMPARE(inProgram, onDisk); // scripts/data_qrc.sh rewrites the resource list
        }
    }

    void engineTypes()
    {
        CatalogColumn c;
        c.lx = QStringLiteral("numeric");
        c.kd = 18;
        c.xsw = 4;
        // The numeric type carries kd and xsw as precision and scale: kd 18 and xsw 4 give
        // numeric(18,4).
        QCOMPARE(EngineColumnType(c, DbEngine::PostgreSQL), QStringLiteral("numeric(18,4)"));
        c.lx = QStringLiteral("image");
        QCOMPARE(EngineColumnType(c, DbEngine::PostgreSQL), QStringLiteral("bytea"));
        c.lx = QStringLiteral("datetime");
        QCOMPARE(EngineColumnType(c, DbEngine::PostgreSQL), QStringLiteral("timestamp(0)"));
        c.lx = QStringLiteral("money"); // an unknown word passes unchanged
        QCOMPARE(EngineColumnType(c, DbEngine::SQLite), QStringLiteral("money"));
        QVERIFY(IsReservedColumnName(QStringLiteral("Default")));
        // A reserved name is written quoted and in lower case; a plain name passes unquoted and
        // unchanged.
        QCOMPARE(SqlColumnName(QStringLiteral("Default")), QStringLiteral("\"default\""));
        QCOMPARE(SqlColumnName(QStringLiteral("MC")), QStringLiteral("MC"));
        // The demo-only test ignores case, as "bm_spLB" shows.
        QVERIFY(IsDemoOnlyTable(QStringLiteral("bm_spLB")));
        QVERIFY(!IsDemoOnlyTable(QStringLiteral("BM_CK")));
    }

    void createsEveryTable_data() { AddEngineColumn(); }
    void createsEveryTable()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("create_all"));
        OpenFreshDb(db, engine, dir.path());
        int last = 0, total = 0;
        // The progress callback must report a strictly rising count and end with done equal to
        // all. A repeated or falling count fails inside the callback.
        CreateAccountSet(db, true, [&](int done, int all) {
            QVERIFY(done > last);
            last = done;
            total = all;
        });
        QCOMPARE(last, total);
        // Only tables marked in use are created, so the engine's table count must equal their
        // number.
        QCOMPARE(tableCount(db), cat().tablesInUse().size());
        for (const CatalogTable &t : cat().tablesInUse()) {
            QStringList have;
            // Column names are upper-cased on both sides and compared in order, so the created
            // columns follow the catalogue's order as well as its names.
            for (const QString &c : db.columnNames(t.tableName)) have << c.toUpper();
            QStringList want;
            for (const CatalogColumn &c : cat().columnsOf(t.tableName)) want << c.mc.toUpper();
            QCOMPARE(have, want);
        }
        // The copy of the catalogue kept in the set holds every table and column, including tables
        // not in use.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_TB_ZB")).toInt(), cat().tables.size());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_TB_MX")).toInt(), cat().columns.size());
        // The copy reads back as the same catalogue.
        const AccountSetCatalog copy =
            AccountSetCatalog::FromDatabase(db, QStringLiteral("GG_TB_ZB"), QStringLiteral("GG_TB_MX"));
        // Read back, the copy compares by position, so its column order must match the standard
        // catalogue.
        QCOMPARE(copy.tables.size(), cat().tables.size());
        for (int i = 0; i < copy.columns.size(); ++i) {
            QCOMPARE(copy.columns[i].mc, cat().columns[i].mc);
            QCOMPARE(copy.columns[i].kd, cat().columns[i].kd);
            QCOMPARE(copy.columns[i].allowNull, cat().columns[i].allowNull);
            QCOMPARE(copy.columns[i].sm, cat().columns[i].sm);
        }
        // The bill name, the goods word and the rights names are initial rows the creation writes,
        // besides the tables.
        QCOMPARE(db.scalar(QStringLiteral("select BillName from GG_TB_ZB where TableName='RKD_ZB'")).toString(),
                 QStringLiteral("采购入库单"));
        // Initial rows.
        QCOMPARE(db.scalar(QStringLiteral("select GOODS_NAME from GG_XTBL")).toString(), QStringLiteral("物品"));
        QCOMPARE(db.scalar(QStringLiteral("select SoftVersion from GG_XTBL")).toString(), QStringLiteral("Ver15.0613"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_TB_XS where FW like '%,SL,%'")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("select MC from GG_QX where ZJF='SEE_ALL_DJ'")).toString(),
                 QStringLiteral("查看所有员工单据权"));
    }

    void keysDefaultsAndReservedNames_data() { AddEngineColumn(); }
    void keysDefaultsAndReservedNames()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("keys"));
        OpenFreshDb(db, engine, dir.path());
        CreateAccountSet(db, false);
        // The log numbers its rows and stamps them with the engine's clock.
        for (int i = 0; i < 2; ++i)
            db.exec(QStringLiteral("insert into GG_LOG(BM,MC,CONTENT,COMPUTER_NAME,COMPUTER_IP) values(?,?,?,?,?)"),
                    {QStringLiteral("000"), QStringLiteral("管理员"), QStringLiteral("进入系统"), QStringLiteral("ws1"),
                     QStringLiteral("10.0.0.1")});
        // Neither insert gives ID or LOGIN_TIME, so the engine fills both. Two distinct IDs show
        // numbering; a valid time shows the clock default.
        QCOMPARE(db.scalar(QStringLiteral("select count(distinct ID) from GG_LOG")).toInt(), 2);
        QVERIFY(ParseDbDateTime(db.scalar(QStringLiteral("select max(LOGIN_TIME) from GG_LOG"))).isValid());
        // A document number of 30 characters fits; a repeated line is refused.
        const QString no(30, QLatin1Char('9'));
        // SL has fourteen digits before the point and four after, DJ is the smallest four-decimal
        // step, and JE has eleven digits and two decimals. Each sits at the widths
        // documentNumbersAndDecimalsFit requires.
        db.exec(QStringLiteral("insert into RKD_MX(ID,XH,SPBM,SL,DJ,JE) values(?,?,?,?,?,?)"),
                {no, 1, QStringLiteral("01010001"), QStringLiteral("12345678901234.5678"),
                 QStringLiteral("0.0001"), QStringLiteral("99999999999.99")});
        // The same ID and XH again violate the line key and raise DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("insert into RKD_MX(ID,XH) values(?,?)"), {no, 1}));
        const auto row = db.firstRow(QStringLiteral("select ID,SL,DJ from RKD_MX"));
        QCOMPARE(row->text(QStringLiteral("ID")), no);
        if (engine == DbEngine::PostgreSQL) // exact on the engine that keeps decimals exact
            QCOMPARE(row->text(QStringLiteral("SL")), QStringLiteral("12345678901234.5678"));
        // DJ is compared as a double, so 0.0001 passes on either engine however the engine returns
        // the number.
        QCOMPARE(row->text(QStringLiteral("DJ")).toDouble(), 0.0001);
        // The reserved column is written quoted in lower case on both engines.
        db.exec(QStringLiteral("update GG_KEY_HOT set \"range\"=? where XH=?"), {QStringLiteral("RKD,"), 1});
        // Every other column name works unquoted.
        for (const CatalogColumn &c : cat().columns) {
            // Reserved names are skipped here, because they work only quoted, as the update above
            // shows.
            if (IsReservedColumnName(c.mc)) continue;
            // "where 1=0" makes the engine resolve the column name without returning rows. Any
            // name that needs quoting throws DbError.
            db.exec(QStringLiteral("select %1 from %2 where 1=0").arg(c.mc, c.tableName));
        }
        // PostgreSQL lists its keywords, and categories R and T are the reserved ones. Any
        // catalogue column spelled like one must be on the reserved list, or the unquoted select
        // above would break on that engine.
        if (engine == DbEngine::PostgreSQL) {
            // Our list covers every word PostgreSQL reserves among our names.
            for (const DbRow &r : db.rows(QStringLiteral("select upper(word) as w from pg_get_keywords() "
                                                         "where catcode in ('R','T')")))
                for (const CatalogColumn &c : cat().columns)
                    if (c.mc.toUpper() == r.text(QStringLiteral("w")))
                        QVERIFY2(IsReservedColumnName(c.mc), qPrintable(c.tableName + '.' + c.mc));
        }
    }

    void formalSetStartsWithoutGoodsAndSuppliers_data() { AddEngineColumn(); }
    void formalSetStartsWithoutGoodsAndSuppliers()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db formal(QStringLiteral("formal")), demo(QStringLiteral("demo"));
        OpenFreshDb(formal, engine, dir.path());
        OpenFreshDb(demo, engine, dir.path());
        CreateAccountSet(formal, false);
        CreateAccountSet(demo, true);
        // Demo-only tables stay empty in the formal set. In the demo set, each holds rows exactly
        // when a shared file exists for it.
        for (const CatalogTable &t : cat().tablesInUse()) {
            const int inFormal = formal.scalar(QStringLiteral("select count(*) from ") + t.tableName).toInt();
            const int inDemo = demo.scalar(QStringLiteral("select count(*) from ") + t.tableName).toInt();
            const bool hasFile = QFile::exists(QStringLiteral(":/share/") + t.tableName + QStringLiteral(".tsv"));
            if (IsDemoOnlyTable(t.tableName)) {
                QCOMPARE(inFormal, 0);
                QCOMPARE(inDemo > 0, hasFile);
            } else if (!t.tableName.startsWith(QLatin1String("GG_TB_"))) {
                QCOMPARE(inFormal, inDemo);
            }
        }
        QVERIFY(demo.scalar(QStringLiteral("select count(*) from BM_SP")).toInt() > 0);
    }

    // Names and clauses of a catalogue (a list database's TB_ZB/TB_MX can be
    // edited by hand) go into the statements that make an account set: only
    // plain names, known or plain type words and plain defaults pass.
    void craftedCatalogueIsRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("defaultClause");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        // Accepted cases. A quoted text default and a signed decimal default both count as plain.
        QTest::newRow("plain") << "T_A" << "ID" << "varchar" << "default 'x'" << "IX_T_A" << "";
        QTest::newRow("plain number default") << "T_A" << "ID" << "varchar" << "default -1.5" << "IX_T_A" << "";
        // Each refused case puts extra statement text into one field: table name, column name,
        // type, default or index name. The expected message suffix names the field.
        QTest::newRow("table") << "T_A(ID int); drop table GG_ZT; --" << "ID" << "varchar" << "" << "IX_T_A" << "的表名无效";
        QTest::newRow("column") << "T_A" << "ID varchar(5), X" << "varchar" << "" << "IX_T_A" << "的列名无效";
        QTest::newRow("type") << "T_A" << "ID" << "varchar(5) check (1=1)" << "" << "IX_T_A" << "的类型无效";
        QTest::newRow("default") << "T_A" << "ID" << "varchar" << "default 'a'); drop table GG_ZT; --" << "IX_T_A"
                                 << "的默认值无效";
        // A parenthesised expression is refused even without extra statements; only plain values
        // pass as defaults.
        QTest::newRow("default expression") << "T_A" << "ID" << "varchar" << "default (select 1)" << "IX_T_A" << "的默认值无效";
        QTest::newRow("index") << "T_A" << "ID" << "varchar" << "" << "IX on GG_ZT(MC); --" << "的名称无效";
    }
    void craftedCatalogueIsRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, type);
        QFETCH(QString, defaultClause);
        QFETCH(QString, index);
        QFETCH(QString, refusal);
        // One header row with IsUse "T" for the table under test.
        const QString zb = QStringLiteral("ID\tTableName\tDisplayName\tIsType\tIsUse\tIsExecute\tIsEnd\tUpDownFlag\tBillName\n"
                                          "1\t%1\t表\t9\tT\t\t\t\t\n").arg(table);
        // The first column carries the tested name and type and does not allow null, so it is the
        // key. MC is a nullable varchar(20) with the tested default clause.
        const QString mx = QStringLiteral("TableName\tXH\tMC\tLX\tKD\tXSW\tAllowNull\tMR\tSM\n"
                                          "%1\t1\t%2\t%3\t10\t\tF\t\t\n"
                                          "%1\t2\tMC\tvarchar\t20\t\tT\t%4\t\n")
                               .arg(table, column, type, defaultClause);
        // One index on MC under the tested name.
        const QString ix = QStringLiteral("Name\tTableName\tColumns\n%1\t%2\tMC\n").arg(index, table);
        const AccountSetCatalog c = AccountSetCatalog::FromTsv(zb, mx, ix);
        // An empty refusal means the catalogue must validate and its SQLite statement must create
        // the table.
        if (refusal.isEmpty()) {
            c.validate();
            QTemporaryDir dir;
            Db db(QStringLiteral("plain_catalogue"));
            OpenFreshDb(db, DbEngine::SQLite, dir.path());
            db.exec(c.createTableSql(table, DbEngine::SQLite));
            QVERIFY(db.tableExists(table));
            return;
        }
        try {
            c.validate();
            QFAIL("a crafted catalogue must be refused");
        } catch (const DbError &e) {
            // Every refusal message starts with the catalogue prefix and ends with the suffix of
            // the refused field.
            QVERIFY2(e.text().startsWith(QStringLiteral("数据表目录中的")) && e.text().endsWith(refusal), qPrintable(e.text()));
        }
        // Except for the index name, building the PostgreSQL table statement also throws, so the
        // check does not rest on validate alone.
        if (refusal != QStringLiteral("的名称无效"))
            QVERIFY_THROWS_EXCEPTION(DbError, c.createTableSql(table, DbEngine::PostgreSQL));
    }

    void refusesWhatItCannotDoCleanly_data() { AddEngineColumn(); }
    void refusesWhatItCannotDoCleanly()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("refuse"));
        OpenFreshDb(db, engine, dir.path());
        // A catalogue row without a key column is named before anything is made.
        const AccountSetCatalog noKey = editedCatalog(QStringLiteral("GG_RJYL\t1\tID\tvarchar\t4\t\tF"),
                                                      QStringLiteral("GG_RJYL\t1\tID\tvarchar\t4\t\tT"));
        // The edit turns GG_RJYL's only key column nullable (F to T). Creation must throw naming
        // the table, and tableCount 0 shows nothing was made first.
        try {
            CreateAccountSet(db, noKey, StandardShareDir(), true);
            QFAIL("a table without a key must be refused");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QLatin1String("GG_RJYL")), qPrintable(e.text()));
        }
        QCOMPARE(tableCount(db), 0);
        // A type word that is no plain name would become part of the
        // statement: it is refused before anything is made.
        const AccountSetCatalog craftedType = editedCatalog(QStringLiteral("GG_RJYL\t3\tANSWER\ttext"),
                                                            QStringLiteral("GG_RJYL\t3\tANSWER\ttext)"));
        // A ")" after the type word would close the column list early. The refusal names table and
        // column, and again no table is left.
        try {
            CreateAccountSet(db, craftedType, StandardShareDir(), true);
            QFAIL("a crafted type must be refused");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QLatin1String("GG_RJYL")) && e.text().contains(QLatin1String("ANSWER")),
                     qPrintable(e.text()));
        }
        QCOMPARE(tableCount(db), 0);
        // A type the engine does not know fails at its table; nothing stays
        // (SQLite takes any type name).
        if (engine == DbEngine::PostgreSQL) {
            // "textual" is a plain word that SQLite accepts as any type, so only PostgreSQL can
            // fail on it. The message names the table, and the tables made before it are gone too.
            const AccountSetCatalog badType = editedCatalog(QStringLiteral("GG_RJYL\t3\tANSWER\ttext"),
                                                            QStringLiteral("GG_RJYL\t3\tANSWER\ttextual"));
            try {
                CreateAccountSet(db, badType, StandardShareDir(), true);
                QFAIL("an unknown type must fail");
            } catch (const DbError &e) {
                QVERIFY2(e.text().startsWith(QStringLiteral("创建系统表GG_RJYL失败！原因：")), qPrintable(e.text()));
            }
            QCOMPARE(tableCount(db), 0);
        }
        // A data row that does not fit its column fails naming the table.
        QTemporaryDir share;
        // The share folder holds only GG_RJYL.tsv. Its ID "12345" has five characters, while the
        // catalogue row edited above shows ID as varchar width 4.
        QFile f(share.path() + QStringLiteral("/GG_RJYL.tsv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ID\tQUESTION\n12345\tx\n");
        f.close();
        if (engine == DbEngine::PostgreSQL) { // SQLite does not enforce widths
            try {
                CreateAccountSet(db, cat(), share.path(), true);
                QFAIL("a value wider than its column must fail");
            } catch (const DbError &e) {
                QVERIFY2(e.text().startsWith(QStringLiteral("导入GG_RJYL失败！原因：")), qPrintable(e.text()));
            }
            QCOMPARE(tableCount(db), 0);
        }
        // Creation refuses a database that already holds tables.
        CreateAccountSet(db, false);
        try {
            CreateAccountSet(db, false);
            QFAIL("a second creation must be refused");
        } catch (const DbError &e) {
            QVERIFY(e.text().contains(QStringLiteral("空数据库")));
        }
    }

    void sizeColumns_data() { AddEngineColumn(); }
    void sizeColumns()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("sizes"));
        OpenFreshDb(db, engine, dir.path());
        CreateAccountSet(db, false);
        // Zero adds no size columns. Two and then three add CMFB and C1 to C3, and the second call
        // adds only C3.
        AddSizeColumns(db, 0);
        QVERIFY(!db.columnNames(QStringLiteral("RKD_MX")).contains(QStringLiteral("CMFB"), Qt::CaseInsensitive));
        AddSizeColumns(db, 2);
        AddSizeColumns(db, 3); // adds only what is missing
        for (const char *t : {"RKD_MX", "PDD_FB", "KC_KCDTB", "QCKCD_MX"}) {
            const QStringList cols = db.columnNames(QString::fromLatin1(t));
            for (const char *c : {"CMFB", "C1", "C2", "C3"}) QVERIFY2(cols.contains(QString::fromLatin1(c), Qt::CaseInsensitive), t);
            QVERIFY(!cols.contains(QStringLiteral("C4"), Qt::CaseInsensitive));
        }
        // The issue tables carry no sizes.
        QVERIFY(!db.columnNames(QStringLiteral("CKD_MX")).contains(QStringLiteral("CMFB"), Qt::CaseInsensitive));
    }

    // The tables that carry sizes: the line tables of the kinds that have
    // them, and the fixed few without a kind of their own.
    void sizeColumnTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("carries");
        for (const char *t : {"DHD_MX", "RKD_MX", "THD_MX", "XDD_MX", "XSD_MX", "XTD_MX", "BHD_MX", "SFD_MX", "BSD_MX",
                              "BYD_MX", "DBD_MX", "PDD_MX", "PDD_FB", "QCKCD_MX", "KC_KCDTB"})
            QTest::newRow(t) << QString::fromLatin1(t) << true;
        for (const char *t : {"CKD_MX", "TKD_MX", "RKD_ZB", "BM_SP"}) QTest::newRow(t) << QString::fromLatin1(t) << false;
    }
    void sizeColumnTables()
    {
        QFETCH(QString, table);
        QFETCH(bool, carries);
        // CMFB is size column 0 and C12 is 12, with the table name matched in any case. C0 and
        // every table that does not carry sizes give -1.
        QCOMPARE(SizeColumnNumber(table, QStringLiteral("CMFB")), carries ? 0 : -1);
        QCOMPARE(SizeColumnNumber(table.toLower(), QStringLiteral("c12")), carries ? 12 : -1);
        QCOMPARE(SizeColumnNumber(table, QStringLiteral("C0")), -1);
    }

    // A set made before a column joined the catalogue gets it, with its
    // default, when it is upgraded; a second run adds nothing.
    void missingCatalogColumnsAreAdded_data() { AddEngineColumn(); }
    void missingCatalogColumnsAreAdded()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("upgrade"));
        OpenFreshDb(db, engine, dir.path());
        CreateAccountSet(db, false);
        // A row exists before the upgrade, so the added column's value for old rows can be
        // checked.
        db.exec(QStringLiteral("insert into TKD_ZB(ID) values('T1')"));
        // Nor had it the triggers of the kept stock sums, which name SH.
        DropKeptBalanceTriggers(db);
        // Dropping ID_CKD and SH and the GG_SCHEMA table makes the set look as it was before these
        // joined the catalogue.
        db.exec(QStringLiteral("alter table TKD_ZB drop column ID_CKD"));
        db.exec(QStringLiteral("alter table TKD_ZB drop column SH"));
        db.exec(QStringLiteral("drop table GG_SCHEMA")); // made before versions were kept
        QVERIFY(!db.columnNames(QStringLiteral("TKD_ZB")).contains(QStringLiteral("ID_CKD"), Qt::CaseInsensitive));
        // The first run reaches the current version. The second finds the set already there, so
        // the upgrade runs again without changes.
        QCOMPARE(UpgradeAccountSet(db).reached, kAccountSetSchemaVersion);
        QCOMPARE(UpgradeAccountSet(db).found, kAccountSetSchemaVersion);
        QCOMPARE(db.columnNames(QStringLiteral("TKD_ZB")).size(), cat().columnsOf(QStringLiteral("TKD_ZB")).size());
        // An old row gets null in the added column. A new row gets the catalogue default, "F" for
        // SH.
        QVERIFY(db.scalar(QStringLiteral("select ID_CKD from TKD_ZB where ID='T1'")).isNull());
        db.exec(QStringLiteral("insert into TKD_ZB(ID) values('T2')"));
        QCOMPARE(db.scalar(QStringLiteral("select SH from TKD_ZB where ID='T2'")).toString(), QStringLiteral("F"));
    }

    void loadDropsUnknownColumnsAndReadsNull()
    {
        QTemporaryDir dir;
        Db db(QStringLiteral("load"));
        OpenFreshDb(db, DbEngine::SQLite, dir.path());
        CreateAccountSet(db, false);
        QFile f(dir.path() + QStringLiteral("/r.tsv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Header "id" matches ID in any case, and NOT_A_COLUMN is dropped. "\t" and "\n" are
        // decoded to tab and newline, and "\N" stands for null. Z2's empty ANSWER is read as an
        // empty string, not null.
        f.write("id\tQUESTION\tNOT_A_COLUMN\tANSWER\nZ1\tq\\tx\tdropped\tline1\\nline2\nZ2\t\\N\t\t\n");
        f.close();
        QCOMPARE(LoadTableRows(db, cat(), QStringLiteral("GG_RJYL"), f.fileName()), 2);
        QCOMPARE(db.scalar(QStringLiteral("select ANSWER from GG_RJYL where ID='Z1'")).toString(),
                 QStringLiteral("line1\nline2"));
        QCOMPARE(db.scalar(QStringLiteral("select QUESTION from GG_RJYL where ID='Z1'")).toString(), QStringLiteral("q\tx"));
        QVERIFY(db.scalar(QStringLiteral("select QUESTION from GG_RJYL where ID='Z2'")).isNull());
        QCOMPARE(db.scalar(QStringLiteral("select ANSWER from GG_RJYL where ID='Z2'")).toString(), QString());
    }

    void listDatabase()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/data/zt.db");
        CreateListDatabase(path);
        // The second call throws instead of replacing the file that already exists.
        QVERIFY_THROWS_EXCEPTION(DbError, CreateListDatabase(path)); // never overwritten
        // It keeps the server logins' passwords: for its owner only.
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        Db db(QStringLiteral("list"));
        db.openSqlite(path);
        AccountSetEntry e;
        e.mc = QStringLiteral("甲");
        e.dbName1 = QStringLiteral("a");
        e.isDefault = 1;
        AddAccountSetEntry(db, e);
        // "default" is quoted in the query because it is reserved. The row reads back under
        // "Default" with 1, and TimeOut defaults to 15.
        const auto row = db.firstRow(QStringLiteral("select * from GG_ZT where \"default\"=1"));
        QVERIFY(row.has_value());
        QCOMPARE(row->text(QStringLiteral("Default")), QStringLiteral("1"));
        QCOMPARE(row->value(QStringLiteral("TimeOut")).toInt(), 15);
        // The list database carries its own full copy of the catalogue, the copy a hand edit would
        // change.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from TB_ZB")).toInt(), cat().tables.size());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from TB_MX")).toInt(), cat().columns.size());
        db.exec(QStringLiteral("insert into GG_DL(BM,MC,DLMC,MM,JZMM) values('000','管理员','admin','','F')"));
        // A second GG_DL row with the same BM raises DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("insert into GG_DL(BM) values('000')")));
        const AccountSetCatalog fromList = AccountSetCatalog::FromDatabase(db, QStringLiteral("TB_ZB"), QStringLiteral("TB_MX"));
        QCOMPARE(fromList.columns.size(), cat().columns.size());
        // The catalogue read from the list database must pass the same checks as the standard one.
        fromList.validate();
    }

    void demoHome()
    {
        TempHome home;
        PrepareDemoHome(home.path());
        // The demo already exists, so PrepareDemo throws and changes nothing.
        QVERIFY_THROWS_EXCEPTION(DbError, PrepareDemo(home.path())); // a second run changes nothing
        Db list(QStringLiteral("demo_list"));
        list.openSqlite(home.path() + QStringLiteral("data/zt.db"));
        const auto zt = list.rows(QStringLiteral("select * from GG_ZT"));
        QCOMPARE(zt.size(), 1);
        QCOMPARE(zt[0].text(QStringLiteral("MC")), QStringLiteral("演示帐套"));
        // The demo list has one account set, the default one, with DBType 0 and a valid creation
        // time.
        QCOMPARE(zt[0].value(QStringLiteral("DBType")).toInt(), 0);
        QCOMPARE(zt[0].value(QStringLiteral("Default")).toInt(), 1);
        QVERIFY(ParseDbDateTime(zt[0].value(QStringLiteral("RQ"))).isValid());
        // The bare name resolves to data/ + name + ".db".
        const QString file = home.path() + QStringLiteral("data/") + zt[0].text(QStringLiteral("DBName1")) + QStringLiteral(".db");
        // The set file is data/ plus DBName1 plus ".db". Neither it nor zt.db may be readable by
        // group or others.
        for (const QString &f : {file, home.path() + QStringLiteral("data/zt.db")})
            QCOMPARE(QFileInfo(f).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        Db set(QStringLiteral("demo_set"));
        set.openSqlite(file);
        // The demo set keeps an empty administrator password and a non-empty unit name in its
        // single settings row.
        QCOMPARE(set.scalar(QStringLiteral("select AdminPassword from GG_XTBL")).toString(), QString());
        QVERIFY(!set.scalar(QStringLiteral("select DWMC from GG_XTBL")).toString().isEmpty());
        QCOMPARE(set.scalar(QStringLiteral("select count(*) from GG_XTBL")).toInt(), 1);
        // At least five enabled users have a login name and password, and exactly one user is
        // disabled.
        const int users = set.scalar(QStringLiteral("select count(*) from BM_YG where QY_FLAG='T' and DLMC<>'' and MM<>''")).toInt();
        QVERIFY(users >= 5);
        QCOMPARE(set.scalar(QStringLiteral("select count(*) from BM_YG where QY_FLAG='F'")).toInt(), 1);
        QVERIFY(set.scalar(QStringLiteral("select count(*) from BM_SP")).toInt() >= 30);
        QVERIFY(set.scalar(QStringLiteral("select count(*) from BM_GHS")).toInt() >= 8);
        // Every default warehouse and department of an employee exists.
        QCOMPARE(set.scalar(QStringLiteral("select count(*) from BM_YG where MRCK not in (select BM from BM_CK) "
                                           "or SSBM not in (select BM from BM_BM)")).toInt(), 0);
    }
};

// Generates main, which runs every private slot, each _data slot feeding rows to its test.
QTEST_MAIN(TestAccountSet)
#include "test_account_set.moc"
