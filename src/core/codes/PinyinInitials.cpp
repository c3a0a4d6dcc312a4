#include "core/codes/PinyinInitials.h"

#include "core/session/DataModule.h"
#include "core/db/Db.h"
#include "core/codes/PinyinLevel2Table.h"
#include "core/files/TextCodec.h"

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

// GBK code of every character of the Basic Multilingual Plane (0 when it has
// no two-byte GBK code), built once: one table look-up per character is far
// cheaper than a converter call.
class GbkCodes {
public:
    GbkCodes() : m_codes(new quint16[0x10000]())
    {
        QTextCodec *codec = QTextCodec::codecForName("GBK");
        for (uint u = 0x80; u < 0x10000; ++u) {
            if (u >= 0xD800 && u < 0xE000) continue; // surrogates are not characters
            const QChar ch{char16_t(u)};
            QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
            const QByteArray b = codec->fromUnicode(&ch, 1, &state);
            if (state.invalidChars == 0 && b.size() == 2)
                m_codes[u] = quint16((uchar(b[0]) << 8) | uchar(b[1]));
        }
    }
    quint16 code(char16_t u) const { return m_codes[u]; }

private:
    std::unique_ptr<quint16[]> m_codes;
};

const GbkCodes &gbkCodes()
{
    static const GbkCodes codes;
    return codes;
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
    const auto cached = m_hzCache.constFind(character);
    if (cached != m_hzCache.constEnd()) return *cached;
    const QString szm =
        m_db->scalar(QStringLiteral("select SZM from GG_HZ where HZ = ?"), {character}).toString().trimmed();
    const QChar found = szm.isEmpty() ? QChar() : szm.at(0);
    m_hzCache.insert(character, found);
    return found;
}

QString PinyinInitials::initials(const QString &name)
{
    const GbkCodes &codes = gbkCodes();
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
        const quint16 gbk = codes.code(ch.unicode());
        QChar found;
        if (gbk) found = BuiltInHzLetter(uchar(gbk >> 8), uchar(gbk & 0xFF));
        // Everything the built-in tables do not cover (GBK additions, symbols,
        // characters outside GBK) goes to GG_HZ; without an answer it gives
        // nothing rather than a stray byte.
        if (found.isNull()) found = lookupHz(QString(ch));
        if (!found.isNull()) out += found;
    }
    return out;
}

QChar GetHzFirstLetter(uchar lead, uchar trail) { return PinyinInitials(mainDb()).letter(lead, trail); }

QString GetJP(const QString &text) { return PinyinInitials(mainDb()).initials(text); }

QString GetJP(const QString &text, const Db &db) { return PinyinInitials(&db).initials(text); }
