// The stocktake of a warehouse holding 20,000 goods (of 100,000 in the
// account set): generated from book stock, every line counted, saved
// strictly and audited through the window, beside the bare SQL that writes
// the same document and stock rows; and a counting machine's file of
// 20,000 rows read into the preparation sheet (.xls; the .xlsx time is a
// note), barcodes stored as numbers.
//
//     bench_stocktake [stocktake-20000 | count-file-20000]
#include "BenchHarness.h"
#include "BenchSql.h"
#include "../tests/support/XlsTestFile.h"

#include "core/accountset/AccountSetCreator.h"
#include "core/files/Paths.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MsgBox.h"
#include "documents/kinds/StocktakeSheet.h"
#include "documents/kinds/TFormKC_PDD.h"

#include <QApplication>
#include <xlsxwriter.h>

namespace {
constexpr int kGoods = 100000;
constexpr int kCounted = 20000;
const QString kTake = QStringLiteral("stocktake-20000");
const QString kFile = QStringLiteral("count-file-20000");

// "69" followed by n padded with zeros to 11 digits, 13 characters in all: barcode(5) is
// "6900000000005". countFiles stores these as numbers, so the digits must stay within a double's
// exact range, which 13 digits do.
QString barcode(int n) { return QStringLiteral("69%1").arg(n, 11, 10, QLatin1Char('0')); }

void generate(Db &db)
{
    // One insert-select over a series table writes all kGoods goods in a single statement inside
    // the transaction. Codes are 'SP' plus six digits and barcodes '69' plus eleven, the same
    // shape barcode() builds.
    CreateAccountSet(db, false);
    DbTransaction tx(db);
    db.exec(QStringLiteral("insert into BM_SP(BM,TM,MC,JLDW,DJ,QY_FLAG,LB,HWBH) select 'SP'||%1,'69'||%2,'物品'||%1,'个',2.5,'T','01','A' from %3")
                .arg(bench::ZeroPadded(db, QStringLiteral("g.n"), 6), bench::ZeroPadded(db, QStringLiteral("g.n"), 11),
                     bench::SeriesTable(db, QStringLiteral("g"), kGoods)));
    // Warehouse 01 and operator 000 are the codes that main puts into the session (DefaultCK,
    // OperatorCode) and that bareStocktake writes.
    db.exec(QStringLiteral("insert into BM_CK(BM,MC,FL,CC,QY_FLAG) values('01','一号库','*',0,'T')"));
    db.exec(QStringLiteral("insert into BM_YG(BM,MC,QY_FLAG) values('000','管理员','T')"));
    tx.commit();
}

// Every fifth goods item in stock at warehouse 01: 10 at 2.50.
void resetStock(Db &db)
{
    // Lines are deleted before headers, and GG_LSH is emptied with them, so each timed run, ours
    // or bare, starts from the same book stock. Each stocked row holds 10 units worth 25 at 2.5
    // each (10 × 2.5 = 25).
    DbTransaction tx(db);
    db.exec(QStringLiteral("delete from PDD_MX"));
    db.exec(QStringLiteral("delete from PDD_ZB"));
    db.exec(QStringLiteral("delete from GG_LSH"));
    db.exec(QStringLiteral("delete from KC_KCDTB"));
    db.exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) select '01','SP'||%1,10,25,2.5 from %2")
                .arg(bench::ZeroPadded(db, QStringLiteral("(g.n*5)"), 6), bench::SeriesTable(db, QStringLiteral("g"), kCounted)));
    tx.commit();
    // Refreshes PostgreSQL's statistics after the bulk delete and insert, before the next timed
    // run plans its statements.
    if (db.isPostgres()) db.exec(QStringLiteral("analyze"));
}

void oursStocktake(Db &db)
{
    QString last;
    // The hook answers every message box with MB_OK so nothing waits for a user, and keeps the
    // last text for the audit check below.
    SetMsgHook([&last](const MsgRequest &r) {
        last = r.text;
        return MB_OK;
    });
    TFormKC_PDD w(nullptr, &db);
    w.tbADDClick();
    // Lines are generated from book stock, so only the kCounted stocked goods appear; any other
    // count fails the run.
    w.btGenerate2Click();
    DocumentModel &m = w.model();
    if (m.lineCount() != kCounted) bench::fail(QStringLiteral("generated %1 lines").arg(m.lineCount()));
    // Calculation is off while the 20,000 counts are set and then runs once. Counting 11 against a
    // book 10 gives each line a difference of +1.
    m.setCalcEnabled(false);
    for (int r = 0; r < m.lineCount(); ++r) w.setCounted(r, Decimal(11));
    m.setCalcEnabled(true);
    w.Calculate();
    w.btOKClick();
    // The hook is cleared before the check so later message boxes behave normally.
    SetMsgHook({});
    if (last != QStringLiteral("审核通过成功！")) bench::fail(QStringLiteral("audit: ") + last);
}

// The same document written by SQL: a header not yet audited, lines numbered by S.LB,S.BM, and
// difference SL = 11−10 = 1 worth round(1 × 2.5, 2) = 2.50. The audit then raises stock to 11
// units worth 27.5, and CBJJ becomes round(27.5/11, 2) = 2.5.
void bareStocktake(Db &db)
{
    DbTransaction tx(db);
    db.exec(QStringLiteral("insert into PDD_ZB(ID,RQ,CKBM,JBRBM,ZDR,SH) values('BARE','2026-03-02 00:00:00','01','000','管理员','F')"));
    const QString rowNumber = QStringLiteral("row_number() over (order by S.LB,S.BM)");
    db.exec(QStringLiteral("insert into PDD_MX(ID,XH,SPBM,SPTM,SPMC,JLDW,ZMSL,SPSL,SL,DJ,JE,KCJE,HWBH,FLAG) "
                           "select 'BARE',") + rowNumber + QStringLiteral(",S.BM,S.TM,S.MC,S.JLDW,K.KCSL,11,11-K.KCSL,K.CBJJ,"
                           "round((11-K.KCSL)*K.CBJJ,2),K.KCJE,S.HWBH,'T' from BM_SP S, KC_KCDTB K "
                           "where S.BM=K.SPBM and K.CKBM='01' and K.KCSL>0"));
    // The header is marked audited before the stock is changed; the "SH='F'" guard makes this
    // update touch only a header that is still unaudited.
    db.exec(QStringLiteral("update PDD_ZB set SH='T' where ID='BARE' and SH='F'"));
    // The lines joined once (not a sub-select per stock row, which
    // PostgreSQL ran as a scan of the 20,000 lines per row while the new
    // lines had no statistics: a minute and more for the first run).
    db.exec(QStringLiteral("update KC_KCDTB set KCSL=KC_KCDTB.KCSL+M.SL,KCJE=KC_KCDTB.KCJE+M.JE from PDD_MX M "
                           "where M.ID='BARE' and M.SPBM=KC_KCDTB.SPBM and KC_KCDTB.CKBM='01'"));
    db.exec(QStringLiteral("update KC_KCDTB set CBJJ=round(KCJE/KCSL,2) where CKBM='01' and KCSL>0"));
    tx.commit();
}

void countFiles(const QString &dir, QString &xls, QString &xlsx)
{
    QVector<QVector<QVariant>> cells{{QStringLiteral("条码"), QStringLiteral("数量")}};
    // Row i counts the goods stocked as i×5, with quantities cycling from 1 to 7. Barcodes are
    // doubles, as a counting machine's sheet stores them.
    for (int i = 1; i <= kCounted; ++i) cells.append({barcode(i * 5).toDouble(), double(i % 7 + 1)});
    xls = dir + QStringLiteral("/count.xls");
    xlsx = dir + QStringLiteral("/count.xlsx");
    if (!xlstest::writeXls(xls, cells)) bench::fail(QStringLiteral("cannot write ") + xls);
    lxw_workbook *wb = workbook_new(xlsx.toUtf8().constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sheet1");
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < 2; ++c) {
            // Only the header texts are QString cells; everything else is written as a number, as
            // in the .xls.
            if (cells[r][c].typeId() == QMetaType::QString)
                worksheet_write_string(ws, r, c, cells[r][c].toString().toUtf8().constData(), nullptr);
            else worksheet_write_number(ws, r, c, cells[r][c].toDouble(), nullptr);
        }
    if (workbook_close(wb) != LXW_NO_ERROR) bench::fail(QStringLiteral("cannot write ") + xlsx);
}

double readFile(Db &db, const QString &path)
{
    // Each of the five reads builds a fresh sheet for warehouse 01, and the median is kept. A read
    // fails unless it succeeds with exactly kCounted rows.
    return bench::medianSeconds(5, [&] {
        StocktakeSheet sheet(db, QStringLiteral("01"));
        const StocktakeSheet::FileRead r = sheet.readCountingFile(path, QStringLiteral("物品"));
        if (!r.ok || sheet.rows().rowCount() != kCounted) bench::fail(QStringLiteral("count file: ") + r.message);
    });
}

void runEngine(Db &db)
{
    QElapsedTimer t;
    t.start();
    generate(db);
    bench::note(QStringLiteral("%1: %2 goods generated in %3 s").arg(bench::engineName(db)).arg(kGoods).arg(t.elapsed() / 1000.0));
    if (bench::selected(kTake)) {
        const bench::Timing timing =
            bench::compare(3, [&] { oursStocktake(db); }, [&] { bareStocktake(db); }, [&] { resetStock(db); });
        bench::figure(kTake, db, timing);
    }
    if (bench::selected(kFile)) {
        // Book stock is restored before the file is read, since the stocktake figure may have left
        // it changed.
        resetStock(db);
        QTemporaryDir dir;
        QString xls, xlsx;
        countFiles(dir.path(), xls, xlsx);
        bench::figure(kFile, db, readFile(db, xls));
        bench::note(QStringLiteral("%1: the same 20,000 rows from .xlsx: %2 s")
                        .arg(bench::engineName(db)).arg(readFile(db, xlsx), 0, 'f', 6));
    }
}
} // namespace

int main(int argc, char **argv)
{
    // Windows are created offscreen unless a platform is already chosen, so the benchmark runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::start(argc, argv, {kTake, kFile})) return 0;
    TFormDM dm; // the data module's connection stays closed: the window works on the one given
    QTemporaryDir home;
    // The home variable is pointed at a temporary folder before the calls that reset the program
    // folder, open the configuration and reset the session.
    qputenv("KUGUAN_HOME", home.path().toUtf8());
    ResetProgramDir();
    OpenConfigFiles();
    ResetSession();
    SessionState &s = Session();
    s.OperatorCode = QStringLiteral("000");
    s.OperatorName = QStringLiteral("管理员");
    s.LoginName = QStringLiteral("admin");
    s.WorkDate = QDate(2026, 3, 2);
    s.GoodsTerm = QStringLiteral("物品");
    s.DefaultCK = QStringLiteral("01");
    s.BillNoInfix = QStringLiteral("10");
    s.QtyDecimals = 2;
    s.PriceDecimals = 2;
    s.UnitFullName = QStringLiteral("基准测试单位");
    s.UnitAddress = QStringLiteral("苏州");
    s.UnitPhone = QStringLiteral("0512-00000000");
    // Every engine gets its own data, generated in runEngine, with the session set here shared by
    // all of them.
    bench::forEachEngine([](Db &db) { runEngine(db); });
    return 0;
}
