#pragma once
// Pinyin initials ("简拼") of names: the first letter of the reading of each
// Chinese character, ASCII passed through, so "A4纸" gives "A4Z".
// GB2312 level-1 characters are resolved by their code ranges, level-2
// characters by a fixed table, every other character through the account
// set's table GG_HZ (HZ the character, SZM its initials).
#include <QChar>
#include <QHash>
#include <QString>
#include <memory>

class Db;

// GG_HZ as read from one opening of an account set: character → first
// letter of its SZM (null when SZM is empty).
using HzTable = QHash<QString, QChar>;

class PinyinInitials {
public:
    // db answers the GG_HZ look-ups; without one (or when it is closed)
    // characters outside the built-in tables give nothing. GG_HZ is read
    // once per opening of the connection, at the first character that
    // needs it, and kept for every later call until ReloadHzTable.
    explicit PinyinInitials(const Db *db = nullptr) : m_db(db) {}

    QString initials(const QString &name);
    // The initial of one character given by its GBK bytes, or a null QChar.
    QChar letter(uchar lead, uchar trail);

private:
    QChar lookupHz(const QString &character);
    QChar lookupHz(QChar character);

    const Db *m_db;
    std::shared_ptr<const HzTable> m_hz; // fetched at the first need
    QHash<char16_t, QChar> m_answered;   // single characters looked up so far
};

// The letter of the built-in tables for a GBK code, or a null QChar when the
// code is outside GB2312 levels 1 and 2 (no database access).
QChar BuiltInHzLetter(uchar lead, uchar trail);

// GetHzFirstLetter and GetJP on the open account set (FormDM's main
// connection when one is open).
QChar GetHzFirstLetter(uchar lead, uchar trail);
QString GetJP(const QString &text);
QString GetJP(const QString &text, const Db &db);

// Forgets the GG_HZ rows kept for db's connection (for the open account set
// without an argument): the next look-up reads the table anew. Called after
// GG_HZ was edited; a new opening of a connection starts afresh anyway.
void ReloadHzTable(const Db &db);
void ReloadHzTable();
