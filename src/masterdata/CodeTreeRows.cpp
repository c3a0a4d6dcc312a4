/*
 * Holds the children of one tree node in the cached grid model. load reads the rows whose FL is
 * the node's code and records that code and depth; addRow appends a row under that node; validate
 * walks the shown rows through CodeMessage before a save; prepareSave stamps the node's depth into
 * CC. load must run before addRow, validate or a save, since each reads the recorded parent and
 * level, which start as "*" and 0.
 */
#include "masterdata/CodeTreeRows.h"

#include "core/accountset/CatalogWidths.h"
#include "core/grid/CatalogInputLimits.h"
#include "core/codes/CodeRoutines.h"
#include "core/ui/CodeGuardBoxes.h"
#include "core/ui/MsgBox.h"

namespace {
const QString kBM = QStringLiteral("BM");
const QString kFL = QStringLiteral("FL");
const QString kCC = QStringLiteral("CC");
} // namespace

// BM and MC come first, then the kind's extra columns, then QY_FLAG; FL and CC stay hidden, filled
// by addRow and prepareSave rather than typed.
CodeTreeRows::CodeTreeRows(Db &db, CodeTreeKind kind) : CodeListRules(db, kind.table), m_kind(std::move(kind))
{
    QVector<GridColumn> columns{GridColumn::text(kBM, QStringLiteral("编码")).asEditable().withWidth(100),
                                GridColumn::text(QStringLiteral("MC"), QStringLiteral("名称")).asEditable().withWidth(220)};
    columns += m_kind.extraColumns;
    columns << GridColumn::text(QStringLiteral("QY_FLAG"), QStringLiteral("启用")).asEditable().asCheckBox().withWidth(40)
            << GridColumn::text(kFL, QStringLiteral("上级")).asHidden().outOfLayout()
            << GridColumn::integer(kCC, QStringLiteral("级次")).asHidden().outOfLayout();
    m_model.setColumns(columns);
}

void CodeTreeRows::load(const QString &parentCode, int level)
{
    ApplyCatalogWidths(m_model, m_db, m_table);
    showRows(m_db.rows(QStringLiteral("select * from %1 where FL = ? order by BM").arg(m_table), {parentCode}));
    // Parent and level change only after the read returns, so a read that throws leaves the
    // previous node's values in place.
    m_parent = parentCode;
    m_level = level;
}

int CodeTreeRows::addRow()
{
    const QString code = nextCodeAfterLast(m_parent, QStringLiteral("01"), QStringLiteral("fl"));
    return appendRow({{kFL, m_parent}, {kCC, m_level}, {QStringLiteral("QY_FLAG"), QStringLiteral("T")}}, code);
}

QString CodeTreeRows::deleteRefusal(const Db &db, const QString &code) const
{
    // A row never saved has no stored code, so nothing can name it yet.
    if (code.isEmpty()) return {};
    const QVariant child = db.scalar(
        QStringLiteral("select 1 from %1 where FL = ?").arg(m_table) + db.limitClause(1), {code});
    if (child.isValid() && !child.isNull()) return m_kind.childrenMessage;
    return m_kind.uses.refusal(db, code);
}

QString CodeTreeRows::CodeMessage(const QString &code, const QString &parent)
{
    QString message;
    const int n = parent.size();
    // The checks run in rising priority, each overwriting the last. Under parent "01", an empty
    // code first fails the prefix test ("".left(2) is not "01") and ends with the empty-code
    // message; "0203" keeps the prefix message, which names 2 places.
    if (parent != QLatin1String("*") && code.left(n) != parent)
        message = QStringLiteral("当前行[编码]的前") + QString::number(n) + QStringLiteral("位必须是[") + parent
                  + QStringLiteral("]！");
    if (code.isEmpty()) message = QStringLiteral("当前行[编码]还没有填呢！");
    if (code == QLatin1String("*")) message = QStringLiteral("当前行[编码]不能为[*]！");
    // The window's own explanation forbids "0"; the save holds to it.
    if (code == QLatin1String("0")) message = QStringLiteral("当前行[编码]不能为[0]！");
    return message;
}

CodeTreeRows::Invalid CodeTreeRows::validate(const QVector<int> &order) const
{
    for (int row : order) {
        const QString text = CodeMessage(m_model.value(row, kBM).toString().trimmed(), m_parent);
        if (!text.isEmpty()) return {row, text};
    }
    return {};
}

void CodeTreeRows::prepareSave()
{
    // Every shown row takes the level of the node it stands under.
    for (int row = 0; row < m_model.rowCount(); ++row)
        if (m_model.value(row, kCC).toInt() != m_level || m_model.value(row, kCC).isNull())
            m_model.setValue(row, kCC, m_level);
}
