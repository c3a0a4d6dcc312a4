// The spreadsheet import of 20,000 goods rows from an .xlsx into the goods
// list of an account set holding 100,000 goods, and the save of the list,
// through the windows (file read whole, rows made by the list's own rule,
// one transaction), beside the bare SQL that inserts the same rows.
//
//     bench_import [import-goods-20000]
#include "BenchHarness.h"
#include "BenchSql.h"

#include "core/accountset/AccountSetCreator.h"
#include "core/files/Paths.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/CodeTreeWidget.h"
#include "core/ui/MsgBox.h"
#include "core/ui/SharedWindows.h"
#include "masterdata/TFormZL_SP.h"
#include "reports/import/TFormImportData.h"

#include <QApplication>
#include <QToolButton>
#include <QTreeWidget>
#include <xlsxwriter.h>

namespace {
// The goods generated before the import; kImported is the number of rows in the sheet and also the
// number of bare inserts.
constexpr int kGoods = 100000;
constexpr int kImported = 20000;
const QString kFigure = QStringLiteral("import-goods-20000");

// Example: code(7) gives IM000007. The IM prefix keeps imported codes apart from the generated SP
// codes, and it is what removeImported and the stored count match with like 'IM%'.
QString code(int n) { return QStringLiteral("IM%1").arg(n, 6, 10, QLatin1Char('0')); }

// Builds a new account set and inserts kGoods goods in category 0101 in one transaction. Codes are
// 'SP' plus six padded digits and barcodes are '69' plus eleven. It also adds operator 000, the
// code the session logs in with.
void generate(Db &db)
{
    CreateAccountSet(db, false);
    DbTransaction tx(db);
    db.exec(QStringLiteral("insert into BM_SP(BM,TM,MC,JLDW,DJ,QY_FLAG,LB) select 'SP'||%1,'69'||%2,'物品'||%1,'个',2.5,'T','0101' from %3")
                .arg(bench::ZeroPadded(db, QStringLiteral("g.n"), 6), bench::ZeroPadded(db, QStringLiteral("g.n"), 11),
                     bench::SeriesTable(db, QStringLiteral("g"), kGoods)));
    db.exec(QStringLiteral("insert into BM_YG(BM,MC,QY_FLAG) values('000','管理员','T')"));
    tx.commit();
    // Fresh statistics on PostgreSQL only, so its planner sees the 100,000 rows.
    if (db.isPostgres()) db.exec(QStringLiteral("analyze"));
}

// Row 0 holds the four titles the mapping in ours names, and rows 1 to kImported hold the goods.
// For example, row 150 gets IM000150 and the price 1.25 + 50 = 51.25.
QString writeFile(const QString &folder)
{
    const QString path = folder + QStringLiteral("/goods.xlsx");
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sheet1");
    worksheet_write_string(ws, 0, 0, "编码", nullptr);
    worksheet_write_string(ws, 0, 1, "名称", nullptr);
    worksheet_write_string(ws, 0, 2, "单位", nullptr);
    worksheet_write_string(ws, 0, 3, "单价", nullptr);
    for (int i = 1; i <= kImported; ++i) {
        worksheet_write_string(ws, i, 0, code(i).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, i, 1, QStringLiteral("导入物品%1").arg(i).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, i, 2, "个", nullptr);
        worksheet_write_number(ws, i, 3, 1.25 + i % 100, nullptr);
    }
    // An unclosed workbook leaves no usable file, so the run stops here.
    if (workbook_close(wb) != LXW_NO_ERROR) bench::fail(QStringLiteral("the sheet was not written"));
    return path;
}

// Run between the timed steps, so each import and each bare insert starts from the same 100,000
// goods with no IM codes taken.
void removeImported(Db &db) { db.exec(QStringLiteral("delete from BM_SP where BM like 'IM%'")); }

// Depth-first search for the first item whose code equals wanted; it returns null if there is
// none. It only walks children already in the tree.
QTreeWidgetItem *findNode(QTreeWidgetItem *from, const QString &wanted)
{
    if (TreeItemCode(from) == wanted) return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QTreeWidgetItem *hit = findNode(from->child(i), wanted)) return hit;
    return nullptr;
}

void ours(Db &db, const QString &file)
{
    QString last;
    // Answers each message box with Yes where Yes is offered, otherwise OK, and keeps the last
    // text so the import and save outcomes can be checked.
    SetMsgHook([&last](const MsgRequest &r) {
        last = r.text;
        return r.buttons & MB_Yes ? int(MB_Yes) : int(MB_OK);
    });
    // The import dialog opens with every known field's row set to its sheet title (column BL for
    // field ZD) and imports the file at once, with no user input.
    SharedWindowRegistry().importData = [&db, &file](QWidget *owner, const QString &key, GridView *grid) {
        TFormImportData d(owner, key, grid, &db);
        GridModel &m = d.mapping().model();
        const QMap<QString, QString> map{{QStringLiteral("BM"), QStringLiteral("编码")},
                                         {QStringLiteral("MC"), QStringLiteral("名称")},
                                         {QStringLiteral("JLDW"), QStringLiteral("单位")},
                                         {QStringLiteral("DJ"), QStringLiteral("单价")}};
        for (int r = 0; r < m.rowCount(); ++r) {
            const QString field = m.value(r, QStringLiteral("ZD")).toString();
            if (map.contains(field)) m.setValue(r, QStringLiteral("BL"), map.value(field));
        }
        if (d.openFile(file)) d.spImportClick();
    };
    TFormZL_SP w(nullptr, db);
    // The category 0101 under the root (the other top nodes are commands).
    auto *tree = w.findChild<QTreeWidget *>(QStringLiteral("tv_lb"));
    QTreeWidgetItem *root = tree->topLevelItem(0);
    // Clicking and expanding the root and its children fills their nodes, which findNode needs to
    // reach 0101.
    emit tree->itemClicked(root, 0);
    root->setExpanded(true);
    for (int k = 0; k < root->childCount(); ++k) {
        emit tree->itemClicked(root->child(k), 0);
        root->child(k)->setExpanded(true);
    }
    QTreeWidgetItem *leaf = findNode(root, QStringLiteral("0101"));
    if (!leaf) bench::fail(QStringLiteral("no category 0101"));
    tree->setCurrentItem(leaf);
    emit tree->itemClicked(leaf, 0);
    // The import fills the list only; the goods reach the table at the save below.
    w.findChild<QToolButton *>(QStringLiteral("tbImport"))->click();
    if (last != QStringLiteral("导入成功！")) bench::fail(QStringLiteral("import: ") + last);
    w.findChild<QToolButton *>(QStringLiteral("tbSave"))->click();
    // Cleared so that later message boxes are not answered by this hook.
    SetMsgHook({});
    if (last != QStringLiteral("保存成功！")) bench::fail(QStringLiteral("save: ") + last);
    // Exactly kImported stored rows prove the save wrote every row once.
    const int stored = db.scalar(QStringLiteral("select count(*) from BM_SP where BM like 'IM%'")).toInt();
    if (stored != kImported) bench::fail(QStringLiteral("%1 goods stored").arg(stored));
}

// The same rows, codes, names, units and prices as the sheet, through one prepared statement in
// one transaction. The price is bound as its text, and no barcode is written.
void bare(Db &db)
{
    DbTransaction tx(db);
    DbStatement insert(db, QStringLiteral("insert into BM_SP(BM,MC,JLDW,DJ,LB,QY_FLAG) values(?,?,?,?,'0101','T')"));
    for (int i = 1; i <= kImported; ++i)
        insert.exec({code(i), QStringLiteral("导入物品%1").arg(i), QStringLiteral("个"), QString::number(1.25 + i % 100)});
    tx.commit();
}

void runEngine(Db &db)
{
    QElapsedTimer t;
    t.start();
    generate(db);
    bench::note(QStringLiteral("%1: %2 goods generated in %3 s").arg(bench::engineName(db)).arg(kGoods).arg(t.elapsed() / 1000.0));
    QTemporaryDir dir;
    const QString file = writeFile(dir.path());
    // Three runs of each. removeImported is the third step, clearing the IM goods that both the
    // window path and the bare path add.
    const bench::Timing timing =
        bench::compare(3, [&] { ours(db, file); }, [&] { bare(db); }, [&] { removeImported(db); });
    bench::figure(kFigure, db, timing);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::start(argc, argv, {kFigure})) return 0;
    TFormDM dm; // the data module's connection stays closed: the windows work on the one given
    QTemporaryDir home;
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
    s.QtyDecimals = 2;
    s.PriceDecimals = 2;
    bench::forEachEngine([](Db &db) { runEngine(db); });
    return 0;
}
