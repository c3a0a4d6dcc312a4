/*
 * Keeps GG_ZT's rows in memory, each with two flags: stored (present in the list database) and
 * dirty (changed since it was last written). Rows are written only by saveRow, removeRow and
 * setDefault, each in its own transaction. XH belongs to the list: setRow never changes it, and
 * removeRow renumbers both memory and database.
 */
#include "maintenance/AccountSetRegistry.h"

#include "core/accountset/AccountSetConnector.h"

void AccountSetRegistry::load()
{
    m_rows.clear();
    for (const DbRow &r : m_db.rows(QStringLiteral("select * from GG_ZT order by XH")))
        m_rows.push_back({AccountSetEntryFromRow(r), true, false});
}

void AccountSetRegistry::setRow(int i, const AccountSetEntry &entry)
{
    Row &r = m_rows[i];
    const int xh = r.entry.xh; // the number belongs to the list
    r.entry = entry;
    r.entry.xh = xh;
    r.dirty = true;
}

int AccountSetRegistry::appendNew(const QDateTime &now, const QString &todayText)
{
    AccountSetEntry e;
    e.xh = m_rows.size() + 1;
    e.rq = now;
    e.timeOut = 15;
    e.isDefault = 0;
    e.dbType = 0;
    e.serverName = QStringLiteral("127.0.0.1");
    e.userId = QStringLiteral("postgres");
    e.dbName1 = QStringLiteral("MyDB") + todayText + QStringLiteral(".db");
    e.dbName2 = QStringLiteral("MyDB") + todayText;
    // Neither stored nor clean, so the first saveRow inserts it.
    m_rows.push_back({e, false, true});
    return m_rows.size() - 1;
}

void AccountSetRegistry::write(const Row &row)
{
    const AccountSetEntry &e = row.entry;
    if (!row.stored) {
        AddAccountSetEntry(m_db, e);
        return;
    }
    m_db.exec(QStringLiteral("update GG_ZT set MC=?,RQ=?,DBType=?,DBName1=?,DBName2=?,ServerName=?,UserID=?,"
                             "UserPass=?,TimeOut=?,\"default\"=?,Detail=? where XH=?"),
              {e.mc, e.rq.isValid() ? QVariant(e.rq) : QVariant(), e.dbType, e.dbName1, e.dbName2, e.serverName,
               e.userId, e.userPass, e.timeOut, e.isDefault, e.detail, e.xh});
}

void AccountSetRegistry::saveRow(int i)
{
    Row &r = m_rows[i];
    if (!r.dirty) return;
    DbTransaction tx(m_db);
    write(r);
    // The flags change only after the commit, so a write that throws leaves the row dirty, and
    // unstored if it was new, ready for a retry.
    tx.commit();
    r.stored = true;
    r.dirty = false;
}

void AccountSetRegistry::removeRow(int i)
{
    DbTransaction tx(m_db);
    if (m_rows[i].stored) m_db.exec(QStringLiteral("delete from GG_ZT where XH=?"), {m_rows[i].entry.xh});
    // Upwards one by one, so that no two rows ever share a number.
    for (int k = i + 1; k < m_rows.size(); ++k)
        if (m_rows[k].stored) m_db.exec(QStringLiteral("update GG_ZT set XH=? where XH=?"), {k, m_rows[k].entry.xh});
    tx.commit();
    m_rows.remove(i);
    // Traced: deleting index 1 of XH 1..4 deletes XH 2 and moves 3 to 2 and 4 to 3 in the
    // database; memory is then renumbered 1..3.
    for (int k = i; k < m_rows.size(); ++k) m_rows[k].entry.xh = k + 1;
}

void AccountSetRegistry::setDefault(int i, int value)
{
    m_rows[i].entry.isDefault = value;
    m_rows[i].dirty = true;
    // Clearing the flag only marks this row dirty; nothing is written until saveRow.
    if (value == 0) return;
    DbTransaction tx(m_db);
    const QString name = m_rows[i].entry.mc;
    for (int k = 0; k < m_rows.size(); ++k) {
        Row &r = m_rows[k];
        // Rows sharing this row's name keep their flag; unstored rows are only marked dirty, since
        // they have no database row yet.
        if (k == i || r.entry.mc == name || r.entry.isDefault == 0) continue;
        r.entry.isDefault = 0;
        if (r.stored)
            m_db.exec(QStringLiteral("update GG_ZT set \"default\"=0 where XH=?"), {r.entry.xh});
        else
            r.dirty = true;
    }
    tx.commit();
}
