/*
 * Provides the text helpers of the login: an MD5 digest of GBK bytes, a position-keyed XOR
 * scrambling of remembered passwords stored as one character per byte, and splitting of
 * "status|message" replies at the first bar.
 */
#include "core/session/LoginText.h"

#include "core/files/TextCodec.h"

#include <QCryptographicHash>

QString MD5Hex(const QString &text, char quote)
{
    // Hashing the GBK bytes rather than UTF-16 makes the digest depend on the GBK form of the
    // text; toUpper gives digits A–F in upper case.
    const QString hex = QString::fromLatin1(
        QCryptographicHash::hash(EncodeGbk(text), QCryptographicHash::Md5).toHex().toUpper());
    // Only 'Q' adds quotes; any other character returns the bare digest.
    if (quote == 'Q') return QLatin1Char('\'') + hex + QLatin1Char('\'');
    return hex;
}

QString ServerLoginPassword(const QString &login, const QString &password)
{
    return login.toUpper().contains(QLatin1String("MD5")) ? MD5Hex(password, 'N') : password;
}

namespace {
QByteArray xorByPosition(QByteArray bytes)
{
    // Byte i is XORed with i+1 modulo 256, e.g. "ab" (0x61 0x62) becomes 0x60 0x60, and the 256th
    // byte is XORed with 0 and kept.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(quint8(bytes[i]) ^ quint8((i + 1) & 0xFF));
    return bytes;
}
} // namespace

QString ScrambleRememberedPassword(const QString &text, int mode)
{
    // A scrambled text carries raw bytes, one character each, so that the
    // bytes survive a Unicode column unchanged whatever they are.
    if (mode == 0) return QString::fromLatin1(xorByPosition(EncodeGbk(text)));
    // Any mode other than 0 restores: each character is taken back as one byte, XORed again and
    // decoded from GBK.
    return DecodeGbk(xorByPosition(text.toLatin1()));
}

QString BeforeBar(const QString &text)
{
    const int bar = text.indexOf(QLatin1Char('|'));
    // "error|no account" gives "error" here and "no account" from AfterBar.
    return bar < 0 ? QString() : text.left(bar);
}

QString AfterBar(const QString &text)
{
    const int bar = text.indexOf(QLatin1Char('|'));
    return bar < 0 ? text : text.mid(bar + 1);
}
