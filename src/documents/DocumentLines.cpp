#include "documents/DocumentLines.h"

namespace {
// Goods columns copied from BM_SP into a line.
const QList<QPair<QString, QString>> &goodsColumns()
{
    static const QList<QPair<QString, QString>> columns = {
        {QStringLiteral("SPBM"), QStringLiteral("BM")},     {QStringLiteral("SPTM"), QStringLiteral("TM")},
        {QStringLiteral("SPMC"), QStringLiteral("MC")},     {QStringLiteral("SX01"), QStringLiteral("SX01")},
        {QStringLiteral("SX02"), QStringLiteral("SX02")},   {QStringLiteral("SX03"), QStringLiteral("SX03")},
        {QStringLiteral("SX04"), QStringLiteral("SX04")},   {QStringLiteral("JLDW"), QStringLiteral("JLDW")}};
    return columns;
}
} // namespace

void DocumentLines::fillGoods(int row, const DbRow &goods)
{
    for (const auto &c : goodsColumns()) setValue(row, c.first, goods.value(c.second));
}

bool DocumentLines::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (index.isValid() && role == Qt::EditRole && index.column() < columnCount()
        && column(index.column()).field.compare(QLatin1String("SPBM"), Qt::CaseInsensitive) == 0) {
        if (!column(index.column()).isEditableNow()) return false;
        const QString text = value.toString().trimmed();
        // An empty text changes nothing: the code cannot be cleared by typing.
        // Any other is a new choice, also the code the line holds already.
        if (!text.isEmpty()) emit goodsCodeTyped(index.row(), text);
        return true;
    }
    if (index.isValid() && role == Qt::EditRole && index.column() < columnCount()
        && m_intercepted.contains(column(index.column()).field.toUpper())) {
        if (!column(index.column()).isEditableNow()) return false;
        emit textTyped(index.row(), column(index.column()).field.toUpper(), value.toString());
        return true;
    }
    return GridModel::setData(index, value, role);
}
