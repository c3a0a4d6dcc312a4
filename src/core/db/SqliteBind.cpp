/*
 * Maps the value's Qt type to the matching sqlite3_bind call and returns SQLite's result code,
 * with nulls caught first by BoundAsNull.
 */
#include "core/db/SqliteBind.h"

#include "core/db/BulkLoad.h"

int SqliteBindValue(sqlite3_stmt *statement, int at, const QVariant &v)
{
    if (BoundAsNull(v)) return sqlite3_bind_null(statement, at);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray *bytes = static_cast<const QByteArray *>(v.constData());
        return sqlite3_bind_blob(statement, at, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(statement, at, v.toInt());
    case QMetaType::Double: return sqlite3_bind_double(statement, at, v.toDouble());
    // UInt is bound as 64-bit, since values above INT_MAX do not fit sqlite3_bind_int.
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(statement, at, v.toLongLong());
    case QMetaType::QString: {
        const QString *text = static_cast<const QString *>(v.constData());
        // The length is in bytes, so a 3-character text binds 6 bytes of UTF-16.
        return sqlite3_bind_text16(statement, at, text->utf16(), int(text->size() * sizeof(QChar)), SQLITE_STATIC);
    }
    default: {
        // Dates never come here (Db::toDb makes them text).
        const QString text = v.toString();
        // The converted text is a local that dies on return, so SQLite must copy it
        // (SQLITE_TRANSIENT).
        return sqlite3_bind_text16(statement, at, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}
