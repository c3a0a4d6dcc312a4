#include "core/excel/ExcelColumn.h"

QString ExcelNumberFormat(ExcelFieldType type, bool showTime)
{
    switch (type) {
    case ExcelFieldType::Date: return QStringLiteral("yyyy-mm-dd");
    case ExcelFieldType::DateTime: return showTime ? QStringLiteral("yyyy-mm-dd hh:mm:ss") : QStringLiteral("yyyy-mm-dd");
    case ExcelFieldType::Time: return QStringLiteral("hh:mm:ss");
    case ExcelFieldType::Decimal: return QStringLiteral("0.00");
    case ExcelFieldType::Integer: return QStringLiteral("0_ ");
    case ExcelFieldType::Auto:
    case ExcelFieldType::Text: break;
    }
    return QStringLiteral("@");
}
