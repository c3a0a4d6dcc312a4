#pragma once
// The tips of the account set (GG_RJYL): read in order of their number and
// written one change at a time.
#include <QString>
#include <QVector>

class Db;

struct RjylTip {
    QString id;       // ID, at most 4 characters, the key
    QString question; // QUESTION, at most 100 characters
    QString answer;   // ANSWER
};

class RjylStore {
public:
    explicit RjylStore(Db &db) : m_db(db) {}
    QVector<RjylTip> load() const;                            // throws DbError
    // The message for a tip that cannot be stored as typed, empty when fine.
    static QString check(const RjylTip &tip);
    void insert(const RjylTip &tip);                          // throws DbError
    void update(const QString &oldId, const RjylTip &tip);    // throws DbError
    void remove(const QString &id);                           // throws DbError

private:
    Db &m_db;
};
