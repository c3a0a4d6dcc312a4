#include "core/codes/PinyinInitials.h"

#include "core/session/DataModule.h"
#include "core/db/Db.h"
#include "core/codes/PinyinLevel2Table.h"
#include "core/files/TextCodec.h"

#include <QMutex>
#include <QTextCodec>
#include <array>
#include <memory>

namespace {

// First GBK code of each initial in the level-1 block, which GB2312 orders
// by pinyin; the block ends with lead byte 0xD7.
struct Level1Start {
    quint16 code;
    char letter;
};
constexpr std::array<Level1Start, 23> kLevel1 = {{
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
}};
constexpr quint16 kShenCode = 0xB2CE; // 参 reads shen in names (人参), not can

char level1Letter(quint16 code)
{
    if (code == kShenCode) return 'S';
    char letter = 0;
    for (const Level1Start &s : kLevel1) {
        if (code < s.code) break;
        letter = s.letter;
    }
    return letter;
}

// The built-in letter of every character of the Basic Multilingual Plane
// (0 when the GB2312 tables have none), built once from its GBK code: one
// table look-up per character is far cheaper than a converter call.
class BuiltInLetters {
public:
    BuiltInLetters() : m_letters(new char[0x10000]())
    {
        QTextCodec *codec = QTextCodec::codecForName("GBK");
        for (uint u = 0x80; u < 0x10000; ++u) {
            if (u >= 0xD800 && u < 0xE000) continue; // surrogates are not characters
            const QChar ch{char16_t(u)};
            QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
            const QByteArray b = codec->fromUnicode(&ch, 1, &state);
            if (state.invalidChars != 0 || b.size() != 2) continue;
            const QChar letter = BuiltInHzLetter(uchar(b[0]), uchar(b[1]));
            if (!letter.isNull()) m_letters[u] = char(letter.unicode());
        }
    }
    char letter(char16_t u) const { return m_letters[u]; }

private:
    std::unique_ptr<char[]> m_letters;
};

const BuiltInLetters &builtInLetters()
{
    static const BuiltInLetters letters;
    return letters;
}

// GG_HZ of every connection, by connection name, with the opening it was
// read from: a reopened connection (another account set) reads it anew.
struct KeptHzTable {
    quint64 openId = 0;
    std::shared_ptr<const HzTable> table;
};

QMutex &hzTablesLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, KeptHzTable> &hzTables()
{
    static QHash<QString, KeptHzTable> tables;
    return tables;
}

// Read errors pass to the caller and nothing is kept, so the next call
// tries again.
std::shared_ptr<const HzTable> hzTableOf(const Db &db)
{
    {
        QMutexLocker locker(&hzTablesLock());
        const auto kept = hzTables().constFind(db.connectionName());
        if (kept != hzTables().constEnd() && kept->openId == db.openId()) return kept->table;
    }
    auto table = std::make_shared<HzTable>();
    for (const DbRow &row : db.rows(QStringLiteral("select HZ,SZM from GG_HZ"))) {
        const QString hz = row.text(QStringLiteral("HZ"));
        if (table->contains(hz)) continue; // the first row of a character answers, as a look-up would
        const QString szm = row.text(QStringLiteral("SZM")).trimmed();
        table->insert(hz, szm.isEmpty() ? QChar() : szm.at(0));
    }
    QMutexLocker locker(&hzTablesLock());
    hzTables().insert(db.connectionName(), {db.openId(), table});
    return table;
}

const Db *mainDb()
{
    if (FormDM && FormDM->MainConnection.isOpen()) return &FormDM->MainConnection;
    return nullptr;
}

} // namespace

QChar BuiltInHzLetter(uchar lead, uchar trail)
{
    // Both GB2312 blocks use trail bytes 0xA1..0xFE only; GBK's additions
    // share their lead bytes with trail bytes from 0x40 and must not be read
    // as GB2312 codes (nor index the level-2 table out of its rows).
    if (trail < 0xA1 || trail > 0xFE) return {};
    if (lead >= 0xB0 && lead <= 0xD7) return QChar::fromLatin1(level1Letter(quint16((lead << 8) | trail)));
    if (lead >= 0xD8 && lead <= 0xF7) return QChar::fromLatin1(kPinyinLevel2Rows[lead - 0xD8][trail - 0xA1]);
    return {};
}

QChar PinyinInitials::letter(uchar lead, uchar trail)
{
    const QChar builtIn = BuiltInHzLetter(lead, trail);
    if (!builtIn.isNull()) return builtIn;
    const char bytes[2] = {char(lead), char(trail)};
    const QString character = DecodeGbk(QByteArray(bytes, 2));
    if (character.size() != 1 || character == QChar::ReplacementCharacter) return {};
    return lookupHz(character);
}

QChar PinyinInitials::lookupHz(const QString &character)
{
    if (!m_db || !m_db->isOpen()) return {};
    if (!m_hz) m_hz = hzTableOf(*m_db);
    return m_hz->value(character);
}

// The same for one character of the Basic Multilingual Plane, answered
// from what this object looked up before: names repeat their signs (×, Φ).
QChar PinyinInitials::lookupHz(QChar character)
{
    const auto answered = m_answered.constFind(character.unicode());
    if (answered != m_answered.constEnd()) return *answered;
    const QChar found = lookupHz(QString(character));
    m_answered.insert(character.unicode(), found);
    return found;
}

QString PinyinInitials::initials(const QString &name)
{
    const BuiltInLetters &letters = builtInLetters();
    QString out;
    out.reserve(name.size());
    for (int i = 0; i < name.size(); ++i) {
        const QChar ch = name.at(i);
        if (ch.unicode() < 0x80) { // ASCII letters, digits and signs pass unchanged
            out += ch;
            continue;
        }
        if (ch.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            // Beyond GBK; only the users' own table can know it.
            const QChar found = lookupHz(name.mid(i, 2));
            if (!found.isNull()) out += found;
            ++i;
            continue;
        }
        if (ch.isSurrogate()) continue; // a broken pair is no character
        if (const char builtIn = letters.letter(ch.unicode())) {
            out += QLatin1Char(builtIn);
            continue;
        }
        // Everything the built-in tables do not cover (GBK additions, symbols,
        // characters outside GBK) goes to GG_HZ; without an answer it gives
        // nothing rather than a stray byte.
        const QChar found = lookupHz(ch);
        if (!found.isNull()) out += found;
    }
    return out;
}

QChar GetHzFirstLetter(uchar lead, uchar trail) { return PinyinInitials(mainDb()).letter(lead, trail); }

QString GetJP(const QString &text) { return PinyinInitials(mainDb()).initials(text); }

QString GetJP(const QString &text, const Db &db) { return PinyinInitials(&db).initials(text); }

void ReloadHzTable(const Db &db)
{
    QMutexLocker locker(&hzTablesLock());
    hzTables().remove(db.connectionName());
}

void ReloadHzTable()
{
    if (const Db *db = mainDb()) ReloadHzTable(*db);
}
