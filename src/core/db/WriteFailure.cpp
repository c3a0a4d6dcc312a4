#include "core/db/WriteFailure.h"

#include "core/db/Db.h"
#include "core/numbers/Decimal.h"

#include <new>
#include <stdexcept>

QString WriteFailureText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e)) return db->text();
    if (dynamic_cast<const DecimalOverflow *>(&e)) return QStringLiteral("数值超出了可以计算的范围（最多38位有效数字）");
    if (dynamic_cast<const DecimalDivisionByZero *>(&e)) return QStringLiteral("计算中出现了除数为零");
    if (dynamic_cast<const std::bad_alloc *>(&e)) return QStringLiteral("内存不足");
    return QString::fromUtf8(e.what());
}
