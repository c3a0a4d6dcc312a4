#pragma once
// The parts of an .xlsx workbook (a zip archive), every entry unpacked and
// checked before any of it is used: a checksum that does not match, an
// entry that cannot be unpacked, two entries of one name, or more unpacked
// bytes than a counting file can hold refuse the whole file, naming the
// entry. The declared sizes are summed before anything is unpacked, and the
// bytes are counted again while unpacking (a zip bomb stops at the bound).
#include "core/excel/ReadProgress.h"

#include <QByteArray>
#include <QHash>
#include <QString>

struct XlsxArchive {
    bool ok = false;
    QString error;                    // why not, for the user
    QHash<QString, QByteArray> parts; // the XML parts (".xml", ".rels"), by name in lower case
};

// The bound of all entries' unpacked bytes together.
constexpr qint64 kXlsxMaxUnpackedBytes = qint64(128) << 20;

XlsxArchive ReadXlsxArchive(const QString &path, const ReadProgress &progress = {});
