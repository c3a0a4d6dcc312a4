// Rows pasted into the goods list from another program (a spreadsheet, a
// text editor): tab-separated cells, one line per row. Nothing is asked
// while pasting, so every value must stand on its own: anything a typed
// value would have needed a question or a choice for is refused instead.
#include "masterdata/GoodsRows.h"

#include "core/numbers/NumberText.h"
#include "core/ui/MsgBox.h"

#include <QSet>

namespace {
// Compares a column's field name with an ASCII name without letter case, so the checks below match
// "bm", "BM" or "Bm" alike.
bool isField(const QString &field, const char *name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// Turns a failed CheckNumberText result into the reason added to the refusal. Ok and any other
// result give empty text, so the message then ends with the quoted value.
QString numberProblem(NumberTextCheck check)
{
    switch (check) {
    case NumberTextCheck::NotNumber: return QStringLiteral("不是合法的数字");
    case NumberTextCheck::IntegerTooLong: return QStringLiteral("整数部分超出允许范围");
    case NumberTextCheck::FractionTooLong: return QStringLiteral("小数部分超出允许范围");
    default: return {};
    }
}

// "T" for enabled, "F" for disabled, empty when the text means neither.
QString flagOf(const QString &text)
{
    // These are the texts a check-box cell may hold, matched without letter case. A value found in
    // neither list refuses the whole paste rather than guessing a flag.
    static const QStringList yes = {QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("是"), QStringLiteral("启用"),
                                    QStringLiteral("√"), QString()};
    static const QStringList no = {QStringLiteral("F"), QStringLiteral("0"), QStringLiteral("否"), QStringLiteral("停用")};
    for (const QString &y : yes)
        if (text.compare(y, Qt::CaseInsensitive) == 0) return QStringLiteral("T");
    for (const QString &n : no)
        if (text.compare(n, Qt::CaseInsensitive) == 0) return QStringLiteral("F");
    return {};
}
} // namespace

// Works in two passes. Every line is first checked and turned into a map of field values, and the
// model is not touched. Only when all lines pass are the rows appended, so one refused cell leaves
// nothing pasted and the result is 0. fields is the grid's shown columns in order, matched one to
// one with the tab-separated cells. Returns the number of rows added.
int GoodsRows::pasteRows(const QString &text, const QStringList &fields, const QString &category)
{
    QString all = text;
    // Removing '\r' first makes CR LF line ends split like LF ones. Trailing empty lines, such as
    // the newline a spreadsheet adds after its last row, are dropped, so "a\tb\r\n" gives one
    // line.
    all.remove(QLatin1Char('\r'));
    QStringList lines = all.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) return 0;

    // Builds the single warning for the paste: the line counted from 1, the column title in
    // brackets when one is given, the reason, and the note that nothing was pasted. It returns 0
    // so each caller can return it directly.
    const auto refuse = [this](int line, const QString &title, const QString &why) {
        QString text = QStringLiteral("粘贴的第%1行").arg(line + 1);
        if (!title.isEmpty()) text += QLatin1Char('[') + title + QLatin1Char(']');
        MsgBox(m_owner, text + why + QStringLiteral("，没有粘贴任何数据！"), QStringLiteral("提示："), MsgIcon::Warning);
        return 0;
    };
    // Looks through every row now in the model, saved or not, for a row holding the value in the
    // field, compared without letter case. Returns that row, or -1.
    const auto heldBy = [this](const QString &field, const QString &value) {
        for (int r = 0; r < m_model.rowCount(); ++r)
            if (m_model.value(r, field).toString().compare(value, Qt::CaseInsensitive) == 0) return r;
        return -1;
    };

    QVector<QVariantMap> rows;
    // These hold the codes and barcodes of earlier pasted lines, so two lines of one paste cannot
    // share them. Codes are kept lower-case to match the case-insensitive checks.
    QSet<QString> codes, barcodes;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        // A line with a different number of cells is refused whole. With three shown columns, the
        // line "A\tB" reports 2 columns against 3.
        if (cells.size() != fields.size())
            return refuse(i, {}, QStringLiteral("有%1列，而表格显示%2列").arg(cells.size()).arg(fields.size()));
        QVariantMap values;
        for (int f = 0; f < fields.size(); ++f) {
            const int c = m_model.columnIndex(fields[f]);
            // A shown field that the model has no column for is skipped, and its cell is ignored.
            if (c < 0) continue;
            const GridColumn &col = m_model.column(c);
            const QString v = cells[f].trimmed();
            // Computed or given by the tree, never taken from the sheet.
            if (col.calculated || isField(col.field, "LB") || isField(col.field, "JP")) continue;
            // A check-box value is stored as the flag "T" or "F", whatever spelling was pasted.
            if (col.checkBox) {
                const QString flag = flagOf(v);
                if (flag.isEmpty()) return refuse(i, col.title, QStringLiteral("的值[") + v + QStringLiteral("]应为T或F"));
                values.insert(col.field, flag);
                continue;
            }
            // Only text columns with a positive size are length-checked, and the count is in
            // characters.
            if (col.type == FieldType::Text && col.size > 0 && v.size() > col.size)
                return refuse(i, col.title, QStringLiteral("超过%1个字").arg(col.size));
            // A pasted code must follow the category's code rule. It must also be new to the
            // paste, to the rows held (case-insensitive) and to BM_SP, compared case-insensitively
            // through ciEquals.
            if (isField(col.field, "BM")) {
                if (v.isEmpty()) continue; // the next code of the category
                const QString rule = codeRule(category, v);
                if (!rule.isEmpty()) return refuse(i, col.title, QStringLiteral("：") + rule.chopped(1)); // without its "！"
                if (codes.contains(v.toLower()) || heldBy(col.field, v) >= 0
                    || m_db.scalar(QStringLiteral("select 1 from BM_SP where %1").arg(m_db.ciEquals(QStringLiteral("BM"))), {v})
                           .isValid())
                    return refuse(i, col.title, QStringLiteral("[") + v + QStringLiteral("]已存在"));
                codes.insert(v.toLower());
                values.insert(col.field, v);
            } else if (isField(col.field, "TM")) {
                if (v.isEmpty()) continue;
                QString owner;
                if (barcodes.contains(v)) owner = QStringLiteral("粘贴的另一行");
                if (const int r = heldBy(col.field, v); owner.isEmpty() && r >= 0)
                    owner = m_model.value(r, QStringLiteral("MC")).toString() + QLatin1Char('(')
                            + m_model.value(r, QStringLiteral("BM")).toString() + QLatin1Char(')');
                if (owner.isEmpty())
                    if (const auto other = m_db.firstRow(QStringLiteral("select BM,MC from BM_SP where TM = ?"), {v}))
                        owner = other->text(QStringLiteral("MC")) + QLatin1Char('(') + other->text(QStringLiteral("BM"))
                                + QLatin1Char(')');
                if (!owner.isEmpty())
                    return refuse(i, col.title, QStringLiteral("[") + v + QStringLiteral("]已被[") + owner + QStringLiteral("]使用"));
                barcodes.insert(v);
                values.insert(col.field, v);
            } else if (col.type == FieldType::Decimal) {
                if (v.isEmpty()) continue;
                const NumberTextCheck check = CheckNumberText(v, col.size);
                if (check != NumberTextCheck::Ok)
                    return refuse(i, col.title, QStringLiteral("的值[") + v + QStringLiteral("]") + numberProblem(check));
                // The stored number is rounded to the column's decimals once CheckNumberText has
                // passed its digits.
                values.insert(col.field, Decimal::fromString(v).round(col.size).toVariant());
            } else if (isField(col.field, "JLDW") || isField(col.field, "SX02") || isField(col.field, "SX03")) {
                if (v.isEmpty()) continue;
                const QString table = QStringLiteral("BM_") + col.field.toUpper();
                // A unit or attribute matches its list by name or by code, without letter case.
                // The first match in code order gives the name that is stored.
                const QVariant name = m_db.scalar(QStringLiteral("select MC from %1 where %2 or %3 order by BM")
                                                      .arg(table, m_db.ciEquals(QStringLiteral("MC")),
                                                           m_db.ciEquals(QStringLiteral("BM"))),
                                                  {v, v});
                // An attribute may be free text; a unit must come from its list.
                if (!name.isValid() && isField(col.field, "JLDW"))
                    return refuse(i, col.title, QStringLiteral("[") + v + QStringLiteral("]不在计量单位表中"));
                values.insert(col.field, name.isValid() ? name.toString() : v);
            } else if (!v.isEmpty()) {
                values.insert(col.field, v);
            }
        }
        rows << values;
    }

    // Every value passed: the rows come in order, then the ones without a
    // code get the next codes of the category after every code now held.
    QVector<int> added;
    // Second pass: each row gets the category as LB, and QY_FLAG becomes "T" unless a check-box
    // cell gave it.
    for (const QVariantMap &values : rows) {
        QVariantMap v = values;
        v.insert(QStringLiteral("LB"), category);
        if (!v.contains(QStringLiteral("QY_FLAG"))) v.insert(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
        const int row = m_model.appendRow();
        for (auto it = v.cbegin(); it != v.cend(); ++it) m_model.setValue(row, it.key(), it.value());
        added << row;
    }
    // Codes are filled only after every pasted row is in the model, so nextCode counts the pasted
    // codes and the codes just given. When nextCode returns empty because its code is already
    // held, the row's BM stays empty.
    for (int row : added)
        if (m_model.value(row, QStringLiteral("BM")).toString().isEmpty())
            m_model.setValue(row, QStringLiteral("BM"), nextCode(category));
    return added.size();
}
