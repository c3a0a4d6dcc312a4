#pragma once
// COPY table(columns) FROM STDIN in PostgreSQL's text form, through libpq
// on the connection Qt holds, inside its transaction. Rows are sent as
// lines of fields separated by tabs: backslash, tab, line feed and
// carriage return escaped, \N for null, byte arrays as bytea's hex form;
// the server reads every field through the column type's own input, as
// it reads a bound text.
#include "core/db/BulkLoad.h"

#include <QByteArray>

struct pg_conn;

// The field of one value (as Db::toDb hands it) in COPY's text form.
void AppendPgCopyField(QByteArray &line, const QVariant &value);

class PgCopyIn : public BulkLoad::Engine {
public:
    // Starts the COPY; throws DbError with the server's refusal.
    PgCopyIn(const Db &db, const QString &table, const QStringList &columns);
    ~PgCopyIn() override; // an unfinished COPY is ended with an error: the transaction fails
    void add(const QVariantList &dbValues) override;
    void finish() override;

private:
    void send();
    // The server's error after a failed send or end, the copy's results read.
    [[noreturn]] void fail();
    pg_conn *m_conn = nullptr;
    QByteArray m_buffer;
    QString m_sql;
    bool m_open = false;
};
