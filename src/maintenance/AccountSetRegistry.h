#pragma once
// The account-set list GG_ZT as the account-set manager edits it: rows in
// XH order, a new row's defaults, the numbering kept 1..n after a delete,
// and one default account set. A row is written when the user leaves it.
#include "core/accountset/ListDatabase.h"
#include "core/db/Db.h"

#include <QDate>
#include <QVector>

class AccountSetRegistry {
public:
    explicit AccountSetRegistry(Db &listDb) : m_db(listDb) {}

    // "select * from GG_ZT order by XH"; throws DbError.
    void load();
    int count() const { return m_rows.size(); }
    const AccountSetEntry &row(int i) const { return m_rows.at(i).entry; }
    // Changes a row in the list; it is written by saveRow.
    void setRow(int i, const AccountSetEntry &entry);
    bool isStored(int i) const { return m_rows.at(i).stored; }
    bool isDirty(int i) const { return m_rows.at(i).dirty; }

    // Appends a row with the defaults of a new account set: XH = count + 1,
    // RQ today, TimeOut 15, not the default, an SQLite file
    // "MyDB" + yyyymmdd + ".db", the PostgreSQL database "MyDB" + yyyymmdd on
    // 127.0.0.1 with the login "postgres". Not written yet.
    int appendNew(const QDateTime &now, const QString &todayText);
    // Writes a changed or new row (insert or update by XH); throws DbError.
    void saveRow(int i);
    // Deletes a row (from the list database when it is stored) and numbers
    // the rows after it anew, so the numbers stay 1..n; throws DbError.
    void removeRow(int i);
    // The default flag: when it becomes non-zero, every row with another
    // name loses it; stored rows are written at once. Throws DbError.
    void setDefault(int i, int value);

private:
    struct Row {
        AccountSetEntry entry;
        bool stored = false;
        bool dirty = false;
    };
    void write(const Row &row);
    Db &m_db;
    QVector<Row> m_rows;
};
