#pragma once
// Small text routines of the login: the password hash sent to a server, the
// scrambling of remembered passwords, and the "status|message" replies of the
// address-relay service.
#include <QString>

// MD5 digest of the text's GBK bytes as 32 upper-case hex digits; with the
// quote character 'Q' the result is wrapped in single quotes, with 'N' not.
QString MD5Hex(const QString &text, char quote = 'N');

// XOR of every GBK byte with its position counted from 1. The byte transform
// is its own inverse: mode 0 scrambles a typed password for storing (the
// result holds one character per byte), mode 1 turns a stored text back.
QString ScrambleRememberedPassword(const QString &text, int mode);

// The text before the first "|" (empty when there is none).
QString BeforeBar(const QString &text);
// The text after the first "|" (the whole text when there is none).
QString AfterBar(const QString &text);
