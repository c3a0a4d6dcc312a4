/*
 * Maps a column type to the Excel number format its cells get; Auto and Text both fall through to
 * the text format "@".
 */
#include "core/excel/ExcelColumn.h"

QString ExcelNumberFormat(ExcelFieldType type, bool showTime, int decimals)
{
    switch (type) {
    case ExcelFieldType::Date: return QStringLiteral("yyyy-mm-dd");
    case ExcelFieldType::DateTime: return showTime ? QStringLiteral("yyyy-mm-dd hh:mm:ss") : QStringLiteral("yyyy-mm-dd");
    case ExcelFieldType::Time: return QStringLiteral("hh:mm:ss");
    case ExcelFieldType::Decimal:
        // The zeros are capped at 30. Zero or negative decimals give "0", and 3 gives "0.000".
        return decimals > 0 ? QStringLiteral("0.") + QString(qMin(decimals, 30), QLatin1Char('0')) : QStringLiteral("0");
    case ExcelFieldType::Integer: return QStringLiteral("0_ ");
    case ExcelFieldType::Auto:
    case ExcelFieldType::Text: break;
    }
    return QStringLiteral("@");
}
