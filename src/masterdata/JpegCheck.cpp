/*
 * Checks a JPEG picture before it is kept. JpegDataRefusal tests the byte count, then lets a Qt
 * image reader limited to JPEG read the header. It walks the markers with JpegDataComplete to
 * refuse a cut-off file, bounds each side, and finally decodes the whole image.
 */
#include "masterdata/JpegCheck.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {
constexpr uchar kMarker = 0xFF;
constexpr uchar kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kTem = 0x01;
bool restart(uchar m) { return m >= 0xD0 && m <= 0xD7; }
} // namespace

bool JpegDataComplete(const QByteArray &data)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    // Four bytes is the least that can hold both the start-of-image marker and the end-of-image
    // marker; a file without the start-of-image marker first is refused at once.
    if (n < 4 || p[0] != kMarker || p[1] != kSoi) return false;
    qsizetype i = 2;
    while (i < n) {
        if (p[i] != kMarker) return false;
        while (i < n && p[i] == kMarker) ++i; // fill bytes before a marker
        if (i >= n) return false;
        const uchar m = p[i++];
        if (m == kEoi) return true;
        if (restart(m) || m == kTem) continue; // markers without a length
        if (i + 2 > n) return false;
        // The big-endian length counts its own two bytes but not the marker: bytes 0x00 0x10 give
        // 16, and i + 16 lands on the next marker.
        const qsizetype length = (qsizetype(p[i]) << 8) | p[i + 1];
        if (length < 2 || i + length > n) return false;
        i += length;
        // Only a start-of-scan segment is followed by coded data; every other segment ends where
        // its length says.
        if (m != kSos) continue;
        // The scan's coded data runs to the next marker that is neither a
        // stuffed zero nor a restart.
        for (;; ++i) {
            if (i + 1 >= n) return false;
            if (p[i] == kMarker && p[i + 1] != 0x00 && p[i + 1] != kMarker && !restart(p[i + 1])) break;
        }
    }
    return false;
}

QString PictureSizeRefusal(qint64 bytes)
{
    if (bytes <= kPictureMaxBytes) return {};
    return QStringLiteral("图片文件过大（%1字节，最大%2字节）。").arg(bytes).arg(kPictureMaxBytes);
}

QString JpegDataRefusal(const QByteArray &data)
{
    if (const QString refusal = PictureSizeRefusal(data.size()); !refusal.isEmpty()) return refusal;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Only JPEG: a reader left to guess would take any format for one.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead()) return QStringLiteral("不是JPG图片。");
    const QSize size = reader.size();
    if (!size.isValid()) return QStringLiteral("不是JPG图片。");
    // Checked only after the reader has accepted the header, so a cut-off file gets its own
    // message rather than the one for no JPEG.
    if (!JpegDataComplete(data)) return QStringLiteral("不是完整的JPG图片（文件不完整或已损坏）。");
    // The sides come from the header, so an oversized picture is refused before any decoding is
    // tried.
    if (size.width() > kPictureMaxSide || size.height() > kPictureMaxSide)
        return QStringLiteral("图片尺寸过大（%1×%2像素，每边最多%3像素）。")
            .arg(size.width())
            .arg(size.height())
            .arg(kPictureMaxSide);
    if (reader.read().isNull()) return QStringLiteral("不是完整的JPG图片（文件不完整或已损坏）。");
    return {};
}
