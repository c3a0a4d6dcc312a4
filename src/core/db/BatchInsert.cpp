/*
 * Gathers rows and sends them as multi-row inserts. add queues a row's values and, once
 * m_perStatement rows wait, runs them through one statement prepared on first need and reused.
 * flush sends the remainder in a statement sized to it, so the caller must flush after the last
 * add.
 */
#include "core/db/BatchInsert.h"

#include <algorithm>

BatchInsert::BatchInsert(const Db &db, const QString &table, const QStringList &columns)
    : m_db(db), m_table(table), m_columns(columns),
      // About 1,500 values a statement: well below either engine's limit of
      // bound values, and past the point where larger batches gain.
      m_perStatement(std::max(1, 1500 / std::max(1, int(columns.size()))))
{
}

BatchInsert::~BatchInsert() = default;

QString BatchInsert::statementFor(int rows) const
{
    const QString one = QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                        + QLatin1Char(')');
    return QStringLiteral("insert into %1(%2) values %3")
        .arg(m_table, m_columns.join(QLatin1Char(',')), QStringList(rows, one).join(QLatin1Char(',')));
}

void BatchInsert::add(const QVariantList &row)
{
    m_pending += row;
    ++m_pendingRows;
    ++m_added;
    if (m_pendingRows < m_perStatement) return;
    if (!m_full) m_full = std::make_unique<DbStatement>(m_db, statementFor(m_perStatement));
    m_full->exec(m_pending);
    m_pending.clear();
    m_pendingRows = 0;
}

void BatchInsert::flush()
{
    if (m_pendingRows == 0) return;
    m_db.exec(statementFor(m_pendingRows), m_pending);
    m_pending.clear();
    m_pendingRows = 0;
}
