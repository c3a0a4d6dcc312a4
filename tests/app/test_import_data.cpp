// The spreadsheet import (导入外部数据) over the windows that offer it:
// the mapping seeded from the caller's columns and kept per key, the sheet
// read whole ("Sheet1", else the first sheet), rows appended as the
// caller's own new rows and saved by the caller; a refused row names its
// sheet row and column and leaves nothing of itself, the rows before it
// stay, and the next import starts at it; the messages of missing files,
// mappings and columns.
#include "assets/TFormGDZC.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/session/SessionState.h"
#include "core/ui/CodeTreeWidget.h"
#include "core/ui/SharedWindows.h"
#include "documents/kinds/TFormCG_RKD.h"
#include "documents/kinds/TFormKC_Pdzbb.h"
#include "documents/kinds/TFormQC_KCD.h"
#include "masterdata/SupplierList.h"
#include "masterdata/TFormZL_GHS.h"
#include "masterdata/TFormZL_SP.h"
#include "reports/import/TFormImportData.h"
#include "support/DocumentFixture.h"
#include "support/TableReads.h"
#include "support/XlsTestFile.h"

#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <tuple>
#include <xlsxwriter.h>

namespace {
using Cells = QVector<QVector<QVariant>>;

// Writes the cells into one sheet of a new .xlsx workbook, with cells[r][c] landing at zero-based
// sheet row r, column c, so cells[0] becomes the title row. Returns false when the workbook cannot
// be created or when closing it, which is the step that writes the file, reports an error.
bool writeXlsx(const QString &path, const Cells &cells, const char *sheet = "Sheet1")
{
    // libxlsxwriter takes the path as UTF-8 bytes. The temporary QByteArray lives until the end of
    // the full expression, which covers the call.
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    if (!wb) return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheet);
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells[r].size(); ++c) {
            const QVariant &v = cells[r][c];
            // An invalid QVariant, as in QVariant(), leaves the cell blank. The tests use it for a
            // missing price and for an all-blank row.
            if (!v.isValid()) continue;
            if (v.typeId() == QMetaType::QString) worksheet_write_string(ws, r, c, v.toString().toUtf8().constData(), nullptr);
            else worksheet_write_number(ws, r, c, v.toDouble(), nullptr);
        }
    // The add and write calls return nothing checked here, so the close status is the only success
    // signal this helper reports.
    return workbook_close(wb) == LXW_NO_ERROR;
}

// The same sheet as .xls and .xlsx.
QStringList writeBoth(const QString &base, const Cells &cells, const char *sheet = "Sheet1")
{
    // A base of ".../goods" gives ".../goods.xls" and ".../goods.xlsx".
    const QString xls = base + QStringLiteral(".xls"), xlsx = base + QStringLiteral(".xlsx");
    // If either writer fails, the list is empty. Callers then see size 0, or an empty path from
    // value(1), instead of a half-written pair.
    if (!xlstest::writeXls(xls, cells, QString::fromUtf8(sheet)) || !writeXlsx(xlsx, cells, sheet)) return {};
    // The order is fixed: index 0 is the .xls and index 1 the .xlsx, and tests pick a format with
    // value(0) or value(1).
    return {xls, xlsx};
}

// The fixture files are read from the source tree through the KUGUAN_SOURCE_DIR literal, not from
// the fixture's temporary directory.
QString testFile(const char *name) { return QStringLiteral(KUGUAN_SOURCE_DIR "/tests/data/import/") + QString::fromUtf8(name); }

// Looks a child up by its object name and returns null when none matches. Callers dereference the
// result directly, so the names passed in must match the windows' object names.
template <class T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }

// Depth-first search of the subtree rooted at from, checking from itself first and returning the
// first item whose TreeItemCode equals code, or null.
QTreeWidgetItem *findNode(QTreeWidgetItem *from, const QString &code)
{
    if (TreeItemCode(from) == code) return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QTreeWidgetItem *hit = findNode(from->child(i), code)) return hit;
    return nullptr;
}
// Selects a tree node as the user does: a click opens its branch too.
void selectNode(QTreeWidget *tree, const QString &code)
{
    // item stays null until some subtree holds the code; the outer loop stops at the first
    // top-level branch that does.
    QTreeWidgetItem *item = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && !item; ++i) {
        QTreeWidgetItem *top = tree->topLevelItem(i);
        // Each top-level item is clicked and expanded before it is searched, because the click may
        // be what fills the branch.
        emit tree->itemClicked(top, 0);
        top->setExpanded(true);
        item = findNode(top, code);
        // Only the first level below each top-level item is clicked and expanded as well. A deeper
        // node is found only if those clicks have already put it in the tree.
        for (int k = 0; k < top->childCount() && !item; ++k) {
            emit tree->itemClicked(top->child(k), 0);
            top->child(k)->setExpanded(true);
            item = findNode(top->child(k), code);
        }
    }
    // On failure, the macro records the failure and returns from this helper only. The calling
    // test then goes on with no node selected.
    QVERIFY2(item, qPrintable(code));
    // The node is made current before the click is emitted, so a click handler that reads the
    // current item sees this one.
    tree->setCurrentItem(item);
    emit tree->itemClicked(item, 0);
}

// Stands in for the modal run of the dialog: made as the registered import
// makes it, the mapping set (target field -> sheet title), the file opened,
// the import confirmed.
struct ImportRun {
    // The key the window passed to the import; it stays empty when the handler was never called.
    QString key;
    // Target field (the mapping's ZD value) to sheet column title (its BL value); fields not
    // listed keep whatever the dialog seeded.
    QMap<QString, QString> mapping;
    QString file;
    // The most recent message-box text after the run, which is either the open failure, the
    // refusal or the success text.
    QString message;
    // Grid row counts taken before opening the file and after the import. appendedAfter stays -1
    // when openFile fails, and both stay -1 when the handler never runs.
    int appendedBefore = -1, appendedAfter = -1;
};

// Builds a run from mapping and file only, leaving key and message empty and both counts at -1.
ImportRun runOf(const QMap<QString, QString> &mapping, const QString &file)
{
    ImportRun run;
    run.mapping = mapping;
    run.file = file;
    return run;
}

// Swaps the shared import handler for one that drives TFormImportData without showing it, and puts
// the previous handler back on destruction. Each scope that imports builds its own hook, and
// nested hooks unwind in reverse order.
class ImportHook {
public:
    // The current handler is copied before being replaced, so the destructor can restore exactly
    // what was there.
    ImportHook(DocumentFixture &f, ImportRun &run) : m_kept(SharedWindowRegistry().importData)
    {
        // The handler captures the fixture and the run by reference. Both are declared before the
        // hook, and the destructor removes the handler, so these references are not used after
        // their objects end.
        SharedWindowRegistry().importData = [&f, &run](QWidget *owner, const QString &key, GridView *grid) {
            run.key = key;
            // The dialog is built on the stack with the same owner, key and grid the window passed
            // in. It is never exec'd: the steps of its modal run are called directly below.
            TFormImportData d(owner, key, grid, &f.db());
            GridModel &m = d.mapping().model();
            // Walks the seeded mapping rows and sets BL only on those whose ZD is a key of
            // run.mapping.
            for (int r = 0; r < m.rowCount(); ++r) {
                const QString field = m.value(r, QStringLiteral("ZD")).toString();
                if (run.mapping.contains(field)) m.setValue(r, QStringLiteral("BL"), run.mapping.value(field));
            }
            // Counted before the file is opened, so appendedAfter - appendedBefore is exactly the
            // number of rows this import appended.
            run.appendedBefore = grid->gridModel()->rowCount();
            // A file that cannot be opened ends the run here, with its message kept and
            // appendedAfter left at -1.
            if (!d.openFile(run.file)) {
                run.message = f.msgs.lastText();
                return;
            }
            // Queues Yes as the answer to the confirmation that spImportClick asks; dialogRules
            // shows that a No appends nothing.
            f.msgs.answer(MB_Yes);
            d.spImportClick();
            run.message = f.msgs.lastText();
            run.appendedAfter = grid->gridModel()->rowCount();
        };
    }
    ~ImportHook() { SharedWindowRegistry().importData = m_kept; }

private:
    SharedWindows::Import m_kept;
};
} // namespace

// Every test has a _data function that adds the engine column, so each test runs once per database
// engine, and KG_ENGINE picks the current one.
class TestImportData : public QObject {
    Q_OBJECT
private slots:
    // Goods: imported rows take the selected category and are enabled;
    // the sheet gives their codes; the window saves them.
    void goodsList_data() { AddEngineColumn(); }
    void goodsList()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("0101"), true);
        // A title row plus two goods rows, with the prices written as numeric cells.
        const QStringList files = writeBoth(f.dir.filePath(QStringLiteral("goods")),
                                            {{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("单价")},
                                             {QStringLiteral("01019001"), QStringLiteral("导入圆钢"), 12.5},
                                             {QStringLiteral("01019002"), QStringLiteral("导入角钢"), 3.0}});
        // Both formats must have been written, because writeBoth returns an empty list if either
        // writer fails.
        QCOMPARE(files.size(), 2);
        int round = 0;
        // The same import runs on the .xls and then on the .xlsx. Each round deletes its rows at
        // the end, so the second round's codes are not already taken.
        for (const QString &file : files) {
            ImportRun run;
            run.mapping = {{QStringLiteral("BM"), QStringLiteral("编码")},
                           {QStringLiteral("MC"), QStringLiteral("名称")},
                           {QStringLiteral("DJ"), QStringLiteral("单价")}};
            run.file = file;
            // The hook lives for one iteration only, and the window is built after it, so the
            // window's import click reaches this round's run.
            ImportHook hook(f, run);
            TFormZL_SP w(nullptr, f.db());
            selectNode(child<QTreeWidget>(&w, "tv_lb"), QStringLiteral("0101"));
            child<QToolButton>(&w, "tbImport")->click();
            QCOMPARE(run.key, QStringLiteral("ZL_SP"));
            QCOMPARE(run.message, QStringLiteral("导入成功！"));
            // Two data rows under the title row, so exactly two rows are appended.
            QCOMPARE(run.appendedAfter - run.appendedBefore, 2);
            GridModel &m = w.rows().model();
            // Rows are appended in sheet order, so the last model row holds the second data row,
            // 01019002.
            const int last = m.rowCount() - 1;
            QCOMPARE(m.value(last, QStringLiteral("BM")).toString(), QStringLiteral("01019002"));
            QCOMPARE(m.value(last, QStringLiteral("LB")).toString(), QStringLiteral("0101"));
            QCOMPARE(m.value(last, QStringLiteral("QY_FLAG")).toString(), QStringLiteral("T"));
            QVERIFY(!w.rows().importMode());
            child<QToolButton>(&w, "tbSave")->click();
            // Both rows reach BM_SP only through the save: LIKE '0101900%' matches 01019001 and
            // 01019002, and both must carry LB 0101.
            QCOMPARE(f.count(QStringLiteral("select count(*) from BM_SP where BM like '0101900%' and LB='0101'")), 2);
            QCOMPARE(f.db().scalar(QStringLiteral("select MC from BM_SP where BM='01019001'")).toString(), QStringLiteral("导入圆钢"));
            // Removes this round's rows so the next file's identical codes are not refused as
            // existing.
            f.db().exec(QStringLiteral("delete from BM_SP where BM like '0101900%'"));
            ++round;
        }
        // Proves the loop body ran for both files.
        QCOMPARE(round, 2);
    }

    // A code the sheet repeats, or one the goods table holds, is refused
    // at the import by its sheet row and its code, as a typed one is, and
    // nothing of that row stays; the save writes the rows taken before it.
    void goodsWithTakenCodes_data() { AddEngineColumn(); }
    // Sheet rows are counted from 1 with the title as row 1, so the second data row is row 3 in
    // both expected messages. The first case repeats the sheet's own first code. The second uses
    // 01010001, a code this test expects the goods table to hold already.
    void goodsWithTakenCodes()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("0101"), true);
        const struct {
            const char *taken;
            const char *message;
        } cases[] = {{"01019001", "导入失败！原因：第3行[物品编码]的值[01019001]已存在"},
                     {"01010001", "导入失败！原因：第3行[物品编码]的值[01010001]已存在"}};
        for (const auto &c : cases) {
            const QString file = f.dir.filePath(QStringLiteral("taken.xlsx"));
            QVERIFY(writeXlsx(file, {{QStringLiteral("编码"), QStringLiteral("名称")},
                                     {QStringLiteral("01019001"), QStringLiteral("导入圆钢")},
                                     {QString::fromLatin1(c.taken), QStringLiteral("导入角钢")}}));
            ImportRun run = runOf({{QStringLiteral("BM"), QStringLiteral("编码")}, {QStringLiteral("MC"), QStringLiteral("名称")}},
                                  file);
            ImportHook hook(f, run);
            TFormZL_SP w(nullptr, f.db());
            selectNode(child<QTreeWidget>(&w, "tv_lb"), QStringLiteral("0101"));
            child<QToolButton>(&w, "tbImport")->click();
            QCOMPARE(run.message, QString::fromUtf8(c.message));
            // Only the first data row is appended; the refused third sheet row adds nothing.
            QCOMPARE(run.appendedAfter - run.appendedBefore, 1);
            // The import alone writes nothing to the table; rows reach BM_SP only through the
            // window's save.
            QCOMPARE(f.count(QStringLiteral("select count(*) from BM_SP where BM='01019001'")), 0);
            // Clears earlier messages, so anything seen below comes from the save.
            f.msgs.clear();
            child<QToolButton>(&w, "tbSave")->click();
            // The save may show no message, or one without 失败, the word the failure messages in
            // this file contain.
            QVERIFY2(f.msgs.count() == 0 || !f.msgs.lastText().contains(QStringLiteral("失败")), qPrintable(f.msgs.lastText()));
            // After the save exactly one 01019001 exists: the refused duplicate was never
            // appended, so it cannot collide.
            QCOMPARE(f.count(QStringLiteral("select count(*) from BM_SP where BM='01019001'")), 1);
            // In the second case, the existing 01010001 must not have taken the refused row's name
            // 导入角钢.
            QCOMPARE(f.db().scalar(QStringLiteral("select MC from BM_SP where BM='01010001'")).toString() == QStringLiteral("导入角钢"),
                     false);
            // Deletes the saved row so the next case starts from the same table.
            f.db().exec(QStringLiteral("delete from BM_SP where BM='01019001'"));
        }
    }

    // The imported codes are checked against the goods table without a
    // statement per row: a sheet of many rows reads the table as often as
    // one of a few (a case-blind code search per row read the whole table
    // for every row). A code repeated in letter case only is still found,
    // in the table and among the sheet's rows.
    void goodsCodesCheckedWithoutReadPerRow_data() { AddEngineColumn(); }
    // A lowercase code, 01019abc, is put in the table first, so the third case can only be refused
    // by a case-blind comparison.
    void goodsCodesCheckedWithoutReadPerRow()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("0101"), true);
        f.db().exec(QStringLiteral("insert into BM_SP(BM,MC,LB,QY_FLAG) values('01019abc','已有','0101','T')"));
        const struct {
            int rows;
            const char *last; // the sheet's last code, after codes IMP0001...
            // With the title as row 1, forty generated rows fill rows 2 to 41 and the extra last
            // code is row 42. imp0007 collides with the sheet's own IMP0007 and 01019ABC with the
            // table's 01019abc.
            const char *message;
        } cases[] = {{3, nullptr, "导入成功！"},
                     {40, nullptr, "导入成功！"},
                     {40, "01019ABC", "导入失败！原因：第42行[物品编码]的值[01019ABC]已存在"},
                     {40, "imp0007", "导入失败！原因：第42行[物品编码]的值[imp0007]已存在"}};
        QVector<qint64> reads;
        for (const auto &c : cases) {
            Cells cells{{QStringLiteral("编码"), QStringLiteral("名称")}};
            for (int i = 1; i <= c.rows; ++i)
                cells.append({QStringLiteral("IMP%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("导入%1").arg(i)});
            if (c.last) cells.append({QString::fromLatin1(c.last), QStringLiteral("重复")});
            // reads.size() grows by one each case, giving distinct files many0.xlsx to many3.xlsx.
            const QString file = f.dir.filePath(QStringLiteral("many%1.xlsx").arg(reads.size()));
            QVERIFY(writeXlsx(file, cells));
            ImportRun run = runOf({{QStringLiteral("BM"), QStringLiteral("编码")}, {QStringLiteral("MC"), QStringLiteral("名称")}},
                                  file);
            ImportHook hook(f, run);
            TFormZL_SP w(nullptr, f.db());
            selectNode(child<QTreeWidget>(&w, "tv_lb"), QStringLiteral("0101"));
            // Counts the reads of BM_SP made during the import click only, excluding the window's
            // own loading.
            reads << TableReadsDuring(f.db(), QStringLiteral("BM_SP"), [&] { child<QToolButton>(&w, "tbImport")->click(); });
            QCOMPARE(run.message, QString::fromUtf8(c.message));
            // All generated rows are appended even in the refused cases, because the refused code
            // is the sheet's last row.
            QCOMPARE(run.appendedAfter - run.appendedBefore, c.rows);
        }
        // The 3-row case sets the baseline, and it must read the table at least once so that the
        // check covers something.
        QVERIFY2(reads[0] >= 1, "the table is read");
        // Every case, including the 40-row ones, must read BM_SP exactly as often as the 3-row
        // case did, so the read count cannot grow with the number of rows.
        for (qint64 n : std::as_const(reads)) QCOMPARE(n, reads[0]);
    }

    // Suppliers: each row is a new supplier of the selected category, its
    // code the next one where the sheet gives none.
    void suppliers_data() { AddEngineColumn(); }
    void suppliers()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("0101"), true);
        ImportRun run;
        run.mapping = {{QStringLiteral("MC"), QStringLiteral("名称")}, {QStringLiteral("DH"), QStringLiteral("电话")}};
        // The first phone is a numeric cell and the second is text; value(1) picks the .xlsx.
        run.file = writeBoth(f.dir.filePath(QStringLiteral("ghs")), {{QStringLiteral("名称"), QStringLiteral("电话")},
                                                                      {QStringLiteral("甲公司"), 51265000001.0},
                                                                      {QStringLiteral("乙公司"), QStringLiteral("0512-1")}})
                       .value(1);
        ImportHook hook(f, run);
        TFormZL_GHS w(nullptr, f.db());
        selectNode(child<QTreeWidget>(&w, "tv_lb"), QStringLiteral("02"));
        child<QToolButton>(&w, "tbImport")->click();
        // Opening the import from the supplier window passes the key WLDW.
        QCOMPARE(run.key, QStringLiteral("WLDW"));
        QCOMPARE(run.message, QStringLiteral("导入成功！"));
        GridModel &m = w.list().model();
        const int last = m.rowCount() - 1;
        QCOMPARE(m.value(last, QStringLiteral("MC")).toString(), QStringLiteral("乙公司"));
        // BM is not mapped, so the code is generated, and it must start with the selected category
        // 02.
        QVERIFY(m.value(last, QStringLiteral("BM")).toString().startsWith(QLatin1String("02")));
        // The numeric phone 51265000001.0 must arrive as the digits alone, with no ".0" and no
        // exponent form.
        QCOMPARE(m.value(last - 1, QStringLiteral("DH")).toString(), QStringLiteral("51265000001"));
        QCOMPARE(m.value(last, QStringLiteral("LB")).toString(), QStringLiteral("02"));
        // Unlike the goods window, the suppliers are saved through the window's save() directly.
        QVERIFY(w.save());
        QCOMPARE(f.count(QStringLiteral("select count(*) from BM_GHS where MC in ('甲公司','乙公司') and LB='02'")), 2);
    }

    // Documents (opening stock, receipt): lines numbered on, completed from
    // the goods; the stocktake sheet's rows; the asset register's rows are
    // new assets of the category with their next numbers.
    void documentsSheetAndAssets_data() { AddEngineColumn(); }
    void documentsSheetAndAssets()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("0101"), true);
        // min(BM) picks some existing goods code to use as every line's SPBM.
        const QString goods = f.db().scalar(QStringLiteral("select min(BM) from BM_SP")).toString();
        const QStringList files = writeBoth(f.dir.filePath(QStringLiteral("lines")),
                                            {{QStringLiteral("编码"), QStringLiteral("数量"), QStringLiteral("单价")},
                                             {goods, 3.0, 2.5},
                                             {goods, 1.0, QVariant()}});
        const QMap<QString, QString> lineMapping{{QStringLiteral("SPBM"), QStringLiteral("编码")},
                                                 {QStringLiteral("SL"), QStringLiteral("数量")},
                                                 {QStringLiteral("DJ"), QStringLiteral("单价")}};
        for (const QString &file : files) {
            ImportRun run = runOf(lineMapping, file);
            ImportHook hook(f, run);
            TFormQC_KCD opening(nullptr, &f.db());
            // tbADDClick starts a new document, so lines are appended to an empty or freshly
            // seeded document.
            opening.tbADDClick();
            const int before = opening.model().lineCount();
            child<QToolButton>(&opening, "tbImport")->click();
            QCOMPARE(run.key, QStringLiteral("QCKCD"));
            QCOMPARE(run.message, QStringLiteral("导入成功！"));
            QCOMPARE(opening.model().lineCount(), before + 2);
            const DocumentLines &lines = opening.model().lines();
            // Line numbers continue from the existing lines and count from 1: with before = 0, the
            // imported lines get XH 1 and 2.
            QCOMPARE(lines.value(before + 1, QStringLiteral("XH")).toInt(), before + 2);
            // SPMC is not in the mapping, so its non-empty value can only come from the goods
            // table.
            QVERIFY(!lines.value(before, QStringLiteral("SPMC")).toString().isEmpty());

            TFormCG_RKD receipt(nullptr, &f.db());
            // The same run and hook serve the receipt; run.key is overwritten with the receipt's
            // key.
            receipt.tbADDClick();
            const int had = receipt.model().lineCount();
            child<QToolButton>(&receipt, "tbImport")->click();
            QCOMPARE(run.key, QStringLiteral("RKD"));
            QCOMPARE(receipt.model().lineCount(), had + 2);
            // JE is 3 × 2.5 = 7.5 for the first imported line, computed from the quantity and
            // price the sheet gave.
            QCOMPARE(NumberValue(receipt.model().lines().value(had, QStringLiteral("JE"))).value_or(Decimal()),
                     Decimal::fromString(QStringLiteral("7.5")));
        }

        const QString barcode = f.db().scalar(QStringLiteral("select TM from BM_SP where BM=?"), {goods}).toString();
        // The stocktake sheet maps the quantity to SPSL rather than SL, and reads the .xlsx,
        // value(1).
        ImportRun count = runOf({{QStringLiteral("SPBM"), QStringLiteral("编码")}, {QStringLiteral("SPSL"), QStringLiteral("数量")}},
                                files.value(1));
        ImportHook countHook(f, count);
        // The stocktake window is built for one warehouse, passed by name and by code 02.
        TFormKC_Pdzbb sheet(nullptr, QStringLiteral("五金工具仓库"), QStringLiteral("02"), &f.db());
        const int rows = sheet.sheet().rows().rowCount();
        child<QToolButton>(&sheet, "tbImport")->click();
        QCOMPARE(count.key, QStringLiteral("KC_Pdzbb"));
        QCOMPARE(count.message, QStringLiteral("导入成功！"));
        QCOMPARE(sheet.sheet().rows().rowCount(), rows + 2);
        QCOMPARE(sheet.sheet().rows().value(rows, QStringLiteral("SPBM")).toString(), goods);
        // The sheet's rows are completed from the goods, as a typed code is.
        const DbRow goodsRow = f.db().rows(QStringLiteral("select MC,JLDW,TM from BM_SP where BM=?"), {goods}).value(0);
        // Both imported rows, including the one with no price, take name, unit and barcode from
        // the goods row.
        for (int r = rows; r < rows + 2; ++r) {
            QCOMPARE(sheet.sheet().rows().value(r, QStringLiteral("SPMC")).toString(), goodsRow.text(QStringLiteral("MC")));
            QCOMPARE(sheet.sheet().rows().value(r, QStringLiteral("JLDW")).toString(), goodsRow.text(QStringLiteral("JLDW")));
            QCOMPARE(sheet.sheet().rows().value(r, QStringLiteral("SPTM")).toString(), barcode);
        }

        ImportRun assets = runOf({{QStringLiteral("MC"), QStringLiteral("名称")}, {QStringLiteral("GG"), QStringLiteral("规格")}},
                                 writeBoth(f.dir.filePath(QStringLiteral("zc")),
                                           {{QStringLiteral("名称"), QStringLiteral("规格")}, {QStringLiteral("导入车床"), QStringLiteral("C6140")}})
                                     .value(0));
        // This hook replaces countHook's handler; the hooks are destroyed in reverse order, so the
        // handler registered before the test comes back last.
        ImportHook assetHook(f, assets);
        TFormGDZC register_(nullptr, f.db());
        // The button is enabled even with no category selected; the refusal comes from the click.
        QVERIFY(child<QToolButton>(&register_, "tbImport")->isEnabled());
        // At the root no asset can be added: the import does not open.
        child<QToolButton>(&register_, "tbImport")->click();
        // An empty key shows the handler was never called.
        QVERIFY(assets.key.isEmpty());
        QVERIFY(f.msgs.lastText().startsWith(QStringLiteral("请先在左侧窗口中选择具体的[")));
        selectNode(child<QTreeWidget>(&register_, "tv_lb"), QStringLiteral("0101"));
        // Counted after selecting the category, since the selection may reload the asset list.
        const int assetRows = register_.assets().model().rowCount();
        child<QToolButton>(&register_, "tbImport")->click();
        QCOMPARE(assets.key, QStringLiteral("ZL_GDZC"));
        QCOMPARE(assets.message, QStringLiteral("导入成功！"));
        GridModel &am = register_.assets().model();
        QCOMPARE(am.rowCount(), assetRows + 1);
        QCOMPARE(am.value(assetRows, QStringLiteral("MC")).toString(), QStringLiteral("导入车床"));
        QCOMPARE(am.value(assetRows, QStringLiteral("LB")).toString(), QStringLiteral("0101"));
        // BM is not mapped, so the asset's code is generated and must start with its category
        // 0101.
        QVERIFY(am.value(assetRows, QStringLiteral("BM")).toString().startsWith(QLatin1String("0101")));
    }

    // Imported lines name goods that exist, as typed ones must: a sheet with
    // a code of no enabled goods is refused naming the code and its sheet
    // row, and nothing of it is taken (not even the good rows before it);
    // the lines of a good sheet take name, unit and barcode from the goods
    // whatever the sheet says, quantity and price from the sheet. The
    // receipt, the opening stock and the stocktake sheet alike.
    void importedLinesNameExistingGoods_data() { AddEngineColumn(); }
    void importedLinesNameExistingGoods()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("0101"), true);
        // Only an enabled good (QY_FLAG 'T') serves as the valid code.
        const QString goods = f.db().scalar(QStringLiteral("select min(BM) from BM_SP where QY_FLAG='T'")).toString();
        const DbRow real = f.db().rows(QStringLiteral("select MC,JLDW,TM from BM_SP where BM=?"), {goods}).value(0);
        QVERIFY(real.text(QStringLiteral("MC")) != QStringLiteral("冒名物品"));
        const QString unknown = QStringLiteral("ZZ404");
        // ZZ404 is checked to be absent so that it stands for a code with no goods at all.
        QCOMPARE(f.count(QStringLiteral("select count(*) from BM_SP where BM=?"), {unknown}), 0);
        const QString disabled = QStringLiteral("01019901");
        // A good that exists but has QY_FLAG 'F', to show that a disabled code is refused like a
        // missing one.
        f.db().exec(QStringLiteral("insert into BM_SP (BM,MC,LB,QY_FLAG) values (?,'停用物品','0101','F')"), {disabled});
        const QVariantList titles{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("数量"),
                                  QStringLiteral("单价")};
        // The sheet claims a false name and unit; the import must replace them with the goods
        // table's values.
        const QVector<QVariant> good{goods, QStringLiteral("冒名物品"), QStringLiteral("箱"), 3.0, 2.5};
        const auto sheetOf = [&](const char *name, const QVector<QVector<QVariant>> &rows) {
            Cells cells{QVector<QVariant>(titles.cbegin(), titles.cend())};
            cells += rows;
            return writeBoth(f.dir.filePath(QString::fromLatin1(name)), cells);
        };
        // good, unknown, good: with the title as row 1, the unknown code sits at sheet row 3, and
        // the good row before it must not be kept either.
        const QStringList badFiles =
            sheetOf("bad", {good, {unknown, QStringLiteral("无此物"), QStringLiteral("个"), 1.0, 1.0}, good});
        // The disabled code is the third data row, so sheet row 4, after two good rows.
        const QStringList disabledFiles = sheetOf("disabled", {good, good, {disabled, QVariant(), QVariant(), 1.0, 1.0}});
        const QStringList goodFiles = sheetOf("good", {good});
        // The goods term falls back to 物品 when the session has none, matching how the expected
        // messages are built.
        const QString term = Session().GoodsTerm.isEmpty() ? QStringLiteral("物品") : Session().GoodsTerm;
        // Builds the expected refusal: the grid's SPBM column title, or term plus 编码 when that
        // title is empty, then the code, then a second paragraph after two newlines.
        const auto refusal = [&](const GridModel &rows, int sheetRow, const QString &code) {
            const QString title = rows.column(rows.columnIndex(QStringLiteral("SPBM"))).title;
            return QStringLiteral("导入失败！原因：第%1行[").arg(sheetRow) + (title.isEmpty() ? term + QStringLiteral("编码") : title)
                + QStringLiteral("]的值[") + code + QStringLiteral("]不是可用的") + term
                + QStringLiteral("编码\n\n该文件的数据均未导入。");
        };
        // True when the grid offers the field for import, compared without letter case.
        const auto mapped = [](const GridModel &rows, const char *field) {
            for (const ImportColumn &c : rows.importColumns())
                if (c.field.compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return true;
            return false;
        };

        const QMap<QString, QString> lineMapping{{QStringLiteral("SPBM"), QStringLiteral("编码")},
                                                 {QStringLiteral("SPMC"), QStringLiteral("名称")},
                                                 {QStringLiteral("JLDW"), QStringLiteral("单位")},
                                                 {QStringLiteral("SL"), QStringLiteral("数量")},
                                                 {QStringLiteral("DJ"), QStringLiteral("单价")}};
        // kind 0 is the receipt and kind 1 the opening stock, both driven through the
        // DocumentWindow base.
        for (int kind = 0; kind < 2; ++kind) {
            std::unique_ptr<DocumentWindow> w;
            if (kind == 0) w = std::make_unique<TFormCG_RKD>(nullptr, &f.db());
            else w = std::make_unique<TFormQC_KCD>(nullptr, &f.db());
            w->tbADDClick();
            const DocumentLines &lines = w->model().lines();
            // SPMC is importable on these lines, so the name override is the import's doing and
            // not the result of the column being absent.
            QVERIFY(mapped(lines, "SPMC"));
            const int before = w->model().lineCount();
            // Each refusal case runs on both formats, and neither may change the line count.
            for (const auto &[files, sheetRow, code] : {std::tuple{badFiles, 3, unknown}, std::tuple{disabledFiles, 4, disabled}})
                for (const QString &file : files) {
                    ImportRun run = runOf(lineMapping, file);
                    ImportHook hook(f, run);
                    child<QToolButton>(w.get(), "tbImport")->click();
                    QCOMPARE(run.message, refusal(lines, sheetRow, code));
                    QCOMPARE(w->model().lineCount(), before);
                }
            for (const QString &file : goodFiles) {
                ImportRun run = runOf(lineMapping, file);
                ImportHook hook(f, run);
                child<QToolButton>(w.get(), "tbImport")->click();
                QCOMPARE(run.message, QStringLiteral("导入成功！"));
                // Each good import appends one line, so the last line is the one just imported.
                const int row = w->model().lineCount() - 1;
                QCOMPARE(lines.value(row, QStringLiteral("SPBM")).toString(), goods);
                QCOMPARE(lines.value(row, QStringLiteral("SPMC")).toString(), real.text(QStringLiteral("MC")));
                QCOMPARE(lines.value(row, QStringLiteral("JLDW")).toString(), real.text(QStringLiteral("JLDW")));
                QCOMPARE(lines.value(row, QStringLiteral("SPTM")).toString(), real.text(QStringLiteral("TM")));
                // Quantity and price still come from the sheet, 3 and 2.5, while name, unit and
                // barcode came from the goods.
                QCOMPARE(NumberValue(lines.value(row, QStringLiteral("SL"))).value_or(Decimal()), Decimal(3));
                QCOMPARE(NumberValue(lines.value(row, QStringLiteral("DJ"))).value_or(Decimal()), Decimal::fromString(u"2.5"));
            }
            // Two refusal cases added nothing; the one-row good sheet in two formats added two
            // lines.
            QCOMPARE(w->model().lineCount(), before + 2);
        }

        const QMap<QString, QString> sheetMapping{{QStringLiteral("SPBM"), QStringLiteral("编码")},
                                                  {QStringLiteral("SPMC"), QStringLiteral("名称")},
                                                  {QStringLiteral("JLDW"), QStringLiteral("单位")},
                                                  {QStringLiteral("SPSL"), QStringLiteral("数量")}};
        TFormKC_Pdzbb sheet(nullptr, QStringLiteral("五金工具仓库"), QStringLiteral("02"), &f.db());
        DocumentLines &rows = sheet.sheet().rows();
        QVERIFY(mapped(rows, "SPMC"));
        const int before = rows.rowCount();
        for (const QString &file : badFiles) {
            ImportRun run = runOf(sheetMapping, file);
            ImportHook hook(f, run);
            child<QToolButton>(&sheet, "tbImport")->click();
            QCOMPARE(run.key, QStringLiteral("KC_Pdzbb"));
            QCOMPARE(run.message, refusal(rows, 3, unknown));
            // The stocktake sheet, like the documents, keeps none of the rows of a refused file.
            QCOMPARE(rows.rowCount(), before);
        }
        // Only the .xlsx good sheet is imported here, so one row is added.
        ImportRun run = runOf(sheetMapping, goodFiles.value(1));
        ImportHook hook(f, run);
        child<QToolButton>(&sheet, "tbImport")->click();
        QCOMPARE(run.message, QStringLiteral("导入成功！"));
        QCOMPARE(rows.rowCount(), before + 1);
        QCOMPARE(rows.value(before, QStringLiteral("SPMC")).toString(), real.text(QStringLiteral("MC")));
        QCOMPARE(rows.value(before, QStringLiteral("JLDW")).toString(), real.text(QStringLiteral("JLDW")));
        QCOMPARE(NumberValue(rows.value(before, QStringLiteral("SPSL"))).value_or(Decimal()), Decimal(3));
        // An empty string from save() means the save succeeded.
        QCOMPARE(sheet.sheet().save(), QString());
        // The saved stocktake row carries the goods' real name, not the sheet's false one.
        QCOMPARE(f.db().scalar(QStringLiteral("select SPMC from PDD_FB where CKBM='02' and SPBM=?"), {goods}).toString(),
                 real.text(QStringLiteral("MC")));
    }

    // The dialog over the goods list: the mapping seeded from the visible
    // columns and kept once saved; a bad cell stops the import at its row
    // with the row and column named, nothing of that row taken, the rows
    // before kept; the next import starts at the failing row; a finished
    // sheet appends nothing more; the file and mapping messages.
    void dialogRules_data() { AddEngineColumn(); }
    void dialogRules()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("0101"), true);
        TFormZL_SP w(nullptr, f.db());
        GridView *grid = w.grid();
        GridModel &rows = w.rows().model();
        // With the title as row 1, the data sits in rows 2 to 6: row 3 is blank and row 5 has the
        // text 三元 as its price. The sheet is named 工作表1, and value(1) picks the .xlsx.
        const QString file = writeBoth(f.dir.filePath(QStringLiteral("bad")),
                                       {{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("单价")},
                                        {QStringLiteral("01019101"), QStringLiteral("一"), 1.0},
                                        {QVariant(), QVariant(), QVariant()},
                                        {QStringLiteral("01019102"), QStringLiteral("二"), 2.0},
                                        {QStringLiteral("01019103"), QStringLiteral("三"), QStringLiteral("三元")},
                                        {QStringLiteral("01019104"), QStringLiteral("四"), 4.0}},
                                       "工作表1")
                                 .value(1);
        const int before = rows.rowCount();
        {
            TFormImportData d(&w, QStringLiteral("ZL_SP"), grid, &f.db());
            GridModel &m = d.mapping().model();
            // One row per visible column, none chosen, nothing stored yet.
            QCOMPARE(m.rowCount(), rows.importColumns().size());
            QCOMPARE(m.value(0, QStringLiteral("XH")).toInt(), 1);
            QCOMPARE(m.value(0, QStringLiteral("XZ")).toString(), QStringLiteral("F"));
            QCOMPARE(f.count(QStringLiteral("select count(*) from GG_IMPORT where BBName='ZL_SP'")), 0);

            // Importing before any file is chosen only shows a message.
            d.spImportClick();
            QCOMPARE(f.msgs.lastText(), QStringLiteral("请先选择[数据源文件]！"));
            QVERIFY(!d.openFile(f.dir.filePath(QStringLiteral("none.xlsx"))));
            // The open failure message has a fixed start and end, with the reason between.
            QVERIFY(f.msgs.lastText().startsWith(QStringLiteral("打开数据源文件失败！\n\n失败原因：")));
            QVERIFY(f.msgs.lastText().endsWith(QStringLiteral("]，然后再尝试导入!")));
            QVERIFY(d.openFile(file));
            // There is no Sheet1, so the first sheet is read.
            QCOMPARE(d.sheet().sheetName(), QStringLiteral("工作表1"));

            f.msgs.answer(MB_Yes);
            d.spImportClick();
            // With a file but no column mapped, the import refuses before asking anything else.
            QCOMPARE(f.msgs.lastText(), QStringLiteral("请先设置[数据源文件表栏]，然后再导入！"));

            const auto mapTo = [&](const char *field, const QString &title) {
                for (int r = 0; r < m.rowCount(); ++r)
                    if (m.value(r, QStringLiteral("ZD")).toString() == QLatin1String(field)) m.setValue(r, QStringLiteral("BL"), title);
            };
            mapTo("BM", QStringLiteral("编码"));
            mapTo("MC", QStringLiteral("名称"));
            // DJ is pointed at a title the sheet lacks, so the import stops before appending
            // anything.
            mapTo("DJ", QStringLiteral("规格"));
            f.msgs.answer(MB_Yes);
            d.spImportClick();
            QCOMPARE(f.msgs.lastText(), QStringLiteral("当前行的[数据源文件表栏]在[数据源文件]中不存在！"));
            QCOMPARE(rows.rowCount(), before);
            mapTo("DJ", QStringLiteral("单价"));
            d.tbSaveClick();
            QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
            // The three mapped rows (BM, MC, DJ) are stored for the key with XZ 'T'.
            QCOMPARE(f.count(QStringLiteral("select count(*) from GG_IMPORT where BBName='ZL_SP' and XZ='T'")), 3);

            // No: nothing happens.
            f.msgs.answer(MB_No);
            d.spImportClick();
            // A No at the confirmation leaves the grid as it was.
            QCOMPARE(rows.rowCount(), before);

            f.msgs.answer(MB_Yes);
            d.spImportClick();
            const QString title = rows.column(rows.columnIndex(QStringLiteral("DJ"))).title;
            // Sheet row 5 is refused by its column title and its value. The blank row 3 adds
            // nothing, so only 01019101 and 01019102 are appended.
            QCOMPARE(f.msgs.lastText(), QStringLiteral("导入失败！原因：第5行[") + title + QStringLiteral("]的值[三元]不是有效的数字"));
            QCOMPARE(rows.rowCount(), before + 2);
            QCOMPARE(rows.value(before + 1, QStringLiteral("BM")).toString(), QStringLiteral("01019102"));
            // The position counts from zero: 1 was the first row under the titles, so 4 is sheet
            // row 5, the failing one.
            QCOMPARE(d.sheet().position(), 4);
            // Again: it starts at the failing row and fails there again.
            f.msgs.answer(MB_Yes);
            d.spImportClick();
            // The retry starts at row 5, fails on it again and appends nothing.
            QCOMPARE(rows.rowCount(), before + 2);
            // The file chosen anew starts from its first row.
            QVERIFY(d.openFile(file));
            // Reopening resets the position to the first data row.
            QCOMPARE(d.sheet().position(), 1);
        }
        // The saved mapping is read at the next opening.
        TFormImportData again(&w, QStringLiteral("ZL_SP"), grid, &f.db());
        int chosen = 0;
        for (int r = 0; r < again.mapping().model().rowCount(); ++r)
            chosen += again.mapping().model().value(r, QStringLiteral("XZ")).toString() == QLatin1String("T");
        QCOMPARE(chosen, 3);
        // value(0) picks the .xls of this one-row sheet.
        const QString good = writeBoth(f.dir.filePath(QStringLiteral("good")),
                                       {{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("单价")},
                                        {QStringLiteral("01019105"), QStringLiteral("五"), 5.0}})
                                 .value(0);
        QVERIFY(again.openFile(good));
        f.msgs.answer(MB_Yes);
        again.spImportClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("导入成功！"));
        // The one row of the good file is added to the two kept from the failed run.
        QCOMPARE(rows.rowCount(), before + 3);
        // A finished sheet appends nothing more.
        f.msgs.answer(MB_Yes);
        // The sheet's position is past its end, so a second import appends nothing.
        again.spImportClick();
        QCOMPARE(rows.rowCount(), before + 3);
        // 清空定义 drops the key's mapping once saved.
        again.tbDeleteClick();
        QCOMPARE(again.mapping().model().rowCount(), 0);
        again.tbSaveClick();
        QCOMPARE(f.count(QStringLiteral("select count(*) from GG_IMPORT where BBName='ZL_SP'")), 0);
        // Unsaved edits of the mapping are asked about on closing.
        TFormImportData third(&w, QStringLiteral("ZL_SP"), grid, &f.db());
        // Selecting all changes the mapping, so closing counts as leaving unsaved edits.
        third.mapping().selectAll(true);
        f.msgs.answer(MB_No);
        // reject() asks the exit question, which is answered No here.
        third.reject();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
        QCOMPARE(third.result(), int(QDialog::Rejected));
    }

    // Files saved by LibreOffice Calc (first sheet named "工作表1"), as .xls
    // and .xlsx, read into the goods list; a date cell in a code column.
    void filesOfAnotherProgram_data() { AddEngineColumn(); }
    void filesOfAnotherProgram()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("0101"), true);
        for (const char *name : {"goods_calc.xls", "goods_calc.xlsx"}) {
            TFormZL_SP w(nullptr, f.db());
            // Each format gets a fresh window, so before is counted on an unchanged list.
            const int before = w.rows().model().rowCount();
            TFormImportData d(&w, QStringLiteral("ZL_SP"), w.grid(), &f.db());
            QVERIFY2(d.openFile(testFile(name)), name);
            // The fixture's first sheet name is not assumed here; it only has to have been read.
            QVERIFY(!d.sheet().sheetName().isEmpty());
            GridModel &m = d.mapping().model();
            for (int r = 0; r < m.rowCount(); ++r) {
                const QString field = m.value(r, QStringLiteral("ZD")).toString();
                if (field == QLatin1String("BM")) m.setValue(r, QStringLiteral("BL"), QStringLiteral("编码"));
                if (field == QLatin1String("MC")) m.setValue(r, QStringLiteral("BL"), QStringLiteral("名称"));
                if (field == QLatin1String("DJ")) m.setValue(r, QStringLiteral("BL"), QStringLiteral("单价"));
            }
            f.msgs.answer(MB_Yes);
            d.spImportClick();
            QCOMPARE(f.msgs.lastText(), QStringLiteral("导入成功！"));
            // The fixture holds three data rows, and its first code is 01019201.
            QCOMPARE(w.rows().model().rowCount(), before + 3);
            QCOMPARE(w.rows().model().value(before, QStringLiteral("BM")).toString(), QStringLiteral("01019201"));
        }
        // A date where the code belongs: the row is refused, named with its
        // column; the row above it stays.
        for (const char *name : {"goods_date_code.xls", "goods_date_code.xlsx"}) {
            TFormZL_SP w(nullptr, f.db());
            GridModel &rows = w.rows().model();
            const int before = rows.rowCount();
            TFormImportData d(&w, QStringLiteral("ZL_SP"), w.grid(), &f.db());
            QVERIFY2(d.openFile(testFile(name)), name);
            GridModel &m = d.mapping().model();
            // Only BM is mapped, so the refusal comes from the code column alone.
            for (int r = 0; r < m.rowCount(); ++r)
                if (m.value(r, QStringLiteral("ZD")).toString() == QLatin1String("BM")) m.setValue(r, QStringLiteral("BL"), QStringLiteral("编码"));
            f.msgs.answer(MB_Yes);
            d.spImportClick();
            const QString title = rows.column(rows.columnIndex(QStringLiteral("BM"))).title;
            // The date cell sits at sheet row 3 and is named with the BM column's title; the one
            // row above it is kept.
            QCOMPARE(f.msgs.lastText(), QStringLiteral("导入失败！原因：第3行[") + title + QStringLiteral("]的值[2026-03-05]是日期，不能导入"));
            QCOMPARE(rows.rowCount(), before + 1);
        }
    }
};

// QTEST_MAIN supplies main and runs every private slot. The moc include is needed because this
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestImportData)
#include "test_import_data.moc"
