#pragma once
// Small text routines of the login: the password hash sent to a server, the
// scrambling of remembered passwords, and the "status|message" replies of the
// address-relay service.
#include <QString>

// MD5 digest of the text's GBK bytes as 32 upper-case hex digits; with the
// quote character 'Q' the result is wrapped in single quotes, with 'N' not.
QString MD5Hex(const QString &text, char quote = 'N');

// The password a server login holds and is sent for the one typed: for a
// login whose name holds "MD5" in any letter case, MD5Hex of it (so only
// the digest ever travels); the typed one for any other login.
QString ServerLoginPassword(const QString &login, const QString &password);

// XOR of every GBK byte with its position counted from 1. The byte transform
// is its own inverse: mode 0 scrambles a typed password for storing (the
// result holds one character per byte), mode 1 turns a stored text back.
QString ScrambleRememberedPassword(const QString &text, int mode);

// The text before the first "|" (empty when there is none).
QString BeforeBar(const QString &text);
// The text after the first "|" (the whole text when there is none).
QString AfterBar(const QString &text);
