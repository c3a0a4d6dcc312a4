/*
 * Holds a grid's columns and rows for Qt views and tracks edits for saving. Rows are read from
 * DbRow results into packed values, either all at once through loadRows or piece by piece through
 * a stored reader that fetchMore calls. Each row carries a state and, once edited, the values it
 * had when read. setData converts the user's input through userValue and setValue stores values
 * directly; both end in storeValue. applyUpdates turns deleted, modified and inserted rows into
 * SQL, commitCache then marks everything unchanged, and cancelUpdates instead restores the read
 * values.
 */
#include "core/grid/GridModel.h"

#include "core/db/SqlIdentifier.h"

#include <QBrush>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>
#include <QDate>
#include <QDateTime>
#include <algorithm>

// Blank text counts as no number, not as zero or a parse failure.
std::optional<Decimal> NumberValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>();
    if (v.metaType() == QMetaType::fromType<QString>() && v.toString().trimmed().isEmpty()) return std::nullopt;
    bool ok = false;
    const Decimal d = Decimal::fromVariant(v, &ok);
    if (!ok) return std::nullopt;
    return d;
}

// A value that is not a number falls back to its own text. A negative decimals count is treated as
// 0.
QString FormatNumberValue(const QVariant &v, int decimals)
{
    if (!v.isValid() || v.isNull()) return QString();
    if (const auto d = NumberValue(v)) return d->toString(std::max(decimals, 0));
    return v.toString();
}

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

// Clearing m_holdEmptied first makes releaseRows hand its rows to the pool rather than hold them.
// Held lists go to the pool before the current rows do.
GridModel::~GridModel()
{
    m_holdEmptied = false;
    releaseEmptiedRows();
    releaseRows();
}

// Copies the saved read values as well, so edits to the copy leave the source row's record alone.
GridModel::Row::Row(const Row &other)
    : values(other.values), before(other.before ? std::make_unique<Before>(*other.before) : nullptr),
      state(other.state), kept(other.kept)
{
}

GridModel::Row &GridModel::Row::operator=(const Row &other)
{
    if (this != &other) {
        // Copies first and then move-assigns, so the uniquely owned before-record is replaced
        // whole.
        Row copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// An inserted row was never read, so it gives null. Otherwise the result is the saved pre-edit
// value if the column was edited, else the current value.
QVariant GridModel::Row::original(int column) const
{
    if (state == RowState::Inserted) return {};
    if (before)
        for (const auto &[c, v] : *before)
            if (c == column) return v;
    return values.at(column);
}

// Puts every saved read value back. A row that was never edited only has its state reset.
void GridModel::Row::restoreRead()
{
    if (before)
        for (const auto &[c, v] : *before) values.set(c, v);
    before.reset();
    state = RowState::Unchanged;
}

// New columns discard all rows, including deleted rows still waiting to be saved.
void GridModel::setColumns(const QVector<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_rows.clear();
    m_deleted.clear();
    endResetModel();
}

// Every live and deleted row gets a null in the new column, so each row keeps one value per
// column.
int GridModel::addColumn(const GridColumn &column)
{
    const int at = m_columns.size();
    beginInsertColumns({}, at, at);
    m_columns << column;
    for (Row &r : m_rows) r.values.append(QVariant());
    for (Row &r : m_deleted) r.values.append(QVariant());
    endInsertColumns();
    return at;
}

int GridModel::columnIndex(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void GridModel::columnsChanged()
{
    if (!m_columns.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, m_columns.size() - 1);
    if (!m_rows.isEmpty() && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows.size() - 1, m_columns.size() - 1));
}

// Column places are looked up once, from the first row's names. A later row with a different name
// count looks each field up by name instead.
QVector<GridModel::Row> GridModel::readRows(const QVector<DbRow> &rows) const
{
    QVector<Row> out;
    out.reserve(rows.size());
    // The rows of one query share their names: find each column's place once.
    QVector<int> place;
    if (!rows.isEmpty()) {
        const QStringList &names = rows.first().names();
        for (const GridColumn &c : m_columns) {
            int at = -1;
            for (int i = 0; i < names.size() && at < 0; ++i)
                if (names[i].compare(c.field, Qt::CaseInsensitive) == 0) at = i;
            place << at;
        }
    }
    // Rows that hold exactly the columns in their order (a report streamed
    // for this table) are taken as they are, their values shared.
    bool asTheyAre = place.size() == m_columns.size() && !rows.isEmpty()
                     && rows.first().names().size() == m_columns.size();
    for (int c = 0; asTheyAre && c < place.size(); ++c) asTheyAre = place[c] == c;
    for (const DbRow &src : rows) {
        Row r;
        const bool sameNames = src.names().size() == rows.first().names().size();
        if (asTheyAre && sameNames && src.values().size() == m_columns.size()) {
            r.values = PackedValues(src.values());
        } else {
            r.values = PackedValues(int(m_columns.size()));
            for (int c = 0; c < m_columns.size(); ++c) {
                if (sameNames) {
                    // A column the query does not return stays null.
                    if (place[c] >= 0) r.values.set(c, src.values().at(place[c]));
                } else {
                    r.values.set(c, src.value(m_columns[c].field));
                }
            }
        }
        r.state = RowState::Unchanged;
        out << std::move(r);
    }
    return out;
}

void GridModel::loadRows(const QVector<DbRow> &rows)
{
    beginResetModel();
    // Dropping the reader means a full load ends any piecewise reading.
    m_more = nullptr;
    releaseRows();
    m_rows = readRows(rows);
    m_deleted.clear();
    endResetModel();
}

void GridModel::appendLoadedRows(const QVector<DbRow> &rows)
{
    if (rows.isEmpty()) return;
    // New rows go in before any trailing unsaved inserted rows, so those stay at the end. For
    // example, with 10 read rows and 2 inserted rows the new piece starts at row 10.
    int at = m_rows.size();
    while (at > 0 && m_rows[at - 1].state == RowState::Inserted) --at;
    QVector<Row> read = readRows(rows);
    beginInsertRows({}, at, at + read.size() - 1);
    if (at == m_rows.size()) {
        for (Row &r : read) m_rows.append(std::move(r));
    } else {
        for (int i = 0; i < read.size(); ++i) m_rows.insert(at + i, read[i]);
    }
    endInsertRows();
}

bool GridModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && bool(m_more); }

void GridModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_more) return;
    // The reader keeps its own position, so the one stored runs; it may be
    // replaced while it runs (a reload from its message), and then the new
    // one stays.
    MoreRows more = std::move(m_more);
    m_more = nullptr;
    const quint64 set = m_moreSet;
    const bool again = more(*this);
    // The reader is kept only if m_moreSet is unchanged and the reader returned true for more
    // rows.
    if (set == m_moreSet && again) m_more = std::move(more);
}

void GridModel::fetchAllRows()
{
    if (!m_more) return;
    emit readingAllRows();
    // Told even when a reader throws, so that a view never stays unsorted.
    const auto done = qScopeGuard([this] { emit allRowsRead(); });
    // Runs until no reader remains. A reader that was replaced during a call keeps the loop going,
    // because the stall check applies only while the set is unchanged.
    while (m_more) {
        const quint64 set = m_moreSet;
        const int before = m_rows.size();
        fetchMore({});
        // A reader that neither ended nor added rows would never finish.
        if (set == m_moreSet && m_more && m_rows.size() == before) m_more = nullptr;
    }
}

void GridModel::clear()
{
    beginResetModel();
    m_more = nullptr;
    releaseRows();
    m_deleted.clear();
    endResetModel();
}

void GridModel::releaseRows()
{
    // Tens of thousands of rows take a noticeable while to free (a report
    // emptied for its next run): a long list is freed on a pool thread, so
    // the next rows show at once and the window's thread keeps up with them.
    // The values are texts, numbers, dates and bytes, none bound to a thread.
    constexpr int kFreedAside = 2000;
    // Lists of up to 2000 rows are cleared here. A longer list is moved out and either held in
    // m_emptied while m_holdEmptied is set, or freed on the pool.
    if (m_rows.size() <= kFreedAside) {
        m_rows.clear();
        return;
    }
    auto old = std::make_shared<QVector<Row>>(std::move(m_rows));
    m_rows = {};
    if (m_holdEmptied) m_emptied << std::move(old);
    else freeAside(std::move(old));
}

void GridModel::releaseEmptiedRows()
{
    m_holdEmptied = false;
    // Also clears m_holdEmptied, so rows released later go straight to the pool.
    for (auto &rows : m_emptied) freeAside(std::move(rows));
    m_emptied.clear();
}

void GridModel::freeAside(std::shared_ptr<QVector<Row>> rows)
{
    // A few rows at a time, giving way between them: a thread reading rows
    // meanwhile takes memory from the heap these are given back to.
    constexpr qsizetype kPiece = 64;
    // The task owns the shared list. It resets rows to empty Row values 64 at a time and drops its
    // reference to the list at the end.
    QThreadPool::globalInstance()->start([rows = std::move(rows)]() mutable {
        const qsizetype n = rows->size();
        for (qsizetype at = 0; at < n; at += kPiece) {
            for (qsizetype i = at; i < std::min(n, at + kPiece); ++i) (*rows)[i] = Row();
            QThread::yieldCurrentThread();
        }
        rows.reset();
    });
}

// Keys match fields regardless of case. If two keys differ only by case, the later key in map
// order wins. Columns with no matching key stay null.
GridModel::Row GridModel::newRow(const QVariantMap &values) const
{
    Row r;
    r.values = PackedValues(int(m_columns.size()));
    for (int i = 0; i < m_columns.size(); ++i) {
        QVariant v;
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(m_columns[i].field, Qt::CaseInsensitive) == 0) v = it.value();
        r.values.set(i, v);
    }
    r.state = RowState::Inserted;
    return r;
}

int GridModel::appendRow(const QVariantMap &values) { return insertRowAt(m_rows.size(), values); }

int GridModel::insertRowAt(int row, const QVariantMap &values)
{
    // Out-of-range positions are clamped, so -1 inserts at the top and a large row number appends.
    // The clamped position is returned.
    row = std::clamp(row, 0, int(m_rows.size()));
    beginInsertRows({}, row, row);
    m_rows.insert(row, newRow(values));
    endInsertRows();
    return row;
}

// A removed row that was already saved moves to m_deleted, so applyUpdates can delete it by the
// key values it was read with.
void GridModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size()) return;
    beginRemoveRows({}, row, row);
    Row r = m_rows.takeAt(row);
    // A row never saved leaves nothing to delete.
    if (r.state != RowState::Inserted) m_deleted << std::move(r);
    endRemoveRows();
}

// Takes order first, skipping out-of-range and repeated entries, then adds the rows it left out in
// their current order. For example, {2,2,9} over 4 rows gives 2,0,1,3. An unchanged order emits no
// signals.
void GridModel::arrangeRows(const QVector<int> &order)
{
    const int n = int(m_rows.size());
    QVector<int> from;
    QVector<bool> taken(n, false);
    for (int r : order)
        if (r >= 0 && r < n && !taken[r]) {
            taken[r] = true;
            from << r;
        }
    for (int r = 0; r < n; ++r)
        if (!taken[r]) from << r;
    bool same = true;
    for (int i = 0; i < n && same; ++i) same = from[i] == i;
    if (same) return;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QVector<int> placeOf(n);
    // placeOf maps each old row to its new row, so persistent indexes such as the current cell and
    // the selection follow their rows.
    for (int i = 0; i < n; ++i) placeOf[from[i]] = i;
    QVector<Row> rows;
    rows.reserve(n);
    for (int r : std::as_const(from)) rows << std::move(m_rows[r]);
    m_rows = std::move(rows);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex &i : before) after << index(placeOf[i.row()], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QVariant GridModel::value(int row, const QString &field) const { return value(row, columnIndex(field)); }

QVariant GridModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size()) return {};
    return m_rows[row].values.at(column);
}

QVariant GridModel::originalValue(int row, const QString &field) const
{
    const int c = columnIndex(field);
    if (row < 0 || row >= m_rows.size() || c < 0) return {};
    return m_rows[row].original(c);
}

bool GridModel::setValue(int row, const QString &field, const QVariant &value)
{
    const int c = columnIndex(field);
    if (row < 0 || row >= m_rows.size() || c < 0) return false;
    return storeValue(row, c, value);
}

bool GridModel::storeValue(int row, int column, QVariant v)
{
    Row &r = m_rows[row];
    QVariant cell = r.values.at(column);
    // An equal value with the same type and nullness changes nothing and emits nothing, but still
    // reports success.
    if (cell.isNull() == v.isNull() && cell == v && cell.typeId() == v.typeId()) return true;
    if (r.state != RowState::Inserted) {
        if (!r.before) r.before = std::make_unique<Before>();
        // Only the first value replaced since reading is kept, so later edits still compare
        // against the read value. Inserted rows keep no record.
        if (std::none_of(r.before->cbegin(), r.before->cend(), [&](const auto &b) { return b.first == column; }))
            r.before->append({column, std::move(cell)});
    }
    r.values.set(column, v);
    // Transient columns change without marking the row modified. A row that is already Modified or
    // Inserted keeps its state.
    if (r.state == RowState::Unchanged && !m_columns[column].transient) r.state = RowState::Modified;
    emit dataChanged(index(row, 0), index(row, m_columns.size() - 1));
    emit fieldChanged(row, m_columns[column].field);
    return true;
}

bool GridModel::hasPendingChanges() const
{
    if (!m_deleted.isEmpty()) return true;
    for (const Row &r : m_rows)
        if (r.state != RowState::Unchanged) return true;
    return false;
}

// Runs deletes first, then an update for each modified row and an insert for each inserted row. A
// missing key field, or an unacceptable table or column name, throws DbError before any statement
// runs. The model is not marked saved here; commitCache does that.
void GridModel::applyUpdates(Db &db, const QString &table, const QStringList &keyFields) const
{
    RequireTableName(table);
    QVector<int> keys;
    for (const QString &k : keyFields) {
        const int c = columnIndex(k);
        if (c < 0) throw DbError(QStringLiteral("表格缺少关键字段 ") + k);
        keys << c;
    }
    for (const GridColumn &c : m_columns)
        if (!c.calculated) RequireColumnName(c.field);

    QString whereKeys;
    for (int c : keys) {
        if (!whereKeys.isEmpty()) whereKeys += QStringLiteral(" and ");
        whereKeys += m_columns[c].field + QStringLiteral("=?");
    }
    // A Decimal column whose value is not a number, such as blank text, binds as null.
    auto bound = [&](int c, const QVariant &v) -> QVariant {
        const GridColumn &col = m_columns[c];
        if (col.type == FieldType::Decimal && !NumberValue(v)) return QVariant();
        return v;
    };
    auto keyText = [&](const Row &r) {
        QStringList parts;
        for (int c : keys) parts << r.original(c).toString();
        return parts.join(QLatin1Char(','));
    };
    // One text per set of edited columns, built at its first row: rows
    // edited alike (a column filled down a whole list) run one statement
    // the database layer keeps prepared, with nothing built per row but
    // its values.
    auto updateText = [&](const QVector<int> &edited) {
        QString sets, unchanged;
        for (int c : edited) {
            if (!sets.isEmpty()) sets += QLatin1Char(',');
            sets += m_columns[c].field + QStringLiteral("=?");
            // The value as it was read, exactly as the engine handed it
            // over, so that it compares equal to what the row holds.
            unchanged += QStringLiteral(" and ") + db.sameValue(m_columns[c].field);
        }
        return QStringLiteral("update %1 set %2 where %3%4").arg(table, sets, whereKeys, unchanged);
    };

    QVariantList params;
    for (const Row &r : m_deleted) {
        params.clear();
        // Uses the key values as read, so a row whose key was edited before deletion still finds
        // the stored row.
        for (int c : keys) params << r.original(c);
        db.exec(QStringLiteral("delete from %1 where %2").arg(table, whereKeys), params);
    }
    QHash<QVector<int>, QString> updateTexts;
    QVector<int> edited, lastEdited;
    const QString *lastText = nullptr;
    for (const Row &r : m_rows) {
        if (r.state == RowState::Modified) {
            // Only the columns stored since the row was read can differ.
            edited.clear();
            if (r.before)
                for (const auto &[c, o] : *r.before) {
                    if (m_columns[c].calculated) continue;
                    const QVariant v = r.values.at(c);
                    // A column edited back to its read value is left out. If every column is, the
                    // row is skipped.
                    if (v.isNull() == o.isNull() && v == o) continue;
                    edited << c;
                }
            if (edited.isEmpty()) continue;
            std::sort(edited.begin(), edited.end());
            // Consecutive rows with the same edited set reuse the last text without a hash lookup.
            if (!lastText || edited != lastEdited) {
                auto text = updateTexts.constFind(edited);
                if (text == updateTexts.constEnd()) text = updateTexts.insert(edited, updateText(edited));
                lastText = &*text;
                lastEdited = edited;
            }
            params.clear();
            // Parameters follow the statement's order: new values for the set list, read keys for
            // the where clause, then read values for the unchanged checks. For example, editing
            // columns 3 and 5 under one key binds 5 values.
            for (int c : std::as_const(edited)) params << bound(c, r.values.at(c));
            for (int c : std::as_const(keys)) params << r.original(c);
            for (int c : std::as_const(edited)) params << r.original(c);
            // No row matched: another workstation deleted the row, changed
            // its key or changed one of the edited values since it was read.
            // Writing over it would lose that change unseen.
            if (db.exec(*lastText, params).numRowsAffected() == 0)
                throw DbError(QStringLiteral("要修改的记录[") + keyText(r)
                              + QStringLiteral("]已被其他用户修改或删除，本次保存没有写入任何修改，请刷新后重新修改！"));
        } else if (r.state == RowState::Inserted) {
            QStringList names, marks;
            params.clear();
            for (int c = 0; c < m_columns.size(); ++c) {
                // Calculated columns and null values are left out of the insert. A row with
                // nothing else to write runs no statement.
                if (m_columns[c].calculated || r.values.isNull(c)) continue;
                names << m_columns[c].field;
                marks << QStringLiteral("?");
                params << bound(c, r.values.at(c));
            }
            if (names.isEmpty()) continue;
            db.exec(QStringLiteral("insert into %1(%2) values(%3)").arg(table, names.join(','), marks.join(',')),
                    params);
        }
    }
}

// Takes the current values as the read state: deleted rows are dropped, every row forgets its read
// values, and no signals are emitted.
void GridModel::commitCache()
{
    m_deleted.clear();
    for (Row &r : m_rows) {
        r.before.reset();
        r.state = RowState::Unchanged;
    }
}

// Inserted rows are dropped and edited rows get their read values back. Deleted rows return at the
// end of the list, not at their old places.
void GridModel::cancelUpdates()
{
    beginResetModel();
    QVector<Row> kept;
    for (Row &r : m_rows) {
        if (r.state == RowState::Inserted) continue;
        r.restoreRead();
        kept << std::move(r);
    }
    for (Row &r : m_deleted) {
        r.restoreRead();
        kept << std::move(r);
    }
    m_rows = std::move(kept);
    m_deleted.clear();
    endResetModel();
}

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns.size(); }

// A check-box column shows no text. A lookup column shows the name whose key matches as text, or
// the raw text when none matches. Otherwise the column's own display function applies, and failing
// that, formatting by type.
QString GridModel::displayText(int row, int column) const
{
    const GridColumn &c = m_columns.at(column);
    const QVariant v = value(row, column);
    if (c.checkBox) return QString();
    if (!c.lookup.isEmpty()) {
        for (const auto &item : c.lookup)
            if (!v.isNull() && item.first.toString() == v.toString()) return item.second;
        return v.isNull() ? QString() : v.toString();
    }
    if (c.displayText) return c.displayText(v);
    if (v.isNull()) return QString();
    switch (c.type) {
    case FieldType::Decimal: return FormatNumberValue(v, c.displayDecimals);
    case FieldType::Date: {
        const QDateTime dt = ParseDbDateTime(v);
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
    }
    case FieldType::DateTime: {
        const QDateTime dt = ParseDbDateTime(v);
        if (!dt.isValid()) return v.toString();
        return dt.toString(c.showTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    }
    default: return v.toString();
    }
}

// Editing values differ from shown ones. A decimal gives formatted text, a date gives a QDate or
// QDateTime for date editors, and RawValueRole gives the stored value untouched.
QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size()) return {};
    const GridColumn &c = m_columns[index.column()];
    const QVariant v = m_rows[index.row()].values.at(index.column());
    switch (role) {
    case Qt::DisplayRole: return displayText(index.row(), index.column());
    case Qt::EditRole:
        if (c.type == FieldType::Decimal) return FormatNumberValue(v, c.displayDecimals);
        if (c.type == FieldType::Date && !v.isNull()) return ParseDbDateTime(v).date();
        if (c.type == FieldType::DateTime && !v.isNull()) return ParseDbDateTime(v);
        return v;
    case RawValueRole: return v;
    case Qt::CheckStateRole:
        if (!c.checkBox) return {};
        // Only the text "T" counts as checked. Null or any other value is unchecked.
        return v.toString() == QLatin1String("T") ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (c.centred) return int(Qt::AlignCenter);
        if (c.isNumeric()) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default: return {};
    }
}

// Returns the value to store and sets *ok to false when the input cannot be stored. For a
// number-checked column with a set-text handler, the handler decides both. Otherwise blank text
// stores null and a decimal is rounded to size places. A text column with a positive size keeps
// that many characters; for example, size 4 keeps "abcd" of "abcdef".
QVariant GridModel::userValue(const GridColumn &c, const QVariant &edited, bool *ok) const
{
    *ok = true;
    if (c.type == FieldType::Decimal) {
        const QString text = edited.toString().trimmed();
        QVariant result;
        if (c.numberCheck && m_setText) {
            if (!m_setText(c, text, result)) *ok = false;
            return result;
        }
        if (text.isEmpty()) return QVariant();
        const auto d = Decimal::parse(text);
        if (!d) {
            *ok = false;
            return {};
        }
        return d->round(std::max(c.size, 0)).toVariant();
    }
    if (c.type == FieldType::Integer) {
        const QString text = edited.toString().trimmed();
        if (text.isEmpty()) return QVariant();
        bool isInt = false;
        const qlonglong n = text.toLongLong(&isInt);
        if (!isInt) *ok = false;
        // Text that is not an integer sets *ok to false, so the number returned with it is never
        // stored.
        return n;
    }
    if (c.type == FieldType::Text && c.size > 0 && edited.typeId() == QMetaType::QString)
        return edited.toString().left(c.size);
    return edited;
}

// A column that is not editable now refuses every role. A check-box column stores "T" or "F" from
// the check state. Any other column takes only EditRole, through userValue, and rejects input it
// cannot convert.
bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size()) return false;
    const GridColumn &c = m_columns[index.column()];
    if (!c.isEditableNow()) return false;
    if (role == Qt::CheckStateRole && c.checkBox) {
        const bool on = value.toInt() == Qt::Checked;
        return storeValue(index.row(), index.column(), on ? QStringLiteral("T") : QStringLiteral("F"));
    }
    if (role != Qt::EditRole) return false;
    bool ok = true;
    QVariant v = userValue(c, value, &ok);
    if (!ok) return false;
    return storeValue(index.row(), index.column(), std::move(v));
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn &c = m_columns[index.column()];
    // A check-box column is made checkable instead of editable, so no text editor opens on it.
    if (c.isEditableNow()) f |= c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &c = m_columns[section];
    switch (role) {
    case Qt::DisplayRole: return c.title;
    case Qt::ForegroundRole:
        // Pure blue marks the columns the user may edit.
        if (c.editable) return QBrush(QColor(0, 0, 255));
        return {};
    case Qt::TextAlignmentRole:
        if (c.isNumeric()) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default: return {};
    }
}
