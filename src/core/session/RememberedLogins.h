#pragma once
// The logins remembered on this workstation (GG_DL in the list database):
// one row per operator code with the login name and, when asked for, the
// scrambled password.
#include <QString>
#include <QVector>

class Db;

struct RememberedLogin {
    QString BM;   // operator code (key)
    QString MC;   // operator name
    QString DLMC; // login name
    QString MM;   // the password scrambled by ScrambleRememberedPassword, or empty
    bool JZMM = false; // remember the password

    // The remembered password in plain text (empty when not remembered).
    QString password() const;
};

class RememberedLogins {
public:
    explicit RememberedLogins(Db &listDb) : m_db(listDb) {}

    // "select * from GG_DL order by BM"; throws DbError.
    QVector<RememberedLogin> load() const;
    // The row offered when the list is empty: the administrator with the
    // default password remembered.
    static RememberedLogin adminSeed();
    // Updates the row of the same BM or appends one; throws DbError.
    void remember(const RememberedLogin &row);
    // The row of an accepted login.
    static RememberedLogin forLogin(const QString &code, const QString &name, const QString &loginName,
                                    const QString &password, bool rememberPassword);
    // Empties the list; throws DbError.
    void clear();

private:
    Db &m_db;
};
