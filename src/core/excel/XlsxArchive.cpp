/*
 * Unpacks an .xlsx zip archive into memory through minizip, keeping only its .xml and .rels parts,
 * keyed by lower-case name. listEntries first checks the whole directory before any byte is
 * unpacked: the entry count, the declared sizes and duplicate names. ReadXlsxArchive then unpacks
 * every entry in the same archive order, checking the actual sizes and checksums against those
 * declarations. Progress is reported in KiB of the declared unpacked size.
 */
#include "core/excel/XlsxArchive.h"

#include <QFile>
#include <QSet>

#include <minizip/unzip.h>

namespace {
constexpr uLong kMaxEntries = 10000;
constexpr qint64 kProgressEvery = qint64(1) << 20;

const QString kDamaged = QStringLiteral("文件已损坏或不完整，不能读取！");

QString entryFault(const QString &name, const QString &what)
{
    return QStringLiteral("文件中的[") + name + QStringLiteral("]") + what + QStringLiteral("，不能读取！");
}

QString tooLarge()
{
    return QStringLiteral("文件解压后超过%1MB，不能读取！").arg(kXlsxMaxUnpackedBytes >> 20);
}

struct ZipFile {
    unzFile zip;
    ~ZipFile()
    {
        if (zip) unzClose(zip);
    }
};

struct Entry {
    QString name;
    qint64 size = 0;
};

// Every entry's name and declared unpacked size, in archive order.
bool listEntries(unzFile zip, QVector<Entry> &entries, QString &error)
{
    unz_global_info global;
    if (unzGetGlobalInfo(zip, &global) != UNZ_OK || global.number_entry == 0) {
        error = kDamaged;
        return false;
    }
    if (global.number_entry > kMaxEntries) {
        error = QStringLiteral("文件中的条目超过%1个，不能读取！").arg(kMaxEntries);
        return false;
    }
    qint64 total = 0;
    // Names are compared in lower case, so entries that differ only in letter case count as
    // duplicates, matching the lower-case keys of parts.
    QSet<QString> seen;
    int rc = unzGoToFirstFile(zip);
    while (rc == UNZ_OK) {
        char name[1024];
        unz_file_info info;
        // A name that fills the 1024-byte buffer could have been cut short, so it is refused as
        // damage.
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || info.size_filename >= sizeof name) {
            error = kDamaged;
            return false;
        }
        Entry e{QString::fromUtf8(name, int(info.size_filename)), qint64(info.uncompressed_size)};
        total += e.size;
        // Each entry and the running total are bounded by their declared sizes, so an archive that
        // claims too much is refused before anything is unpacked.
        if (e.size > kXlsxMaxUnpackedBytes || total > kXlsxMaxUnpackedBytes) {
            error = tooLarge();
            return false;
        }
        // Two entries of one name: which one a reader takes is not defined.
        if (!seen.contains(e.name.toLower())) seen.insert(e.name.toLower());
        else {
            error = entryFault(e.name, QStringLiteral("重复出现"));
            return false;
        }
        entries << e;
        rc = unzGoToNextFile(zip);
    }
    // Iteration must stop at the end of the list and meet the declared count; an error midway or a
    // short list counts as damage.
    if (rc != UNZ_END_OF_LIST_OF_FILE || entries.size() != qsizetype(global.number_entry)) {
        error = kDamaged;
        return false;
    }
    return true;
}

bool keeps(const QString &name)
{
    const QString n = name.toLower();
    return n.endsWith(QLatin1String(".xml")) || n.endsWith(QLatin1String(".rels"));
}
} // namespace

XlsxArchive ReadXlsxArchive(const QString &path, const ReadProgress &progress)
{
    XlsxArchive out;
    ZipFile file{unzOpen(QFile::encodeName(path).constData())};
    if (!file.zip) {
        out.error = kDamaged;
        return out;
    }
    QVector<Entry> entries;
    if (!listEntries(file.zip, entries, out.error)) return out;
    qint64 declared = 0;
    for (const Entry &e : entries) declared += e.size;

    // reported starts one step back, so the first report sends 0 of the total at once; a total
    // below 1 KiB is reported as 1.
    qint64 unpacked = 0, reported = -kProgressEvery;
    const auto report = [&] {
        if (!progress || unpacked - reported < kProgressEvery) return;
        reported = unpacked;
        progress(int(unpacked >> 10), int(qMax<qint64>(declared >> 10, 1)));
    };
    report();
    int rc = unzGoToFirstFile(file.zip);
    // Every entry is unpacked to its end, so that its checksum is checked,
    // also the parts this reader does not use.
    for (const Entry &e : entries) {
        if (rc != UNZ_OK || unzOpenCurrentFile(file.zip) != UNZ_OK) {
            out.error = entryFault(e.name, QStringLiteral("已损坏"));
            return out;
        }
        const bool keep = keeps(e.name);
        QByteArray data;
        if (keep) data.reserve(qsizetype(e.size));
        char buf[65536];
        qint64 got = 0;
        int n = 0;
        while ((n = unzReadCurrentFile(file.zip, buf, sizeof buf)) > 0) {
            got += n;
            unpacked += n;
            // An entry that unpacks beyond its declared size, or pushes the total past the limit,
            // is stopped at that point rather than read to its end.
            if (got > e.size || unpacked > kXlsxMaxUnpackedBytes) {
                unzCloseCurrentFile(file.zip);
                out.error = tooLarge();
                return out;
            }
            if (keep) data.append(buf, n);
            report();
        }
        const int closed = unzCloseCurrentFile(file.zip);
        // A read error, or fewer bytes than declared, counts as damage; the checksum result from
        // closing the entry is judged after that.
        if (n < 0 || got != e.size) {
            out.error = entryFault(e.name, QStringLiteral("不能解压（已损坏）"));
            return out;
        }
        if (closed == UNZ_CRCERROR) {
            out.error = entryFault(e.name, QStringLiteral("校验不符（已损坏）"));
            return out;
        }
        if (closed != UNZ_OK) {
            out.error = entryFault(e.name, QStringLiteral("已损坏"));
            return out;
        }
        // Only kept parts are stored, under lower-case names, so "xl/Workbook.xml" is found as
        // "xl/workbook.xml".
        if (keep) out.parts.insert(e.name.toLower(), data);
        rc = unzGoToNextFile(file.zip);
    }
    out.ok = true;
    return out;
}
