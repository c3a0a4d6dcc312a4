/*
 * Holds one open document of a kind: its header fields, its lines in a DocumentLines grid, and
 * whether it is new. Line changes flow from the grid's fieldChanged signal through the kind's
 * arithmetic to the footer sums and the header totals ZSL and ZJE. Save and remove run in a
 * transaction that is tried up to three times. For a stored document they first lock its header
 * row and refuse when another workstation has deleted, hidden or audited it since it was read. The
 * window takes over what was stored only after the transaction commits.
 */
#include "documents/DocumentModel.h"

#include "core/grid/CatalogInputLimits.h"

#include "core/db/BatchInsert.h"
#include "core/db/WriteFailure.h"
#include "core/codes/CodeRoutines.h"
#include "core/numbers/LineAmount.h"
#include "core/numbers/Rounding.h"
#include "core/session/SessionState.h"

namespace {
const QString kSL = QStringLiteral("SL");
const QString kDJ = QStringLiteral("DJ");
const QString kJE = QStringLiteral("JE");
const QString kID = QStringLiteral("ID");
const QString kXH = QStringLiteral("XH");
// SH holds "T" on an audited document; createNew writes "F".
const QString kSH = QStringLiteral("SH");

// The fields SL, DJ and JE, in any letter case, whose change runs the line arithmetic.
bool isAmountField(const QString &field)
{
    return field.compare(kSL, Qt::CaseInsensitive) == 0 || field.compare(kDJ, Qt::CaseInsensitive) == 0
        || field.compare(kJE, Qt::CaseInsensitive) == 0;
}

// Blank means absent, null, or a string of only whitespace; a number zero is not blank.
bool isBlank(const QVariant &v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// One line as the shared line arithmetic reads and writes it.
class LineOfModel : public LineFields {
public:
    LineOfModel(GridModel &lines, int row) : m_lines(lines), m_row(row) {}
    Decimal fieldValue(const QString &name) const override
    {
        // An empty or non-numeric cell reads as zero, so the arithmetic never sees a missing
        // value.
        return NumberValue(m_lines.value(m_row, name)).value_or(Decimal());
    }
    void setFieldValue(const QString &name, const Decimal &value) override
    {
        m_lines.setValue(m_row, name, value.toVariant());
    }

private:
    GridModel &m_lines;
    int m_row;
};

void checkIdentifier(const QString &name)
{
    // Field and table names are joined into SQL text, so a name that is not a plain identifier
    // aborts the statement with a DbError instead.
    if (!IsPlainIdentifier(name)) throw DbError(QStringLiteral("字段名称不正确：") + name);
}
} // namespace

DocumentModel::DocumentModel(Db &db, const DocumentKind &kind, QObject *parent)
    : QObject(parent), m_db(db), m_kind(kind)
{
    // A kind whose code is not a plain identifier stops the program as soon as the model is built.
    if (!IsPlainIdentifier(m_kind.code)) qFatal("document code is no identifier");
    m_lines.setColumns(m_kind.lineColumns);
    // Every cell change, whether typed or set by the program, passes through onLineFieldChanged,
    // so outstanding quantities and totals follow it.
    connect(&m_lines, &GridModel::fieldChanged, this, &DocumentModel::onLineFieldChanged);
    // A removed line changes the sums; the recount is skipped while calculation is off, as during
    // save's trimming of unkept lines.
    connect(&m_lines, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (m_calcEnabled) calculate();
    });
    // Imported lines are numbered as lines added by hand, at the end; a
    // sheet with a refused line gives none (half a file is no document).
    m_lines.setImportRowMaker([this](QString &) { return appendLine(); });
    m_lines.setImportTakesWholeSheets(true);
}

// The line table's columns that the kind does not show travel with the
// lines: a save writes every line back whole.
void DocumentModel::completeLineColumns()
{
    // Runs once per model: the table's columns are read at the first load or createNew, and not
    // again.
    if (m_columnsComplete) return;
    m_columnsComplete = true;
    for (const QString &name : m_db.columnNames(m_kind.lineTable())) {
        // Columns the kind already shows keep its definition; names that could not go into SQL are
        // left out.
        if (m_lines.hasColumn(name) || !IsPlainIdentifier(name)) continue;
        GridColumn c = GridColumn::text(name.toUpper());
        c.visible = false;
        c.leftOutOfLayout = true;
        m_lines.addColumn(c);
    }
    // A text column's width is the catalogue's, never the kind's own copy.
    ApplyCatalogWidths(m_lines, m_db, m_kind.lineTable());
}

DocumentModel::State DocumentModel::state() const
{
    if (!isOpen()) return State::None;
    if (m_isNew) return State::New;
    return isAudited() ? State::Audited : State::Saved;
}

// Audited means SH reads exactly "T"; any other value, empty included, counts as not audited.
bool DocumentModel::isAudited() const { return isOpen() && m_header.text(kSH) == QLatin1String("T"); }

std::optional<DbRow> DocumentModel::findHeader(const QString &number) const
{
    return m_db.firstRow(QStringLiteral("select * from ") + m_kind.headerTable() + QStringLiteral(" where ID=?"),
                         {number});
}

bool DocumentModel::load(const QString &number)
{
    completeLineColumns();
    const auto head = findHeader(number);
    // A number that exists but fails DocumentVisible loads like a missing one: nothing changes and
    // false is returned.
    if (!head || !DocumentVisible(m_db, m_kind.code, number)) return false;
    // Lines are read ordered by XH, so a stored document opens in its saved line order.
    const auto rows = m_db.rows(QStringLiteral("select * from ") + m_kind.lineTable()
                                    + QStringLiteral(" where ID=? order by XH"),
                                {number});
    m_header.load(*head);
    m_billNo = number;
    m_isNew = false;
    m_lines.loadRows(rows);
    // An audited document opens with adding and removing lines switched off in the grid.
    m_lines.setLinesEditable(!isAudited());
    // The footers show the sums; the header keeps its totals as stored, so
    // that opening a document leaves nothing to save.
    sumLines();
    emit totalsChanged();
    emit documentChanged();
    return true;
}

void DocumentModel::createNew(const QString &number, const QVariantMap &values)
{
    completeLineColumns();
    QVariantMap v = values;
    // The number, the operator, an empty BZ and SH "F" override whatever the caller passed for
    // those fields.
    v.insert(kID, number);
    v.insert(QStringLiteral("ZDR"), Session().OperatorName);
    v.insert(QStringLiteral("BZ"), QString());
    v.insert(kSH, QStringLiteral("F"));
    m_header.create(m_db.columnNames(m_kind.headerTable()), v);
    m_billNo = number;
    m_isNew = true;
    m_lines.clear();
    m_lines.setLinesEditable(true);
    // The sums are reset here because no sumLines runs until a line changes.
    m_sumSL = m_sumJE = Decimal();
    if (m_kind.emptyLineOnNew) appendLine();
    emit documentChanged();
}

void DocumentModel::close()
{
    m_header.clear();
    m_billNo.clear();
    m_isNew = false;
    m_lines.clear();
    m_lines.setLinesEditable(true);
    m_sumSL = m_sumJE = Decimal();
    emit documentChanged();
}

bool DocumentModel::hasUnsavedData() const
{
    return isOpen() && (m_isNew || m_header.isChanged() || m_lines.hasPendingChanges());
}

void DocumentModel::setHeaderValue(const QString &field, const QVariant &value)
{
    // No headerValueChanged is raised when m_header.setValue reports no change.
    if (m_header.setValue(field, value)) emit headerValueChanged(field);
}

int DocumentModel::appendLine(const QVariantMap &values) { return insertLine(lineCount(), values); }

int DocumentModel::insertLine(int row, const QVariantMap &values)
{
    // Returns -1 when no document is open or it is audited; otherwise it returns the row the grid
    // inserted at.
    if (!isOpen() || isAudited()) return -1;
    QVariantMap v = values;
    // XH is the count plus one wherever the line goes: inserting at row 0 of a three-line document
    // gives it XH 4. checkLines and save later renumber every line to its position.
    v.insert(kXH, lineCount() + 1);
    return m_lines.insertRowAt(row, v);
}

bool DocumentModel::removeLine(int row)
{
    if (!isOpen() || isAudited() || row < 0 || row >= lineCount()) return false;
    m_lines.removeRowAt(row);
    return true;
}

void DocumentModel::assignLineValue(int row, const QString &field, const QVariant &value)
{
    if (row < 0 || row >= lineCount()) return;
    const QVariant before = m_lines.value(row, field);
    m_lines.setValue(row, field, value);
    // An unchanged value raises no change notice; the arithmetic must still run.
    const QVariant after = m_lines.value(row, field);
    // An amount set to the value it already held still recomputes: typing 5 over a quantity of 5
    // runs the arithmetic here, while a real change runs it through onLineFieldChanged.
    if (isAmountField(field) && before.isNull() == after.isNull() && before == after
        && before.typeId() == after.typeId())
        runLineArithmetic(row, field);
}

void DocumentModel::onLineFieldChanged(int row, const QString &field)
{
    // A kind's own arithmetic hook can take the change entirely; when it returns true, neither the
    // outstanding quantity nor the shared arithmetic runs.
    if (m_arithmetic && m_arithmetic(row, field)) return;
    // The outstanding quantity follows every quantity change, also while
    // the program fills lines; before the totals, which count it too.
    if (field == kSL && !m_kind.outstandingColumn.isEmpty()) {
        const Decimal sl = NumberValue(m_lines.value(row, kSL)).value_or(Decimal());
        const Decimal received = NumberValue(m_lines.value(row, m_kind.receivedColumn)).value_or(Decimal());
        // Example: SL 10 with 4 received sets the outstanding column to 6; a missing received
        // value counts as zero.
        m_lines.setValue(row, m_kind.outstandingColumn, (sl - received).toVariant());
    }
    if (isAmountField(field)) runLineArithmetic(row, field);
}

void DocumentModel::runLineArithmetic(int row, const QString &field)
{
    // The hook is asked again because assignLineValue reaches here without passing through
    // onLineFieldChanged.
    if (m_arithmetic && m_arithmetic(row, field)) return;
    LineOfModel line(m_lines, row);
    // A non-empty returned text is a refusal and is passed on; the totals are recomputed either
    // way.
    const QString refusal = CalcLineAmount(field, line, m_calcEnabled);
    if (!refusal.isEmpty()) emit refused(refusal);
    if (m_calcEnabled) calculate();
}

void DocumentModel::sumLines()
{
    Decimal sl, je;
    for (int r = 0; r < lineCount(); ++r) {
        // Lines outside the selection add to neither sum; non-numeric cells add zero.
        if (!lineCounts(r)) continue;
        sl += NumberValue(m_lines.value(r, kSL)).value_or(Decimal());
        je += NumberValue(m_lines.value(r, kJE)).value_or(Decimal());
    }
    m_sumSL = sl;
    m_sumJE = je;
}

void DocumentModel::calculate()
{
    if (!m_calcEnabled || !isOpen()) return;
    sumLines();
    // Totals go through setHeaderValue, so an unchanged total raises no header notice; they are
    // rounded only when the kind asks for it.
    setHeaderValue(QStringLiteral("ZSL"), roundedTotal(QStringLiteral("总数量"), m_sumSL).toVariant());
    setHeaderValue(QStringLiteral("ZJE"), roundedTotal(QStringLiteral("总金额"), m_sumJE).toVariant());
    emit totalsChanged();
}

Decimal DocumentModel::roundedTotal(const QString &label, const Decimal &value)
{
    if (!m_kind.roundedTotals) return value;
    QStringList refusals;
    // Round2 may add refusal texts, which are raised one by one as refused signals.
    const Decimal rounded = Round2(label, value, refusals);
    passRefusals(refusals);
    return rounded;
}

void DocumentModel::passRefusals(const QStringList &refusals)
{
    for (const QString &text : refusals) emit refused(text);
}

bool DocumentModel::lineCounts(int row) const
{
    // Without a selection field every line counts; with one, only a line whose field reads exactly
    // "T" counts.
    return m_kind.selectionField.isEmpty() || m_lines.value(row, m_kind.selectionField).toString() == QLatin1String("T");
}

DocumentModel::LineCheck DocumentModel::checkLines()
{
    LineCheck result;
    // A closed document fails with row -1 and no text.
    if (!isOpen()) return {false, -1, QString()};
    const bool audited = isAudited();
    int r = 0;
    while (r < lineCount()) {
        // A line without a goods code is dropped rather than refused; r stays put because the next
        // line moves up into its place.
        if (m_lines.value(r, QStringLiteral("SPBM")).toString().trimmed().isEmpty()) {
            if (!removeLine(r)) ++r; // an audited document keeps its lines as stored
            continue;
        }
        const Decimal qty = NumberValue(m_lines.value(r, kSL)).value_or(Decimal());
        // Under the Positive rule, a quantity of zero, below zero or not a number stops at this
        // row and returns its index.
        if (m_kind.quantityRule == QuantityRule::Positive && !(qty > Decimal()))
            return {false, r, QStringLiteral("当前行的[") + QStringLiteral("数量(必须大于零)") + QStringLiteral("]还没有填写呢！")};
        // Every kind refuses a zero quantity, including an empty or non-numeric one that reads as
        // zero; a negative quantity passes unless the rule is Positive.
        if (qty.isZero())
            return {false, r, QStringLiteral("当前行的[") + QStringLiteral("数量") + QStringLiteral("]还没有填写呢！")};
        if (!audited) {
            // Surviving lines are renumbered 1..n in grid order and tied to the document number
            // before saving.
            m_lines.setValue(r, kXH, r + 1);
            m_lines.setValue(r, kID, m_billNo);
        }
        ++r;
    }
    // Checked after the loop, so a document whose lines were all dropped is refused here.
    if (lineCount() == 0)
        return {false, -1, QStringLiteral("还没有填写") + Session().GoodsTerm + QStringLiteral("明细呢！")};
    return result;
}

template <class Work> void DocumentModel::inWriteTransaction(Work work)
{
    // A serialization failure or deadlock between workstations is worth a
    // second try of the whole transaction; anything else is reported.
    for (int attempt = 1;; ++attempt) {
        try {
            DbTransaction tx(m_db);
            work();
            tx.commit();
            return;
        } catch (const DbError &e) {
            // Non-retryable errors and the third failure are rethrown. Work may therefore run up
            // to three times and must start afresh each time, as save's lambda does by resetting
            // settled and kept.
            if (!e.retryable() || attempt >= 3) throw;
        }
    }
}

void DocumentModel::insertHeader(const QString &number)
{
    QStringList names, marks;
    QVariantList params;
    for (const QString &f : m_header.fields()) {
        // The key column takes the number given, which after SaveBillNo may differ from m_billNo;
        // fields without a value are left out of the statement.
        const QVariant v = f.compare(kID, Qt::CaseInsensitive) == 0 ? QVariant(number) : m_header.value(f);
        if (!v.isValid() || v.isNull()) continue;
        checkIdentifier(f);
        names << f;
        marks << QStringLiteral("?");
        params << v;
    }
    // A plain insert: a number that another workstation saved meanwhile
    // fails on the key instead of overwriting that document.
    m_db.exec(QStringLiteral("insert into %1(%2) values(%3)")
                  .arg(m_kind.headerTable(), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
              params);
}

void DocumentModel::updateHeader()
{
    QStringList sets;
    QVariantList params;
    for (const QString &f : m_header.changedFields()) {
        // The key is never updated; the stored number stays fixed.
        if (f.compare(kID, Qt::CaseInsensitive) == 0) continue;
        checkIdentifier(f);
        sets << f + QStringLiteral("=?");
        params << m_header.value(f);
    }
    // A header with no changes issues no statement, so the row-count check below cannot misfire.
    if (sets.isEmpty()) return;
    params << m_billNo;
    const int hit = m_db.exec(QStringLiteral("update %1 set %2 where ID=?")
                                  .arg(m_kind.headerTable(), sets.join(QLatin1Char(','))),
                              params)
                        .numRowsAffected();
    // Any count other than one means no row is stored under this number any more.
    if (hit != 1) throw DbError(QStringLiteral("该单已被其他用户删除，不能保存！"));
}

void DocumentModel::insertLines(const QString &number, const std::function<bool(int)> &keepLine,
                                const LineOverrides &overrides)
{
    // Lines that store the same columns go in statements of many rows: one
    // statement per line cost a round trip per line on PostgreSQL (a
    // 20,000-line stocktake sheet took seconds to save).
    std::unique_ptr<BatchInsert> batch;
    QStringList batchNames;
    // xh counts only kept lines, so stored XH runs 1..n without gaps: with rows 0 and 2 kept and
    // row 1 dropped, they are stored as XH 1 and 2.
    int xh = 0;
    for (int r = 0; r < lineCount(); ++r) {
        if (keepLine && !keepLine(r)) continue;
        ++xh;
        const QVariantMap kept = overrides.value(r);
        QStringList names;
        QVariantList params;
        for (int c = 0; c < m_lines.columnCount(); ++c) {
            const GridColumn &col = m_lines.column(c);
            if (col.calculated) continue;
            // Overrides from storedProgress replace the grid's received and outstanding values for
            // this line.
            QVariant v = kept.contains(col.field) ? kept.value(col.field) : m_lines.value(r, c);
            // ID and XH are forced on every line whatever the grid holds; they are exempt from the
            // Decimal skip below.
            if (col.field.compare(kID, Qt::CaseInsensitive) == 0) v = number;
            else if (col.field.compare(kXH, Qt::CaseInsensitive) == 0) v = xh;
            else if (col.type == FieldType::Decimal && !NumberValue(v)) continue;
            // Columns the kind does not describe may be numbers: an empty
            // text is stored as nothing.
            if (isBlank(v) && (col.leftOutOfLayout || col.type != FieldType::Text)) continue;
            if (!v.isValid() || v.isNull()) continue;
            checkIdentifier(col.field);
            names << col.field;
            params << v;
        }
        // Lines share a batch only while their column list matches the previous line's. A line
        // that leaves out a blank column starts a new batch, and so does the next line if it has
        // that column again.
        if (!batch || names != batchNames) {
            if (batch) batch->flush();
            batch = std::make_unique<BatchInsert>(m_db, m_kind.lineTable(), names);
            batchNames = names;
        }
        batch->add(params);
    }
    if (batch) batch->flush();
}

// The received and outstanding quantities belong to the receipts audited
// against the document, not to the window: a receipt audited since the
// document was read has moved them. Each line read keeps them as stored now
// (found by the number it was read under); a quantity changed here moves
// the outstanding one by the stored received quantity. Lines added here
// keep their own.
DocumentModel::LineOverrides DocumentModel::storedProgress()
{
    LineOverrides kept;
    const QString &received = m_kind.receivedColumn;
    const QString &outstanding = m_kind.outstandingColumn;
    // Kinds without both columns keep nothing, and their lines are stored as the grid holds them.
    if (received.isEmpty() || outstanding.isEmpty()) return kept;
    checkIdentifier(received);
    checkIdentifier(outstanding);
    QHash<int, std::pair<QVariant, QVariant>> stored;
    for (const DbRow &line : m_db.rows(QStringLiteral("select XH,") + received + QLatin1Char(',') + outstanding
                                           + QStringLiteral(" from ") + m_kind.lineTable() + QStringLiteral(" where ID=?"),
                                       {m_billNo}))
        stored.insert(line.value(kXH).toInt(), {line.value(received), line.value(outstanding)});
    for (int r = 0; r < lineCount(); ++r) {
        // Lines added in the window have no stored counterpart.
        if (m_lines.rowState(r) == GridModel::RowState::Inserted) continue;
        // Lines are matched on the XH they were read with, because the grid may have renumbered
        // them since.
        const auto found = stored.constFind(m_lines.originalValue(r, kXH).toInt());
        if (found == stored.cend()) continue;
        QVariantMap values{{received, found->first}, {outstanding, found->second}};
        const std::optional<Decimal> sl = NumberValue(m_lines.value(r, kSL));
        // Example: stored received 4 and outstanding 6 on a line read with SL 10. With SL changed
        // to 12 the outstanding becomes 8; with SL unchanged it stays at the stored 6, whatever
        // the grid shows.
        if (sl != NumberValue(m_lines.originalValue(r, kSL)))
            values.insert(outstanding,
                          (sl.value_or(Decimal()) - NumberValue(found->first).value_or(Decimal())).toVariant());
        kept.insert(r, values);
    }
    return kept;
}

DocumentModel::SaveResult DocumentModel::save(const std::function<bool(int row)> &keepLine)
{
    SaveResult result;
    if (!isOpen()) {
        result.error = QStringLiteral("没有打开的单据");
        return result;
    }
    // The audit state as read, not as edited, chooses the save path and is checked against the
    // stored one.
    const bool audited = m_header.original(kSH).toString() == QLatin1String("T");
    SavedBillNo settled{m_billNo, m_billNo};
    LineOverrides kept;
    try {
        inWriteTransaction([&] {
            // Reset on every attempt, so a retry does not reuse what a failed attempt settled.
            settled = SavedBillNo{m_billNo, m_billNo};
            kept.clear();
            // Taken first, so the referenced documents are locked before any row of this one is
            // written.
            lockReferencedDocuments();
            if (m_isNew) {
                // SaveBillNo settles the number the new document is stored under; the window takes
                // it over only after commit.
                settled = SaveBillNo(m_db, m_kind.code, m_billNo);
                insertHeader(settled.number);
                insertLines(settled.number, keepLine);
                return;
            }
            // What another workstation did since the document was read:
            // deleted it, or audited it (or cancelled the audit).
            const auto stored = m_db.firstRow(QStringLiteral("select SH from ") + m_kind.headerTable()
                                                  + QStringLiteral(" where ID=?") + m_db.forUpdate(),
                                              {m_billNo});
            // The header row was read with m_db.forUpdate(); a missing row means another
            // workstation deleted the document.
            if (!stored) throw DbError(QStringLiteral("该单已被其他用户删除，不能保存！"));
            requireVisible();
            // The audit state changing in either direction since the read refuses the save.
            if ((stored->text(kSH) == QLatin1String("T")) != audited)
                throw DbError(QStringLiteral("该单的审核状态已被其他用户改变，请重新打开该单！"));
            // An audited movement stays in the period it was posted in.
            if (audited && m_header.changedFields().contains(QStringLiteral("RQ"), Qt::CaseInsensitive))
                throw DbError(QStringLiteral("该单已审核通过，日期不能修改！"));
            // Header changes are written even for an audited document; a pending line change then
            // throws, so the commit is never reached.
            updateHeader();
            if (audited) {
                if (m_lines.hasPendingChanges()) throw DbError(QStringLiteral("该单已审核通过，明细不能修改！"));
                return;
            }
            // The stored progress is read before the delete below removes it.
            kept = storedProgress();
            // Delete, then insert: renumbered lines never collide on the key.
            m_db.exec(QStringLiteral("delete from ") + m_kind.lineTable() + QStringLiteral(" where ID=?"), {m_billNo});
            insertLines(m_billNo, keepLine, kept);
        });
    } catch (const std::exception &e) {
        // Any failure, once the retries are used up, leaves the window's header, lines and number
        // as they were.
        result.error = WriteFailureText(e);
        return result;
    }
    // A new document stored under another number takes that number here.
    if (settled.changed()) {
        m_billNo = settled.number;
        m_header.setValue(kID, settled.number);
    }
    // The window shows what was stored.
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        for (auto v = it->cbegin(); v != it->cend(); ++v) m_lines.setValue(it.key(), v.key(), v.value());
    // Unkept lines leave the grid only after commit. They are removed from the last row up so
    // earlier indices hold, with calculation off so the totals are recomputed once rather than per
    // row. An audited document keeps its lines, as none were rewritten.
    if (keepLine && !audited) {
        const bool calc = m_calcEnabled;
        m_calcEnabled = false;
        for (int r = lineCount() - 1; r >= 0; --r)
            if (!keepLine(r)) m_lines.removeRowAt(r);
        m_calcEnabled = calc;
        calculate();
    }
    // Grid lines take the stored ID and XH 1..n, matching what insertLines wrote after applying
    // keepLine.
    for (int r = 0; r < lineCount() && !audited; ++r) {
        m_lines.setValue(r, kID, m_billNo);
        m_lines.setValue(r, kXH, r + 1);
    }
    m_header.accept();
    m_lines.commitCache();
    m_isNew = false;
    result.ok = true;
    result.number = settled;
    emit saved();
    emit documentChanged();
    return result;
}

// The documents the header names stay locked (shared) to the commit: a
// cancel of such a document's audit waits and then finds this one naming it.
void DocumentModel::lockReferencedDocuments()
{
    for (const DocumentKind::LockedReference &ref : m_kind.lockedReferences) {
        const QString number = m_header.text(ref.field).trimmed();
        // Empty numbers and tables that are not plain identifiers are skipped.
        if (number.isEmpty() || !IsPlainIdentifier(ref.table)) continue;
        m_db.exec(QStringLiteral("select ID from ") + ref.table + QStringLiteral(" where ID=?") + m_db.forShare(), {number});
    }
}

QString DocumentModel::remove()
{
    if (!isOpen()) return QStringLiteral("没有打开的单据");
    // A new document has nothing stored, so removing it only closes it.
    if (!m_isNew) {
        try {
            inWriteTransaction([&] {
                const auto stored = m_db.firstRow(QStringLiteral("select SH from ") + m_kind.headerTable()
                                                      + QStringLiteral(" where ID=?") + m_db.forUpdate(),
                                                  {m_billNo});
                if (!stored) throw DbError(QStringLiteral("该单已被其他用户删除！"));
                requireVisible();
                // An audited document is refused before anything is deleted.
                if (stored->text(kSH) == QLatin1String("T")) throw DbError(QStringLiteral("该单已审核通过，不能删除！"));
                m_db.exec(QStringLiteral("delete from ") + m_kind.lineTable() + QStringLiteral(" where ID=?"),
                          {m_billNo});
                // The header delete repeats the audit condition; a count other than one throws, so
                // the line delete above is never committed.
                const int hit = m_db.exec(QStringLiteral("delete from ") + m_kind.headerTable()
                                              + QStringLiteral(" where ID=? and (SH is null or SH<>'T')"),
                                          {m_billNo})
                                    .numRowsAffected();
                if (hit != 1) throw DbError(QStringLiteral("该单已被其他用户修改，不能删除！"));
            });
        } catch (const std::exception &e) {
            return WriteFailureText(e);
        }
    }
    // The document is closed only once no delete has failed.
    close();
    return {};
}

void DocumentModel::requireVisible() const
{
    if (!DocumentVisible(m_db, m_kind.code, m_billNo)) throw DbError(DocumentNotFoundText(m_billNo));
}

PostingResult DocumentModel::post(PostDirection direction, const QString &operatorName, const PostingOptions &options)
{
    PostingResult refused;
    refused.operation = PostingOperationName(direction);
    refused.status = PostingStatus::Refused;
    // A new document has no stored rows to post; the refusal carries the operation name for the
    // direction.
    if (!isOpen() || m_isNew) {
        refused.reason = QStringLiteral("没有打开的单据");
        return refused;
    }
    try {
        requireVisible();
    } catch (const std::exception &e) {
        refused.reason = WriteFailureText(e);
        return refused;
    }
    return PostDocument(m_db, m_kind.code, m_billNo, direction, operatorName, options);
}

void DocumentModel::reloadAuditState()
{
    if (!isOpen() || m_isNew) return;
    const auto stored = m_db.firstRow(QStringLiteral("select SH, SHR from ") + m_kind.headerTable()
                                          + QStringLiteral(" where ID=?"),
                                      {m_billNo});
    // A row that is gone leaves the window's state unchanged.
    if (!stored) return;
    // Only SH and SHR are refreshed; other header edits in the window are kept.
    m_header.setStored(kSH, stored->value(kSH));
    m_header.setStored(QStringLiteral("SHR"), stored->value(QStringLiteral("SHR")));
    m_lines.setLinesEditable(!isAudited());
    emit auditStateChanged();
}

bool DocumentModel::storedStateChanged() const
{
    if (!isOpen() || m_isNew) return false;
    try {
        const auto stored = m_db.firstRow(QStringLiteral("select SH from ") + m_kind.headerTable()
                                              + QStringLiteral(" where ID=?"),
                                          {m_billNo});
        if (!stored) return true;
        // True when the row is gone or its audit state differs from the one read; edits made in
        // the window do not count.
        return (stored->text(kSH) == QLatin1String("T")) != (m_header.original(kSH).toString() == QLatin1String("T"));
    } catch (const DbError &) {
        // The refusal that asked has been shown; the window stays as it is.
        return false;
    }
}
