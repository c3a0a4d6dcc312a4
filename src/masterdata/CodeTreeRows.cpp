#include "masterdata/CodeTreeRows.h"

#include "core/grid/CatalogInputLimits.h"
#include "core/codes/CodeRoutines.h"
#include "core/ui/CodeGuardBoxes.h"
#include "core/ui/MsgBox.h"

namespace {
const QString kBM = QStringLiteral("BM");
const QString kFL = QStringLiteral("FL");
const QString kCC = QStringLiteral("CC");
} // namespace

QString CodeChangeRefusalText() { return QStringLiteral("该编码已有下级或已被使用，不能修改！"); }

CodeTreeRows::CodeTreeRows(Db &db, CodeTreeKind kind) : m_db(db), m_kind(std::move(kind))
{
    if (!IsPlainIdentifier(m_kind.table)) throw DbError(QStringLiteral("无效的表名：") + m_kind.table);
    QVector<GridColumn> columns{GridColumn::text(kBM, QStringLiteral("编码")).asEditable().withWidth(100),
                                GridColumn::text(QStringLiteral("MC"), QStringLiteral("名称")).asEditable().withWidth(220)};
    columns += m_kind.extraColumns;
    columns << GridColumn::text(QStringLiteral("QY_FLAG"), QStringLiteral("启用")).asEditable().asCheckBox().withWidth(40)
            << GridColumn::text(kFL, QStringLiteral("上级")).asHidden().outOfLayout()
            << GridColumn::integer(kCC, QStringLiteral("级次")).asHidden().outOfLayout();
    m_model.setColumns(columns);
    m_model.setUserEditCheck([this](int row, const QString &field, QVariant &value) {
        return checkTypedValue(row, field, value);
    });
}

void CodeTreeRows::load(const QString &parentCode, int level)
{
    ApplyCatalogWidths(m_model, m_db, m_kind.table);
    m_model.loadRows(m_db.rows(QStringLiteral("select * from %1 where FL = ? order by BM").arg(m_kind.table), {parentCode}));
    m_parent = parentCode;
    m_level = level;
    m_deletedCodes.clear();
}

int CodeTreeRows::addRow()
{
    const int last = m_model.rowCount() - 1;
    const QString seed = last >= 0 ? m_model.value(last, kBM).toString() : QString();
    const QString code = GetNewCode(m_db, seed, m_parent, QStringLiteral("01"), QStringLiteral("fl"), m_kind.table);
    QVariantMap values{{kFL, m_parent}, {kCC, m_level}, {QStringLiteral("QY_FLAG"), QStringLiteral("T")}};
    if (!code.isEmpty()) values.insert(kBM, code);
    return m_model.appendRow(values);
}

QString CodeTreeRows::inUseRefusal(const Db &db, const QString &code) const { return m_kind.uses.refusal(db, code); }

QString CodeTreeRows::deleteRefusal(const Db &db, const QString &code) const
{
    if (code.isEmpty()) return {};
    const QVariant child = db.scalar(
        QStringLiteral("select 1 from %1 where FL = ?").arg(m_kind.table) + db.limitClause(1), {code});
    if (child.isValid() && !child.isNull()) return m_kind.childrenMessage;
    return inUseRefusal(db, code);
}

bool CodeTreeRows::removeRow(int row)
{
    if (row < 0 || row >= m_model.rowCount()) return false;
    const bool saved = m_model.rowState(row) != GridModel::RowState::Inserted;
    // The code as stored: a code typed over since is not yet anyone's.
    const QString code = saved ? m_model.originalValue(row, kBM).toString() : QString();
    if (saved) {
        const QString refusal = deleteRefusal(m_db, code);
        if (!refusal.isEmpty()) {
            MsgBox(m_owner, refusal, QStringLiteral("提示："), MsgIcon::Warning);
            return false;
        }
        if (!code.isEmpty()) m_deletedCodes << code;
    }
    m_model.removeRowAt(row);
    return true;
}

QString CodeTreeRows::CodeMessage(const QString &code, const QString &parent)
{
    QString message;
    const int n = parent.size();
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

QString CodeTreeRows::save()
{
    // Every shown row takes the level of the node it stands under.
    for (int row = 0; row < m_model.rowCount(); ++row)
        if (m_model.value(row, kCC).toInt() != m_level || m_model.value(row, kCC).isNull())
            m_model.setValue(row, kCC, m_level);
    const QString error = SaveCachedRows(m_db, m_model, m_kind.table, {kBM}, [this](Db &db) {
        // The guards ran when the row was removed or re-coded; another
        // workstation may have used the code since.
        for (const QString &code : m_deletedCodes) {
            const QString refusal = deleteRefusal(db, code);
            if (!refusal.isEmpty()) throw DbError(refusal);
        }
        for (int row = 0; row < m_model.rowCount(); ++row) {
            if (m_model.rowState(row) != GridModel::RowState::Modified) continue;
            const QString old = m_model.originalValue(row, kBM).toString();
            if (old == m_model.value(row, kBM).toString()) continue;
            if (!deleteRefusal(db, old).isEmpty()) throw DbError(CodeChangeRefusalText());
        }
    });
    if (error.isEmpty()) m_deletedCodes.clear();
    return error;
}

bool CodeTreeRows::checkTypedValue(int row, const QString &field, QVariant &value)
{
    if (field.compare(kBM, Qt::CaseInsensitive) != 0) return true;
    const QString code = value.toString();
    if (code.isEmpty()) return true;
    // A saved code that children or other rows name stays: a new one would
    // cut them off.
    try {
        if (m_model.rowState(row) != GridModel::RowState::Inserted) {
            const QString old = m_model.originalValue(row, kBM).toString();
            if (code == old) return true;
            if (!deleteRefusal(m_db, old).isEmpty()) {
                MsgBox(m_owner, CodeChangeRefusalText(), QStringLiteral("提示："), MsgIcon::Warning);
                return false;
            }
        }
        return !CodeExists(m_owner, m_db, m_kind.table, code);
    } catch (const DbError &e) {
        ErrorBox(m_owner, QStringLiteral("操作失败！"), e.text());
        return false;
    }
}
