#pragma once
// The editable table behind every grid: columns described by GridColumn,
// rows read from a query and edited in a cache until the window saves them
// in one transaction (insert, update and delete by key). Sorting and
// filtering happen in a proxy above it, so they never touch the edits.
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"
#include "core/grid/GridColumn.h"
#include "core/grid/ImportTarget.h"
#include "core/grid/PackedValues.h"

#include <QAbstractTableModel>
#include <QVariantMap>
#include <QVarLengthArray>
#include <functional>
#include <memory>
#include <optional>

// The exact number a grid value holds (a Decimal, or text or a number as
// the database hands it over); none for null, empty or non-numeric values.
std::optional<Decimal> NumberValue(const QVariant &v);
// Display text of a number value with the given decimals (rounded half away
// from zero); empty for null or empty values, the value's own text when it
// is no number.
QString FormatNumberValue(const QVariant &v, int decimals);

class GridModel : public QAbstractTableModel, public ImportTarget {
    Q_OBJECT
public:
    enum Roles { RawValueRole = Qt::UserRole + 1 };
    enum class RowState { Unchanged, Inserted, Modified };

    // Check of a number typed by the user into `column`; may change `value`
    // (normally to the text rounded to the column's decimals). Returning
    // false refuses the text and keeps the old value.
    using SetTextHandler = std::function<bool(const GridColumn &column, const QString &text, QVariant &value)>;

    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    // Columns.
    void setColumns(const QVector<GridColumn> &columns);
    int addColumn(const GridColumn &column); // returns its index; existing rows get null
    const QVector<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int index) const { return m_columns.at(index); }
    GridColumn &columnRef(int index) { return m_columns[index]; }
    int columnIndex(const QString &field) const; // -1 when absent; letter case ignored
    bool hasColumn(const QString &field) const { return columnIndex(field) >= 0; }
    // Tells the views that titles, widths or formats of the columns changed.
    void columnsChanged();

    // A result set filled by the program (no table behind it): its number
    // columns keep the decimals they were created with.
    void setResultSet(bool on) { m_resultSet = on; }
    bool isResultSet() const { return m_resultSet; }

    // Rows.
    void loadRows(const QVector<DbRow> &rows); // replaces everything; no pending changes
    void clear();
    // A long list emptied (clear, loadRows) is freed on a pool thread, a
    // little at a time. While held, it is kept instead until
    // releaseEmptiedRows(): a report holds it from a new run's start until
    // the run's first rows show. The old rows' texts were made by the thread
    // that reads the new ones, and freeing them takes that thread's heap
    // lock as often as it frees: beside it, the reading thread waited for
    // its memory for tenths of a second before its first rows.
    void holdEmptiedRows() { m_holdEmptied = true; }
    void releaseEmptiedRows();
    // Rows read from the database after those read before, ahead of any rows
    // the user added at the end.
    void appendLoadedRows(const QVector<DbRow> &rows);

    // Rows read on demand: while a reader is set, the views ask for more
    // rows when the last one comes into sight. The reader appends the next
    // rows (appendLoadedRows) and returns whether further rows remain; it
    // handles its own failures. loadRows() and clear() drop it.
    using MoreRows = std::function<bool(GridModel &model)>;
    void setMoreRows(MoreRows more)
    {
        m_more = std::move(more);
        ++m_moreSet;
    }
    bool hasMoreRows() const { return bool(m_more); }
    // Reads every remaining row (sorting, exporting or printing the list).
    void fetchAllRows();
    int appendRow(const QVariantMap &values = {});
    int insertRowAt(int row, const QVariantMap &values = {});
    void removeRowAt(int row);
    // Puts the rows into the order given (model rows, first to last, as a
    // sorted view shows them); rows the order leaves out keep their order
    // after the others. Their values and pending changes go with them.
    void arrangeRows(const QVector<int> &order);
    QVariant value(int row, const QString &field) const;
    QVariant value(int row, int column) const;
    // A write by the program: no check of typed numbers.
    bool setValue(int row, const QString &field, const QVariant &value);
    RowState rowState(int row) const { return m_rows.at(row).state; }
    // A row that stays below (or above) all others however the grid is
    // sorted (the totals row a report puts inside its rows), on screen, in
    // print and in export.
    void setRowKeptLast(int row, bool on = true) { m_rows[row].kept = on ? RowKept::Last : RowKept::No; }
    bool isRowKeptLast(int row) const { return m_rows.at(row).kept == RowKept::Last; }
    void setRowKeptFirst(int row, bool on = true) { m_rows[row].kept = on ? RowKept::First : RowKept::No; }
    bool isRowKeptFirst(int row) const { return m_rows.at(row).kept == RowKept::First; }
    bool isRowKept(int row) const { return m_rows.at(row).kept != RowKept::No; }
    // The value as read from the database (null for a row not yet saved).
    QVariant originalValue(int row, const QString &field) const;

    // Cached changes.
    bool hasPendingChanges() const;
    // Writes the cached changes into `table` (rows keyed by keyFields), with
    // every value bound. An edited row is updated only while it still holds
    // the edited columns' values as read; a row changed or deleted elsewhere
    // meanwhile throws DbError naming it. The caller holds the transaction
    // (so nothing of a failed save stays written); on success it commits and
    // then calls commitCache(). The table and column names must be plain
    // identifiers.
    void applyUpdates(Db &db, const QString &table, const QStringList &keyFields) const;
    void commitCache();
    void cancelUpdates();

    void setSetTextHandler(SetTextHandler handler) { m_setText = std::move(handler); }

    // The spreadsheet import (GridModelImport.cpp): the visible columns
    // that are stored (neither calculated nor held for the view alone); a
    // new row is appended by the maker when one is set (the owner's rule
    // for new rows: defaults, the next code, a line number; -1 and a
    // refusal when it makes none), else as an empty row.
    using ImportRowMaker = std::function<int(QString &refusal)>;
    void setImportRowMaker(ImportRowMaker maker) { m_importRowMaker = std::move(maker); }
    // Runs on the row once the sheet's cells are in it: completes it (the
    // goods facts of its code) or refuses it, and a refused row is taken
    // out again. May throw; that refuses the row too.
    using ImportRowCheck = std::function<QString(int row)>;
    void setImportRowCheck(ImportRowCheck check) { m_importRowCheck = std::move(check); }
    // Whole sheets or nothing (ImportTarget::takesWholeSheets); the row
    // maker of such a model appends at the end.
    void setImportTakesWholeSheets(bool on) { m_importWhole = on; }
    QVector<ImportColumn> importColumns() const override;
    QString appendImportedRow(const ImportedCells &cells) override;
    bool takesWholeSheets() const override { return m_importWhole; }
    void dropImportedRows(int count) override;
    // A cell's value for the column, or the refusal (without the column's
    // title) when the column cannot take it.
    static QVariant ImportedValue(const GridColumn &column, const ImportedCell &cell, QString &refusal);

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    QString displayText(int row, int column) const;

signals:
    // A value changed, by the user or by the program.
    void fieldChanged(int row, const QString &field);
    // fetchAllRows begins and ends: a sorted view keeps the rows in their
    // order of arrival meanwhile and sorts once at the end, instead of
    // sorting every batch in.
    void readingAllRows();
    void allRowsRead();

private:
    enum class RowKept : quint8 { No, First, Last };
    // One cell's value as read (or last saved), kept aside at its column's
    // first change.
    using Before = QVarLengthArray<std::pair<int, QVariant>, 1>;
    struct Row {
        Row() = default;
        Row(const Row &other);
        Row(Row &&) noexcept = default;
        Row &operator=(const Row &other);
        Row &operator=(Row &&) noexcept = default;
        ~Row() = default;

        // Compact: a long list holds hundreds of thousands of rows.
        PackedValues values;
        // The value as read (or last saved) of each column stored since,
        // by column: the other columns still hold what was read. A first
        // change moves the one old value here instead of copying the row.
        // None (no memory) for a row never changed.
        std::unique_ptr<Before> before;
        RowState state = RowState::Inserted;
        RowKept kept = RowKept::No;
        // The value as read from the database; null for a row not yet saved.
        QVariant original(int column) const;
        // Back to the values as read.
        void restoreRead();
    };
    Row newRow(const QVariantMap &values) const;
    QVector<Row> readRows(const QVector<DbRow> &rows) const;
    // Empties m_rows, freeing a long list on a pool thread (or keeping it
    // while emptied rows are held).
    void releaseRows();
    static void freeAside(std::shared_ptr<QVector<Row>> rows);
    bool storeValue(int row, int column, QVariant value);
    QVariant userValue(const GridColumn &c, const QVariant &edited, bool *ok) const;

    QVector<GridColumn> m_columns;
    QVector<Row> m_rows;
    QVector<Row> m_deleted; // read rows removed since the last save
    SetTextHandler m_setText;
    ImportRowMaker m_importRowMaker;
    ImportRowCheck m_importRowCheck;
    bool m_importWhole = false;
    MoreRows m_more;
    quint64 m_moreSet = 0; // counts the readers set, to tell one from the next
    bool m_resultSet = false;
    bool m_holdEmptied = false;
    QVector<std::shared_ptr<QVector<Row>>> m_emptied; // held until releaseEmptiedRows
};
