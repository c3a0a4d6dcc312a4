#pragma once
// GBK at the 8-bit file edges; UTF-8 everywhere else.
#include <QByteArray>
#include <QString>

QString DecodeGbk(const QByteArray &bytes);
QByteArray EncodeGbk(const QString &text);
// UTF-8 when the bytes are valid UTF-8, GBK otherwise.
QString DecodeUtf8OrGbk(const QByteArray &bytes);
