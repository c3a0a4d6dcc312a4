/*
 * Converts between bytes and text, with the GBK codec looked up only once.
 */
#include "core/files/TextCodec.h"

#include <QStringDecoder>
#include <QTextCodec>

namespace {
QTextCodec *gbk()
{
    static QTextCodec *codec = QTextCodec::codecForName("GBK");
    return codec;
}
} // namespace

QString DecodeGbk(const QByteArray &bytes) { return gbk()->toUnicode(bytes); }

QByteArray EncodeGbk(const QString &text) { return gbk()->fromUnicode(text); }

QString DecodeUtf8OrGbk(const QByteArray &bytes)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(body.mid(3));
    // A leading BOM settles UTF-8 by itself. Otherwise stateless decoding of the whole input sets
    // hasError on any invalid byte, and the whole text then falls back to GBK.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (!utf8.hasError()) return text;
    return DecodeGbk(body);
}
