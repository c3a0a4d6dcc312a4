/*
 * Moves whole tables between the database and one file per table, in three formats. Reading goes
 * through the FileRows subclasses, which hand out raw cells. mapColumns matches the file's columns
 * to the table's by name once per file, and rowValues converts every row, so checking and loading
 * share one path and find the same faults. Writing goes through the FileWriter subclasses, which
 * are fed the ColumnCellText of each column. ExportTables runs all tables inside one read
 * snapshot. ImportTables loads the first table while FileCheck reads the remaining files in a
 * second thread, and commits nothing until both are done.
 */
#include "core/accountset/TableTransfer.h"

#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/KeptBalances.h"
#include "core/db/BulkLoad.h"
#include "core/db/ReadSnapshot.h"
#include "core/db/SqlIdentifier.h"
#include "core/excel/SheetTableWriter.h"
#include "core/excel/SpreadsheetReader.h"
#include "core/files/DbfFile.h"
#include "core/files/PrivateFiles.h"
#include "core/files/SafeFileName.h"
#include "core/files/TsvFile.h"
#include "core/numbers/Decimal.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace {
// Progress callbacks fire every this many rows and once more with the total. FileCheck's stop flag
// is only looked at inside these calls, so a stop takes effect within this many rows.
constexpr qint64 kProgressRows = 5000;

QString shownFile(const QString &file) { return QDir::toNativeSeparators(file); }

// ---- reading ----------------------------------------------------------

class FileRows {
public:
    // names() is the file's header, read once; next() fills cells in the file's column order and
    // returns false at the end; where() is only meaningful after a next().
    virtual ~FileRows() = default;
    virtual QStringList names() const = 0;
    virtual bool next(QVariantList &cells) = 0;
    virtual QString where() const = 0; // the row last read, for messages
};

class DatRows : public FileRows {
public:
    explicit DatRows(const QString &file) : m_reader(file) {}
    QStringList names() const override { return m_reader.header(); }
    bool next(QVariantList &cells) override { return m_reader.next(cells); }
    QString where() const override { return QStringLiteral("第%1行").arg(m_reader.lineNumber()); }

private:
    TsvReader m_reader;
};

class SheetRows : public FileRows {
public:
    explicit SheetRows(const QString &file)
    {
        m_sheet = ReadSpreadsheet(file, QStringLiteral("Sheet1"), 16384);
        if (!m_sheet.ok) throw DbError(QStringLiteral("文件[%1]不能读取：%2").arg(shownFile(file), m_sheet.error));
        if (!m_sheet.rows.isEmpty())
            for (const QString &n : m_sheet.rows.first()) m_names << n.trimmed();
    }
    QStringList names() const override { return m_names; }
    bool next(QVariantList &cells) override
    {
        // m_row starts at 0, the header row, so the pre-increment makes the first data row 1. A
        // row whose cells are all empty strings is skipped, but a cell holding only spaces counts
        // as filled, since cells are not trimmed here.
        while (++m_row < m_sheet.rows.size()) {
            const QStringList &r = m_sheet.rows[m_row];
            bool any = false;
            for (const QString &c : r) any = any || !c.isEmpty();
            if (!any) continue; // an empty row of the sheet
            cells.clear();
            // Each row is cut or padded to the header's width, so cells[i] always lines up with
            // names()[i]; missing trailing cells become empty strings and cells past the header
            // are dropped.
            for (int i = 0; i < m_names.size(); ++i) cells << (i < r.size() ? r[i] : QString());
            return true;
        }
        return false;
    }
    // Reports the 1-based sheet row: the header is sheet row 1, so the first data row (m_row 1)
    // reads "第2行", and skipped blank rows still count.
    QString where() const override { return QStringLiteral("第%1行").arg(m_row + 1); }

private:
    SpreadsheetRead m_sheet;
    QStringList m_names;
    int m_row = 0;
};

class DbfRows : public FileRows {
public:
    explicit DbfRows(const QString &file) : m_reader(file) {}
    QStringList names() const override { return m_reader.fieldNames(); }
    bool next(QVariantList &cells) override { return m_reader.next(cells); }
    QString where() const override { return QStringLiteral("第%1条记录").arg(m_reader.recordNumber()); }

private:
    DbfReader m_reader;
};

// Dat falls out of the switch to the final return, so any other enum value is also read as
// tab-separated text.
std::unique_ptr<FileRows> openRows(const QString &file, TableFileType type)
{
    switch (type) {
    case TableFileType::Dbf: return std::make_unique<DbfRows>(file);
    case TableFileType::Xls: return std::make_unique<SheetRows>(file);
    case TableFileType::Dat: break;
    }
    return std::make_unique<DatRows>(file);
}

// For each of the file's columns the table's column it goes into, or -1.
// A dBASE field name is the column's name, or its cut form (DbfFieldNames).
QVector<int> mapColumns(const QStringList &names, const QVector<TableColumn> &columns, TableFileType type,
                        const QString &file)
{
    QStringList columnNames;
    for (const TableColumn &c : columns) columnNames << c.name;
    // cut holds DbfFieldNames of all column names in the same order, so cut[i] belongs to
    // columns[i]; it is only filled for dBASE files.
    const QStringList cut = type == TableFileType::Dbf ? DbfFieldNames(columnNames) : QStringList();
    QVector<int> map;
    QVector<bool> used(columns.size(), false);
    // A full name match wins over a cut-name match, because the second loop only runs while to is
    // still -1. Both comparisons ignore case, so file columns "mc" and "MC" land on the same
    // column and throw the duplicate error.
    for (const QString &name : names) {
        int to = -1;
        for (int i = 0; i < columns.size() && to < 0; ++i)
            if (columnNames[i].compare(name, Qt::CaseInsensitive) == 0) to = i;
        for (int i = 0; i < cut.size() && to < 0; ++i)
            if (cut[i].compare(name, Qt::CaseInsensitive) == 0) to = i;
        if (to >= 0 && used[to])
            throw DbError(QStringLiteral("文件[%1]中列[%2]出现了两次").arg(shownFile(file), columns[to].name));
        if (to >= 0) used[to] = true;
        map << to;
    }
    // At least one file column must match. Every key column must be present too, except identity
    // keys.
    if (!used.contains(true))
        throw DbError(QStringLiteral("文件[%1]中没有一列是本表的列").arg(shownFile(file)));
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].key && columns[i].lx != QLatin1String("identity") && !used[i])
            throw DbError(QStringLiteral("文件[%1]中缺少关键列[%2]").arg(shownFile(file), columns[i].name));
    // map has exactly one entry per file column; -1 entries are skipped by rowValues and by the
    // targets in LoadTableFile.
    return map;
}

// The values of one file row for the mapped columns, in column order of `targets`.
void rowValues(const QVariantList &cells, const QVector<int> &map, const QVector<TableColumn> &columns,
               const FileRows &rows, const QString &file, QVariantList &values)
{
    // values receives only mapped columns, in file column order. A cell missing from a short row
    // is converted from an invalid QVariant. A conversion fault is re-thrown with the file, row
    // and column put in front of its text.
    values.clear();
    for (int i = 0; i < map.size(); ++i) {
        if (map[i] < 0) continue;
        const TableColumn &c = columns[map[i]];
        QVariant v;
        try {
            v = ColumnValueOf(c, i < cells.size() ? cells[i] : QVariant());
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("文件[%1]%2列[%3]的%4").arg(shownFile(file), rows.where(), c.name, e.text()));
        }
        // A non-identity key column whose converted value is invalid or null refuses the row, so a
        // blank key cell is caught here and not left for the database.
        if (c.key && c.lx != QLatin1String("identity") && (!v.isValid() || v.isNull()))
            throw DbError(QStringLiteral("文件[%1]%2列[%3]没有值").arg(shownFile(file), rows.where(), c.name));
        values << v;
    }
}

// ---- writing ----------------------------------------------------------

class FileWriter {
public:
    virtual ~FileWriter() = default;
    virtual void write(const QVariantList &cells) = 0; // ColumnCellText of each column
    // ExportTable calls finish() once, after the last row has been written; after a throw the
    // writer is dropped unfinished.
    virtual void finish() = 0;
};

class DatWriter : public FileWriter {
public:
    DatWriter(const QString &file, const QStringList &names) : m_writer(file, names), m_file(file) {}
    void write(const QVariantList &cells) override { m_writer.write(cells); }
    void finish() override
    {
        m_writer.finish();
        MakeOwnerOnly(m_file);
    }

private:
    TsvWriter m_writer;
    QString m_file;
};

class SheetWriter : public FileWriter {
public:
    SheetWriter(const QString &file, const QVector<TableColumn> &columns, const QStringList &names)
        : m_writer(file, names), m_columns(columns)
    {
    }
    void write(const QVariantList &cells) override
    {
        QVariantList out;
        out.reserve(cells.size());
        // Assumes cells holds one entry per column, in m_columns' order, as ExportTable builds
        // them.
        for (int i = 0; i < cells.size(); ++i) out << sheetCell(m_columns[i], cells[i]);
        m_writer.write(out);
    }
    void finish() override { m_writer.finish(); }

private:
    // Numbers go as number cells where a double holds them exactly, else
    // as text, which reads back digit for digit.
    static QVariant sheetCell(const TableColumn &c, const QVariant &cell)
    {
        if (!cell.isValid() || cell.isNull()) return cell;
        if (c.lx == QLatin1String("int") || c.lx == QLatin1String("identity") || c.lx == QLatin1String("numeric")) {
            const QString text = cell.toString();
            const std::optional<Decimal> d = Decimal::parse(text);
            bool ok = false;
            const double value = text.toDouble(&ok);
            // A numeric cell becomes a double only when the spreadsheet's text for that double
            // equals the decimal's plain text. A twenty-digit integer, which a double cannot carry
            // exactly, prints differently and so stays text.
            if (d && ok && SpreadsheetNumberText(value) == d->toPlainString()) return value;
        }
        return cell;
    }
    SheetTableWriter m_writer;
    QVector<TableColumn> m_columns;
};

// Field lengths per column type. Integer and identity columns are N(11). Numeric columns get kd+2
// clamped to 3..20 with xsw decimals clamped to 0..15, so kd 12 and xsw 2 give N(14,2) and kd 30
// gives length 20. Datetime gets 19 characters. A varchar of kd 10 gets 20 bytes and of kd 200
// gets 254; everything else gets 254. The type is only set for numbers.
QVector<DbfField> dbfFields(const QVector<TableColumn> &columns)
{
    QStringList names;
    for (const TableColumn &c : columns) names << c.name;
    const QStringList cut = DbfFieldNames(names);
    QVector<DbfField> fields;
    for (int i = 0; i < columns.size(); ++i) {
        const TableColumn &c = columns[i];
        DbfField f;
        f.name = cut[i];
        if (c.lx == QLatin1String("int") || c.lx == QLatin1String("identity")) {
            f.type = 'N';
            f.length = 11;
        } else if (c.lx == QLatin1String("numeric")) {
            f.type = 'N';
            f.length = std::clamp(c.kd + 2, 3, 20);
            f.decimals = std::clamp(c.xsw, 0, 15);
        } else if (c.lx == QLatin1String("datetime")) {
            f.length = 19;
        } else if (c.lx == QLatin1String("varchar") && c.kd > 0) {
            f.length = std::clamp(c.kd * 2, 1, 254); // GBK: at most two bytes a character
        } else {
            f.length = 254;
        }
        fields << f;
    }
    return fields;
}

class DbfTableWriter : public FileWriter {
public:
    DbfTableWriter(const QString &file, const QString &table, const QVector<TableColumn> &columns)
        : m_writer(file, dbfFields(columns)), m_table(table), m_columns(columns)
    {
    }
    void write(const QVariantList &cells) override
    {
        // m_row is counted before the checks, so the error names the 1-based row. A non-null image
        // value refuses the whole export, while null images pass.
        ++m_row;
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].lx == QLatin1String("image") && cells[i].isValid() && !cells[i].isNull())
                throw DbError(QStringLiteral("表[%1]的列[%2]存有图片或文件，DBF文件不能保存，请选择其它文件类型")
                                  .arg(m_table, m_columns[i].name));
        try {
            m_writer.write(cells);
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("表[%1]第%2行：%3").arg(m_table).arg(m_row).arg(e.text()));
        }
    }
    void finish() override { m_writer.finish(); }

private:
    DbfWriter m_writer;
    QString m_table;
    QVector<TableColumn> m_columns;
    qint64 m_row = 0;
};

// Every name passes RequireColumnName before it is put into SQL. The select list keeps the
// columns' order, so q.value(i) lines up with columns[i] in the callers.
QString sqlColumns(const QVector<TableColumn> &columns)
{
    QStringList names;
    for (const TableColumn &c : columns) {
        RequireColumnName(c.name);
        names << SqlColumnName(c.name);
    }
    return names.join(QLatin1Char(','));
}

struct PlannedTable {
    QString table;
    QString file;
    QVector<TableColumn> columns;
};

// Checks files whole in a thread of its own (reading and converting, no
// database), in their order; result() waits and throws the first fault.
// Dropped before the end, it stops at the next few thousand rows.
class FileCheck {
public:
    // The lambda copies files and type, so the thread never touches the caller's plan. A stop is
    // raised from the progress callback as Stopped and ends the thread quietly; any other
    // exception is kept in m_fault.
    FileCheck(const QVector<PlannedTable> &files, TableFileType type)
        : m_thread([this, files, type] {
              try {
                  for (const PlannedTable &f : files)
                      CheckTableFile(f.columns, f.file, type, [this](qint64) {
                          if (m_stop) throw Stopped();
                      });
              } catch (const Stopped &) {
              } catch (...) {
                  m_fault = std::current_exception();
              }
          })
    {
    }
    // Dropping the check while it still runs sets the stop flag first, so the join waits only
    // until the next progress call and not for every remaining file to be read.
    ~FileCheck()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    // The join comes before m_fault is read, so the fault is seen only once the thread has ended.
    // A second call joins nothing and rethrows the same fault again.
    void result()
    {
        if (m_thread.joinable()) m_thread.join();
        if (m_fault) std::rethrow_exception(m_fault);
    }

private:
    struct Stopped {};
    std::atomic<bool> m_stop{false};
    std::exception_ptr m_fault;
    std::thread m_thread; // last: starts when the rest is made
};

// Both the catalog and the database must know the table. RequireTableName also guards the name,
// since callers splice it into SQL text unquoted.
void requireAccountSetTable(const Db &db, const AccountSetCatalog &catalog, const QString &table)
{
    RequireTableName(table);
    if (!catalog.table(table) || !db.tableExists(table))
        throw DbError(QStringLiteral("[%1]不是本帐套的数据表").arg(table));
}
} // namespace

QString TableFilePath(const QString &folder, const QString &table, TableFileType type)
{
    const char *suffix = type == TableFileType::Dbf ? ".dbf" : type == TableFileType::Xls ? ".xlsx" : ".dat";
    return FileInFolder(folder, table + QLatin1String(suffix));
}

QString ExistingTableFile(const QString &folder, const QString &table, TableFileType type)
{
    // For a spreadsheet, T.xlsx is tried before T.xls, and the first one that is a regular file is
    // returned.
    QStringList candidates{TableFilePath(folder, table, type)};
    if (type == TableFileType::Xls) candidates << FileInFolder(folder, table + QStringLiteral(".xls"));
    for (const QString &c : candidates)
        if (QFileInfo(c).isFile()) return c;
    return {};
}

qint64 ExportTable(const Db &db, const AccountSetCatalog &catalog, const QString &table, const QString &file,
                   TableFileType type, const std::function<void(qint64)> &rowsDone)
{
    requireAccountSetTable(db, catalog, table);
    const QVector<TableColumn> columns = TableColumnsOf(db, catalog, table);
    QStringList names;
    for (const TableColumn &c : columns) names << c.name;
    std::unique_ptr<FileWriter> writer;
    if (type == TableFileType::Dat) writer = std::make_unique<DatWriter>(file, names);
    else if (type == TableFileType::Xls) writer = std::make_unique<SheetWriter>(file, columns, names);
    else writer = std::make_unique<DbfTableWriter>(file, table, columns);

    QSqlQuery q = db.exec(QStringLiteral("select %1 from %2").arg(sqlColumns(columns), table));
    qint64 rows = 0;
    QVariantList cells;
    while (q.next()) {
        cells.clear();
        for (int i = 0; i < columns.size(); ++i) cells << ColumnCellText(columns[i], q.value(i));
        writer->write(cells);
        // Progress is only reported when a callback was given.
        if (++rows % kProgressRows == 0 && rowsDone) rowsDone(rows);
    }
    db.checkFetched(q);
    // finish() is reached only when every row was written and the fetch was checked; any throw
    // leaves it out.
    writer->finish();
    if (rowsDone) rowsDone(rows);
    return rows;
}

qint64 CheckTableFile(const QVector<TableColumn> &columns, const QString &file, TableFileType type,
                      const std::function<void(qint64)> &rowsDone)
{
    // Uses the same reading path as LoadTableFile, so a file that passes here can fail a load only
    // through the database.
    std::unique_ptr<FileRows> rows = openRows(file, type);
    const QVector<int> map = mapColumns(rows->names(), columns, type, file);
    QVariantList cells, values;
    qint64 n = 0;
    while (rows->next(cells)) {
        rowValues(cells, map, columns, *rows, file, values);
        if (++n % kProgressRows == 0 && rowsDone) rowsDone(n);
    }
    if (rowsDone) rowsDone(n);
    return n;
}

qint64 LoadTableFile(Db &db, const QString &table, const QVector<TableColumn> &columns, const QString &file,
                     TableFileType type, const std::function<void(qint64)> &rowsDone)
{
    RequireTableName(table);
    std::unique_ptr<FileRows> rows = openRows(file, type);
    const QVector<int> map = mapColumns(rows->names(), columns, type, file);
    // targets are built from the map in file column order, skipping -1, which is the order in
    // which rowValues emits values.
    QStringList targets;
    for (const int to : map)
        if (to >= 0) {
            RequireColumnName(columns[to].name);
            targets << SqlColumnName(columns[to].name);
        }
    BulkLoad insert(db, table, targets);
    QVariantList cells, values;
    qint64 n = 0;
    while (rows->next(cells)) {
        rowValues(cells, map, columns, *rows, file, values);
        try {
            insert.add(values);
        } catch (const DbError &e) {
            // The message names the current row as the point before which data could not be
            // written.
            throw DbError(QStringLiteral("文件[%1]%2之前的数据不能写入表[%3]：%4").arg(shownFile(file), rows->where(), table, e.text()));
        }
        if (++n % kProgressRows == 0 && rowsDone) rowsDone(n);
    }
    try {
        insert.finish();
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("文件[%1]的数据不能写入表[%2]：%3").arg(shownFile(file), table, e.text()));
    }
    if (rowsDone) rowsDone(n);
    return n;
}

void ExportTables(Db &db, const AccountSetCatalog &catalog, const QString &folder, const QStringList &tables,
                  TableFileType type, const TableProgress &progress)
{
    // One snapshot spans every table, so all files show the same moment. It is ended on both the
    // error path and the normal path.
    BeginReadSnapshot(db);
    try {
        for (int i = 0; i < tables.size(); ++i) {
            const QString &t = tables[i];
            if (progress) progress(QStringLiteral("导出 ") + t, i + 1, int(tables.size()), 0);
            try {
                ExportTable(db, catalog, t, TableFilePath(folder, t, type), type, [&](qint64 rows) {
                    if (progress) progress(QStringLiteral("导出 ") + t, i + 1, int(tables.size()), rows);
                });
            } catch (const DbError &e) {
                // Errors are prefixed with the table name unless their text already holds it, as
                // the text from DbfTableWriter does.
                throw DbError(e.text().contains(t) ? e.text() : QStringLiteral("表[%1]：%2").arg(t, e.text()));
            }
        }
    } catch (...) {
        EndReadSnapshot(db);
        throw;
    }
    EndReadSnapshot(db);
}

ImportResult ImportTables(Db &db, const AccountSetCatalog &catalog, const QString &folder, const QStringList &tables,
                          TableFileType type, bool replace, const TableProgress &progress)
{
    // Every table is validated before any transaction starts, so an unknown table throws before
    // anything is touched. A table without a file is recorded as skipped; imported lists the
    // tables that have one, even if a later failure stops their load.
    ImportResult result;
    QVector<PlannedTable> plan;
    for (const QString &t : tables) {
        requireAccountSetTable(db, catalog, t);
        const QString file = ExistingTableFile(folder, t, type);
        if (file.isEmpty()) {
            result.skipped << t;
            continue;
        }
        plan << PlannedTable{t, file, TableColumnsOf(db, catalog, t)};
        result.imported << t;
    }
    const int count = int(plan.size());
    // Nothing is taken from a set with a bad file. The first table loads
    // (checking its file as it goes) while the other files are checked
    // beside it, and is committed only when they all have passed.
    for (int i = 0; i < count; ++i) {
        const PlannedTable &p = plan[i];
        // Only the first round starts a FileCheck, over plan[1..], and only when there is more
        // than one file; later rounds need none, because those files were already checked beside
        // the first load.
        std::unique_ptr<FileCheck> others = i == 0 && count > 1 ? std::make_unique<FileCheck>(plan.mid(1), type) : nullptr;
        if (progress) progress(QStringLiteral("导入 ") + p.table, i + 1, count, 0);
        DbTransaction tx(db);
        try {
            WithKeptBalancesForManyRows(db, p.table, [&] {
                if (replace) db.exec(QStringLiteral("delete from ") + p.table);
                LoadTableFile(db, p.table, p.columns, p.file, type, [&](qint64 rows) {
                    if (progress) progress(QStringLiteral("导入 ") + p.table, i + 1, count, rows);
                });
            });
            // Sequences are reset after the load, inside the same transaction.
            ResetIdentitySequences(db, catalog, p.table);
            // The kept stock sums come from the documents, never from a file.
            if (IsKeptBalanceTable(p.table)) RebuildKeptBalances(db);
        } catch (const DbError &) {
            // Refused as if every file had been checked first: a fault of
            // a file before a refusal by the database, the first file's
            // before the others'.
            if (i == 0) {
                // Before the database error is passed on, the first file is read whole and then
                // the others' check is awaited. Either can throw a file fault instead. Example: a
                // duplicate key at row 10 with a bad date at row 900 of the same file reports the
                // date, not the key.
                CheckTableFile(p.columns, p.file, type);
                if (others) others->result();
            }
            throw;
        }
        // The others' check must finish, and pass, before the first table commits.
        if (others) others->result();
        tx.commit();
    }
    return result;
}

QStringList SortedTableRows(const Db &db, const AccountSetCatalog &catalog, const QString &table)
{
    requireAccountSetTable(db, catalog, table);
    const QVector<TableColumn> columns = TableColumnsOf(db, catalog, table);
    QStringList lines;
    QSqlQuery q = db.exec(QStringLiteral("select %1 from %2").arg(sqlColumns(columns), table));
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < columns.size(); ++i) cells << TsvCell(ColumnCellText(columns[i], q.value(i)));
        lines << cells.join(QLatin1Char('\t'));
    }
    db.checkFetched(q);
    // Sorting makes the result independent of the order in which either engine returns rows.
    lines.sort();
    return lines;
}
