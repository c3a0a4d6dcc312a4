#include "core/db/KeyLookupsOnly.h"

KeyLookupsOnly::KeyLookupsOnly(const Db &db) : m_db(db)
{
    if (!m_db.isPostgres()) return;
    m_saved = m_db.scalar(QStringLiteral("select current_setting('enable_bitmapscan')")).toString();
    m_db.exec(QStringLiteral("select set_config('enable_bitmapscan','off',true)"));
}

KeyLookupsOnly::~KeyLookupsOnly()
{
    if (m_saved.isEmpty()) return;
    try {
        m_db.exec(QStringLiteral("select set_config('enable_bitmapscan',?,true)"), {m_saved});
    } catch (const DbError &) {
        // The setting was the transaction's own: it goes with the transaction.
    }
}
