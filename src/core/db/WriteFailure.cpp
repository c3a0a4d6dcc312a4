/*
 * Turns a failed write into the Chinese text a user reads. WriteFailureText chooses by the
 * exception's dynamic type. A DbError carries its own text. Decimal overflow and division by zero
 * get fixed wording. An out-of-memory error or a system_error with an errno-style code goes
 * through the FailureCause texts, and anything else is wrapped as an unknown error around its
 * what() text. EngineFailureText maps an engine's native code to a FailureCause and, for a taken
 * key, passes the key parsed from the engine's message to DuplicateKeyText.
 */
#include "core/db/WriteFailure.h"

#include "core/db/Db.h"
#include "core/db/DuplicateKey.h"
#include "core/files/FailureCause.h"
#include "core/numbers/Decimal.h"

#include <new>
#include <stdexcept>
#include <system_error>

#include <sqlite3.h>

QString WriteFailureText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e)) return db->text();
    if (dynamic_cast<const DecimalOverflow *>(&e)) return QStringLiteral("数值超出了可以计算的范围（最多38位有效数字）");
    if (dynamic_cast<const DecimalDivisionByZero *>(&e)) return QStringLiteral("计算中出现了除数为零");
    if (dynamic_cast<const std::bad_alloc *>(&e)) return CauseText(FailureCause::OutOfMemory);
    // what() is decoded with the local 8-bit encoding; both the system_error branch and the
    // unknown-error text below use it.
    const QString what = QString::fromLocal8Bit(e.what());
    if (const auto *sys = dynamic_cast<const std::system_error *>(&e)) {
        // Only the generic and system categories carry errno values. A code from any other
        // category, or an errno CauseOfErrno does not know, falls through to the unknown-error
        // text.
        const FailureCause cause = sys->code().category() == std::generic_category()
                                           || sys->code().category() == std::system_category()
                                       ? CauseOfErrno(sys->code().value())
                                       : FailureCause::Unknown;
        if (cause != FailureCause::Unknown) return TextWithCause(cause, what);
    }
    return QStringLiteral("发生了未知错误（") + what + QStringLiteral("）");
}

QString EngineFailureText(DbEngine engine, const QString &nativeCode, const QString &engineText, const QString &sql,
                          const QVariantList &params)
{
    FailureCause cause = FailureCause::Unknown;
    if (engine == DbEngine::PostgreSQL) {
        // PostgreSQL reports a SQLSTATE string, and SQLite a number written as text. A nativeCode
        // that does not parse as a number leaves the cause Unknown.
        cause = CauseOfSqlState(nativeCode);
    } else {
        bool ok = false;
        const int code = nativeCode.toInt(&ok);
        if (ok) cause = CauseOfSqlite(code);
        // Without extended codes a key and a not-null or check constraint
        // share SQLITE_CONSTRAINT; the message tells them apart.
        if (ok && code == SQLITE_CONSTRAINT
            && (engineText.contains(QLatin1String("UNIQUE constraint failed"))
                || engineText.contains(QLatin1String("PRIMARY KEY constraint failed"))))
            cause = FailureCause::DuplicateKey;
    }
    // Each engine's message is parsed by its own function; SQLite's also gets the statement's
    // parameters so the key's value can be found.
    if (cause == FailureCause::DuplicateKey)
        return DuplicateKeyText(engine == DbEngine::PostgreSQL ? PgDuplicateKey(engineText, sql)
                                                               : SqliteDuplicateKey(engineText, sql, params),
                                engineText);
    return TextWithCause(cause, engineText);
}
