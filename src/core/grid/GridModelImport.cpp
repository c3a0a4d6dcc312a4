// The grid model as the spreadsheet import's target: cells are converted
// by their column's type before the row is made, so a refused cell leaves
// nothing behind, and a row whose making or filling fails is taken out
// again.
#include "core/grid/GridModel.h"

#include "core/db/WriteFailure.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {
// Day 0 of the spreadsheets' date serials (1900 system, its leap-year
// fault included, as every spreadsheet program writes it).
const QDate kSerialBase(1899, 12, 30);
constexpr double kLastSerial = 2958465; // 9999-12-31

// Text in the year-first form (separator -, / or .) is read by the pattern, with an optional time
// to the minute or second; anything else is tried as a date serial. On return, ok is true only
// when a date was made.
QDateTime dateOf(const QString &text, bool *ok)
{
    *ok = false;
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // The time is used only when the text has one; seconds default to 0 when they are left
        // out.
        const QTime t = m.capturedLength(4) ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt())
                                            : QTime(0, 0);
        *ok = d.isValid() && t.isValid();
        return QDateTime(d, t);
    }
    // A date cell of an .xlsx comes as its serial number.
    bool number = false;
    const double serial = text.toDouble(&number);
    // A serial below 1 or past the last day is refused, as is text that is no number.
    if (!number || serial < 1 || serial > kLastSerial) return {};
    const qint64 days = qint64(serial);
    // The fraction of the serial is the time of day. For example, 1.5 gives 43200 seconds: noon of
    // the day after day 0. The + 0.5 rounds to the nearest second.
    const int seconds = int((serial - double(days)) * 86400.0 + 0.5);
    *ok = true;
    // The cap at 86399 keeps a fraction that rounds up to a whole day on its own day, instead of
    // rolling over to the next one.
    return QDateTime(kSerialBase.addDays(days), QTime(0, 0)).addSecs(qMin(seconds, 86399));
}

// A column holding codes: a date written there is a sheet made wrong.
bool isCodeColumn(const GridColumn &c)
{
    return c.goodsRole == GoodsRole::Code || c.goodsRole == GoodsRole::Barcode
        || c.field.endsWith(QLatin1String("BM"), Qt::CaseInsensitive) || c.field.compare(QLatin1String("TM"), Qt::CaseInsensitive) == 0
        || c.field.compare(QLatin1String("SPTM"), Qt::CaseInsensitive) == 0;
}
} // namespace

QVariant GridModel::ImportedValue(const GridColumn &c, const ImportedCell &cell, QString &refusal)
{
    // The caller tells a refusal from a null value only by whether refusal is empty, so it starts
    // empty.
    refusal.clear();
    const QString text = cell.text.trimmed();
    // A blank or whitespace-only cell becomes null with no refusal.
    if (text.isEmpty()) return {};
    // Refusal texts quote the trimmed value, cut to 40 characters.
    const QString quoted = QStringLiteral("[") + text.left(40) + QStringLiteral("]");
    const bool dateColumn = c.type == FieldType::Date || c.type == FieldType::DateTime;
    // A cell marked as a date is refused by number, check-box and code columns. A text column
    // still takes it as text.
    if (cell.date && !dateColumn && (c.isNumeric() || c.checkBox || isCodeColumn(c))) {
        refusal = QStringLiteral("的值") + quoted + QStringLiteral("是日期，不能导入");
        return {};
    }
    // Check boxes are tested before the lookup list and the type. Only the listed words, in any
    // letter case, become T or F.
    if (c.checkBox) {
        static const QStringList yes = {QStringLiteral("T"), QStringLiteral("TRUE"), QStringLiteral("1"), QStringLiteral("是")};
        static const QStringList no = {QStringLiteral("F"), QStringLiteral("FALSE"), QStringLiteral("0"), QStringLiteral("否")};
        if (yes.contains(text, Qt::CaseInsensitive)) return QStringLiteral("T");
        if (no.contains(text, Qt::CaseInsensitive)) return QStringLiteral("F");
        refusal = QStringLiteral("的值") + quoted + QStringLiteral("不是T或F");
        return {};
    }
    // A lookup column takes a cell that equals a stored value first, and otherwise one that equals
    // a shown text. Either way it yields the stored value.
    if (!c.lookup.isEmpty()) {
        for (const auto &item : c.lookup)
            if (item.first.toString() == text) return item.first;
        for (const auto &item : c.lookup)
            if (item.second == text) return item.first;
        refusal = QStringLiteral("的值") + quoted + QStringLiteral("不在可选的项目中");
        return {};
    }
    switch (c.type) {
    case FieldType::Decimal: {
        const std::optional<Decimal> d = Decimal::parse(text);
        if (!d) {
            refusal = QStringLiteral("的值") + quoted + QStringLiteral("不是有效的数字");
            return {};
        }
        // The number is rounded to the column's size as decimals; a negative size counts as 0.
        return d->round(std::max(c.size, 0)).toVariant();
    }
    case FieldType::Integer: {
        bool ok = false;
        // The whole trimmed text must be an integer, so "1.0" is refused.
        const qlonglong n = text.toLongLong(&ok);
        if (!ok) {
            refusal = QStringLiteral("的值") + quoted + QStringLiteral("不是有效的整数");
            return {};
        }
        return n;
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        bool ok = false;
        const QDateTime dt = dateOf(text, &ok);
        if (!ok) {
            refusal = QStringLiteral("的值") + quoted + QStringLiteral("不是有效的日期");
            return {};
        }
        return c.type == FieldType::Date ? QVariant(dt.date()) : QVariant(dt);
    }
    case FieldType::Text: break;
    }
    // For text, the length limit applies to the untrimmed cell text, which is also what is stored.
    // A size of 0 or less means no limit.
    if (c.size > 0 && cell.text.size() > c.size) {
        refusal = QStringLiteral("的内容") + quoted + QStringLiteral("超过%1个字").arg(c.size);
        return {};
    }
    return cell.text;
}

QVector<ImportColumn> GridModel::importColumns() const
{
    QVector<ImportColumn> out;
    // The columns are offered in model order.
    for (const GridColumn &c : m_columns)
        if (c.visible && !c.calculated && !c.transient) out.append({c.field, c.title});
    return out;
}

QString GridModel::appendImportedRow(const ImportedCells &cells)
{
    QList<QPair<int, QVariant>> values;
    // Every cell is converted before any row exists, so a refused cell leaves no row behind. Cells
    // whose field has no column are skipped.
    for (const ImportedCell &cell : cells) {
        const int c = columnIndex(cell.field);
        if (c < 0) continue;
        QString refusal;
        const QVariant v = ImportedValue(m_columns[c], cell, refusal);
        // The refusal is prefixed with the column's title in brackets.
        if (!refusal.isEmpty()) return QStringLiteral("[") + m_columns[c].title + QStringLiteral("]") + refusal;
        values.append({c, v});
    }
    int row = -1;
    // The row count before the row is made tells the catch below whether a row was added.
    const int before = int(m_rows.size());
    try {
        QString refusal;
        row = m_importRowMaker ? m_importRowMaker(refusal) : appendRow();
        if (row < 0) return refusal.isEmpty() ? QStringLiteral("不能增加新行") : refusal;
        // storeValue writes as the program does, so the typed-number check does not run again on
        // converted values.
        for (const auto &[c, v] : values) storeValue(row, c, v);
        if (m_importRowCheck) {
            const QString refused = m_importRowCheck(row);
            if (!refused.isEmpty()) {
                removeRowAt(row);
                return refused;
            }
        }
    } catch (const std::exception &e) {
        // The half-made row goes: the rows to save keep only whole ones.
        if (int(m_rows.size()) > before) removeRowAt(row >= 0 ? row : int(m_rows.size()) - 1);
        return WriteFailureText(e);
    }
    return {};
}

void GridModel::dropImportedRows(int count)
{
    // Rows are removed from the end, at most count of them, so this only undoes rows that were
    // appended last.
    for (int i = 0; i < count && !m_rows.isEmpty(); ++i) removeRowAt(int(m_rows.size()) - 1);
}
