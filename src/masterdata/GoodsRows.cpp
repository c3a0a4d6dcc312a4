/*
 * Holds the goods list's grid model and the rules for its rows. It supplies the columns of the
 * goods window or the picker, the SQL condition for a tree node, and paged or step-by-step loading
 * from BM_SP. It also makes new codes under a category, copies and pastes rows, checks typed
 * codes, barcodes and value-list cells, and runs import mode. The constructor wires the model so
 * that a changed name refreshes the JP column and inserted rows get import defaults. Typed values
 * pass through checkTypedValue, which may rewrite the value, show a message or ask a question, and
 * returns false to keep the old value.
 */
#include "masterdata/GoodsRows.h"

#include "core/grid/CatalogInputLimits.h"
#include "core/ui/BarcodeCheck.h"
#include "core/codes/CodeRoutines.h"
#include "core/ui/CodeGuardBoxes.h"
#include "core/codes/SearchConditions.h"
#include "core/db/LikeLiteral.h"
#include "core/grid/GridRoutines.h"
#include "core/session/SessionState.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"

#include <QSqlField>
#include <QSqlRecord>

namespace {
const QString kTable = QStringLiteral("BM_SP");
const QString kBM = QStringLiteral("BM");
const QString kLB = QStringLiteral("LB");

bool isField(const QString &field, const char *name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// Only ASCII digits count, and an empty string is not all digits.
bool allDigits(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return !s.isEmpty();
}
} // namespace

GoodsRows::GoodsRows(Db &db, Kind kind) : CodeListRules(db, kTable), m_kind(kind)
{
    m_model.setColumns(Columns(kind));
    // Typed numbers: within the column's digits, else a message naming it.
    SetBCDOnSetText(m_model, CheckNumeric());
    QObject::connect(&m_model, &GridModel::fieldChanged, &m_model, [this](int row, const QString &field) {
        // A change of the name sets that row's JP column through setInitials.
        if (isField(field, "MC")) setInitials(row, QStringLiteral("JP"));
    });
    // Every inserted row goes to rowsAdded, which acts only in import mode.
    QObject::connect(&m_model, &QAbstractItemModel::rowsInserted, &m_model,
                     [this](const QModelIndex &, int first, int last) { rowsAdded(first, last); });
}

QString GoodsRows::Term()
{
    // This is the session's word for goods, used in messages and required-field titles. It falls
    // back to "物品" when the session word is empty.
    const QString term = Session().GoodsTerm;
    return term.isEmpty() ? QStringLiteral("物品") : term;
}

QVector<GridColumn> GoodsRows::Columns(Kind kind)
{
    const auto text = [](const char *field, const char16_t *title, int width) {
        return GridColumn::text(QString::fromLatin1(field), QString::fromUtf16(title)).asEditable().withWidth(width);
    };
    const auto number = [](const char *field, const char16_t *title) {
        GridColumn c = GridColumn::decimal(QString::fromLatin1(field), QString::fromUtf16(title), 2);
        return c.asEditable().withWidth(70);
    };
    // The picker gets a leading XZ tick column and hides more columns than the goods window does.
    // Both kinds keep LB read-only.
    const bool picker = kind == Kind::Picker;
    QVector<GridColumn> cols;
    if (picker) {
        GridColumn xz = GridColumn::text(QStringLiteral("XZ"), QStringLiteral("选择")).asCheckBox().withWidth(40);
        xz.calculated = true; // ticked from the caller's list, never written
        xz.transient = true;
        cols << xz;
    }
    GridColumn lb = text("LB", u"类别", 60);
    lb.editable = false; // the category is the tree node's, and the code begins with it
    cols << text("BM", u"编码", 90).withGoodsRole(GoodsRole::Code)
         << text("TM", u"条码", 110).withGoodsRole(GoodsRole::Barcode).asHidden()
         << text("MC", u"名称", 180).withGoodsRole(GoodsRole::Name) << text("SX01", u"属性一", 110)
         << text("SX02", u"属性二", 90) << text("SX03", u"属性三", 90) << text("SX04", u"属性四", 90).asHidden()
         << text("JLDW", u"单位", 50) << number("MJSL", u"每件数量") << number("DJ", u"单价")
         << number("MIN_KC", u"最低库存").asHidden() << number("MAX_KC", u"最高库存").asHidden()
         << text("HWBH", u"货位编号", 70) << text("JP", u"简拼", 90) << lb
         << text("QY_FLAG", u"启用", 40).asCheckBox();
    if (picker) {
        // Columns hidden in the picker are matched by field name without letter case.
        for (GridColumn &c : cols)
            for (const char *hidden : {"TM", "SX04", "JLDW", "MJSL", "MIN_KC", "MAX_KC", "HWBH"})
                if (isField(c.field, hidden)) c.visible = false;
    }
    return cols;
}

bool GoodsRows::IsPseudoNode(const QString &node)
{
    return node.isEmpty() || node == QLatin1String("%") || node == QLatin1String("??") || node == QLatin1String("@@")
           || node == QLatin1String("AddNewCode") || node == QLatin1String("RefreshTreeView");
}

// Collects the condition parts and their parameters in matching order and joins the parts with "
// and ". When no part applies, the text is empty. For node "01" with enabledOnly, the parameters
// are the escaped "01" followed by "%", then "T".
SqlCondition GoodsRows::Condition(const Db &db, const Query &q)
{
    SqlCondition c;
    QStringList parts;
    // q.none adds 1=0, so no row matches while the other parts are still built.
    if (q.none) parts << QStringLiteral("1=0");
    if (q.categorisedOnly) {
        // Goods without a category never appear, the root included.
        parts << db.likeLiteral(QStringLiteral("LB"));
        c.params << (q.node == QLatin1String("%") ? QStringLiteral("%") : LikeLiteral(q.node) + QLatin1Char('%'));
    } else if (q.node == QLatin1String("??")) {
        parts << QStringLiteral("(LB is null or LB = '')");
    } else if (q.node == QLatin1String("@@")) {
        parts << QStringLiteral("LB = ?");
        c.params << QStringLiteral("%");
    } else if (q.node != QLatin1String("%")) {
        // A category shows its own goods and those of its sub-categories.
        parts << db.likeLiteral(QStringLiteral("LB"));
        c.params << LikeLiteral(q.node) + QLatin1Char('%');
    }
    if (q.enabledOnly) {
        parts << QStringLiteral("QY_FLAG = ?");
        c.params << QStringLiteral("T");
    }
    const SqlCondition filter = GetGoodsWhere(db, q.filterField, q.filterText, QString());
    if (!filter.isEmpty()) {
        // The filter is wrapped in parentheses so that any "or" inside it stays apart from the
        // other parts.
        parts << QLatin1Char('(') + filter.sql + QLatin1Char(')');
        c.params += filter.params;
    }
    c.sql = parts.join(QStringLiteral(" and "));
    return c;
}

PageResult GoodsRows::load(const Query &q)
{
    // Column widths are read from the catalog once for each GoodsRows, at its first load.
    if (!m_widthsRead) {
        ApplyCatalogWidths(m_model, m_db, kTable);
        m_widthsRead = true;
    }
    PageRequest r;
    r.table = kTable;
    r.keyField = kBM;
    r.condition = Condition(m_db, q);
    r.sortMatches = !q.filterText.isEmpty();
    if (q.pageSize > 0) {
        // A page number below 1 is read as page 1.
        r.page = std::max(1, q.page);
        r.pageSize = q.pageSize;
        const PageResult result = OpenPage(m_db, r);
        showRows(result.rows);
        return result;
    }
    // Without paging the list shows its first rows at once and reads on by
    // key as the user scrolls: a category of a hundred thousand goods is
    // never read before the first rows show.
    r.pageSize = kFetchRows;
    const SqlCondition first = BuildPageSql(m_db, r);
    const QVector<DbRow> rows = m_db.rows(first.sql, first.params);
    showRows(rows);
    // A full first batch means more rows may follow. The callback holds its own copy of the last
    // key, mutable so each fetch moves it on, and it returns true while fetches keep coming back
    // full. The result reports only the first batch: its size as recordCount, and 0 or 1 as
    // pageCount.
    if (rows.size() == kFetchRows) {
        QString lastKey = rows.last().text(kBM);
        const SqlCondition condition = r.condition;
        const bool sortMatches = r.sortMatches;
        m_model.setMoreRows([this, condition, sortMatches, lastKey](GridModel &) mutable {
            return fetchMore(condition, sortMatches, lastKey) == kFetchRows;
        });
    }
    PageResult result;
    result.recordCount = rows.size();
    result.pageCount = rows.isEmpty() ? 0 : 1;
    return result;
}

int GoodsRows::fetchMore(const SqlCondition &condition, bool sortMatches, QString &lastKey)
{
    PageRequest r;
    r.sortMatches = sortMatches;
    r.table = kTable;
    r.keyField = kBM;
    r.pageSize = kFetchRows;
    r.condition = condition;
    // Each fetch asks only for rows whose BM is greater than the last key read, added to the
    // list's own condition. lastKey is advanced in place for the next call.
    r.condition.sql = condition.isEmpty() ? QStringLiteral("BM > ?") : condition.sql + QStringLiteral(" and BM > ?");
    r.condition.params << lastKey;
    try {
        const SqlCondition s = BuildPageSql(m_db, r);
        const QVector<DbRow> rows = m_db.rows(s.sql, s.params);
        if (!rows.isEmpty()) lastKey = rows.last().text(kBM);
        m_model.appendLoadedRows(rows);
        return rows.size();
    } catch (const DbError &e) {
        ErrorBox(m_owner, QStringLiteral("读取失败！"), e.text());
        return 0;
    }
}

QString GoodsRows::InsertRefusal(const QString &node, bool isRoot, bool hasChildren, const QString &nodeCaption)
{
    // New rows need a real, leaf category: the root and pseudo nodes are refused first, then nodes
    // with children.
    if (isRoot || IsPseudoNode(node))
        return QStringLiteral("请先在左侧窗口中选择具体的[") + nodeCaption + QStringLiteral("]！");
    if (hasChildren) return QStringLiteral("请先在左侧窗口中选择[") + nodeCaption + QStringLiteral("]的最下一级类别！");
    return {};
}

QString GoodsRows::nextCode(const QString &category) const
{
    // Several new rows get consecutive codes: the highest code of the
    // category among the rows held counts beside the stored ones.
    QString seed;
    // The seed is the longest code among the held rows that starts with the category, and among
    // equal lengths the greatest. With "010009" and "010012" held under "01", the seed is
    // "010012".
    for (int r = 0; r < m_model.rowCount(); ++r) {
        const QString bm = m_model.value(r, kBM).toString();
        if (!bm.startsWith(category)) continue;
        if (seed.isEmpty() || bm.size() > seed.size() || (bm.size() == seed.size() && bm > seed)) seed = bm;
    }
    QString code = GetNewCode(m_db, seed, category, QStringLiteral("0001"), QStringLiteral("lb"), kTable);
    // A generated code that a held row already has, compared without letter case, is dropped, so
    // the result is empty.
    for (int r = 0; r < m_model.rowCount() && !code.isEmpty(); ++r)
        if (m_model.value(r, kBM).toString().compare(code, Qt::CaseInsensitive) == 0) code.clear();
    return code;
}

int GoodsRows::addRow(const QString &category, int unitFromRow)
{
    const QString code = nextCode(category);
    // A new row is enabled and takes the category, and takes the next code when there is one. The
    // unit is copied only when the row given has a non-empty one.
    QVariantMap values{{kLB, category}, {QStringLiteral("QY_FLAG"), QStringLiteral("T")}};
    if (!code.isEmpty()) values.insert(kBM, code);
    const QVariant unit = m_model.value(unitFromRow, QStringLiteral("JLDW"));
    if (!unit.isNull() && !unit.toString().isEmpty()) values.insert(QStringLiteral("JLDW"), unit);
    return m_model.appendRow(values);
}

void GoodsRows::copyRow(int row)
{
    // A row out of range leaves the earlier copy in place. A valid row replaces it completely.
    if (row < 0 || row >= m_model.rowCount()) return;
    m_copied.clear();
    for (const GridColumn &c : m_model.columns()) {
        // Calculated columns and the code are never copied, so a paste cannot duplicate a code.
        if (c.calculated || isField(c.field, "BM")) continue;
        m_copied.insert(c.field, m_model.value(row, c.field));
    }
}

void GoodsRows::pasteRow(int row)
{
    // Pasting before anything is copied, or onto a row out of range, does nothing.
    if (row < 0 || row >= m_model.rowCount() || m_copied.isEmpty()) return;
    for (auto it = m_copied.cbegin(); it != m_copied.cend(); ++it) {
        // The code's category stays the row's own, and a barcode names one item.
        if (isField(it.key(), "LB") || isField(it.key(), "TM") || isField(it.key(), "JP")) continue;
        m_model.setValue(row, it.key(), it.value());
    }
}

// Builds one tab-separated line for the clipboard. Check-box columns give their stored value, so
// flagOf reads them back on paste, and other columns give their shown text. Tabs and line breaks
// inside a cell become spaces, so the line splits back into the same cells. Fields the model lacks
// are skipped.
QString GoodsRows::rowText(int row, const QStringList &fields) const
{
    QStringList cells;
    for (const QString &f : fields) {
        const int c = m_model.columnIndex(f);
        if (c < 0) continue;
        const GridColumn &col = m_model.column(c);
        QString cell = col.checkBox ? m_model.value(row, c).toString() : m_model.displayText(row, c);
        cell.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        cells << cell.remove(QLatin1Char('\r'));
    }
    return cells.join(QLatin1Char('\t'));
}

void GoodsRows::setImportMode(bool on, const QString &node)
{
    m_importMode = on;
    // Imported rows get a category only when the node is a real one.
    m_importCategory = on && !IsPseudoNode(node) ? node : QString();
    // An imported code is checked as a typed one is, before anything is
    // saved: the sheet row that repeats a stored code or one of the list's
    // rows (an earlier sheet row included) is refused by its code.
    m_takenCodes.reset();
    if (on) {
        // A fresh TakenCodes is built each time import mode is turned on. The row check that uses
        // it is installed only while the mode is on.
        m_takenCodes = std::make_unique<TakenCodes>(m_db, m_table, m_model, kBM);
        m_model.setImportRowCheck([this](int row) { return importedCodeRefusal(row); });
    } else {
        m_model.setImportRowCheck({});
    }
}

QString GoodsRows::importedCodeRefusal(int row) const
{
    // The code is trimmed before the check, and an empty code is left for the required-field
    // check.
    const QString code = m_model.value(row, kBM).toString().trimmed();
    if (code.isEmpty()) return {};
    if (!m_takenCodes->taken(row, code)) return {};
    return QStringLiteral("[") + Term() + QStringLiteral("编码]的值[") + code + QStringLiteral("]已存在");
}

void GoodsRows::rowsAdded(int first, int last)
{
    if (!m_importMode) return;
    for (int r = first; r <= last; ++r) {
        // Only rows in the Inserted state get the category and the enabled flag; rows loaded from
        // the database keep theirs.
        if (m_model.rowState(r) != GridModel::RowState::Inserted) continue;
        if (!m_importCategory.isEmpty()) m_model.setValue(r, kLB, m_importCategory);
        m_model.setValue(r, QStringLiteral("QY_FLAG"), QStringLiteral("T"));
    }
}

QString GoodsRows::deleteRefusal(const Db &db, const QString &code) const
{
    // The refusal comes from UsedRefusal for the SPBM column under the goods term.
    return UsedRefusal(db, QStringLiteral("SPBM"), Term(), code);
}

QString GoodsRows::codeChangeRefusal(const Db &db, const QString &old) const
{
    return UsedChangeRefusal(db, QStringLiteral("SPBM"), Term(), old);
}

QVector<RequiredField> GoodsRows::requiredFields() const
{
    // The code and the category must be filled before a save. Their titles name them in messages.
    return {{kBM, Term() + QStringLiteral("编码")}, {kLB, QStringLiteral("类别")}};
}

// ---- typed values -----------------------------------------------------------

bool GoodsRows::checkTypedValue(int row, const QString &field, QVariant &value)
{
    // The code, the barcode and the three value-list columns are checked; any other field is taken
    // as typed.
    if (isField(field, "BM")) return checkCode(row, value);
    if (isField(field, "TM")) return checkBarcode(row, value);
    if (isField(field, "SX02") || isField(field, "SX03") || isField(field, "JLDW")) return checkListValue(row, field, value);
    return true;
}

QString GoodsRows::codeRule(const QString &category, const QString &code) const
{
    // Under a pseudo node there is no category to follow, so any code passes.
    if (IsPseudoNode(category)) return {};
    // Codes carry their category: the next code of a category is counted
    // from the highest code that begins with it.
    if (code.startsWith(category) && code.size() == category.size() + 4 && allDigits(code.mid(category.size())))
        return {};
    return Term() + QStringLiteral("编码应为类别编码[") + category + QStringLiteral("]后加4位数字！");
}

bool GoodsRows::checkCode(int row, QVariant &value)
{
    const QString code = value.toString().trimmed();
    if (code.isEmpty()) return false; // an empty code is ignored: the old one stays
    value = code;
    // A saved item that something uses keeps its code: a new one would leave
    // those documents and stock rows pointing at nothing.
    const QString refusal = recodeRefusal(row, code);
    if (!refusal.isEmpty()) {
        MsgBox(m_owner, refusal, QStringLiteral("提示："), MsgIcon::Warning);
        return false;
    }
    // The rule uses the category already in the row's LB.
    const QString rule = codeRule(m_model.value(row, kLB).toString(), code);
    if (!rule.isEmpty()) {
        MsgBox(m_owner, rule, QStringLiteral("提示："), MsgIcon::Warning);
        return false;
    }
    // Next the code is checked against the stored codes, and then against every other row held,
    // without letter case.
    if (CodeExists(m_owner, m_db, m_table, code)) return false;
    for (int r = 0; r < m_model.rowCount(); ++r) {
        if (r != row && m_model.value(r, kBM).toString().compare(code, Qt::CaseInsensitive) == 0) {
            MsgBox(m_owner, QStringLiteral("该编码已存在!"), QStringLiteral("提示："), MsgIcon::Warning);
            return false;
        }
    }
    return true;
}

bool GoodsRows::checkBarcode(int row, QVariant &value)
{
    // Surrounding spaces are trimmed before any check.
    const QString barcode = value.toString().trimmed();
    if (barcode.isEmpty()) {
        // No barcode is stored as none, so that the duplicate check of the
        // consistency check never counts empty barcodes.
        value = QVariant();
        return true;
    }
    value = barcode;
    // A row of this list not saved yet may hold it too.
    for (int r = 0; r < m_model.rowCount(); ++r) {
        if (r == row || m_model.value(r, QStringLiteral("TM")).toString() != barcode) continue;
        if (m_model.rowState(r) == GridModel::RowState::Unchanged) continue; // the stored rows are the check's
        const QString text = QStringLiteral("该条码已被[") + m_model.value(r, QStringLiteral("MC")).toString()
                             + QLatin1Char('(') + m_model.value(r, kBM).toString()
                             + QStringLiteral(")]使用，您确信输入正确吗?");
        if (!AskYesNo(text)) return false;
        break;
    }
    QSqlRecord record;
    // Copies the row's non-calculated values into a string record for CheckBarcode.
    for (const GridColumn &c : m_model.columns()) {
        if (c.calculated) continue;
        QSqlField f(c.field, QMetaType(QMetaType::QString));
        f.setValue(m_model.value(row, c.field));
        record.append(f);
    }
    const QSqlRecord before = record;
    // When CheckBarcode returns false, the typed barcode is accepted.
    if (!CheckBarcode(m_db, record, kTable, barcode)) return true;
    // Refused, or the row was filled from the barcode library (its own
    // barcode came with it): the typed text is not stored again.
    for (int i = 0; i < record.count(); ++i) {
        // Only fields that CheckBarcode changed are written back to the row.
        if (record.value(i) == before.value(i)) continue;
        m_model.setValue(row, record.fieldName(i), record.value(i));
    }
    return false;
}

// Looks the text up by exact code, or by name or initials containing it. One match stores that
// name, and no match keeps the text as it is for an attribute. A unit, or text matching several
// entries, opens ChoiceCode with the typed text; cancelling keeps the old value. Text "a" that
// matches two names thus opens the chooser.
bool GoodsRows::checkListValue(int row, const QString &field, QVariant &value)
{
    Q_UNUSED(row);
    const bool unit = isField(field, "JLDW");
    const QString table = QStringLiteral("BM_") + field.toUpper();
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        // An empty unit keeps the old value, while an empty attribute is stored as null.
        if (unit) return false; // a unit is never cleared by typing
        value = QVariant();
        return true;
    }
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    const QVector<DbRow> rows = m_db.rows(QStringLiteral("select MC from %1 where %2 or %3 or %4 order by BM")
                                              .arg(table, m_db.ciEquals(kBM), m_db.ciLike(QStringLiteral("MC")),
                                                   m_db.ciLike(QStringLiteral("JP"))),
                                          {text, pattern, pattern});
    if (rows.size() == 1) {
        value = rows.first().text(QStringLiteral("MC"));
        return true;
    }
    // An attribute may be free text; a unit must come from its list.
    if (rows.isEmpty() && !unit) {
        value = text;
        return true;
    }
    const SessionState &s = Session();
    // The chooser's caption is the session's own name for attribute 2 or 3, or "计量单位" for the
    // unit.
    const QString caption = unit ? QStringLiteral("计量单位") : isField(field, "SX02") ? s.AttrName2 : s.AttrName3;
    QString code, name;
    if (!ChoiceCode(code, name, caption, table, text)) return false;
    value = name;
    return true;
}

bool GoodsRows::chooseListValue(int row, const QString &field)
{
    // Serves the ellipsis buttons: it opens the full list without typed text and writes the chosen
    // name into the row. A row out of range, or a cancelled choice, returns false.
    if (row < 0 || row >= m_model.rowCount()) return false;
    const bool unit = isField(field, "JLDW");
    const SessionState &s = Session();
    const QString caption = unit ? QStringLiteral("计量单位") : isField(field, "SX02") ? s.AttrName2 : s.AttrName3;
    QString code, name;
    if (!ChoiceCode(code, name, caption, QStringLiteral("BM_") + field.toUpper())) return false;
    m_model.setValue(row, field, name);
    return true;
}
