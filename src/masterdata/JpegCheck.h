#pragma once
// What a JPEG picture kept in the database must be: every workstation reads
// it back whole at each opening, so a cut-off file would show damaged
// forever and a padded one would cost its size at every read. The data is
// decoded before it is kept, and the original bytes are kept as they are.
#include <QByteArray>
#include <QString>

inline constexpr qint64 kPictureMaxBytes = 16 * 1024 * 1024;
inline constexpr int kPictureMaxSide = 8000; // pixels, each side

// True when the data runs from the start-of-image marker through its
// segments and scans to the end-of-image marker; a file cut off anywhere
// before that is not, though a decoder would still show its top part.
bool JpegDataComplete(const QByteArray &data);

// Why a picture of this many bytes is not kept; empty within the bound.
QString PictureSizeRefusal(qint64 bytes);

// Why the data is no picture the database may keep (more than
// kPictureMaxBytes; no JPEG; cut off; a side over kPictureMaxSide pixels;
// not decodable), in Chinese, ending with "。"; empty when it is one.
QString JpegDataRefusal(const QByteArray &data);
