/*
 * Holds one warehouse's preparation-sheet rows in a grid between load and save, fills them from
 * the goods table by code, scan, picker, spreadsheet import or a counting-machine file, and writes
 * back only what this window changed. load records the IDs it read and clears the typed set;
 * countChanged records stored rows whose count was typed rather than scanned, telling the two
 * apart by the m_counting flag that setCount raises. save uses both sets and the grid's original
 * values to turn each stored row into a conditional update, deletes only rows it loaded and lost,
 * renumbers other counters' rows after its own, and reloads. takeCountingFile checks and resolves
 * every file row before it clears the grid.
 */
#include "documents/kinds/StocktakeSheet.h"

#include "core/db/WriteFailure.h"
#include "core/codes/SearchConditions.h"
#include "core/codes/CodeRoutines.h"
#include "core/excel/SpreadsheetReader.h"
#include "core/session/SessionState.h"
#include "documents/ImportedLines.h"

#include <QHash>

namespace {
const QString kID = QStringLiteral("ID");
const QString kXH = QStringLiteral("XH");
const QString kSPBM = QStringLiteral("SPBM");
const QString kSPSL = QStringLiteral("SPSL");
// Number of places a counting-file quantity is rounded to.
constexpr int kQty = 4;
// Barcodes looked up together in one statement.
constexpr int kBatch = 400;

// Sheet column <- goods column.
const QList<QPair<QString, QString>> &goodsColumns()
{
    // These pairs drive fill, the goods part of an update and the insert alike. Their order must
    // match the insert's column list after CKBM and XH, with SPSL last.
    static const QList<QPair<QString, QString>> c = {
        {QStringLiteral("SPBM"), QStringLiteral("BM")},   {QStringLiteral("SPTM"), QStringLiteral("TM")},
        {QStringLiteral("SPMC"), QStringLiteral("MC")},   {QStringLiteral("SX01"), QStringLiteral("SX01")},
        {QStringLiteral("SX02"), QStringLiteral("SX02")}, {QStringLiteral("SX03"), QStringLiteral("SX03")},
        {QStringLiteral("SX04"), QStringLiteral("SX04")}, {QStringLiteral("JLDW"), QStringLiteral("JLDW")},
        {QStringLiteral("HWBH"), QStringLiteral("HWBH")}};
    return c;
}

// A count NumberValue cannot read is taken as 0, so an emptied cell and a 0 give the same delta in
// save.
Decimal countOf(const QVariant &v) { return NumberValue(v).value_or(Decimal()); }
} // namespace

QVector<GridColumn> StocktakeSheetColumns()
{
    auto goods = [](const QString &field, GoodsRole role, int size, int width) {
        return GridColumn::text(field, QString(), size).withGoodsRole(role).withWidth(width);
    };
    // ID and CKBM are hidden and kept out of the layout; only the goods code and count columns are
    // editable.
    GridColumn id = GridColumn::integer(kID).asHidden().outOfLayout();
    GridColumn ck = GridColumn::text(QStringLiteral("CKBM"), QString(), 10).asHidden().outOfLayout();
    return {GridColumn::integer(kXH, QStringLiteral("序号")).withWidth(50),
            goods(kSPBM, GoodsRole::Code, 30, 120).asEditable(),
            goods(QStringLiteral("SPTM"), GoodsRole::Barcode, 50, 120).asHidden(),
            goods(QStringLiteral("SPMC"), GoodsRole::Name, 50, 200),
            GridColumn::text(QStringLiteral("SX01"), QString(), 50).withWidth(100),
            GridColumn::text(QStringLiteral("SX02"), QString(), 50).withWidth(80),
            GridColumn::text(QStringLiteral("SX03"), QString(), 50).withWidth(80),
            GridColumn::text(QStringLiteral("SX04"), QString(), 50).withWidth(80).asHidden(),
            GridColumn::text(QStringLiteral("JLDW"), QStringLiteral("单位"), 10).withWidth(50),
            GridColumn::decimal(kSPSL, QStringLiteral("实盘数量"), 2).asEditable().withWidth(90),
            GridColumn::text(QStringLiteral("HWBH"), QStringLiteral("货位编号"), 10).withWidth(80),
            id,
            ck};
}

// Wires the grid. Count edits go to countChanged, imported rows are appended with a number, and
// each imported row must name enabled goods by exact code (findGoods mode 1) and is then filled as
// a typed code would be.
StocktakeSheet::StocktakeSheet(Db &db, const QString &warehouse) : m_db(db), m_warehouse(warehouse)
{
    m_rows.setColumns(StocktakeSheetColumns());
    QObject::connect(&m_rows, &GridModel::fieldChanged, &m_rows, [this](int row, const QString &field) {
        if (field.compare(kSPSL, Qt::CaseInsensitive) == 0) countChanged(row);
    });
    m_rows.setImportRowMaker([this](QString &) { return appendRow(); });
    m_rows.setImportTakesWholeSheets(true);
    m_rows.setImportRowCheck([this](int row) {
        return TakeImportedGoods(
            m_rows, row, [this](const QString &code) { return findGoods(code, 1); },
            [this](int r, const DbRow &goods) { fill(r, goods); }, Session().GoodsTerm);
    });
}

// A count changed by anything but a scan was typed.
void StocktakeSheet::countChanged(int row)
{
    // Ignored while setCount runs (a scan), for rows outside the grid, and for inserted rows,
    // which save inserts with whatever value they hold. Only stored rows enter m_typedIds, so save
    // writes their count as a value.
    if (m_counting || row < 0 || row >= m_rows.rowCount() || m_rows.rowState(row) == GridModel::RowState::Inserted)
        return;
    m_typedIds.insert(m_rows.value(row, kID).toLongLong());
}

void StocktakeSheet::setCount(int row, const Decimal &count)
{
    // The connection to fieldChanged shares the grid's thread and is therefore direct, so the flag
    // covers the signal raised inside setValue and countChanged treats the change as a scan.
    m_counting = true;
    m_rows.setValue(row, kSPSL, count.toVariant());
    m_counting = false;
}

void StocktakeSheet::addToCount(int row, const Decimal &by)
{
    if (row < 0 || row >= m_rows.rowCount()) return;
    // A row holding 3 that is scanned once more becomes 4; an empty count reads as 0 and becomes
    // 1.
    setCount(row, countOf(m_rows.value(row, kSPSL)) + by);
}

void StocktakeSheet::load()
{
    const QVector<DbRow> stored = m_db.rows(
        QStringLiteral("select ID,CKBM,XH,SPBM,SPTM,SPMC,SX01,SX02,SX03,SX04,JLDW,SPSL,HWBH from PDD_FB "
                       "where CKBM=? order by XH,ID"),
        {m_warehouse});
    // Both sets are rebuilt from this read, so the next save compares against this load only.
    m_loadedIds.clear();
    m_typedIds.clear();
    for (const DbRow &r : stored) m_loadedIds.insert(r.value(kID).toLongLong());
    m_rows.loadRows(stored);
}

QVector<DbRow> StocktakeSheet::findGoods(const QString &text, int mode) const
{
    // Mode 1 matches the code exactly; every other mode goes through GoodsCodeOrInitials. Both
    // keep only goods with QY_FLAG 'T'.
    if (mode == 1)
        return m_db.rows(QStringLiteral("select * from BM_SP where BM=? and QY_FLAG='T' order by LB,BM"), {text});
    const SqlCondition named = GoodsCodeOrInitials(m_db, text, QString());
    return m_db.rows(QStringLiteral("select * from BM_SP where ") + named.sql + QStringLiteral(" and QY_FLAG='T' order by LB,BM"),
                     named.params);
}

// A new row gets the next sequence number; save renumbers every row anyway.
int StocktakeSheet::appendRow() { return m_rows.appendRow({{kXH, m_rows.rowCount() + 1}}); }

void StocktakeSheet::fill(int row, const DbRow &goods)
{
    // Overwrites every goods column of the row, whatever it held.
    for (const auto &[sheet, source] : goodsColumns()) m_rows.setValue(row, sheet, goods.value(source));
}

int StocktakeSheet::putGoods(const DbRow &goods, int mode, int currentRow)
{
    const QString code = goods.text(QStringLiteral("BM"));
    // A current row outside the grid counts as none.
    int row = currentRow >= 0 && currentRow < m_rows.rowCount() ? currentRow : -1;
    if (mode == 3) {
        // A scan onto a row with goods adds 1 to the first row of the same code, letter case
        // ignored, or else appends a row. Current row A with rows 0 and 4 holding a: a scan of A
        // adds 1 to row 0.
        if (row >= 0 && !m_rows.value(row, kSPBM).toString().isEmpty()) {
            for (int r = 0; r < m_rows.rowCount(); ++r) {
                if (m_rows.value(r, kSPBM).toString().compare(code, Qt::CaseInsensitive) != 0) continue;
                addToCount(r, Decimal(1));
                return r;
            }
            row = appendRow();
        } else if (row < 0) {
            row = appendRow();
        }
        fill(row, goods);
        // The count is set rather than added, so a reused empty row starts at 1 whatever count it
        // held.
        setCount(row, Decimal(1));
        return row;
    }
    // Modes other than 3 overwrite the current row's goods and leave its count untouched.
    if (row < 0) row = appendRow();
    fill(row, goods);
    return row;
}

void StocktakeSheet::clear()
{
    // Removes from the end so that the indexes of rows not yet visited stay valid.
    for (int r = m_rows.rowCount() - 1; r >= 0; --r) m_rows.removeRowAt(r);
}

SpreadsheetRead ReadCountingFile(const QString &path, const ReadProgress &progress)
{
    // Prefers worksheet Sheet1; the 2 matches the two columns the file is read for.
    return ReadPreferredSheet(path, QStringLiteral("Sheet1"), 2, progress);
}

QString StocktakeSheet::OtherSheetText(const QString &sheet)
{
    return QStringLiteral("文件中没有工作表[Sheet1]，已读取第1个工作表[") + sheet + QStringLiteral("]。");
}

StocktakeSheet::FileRead StocktakeSheet::readCountingFile(const QString &path, const QString &goodsTerm)
{
    return takeCountingFile(ReadCountingFile(path), goodsTerm);
}

StocktakeSheet::FileRead StocktakeSheet::takeCountingFile(const SpreadsheetRead &sheet, const QString &goodsTerm)
{
    FileRead out;
    // A failed read leaves the grid untouched and returns the reader's error.
    if (!sheet.ok) {
        out.message = QStringLiteral("读取盘点机文件失败！原因：") + sheet.error;
        return out;
    }
    // Every row is checked before the sheet changes.
    struct Counted {
        int fileRow;
        QString barcode;
        Decimal quantity;
    };
    QVector<Counted> counted;
    // Starts at 1 to skip the title row. fileRow is i + 1 so that messages give the spreadsheet's
    // own row numbers: i = 1 is row 2.
    for (int i = 1; i < sheet.rows.size(); ++i) {
        const QStringList &cells = sheet.rows[i];
        const QString barcode = cells.value(0).trimmed();
        // Rows without a barcode are skipped, not refused.
        if (barcode.isEmpty()) continue;
        const QString qtyText = cells.value(1).trimmed();
        Decimal qty(1);
        if (!qtyText.isEmpty()) {
            const std::optional<Decimal> parsed = Decimal::parse(qtyText);
            // A negative or unreadable quantity, or one of 10^12 or more, refuses the whole file
            // before the grid changes.
            if (!parsed || *parsed < Decimal() || *parsed >= Decimal(1000000000000LL)) {
                out.message = QStringLiteral("盘点机文件第%1行的数量[%2]不是有效的数量！").arg(i + 1).arg(qtyText.left(30));
                return out;
            }
            // An empty cell and 0 both count 1; any other value is rounded and normalized, so 3.5
            // stays 3.5.
            if (!parsed->isZero()) qty = parsed->round(kQty).normalized();
        }
        counted.append({i + 1, barcode, qty});
    }
    // The goods of the barcodes, looked up in batches; a barcode not found
    // exactly is tried once more without letter case.
    QHash<QString, DbRow> goodsOf;
    QStringList barcodes;
    QSet<QString> seen;
    // Each barcode is looked up once, in first-seen order.
    for (const Counted &c : counted)
        if (!seen.contains(c.barcode)) {
            seen.insert(c.barcode);
            barcodes << c.barcode;
        }
    // At most kBatch placeholders per statement: 900 barcodes take three statements of 400, 400
    // and 100.
    for (int at = 0; at < barcodes.size(); at += kBatch) {
        const QStringList part = barcodes.mid(at, kBatch);
        QVariantList params;
        for (const QString &b : part) params << b;
        QStringList marks;
        for (int k = 0; k < part.size(); ++k) marks << QStringLiteral("?");
        for (const DbRow &g : m_db.rows(QStringLiteral("select * from BM_SP where TM in (") + marks.join(QLatin1Char(','))
                                                  + QStringLiteral(") order by BM"), params)) {
            const QString tm = g.text(QStringLiteral("TM"));
            // Rows come ordered by BM, so when goods share a barcode the lowest code wins.
            if (!goodsOf.contains(tm)) goodsOf.insert(tm, g);
        }
    }
    // Only barcodes still missing after the exact pass try ciEquals, one statement each. The first
    // barcode with no goods at all refuses the file before any row is touched.
    for (const Counted &c : counted) {
        if (goodsOf.contains(c.barcode)) continue;
        const auto g = m_db.firstRow(QStringLiteral("select * from BM_SP where ") + m_db.ciEquals(QStringLiteral("TM"))
                                         + QStringLiteral(" order by BM") + m_db.limitClause(1),
                                     {c.barcode});
        if (!g) {
            out.message = QStringLiteral("盘点机文件第%1行：[").arg(c.fileRow) + c.barcode.left(60)
                + QStringLiteral("],该条码无符合条件的") + goodsTerm + QStringLiteral("与之对应！");
            return out;
        }
        // Stored under the file's own spelling so that the fill loop finds it.
        goodsOf.insert(c.barcode, *g);
    }
    // The file replaces the sheet in the window; rows are never merged.
    clear();
    // Each file row becomes its own sheet row, so a barcode on several file rows gives several
    // sheet rows.
    for (const Counted &c : counted) {
        const int row = appendRow();
        fill(row, goodsOf.value(c.barcode));
        m_rows.setValue(row, kSPSL, c.quantity.toVariant());
    }
    out.ok = true;
    out.rows = counted.size();
    out.sheet = sheet.sheet;
    return out;
}

QString StocktakeSheet::save()
{
    // Rows without goods are dropped; the rest are numbered in grid order.
    for (int r = m_rows.rowCount() - 1; r >= 0; --r)
        if (m_rows.value(r, kSPBM).toString().trimmed().isEmpty()) m_rows.removeRowAt(r);
    // IDs of stored rows still in the grid; a loaded ID missing from this set was removed here and
    // is deleted below.
    QSet<qint64> kept;
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (m_rows.rowState(r) != GridModel::RowState::Inserted) kept.insert(m_rows.value(r, kID).toLongLong());
    // This window's row count, so that other counters' rows are numbered from mine + 1.
    const int mine = m_rows.rowCount();
    try {
        DbTransaction tx(m_db);
        // Only IDs this window loaded can be deleted, so rows that other counters inserted since
        // the load are never removed.
        for (qint64 id : m_loadedIds)
            if (!kept.contains(id)) m_db.exec(QStringLiteral("delete from PDD_FB where ID=?"), {id});
        // This window's stored rows: changed goods only while the row still
        // holds the goods read; a scanned count as its difference, added to
        // what the row holds; a typed count only while the row still holds
        // the count read.
        for (int r = 0; r < mine; ++r) {
            if (m_rows.rowState(r) == GridModel::RowState::Inserted) continue;
            const qint64 id = m_rows.value(r, kID).toLongLong();
            QStringList sets{QStringLiteral("XH=?")};
            // Every stored row is renumbered to its grid position, starting at 1.
            QVariantList params{r + 1};
            // A goods change is detected by SPBM alone; the other goods columns are written along
            // with it.
            const bool goodsChanged = m_rows.value(r, kSPBM) != m_rows.originalValue(r, kSPBM);
            if (goodsChanged)
                for (const auto &pair : goodsColumns()) {
                    sets << pair.first + QStringLiteral("=?");
                    params << m_rows.value(r, pair.first);
                }
            const QVariant readCount = m_rows.originalValue(r, kSPSL);
            // The change made in this window since the load: read 5 and now 8 gives 3.
            const Decimal delta = countOf(m_rows.value(r, kSPSL)) - countOf(readCount);
            // A typed count that returns to the value read has delta 0 and writes no count.
            const bool typed = m_typedIds.contains(id) && !delta.isZero();
            if (typed) {
                const std::optional<Decimal> count = NumberValue(m_rows.value(r, kSPSL));
                sets << QStringLiteral("SPSL=?");
                params << (count ? count->toVariant() : QVariant());
            } else if (!delta.isZero()) {
                // Scans add their net change to what is stored: read 5, scanned to 8, with 7
                // stored meanwhile by another counter, gives 10.
                sets << QStringLiteral("SPSL=coalesce(SPSL,0)+?");
                params << delta.toVariant();
            }
            QString where = QStringLiteral(" where ID=?");
            params << id;
            // These extra conditions make the update miss when another counter changed the goods,
            // or the typed count, since the load.
            if (goodsChanged) {
                where += QStringLiteral(" and ") + m_db.sameValue(kSPBM);
                params << m_rows.originalValue(r, kSPBM);
            }
            if (typed) {
                // As the engine handed it over, so that it compares equal.
                where += QStringLiteral(" and ") + m_db.sameValue(kSPSL);
                params << readCount;
            }
            // A row already at its position with no goods or count change needs no statement.
            if (m_rows.value(r, kXH).toInt() == r + 1 && !goodsChanged && delta.isZero()) continue;
            // Any update that does not hit exactly one row throws; the catch below returns its
            // text before commit is reached.
            if (m_db.exec(QStringLiteral("update PDD_FB set ") + sets.join(QLatin1Char(',')) + where, params).numRowsAffected() != 1)
                throw DbError(QStringLiteral("盘点准备表中的[") + m_rows.originalValue(r, kSPBM).toString()
                              + QStringLiteral("]") + m_rows.originalValue(r, QStringLiteral("SPMC")).toString()
                              + QStringLiteral("已被其他用户修改或删除，本次保存没有写入任何修改，请重新打开盘点准备表后再修改！"));
        }
        // Rows other counters saved meanwhile follow this window's rows.
        QVariantList known;
        int next = mine;
        const QVector<DbRow> others =
            m_db.rows(QStringLiteral("select ID,XH from PDD_FB where CKBM=? order by XH,ID"), {m_warehouse});
        // Rows not kept here, including those others inserted, keep their XH order and are
        // numbered after this window's rows, and only rows whose number changes are written. With
        // mine 3, others at XH 2 and 7 become 4 and 5.
        for (const DbRow &o : others) {
            const qint64 id = o.value(kID).toLongLong();
            if (kept.contains(id)) continue;
            ++next;
            if (o.value(kXH).toInt() != next) m_db.exec(QStringLiteral("update PDD_FB set XH=? where ID=?"), {next, id});
        }
        DbStatement insert(m_db, QStringLiteral("insert into PDD_FB(CKBM,XH,SPBM,SPTM,SPMC,SX01,SX02,SX03,SX04,JLDW,HWBH,SPSL) "
                                                "values(?,?,?,?,?,?,?,?,?,?,?,?)"));
        // Inserted rows take their grid position as XH, inside 1..mine, which the renumbering
        // above left free.
        for (int r = 0; r < mine; ++r) {
            if (m_rows.rowState(r) != GridModel::RowState::Inserted) continue;
            QVariantList params{m_warehouse, r + 1};
            for (const auto &pair : goodsColumns()) params << m_rows.value(r, pair.first);
            const std::optional<Decimal> count = NumberValue(m_rows.value(r, kSPSL));
            // A count that cannot be read is stored as null.
            params << (count ? count->toVariant() : QVariant());
            insert.exec(params);
        }
        tx.commit();
    } catch (const std::exception &e) {
        // On failure there is no reload, so the window keeps its edits.
        return WriteFailureText(e);
    }
    // The reload brings in other counters' rows and resets the ID sets and original values.
    load();
    return {};
}
