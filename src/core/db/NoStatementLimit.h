#pragma once
// Lifts the connection's statement time-out for the life of the object:
// work on a whole table (an upgrade step, the re-creation of a column) may
// take longer than a statement of the daily work may.
#include "core/db/Db.h"

class NoStatementLimit {
public:
    explicit NoStatementLimit(Db &db) : m_db(db), m_saved(db.statementTimeout())
    {
        if (m_saved > 0) m_db.setStatementTimeout(0);
    }
    ~NoStatementLimit()
    {
        if (m_saved <= 0) return;
        try {
            m_db.setStatementTimeout(m_saved);
        } catch (const DbError &) {
            // A lost connection takes the limit up again when it is reopened.
        }
    }
    NoStatementLimit(const NoStatementLimit &) = delete;
    NoStatementLimit &operator=(const NoStatementLimit &) = delete;

private:
    Db &m_db;
    int m_saved;
};
