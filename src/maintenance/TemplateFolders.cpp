#include "maintenance/TemplateFolders.h"

#include "core/files/SafeFileName.h"
#include "core/files/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kOwnFolder = QStringLiteral("自定义打印格式");
constexpr int kPrefixBytes = 10;

// Moves file into folder under its own name, never over another file.
bool moveInto(const QString &file, const QString &folder, TemplateMoves &moves)
{
    const QString target = FileInFolder(folder, QFileInfo(file).fileName());
    if (QFileInfo::exists(target) || !QFile::rename(file, target)) {
        moves.kept << file;
        return false;
    }
    ++moves.moved;
    return true;
}

// The format a loose file belongs to: among those whose first ten bytes
// begin its name, the only one, or else the longest whose whole name
// begins it; -1 for none.
int formatOf(const QByteArray &fileName, const QVector<QByteArray> &names)
{
    int only = -1, candidates = 0, longest = -1;
    for (int i = 0; i < names.size(); ++i) {
        if (!fileName.startsWith(names[i].left(kPrefixBytes))) continue;
        if (only < 0 || names[i] != names[only]) ++candidates;
        if (only < 0) only = i;
        if (fileName.startsWith(names[i]) && (longest < 0 || names[i].size() > names[longest].size())) longest = i;
    }
    return candidates <= 1 ? only : longest;
}
} // namespace

QStringList PrintFormatNames(const Db &db, PrintFormatKind kind)
{
    const QString table = kind == PrintFormatKind::Bill ? QStringLiteral("GG_PZ") : QStringLiteral("GG_BB");
    QStringList names;
    for (const DbRow &r : db.rows(QStringLiteral("select FullName from ") + table + QStringLiteral(" order by ShortName"))) {
        const QString name = r.text(QStringLiteral("FullName")).trimmed();
        if (!name.isEmpty() && !names.contains(name)) names << name;
    }
    return names;
}

TemplateMoves MoveTemplateFiles(const QString &base, const QStringList &fullNames)
{
    TemplateMoves moves;
    QVector<QByteArray> gbk;
    for (const QString &n : fullNames) gbk << EncodeGbk(n);
    // First: loose files of the base folder into "<FullName>/".
    const QFileInfoList loose = QDir(base).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &f : loose) {
        const int i = formatOf(EncodeGbk(f.fileName()), gbk);
        if (i < 0) continue;
        const QString folder = FileInFolder(base, fullNames[i]);
        if (QDir().mkpath(folder)) moveInto(f.absoluteFilePath(), folder, moves);
        else moves.kept << f.absoluteFilePath();
    }
    // Then every "<FullName>/" into "自定义打印格式/<FullName>/".
    for (const QString &name : fullNames) {
        const QString own = FileInFolder(FileInFolder(base, kOwnFolder), name);
        if (!QDir().mkpath(own)) continue;
        const QString old = FileInFolder(base, name);
        if (!QFileInfo(old).isDir()) continue;
        for (const QFileInfo &f : QDir(old).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            moveInto(f.absoluteFilePath(), own, moves);
        QDir(base).rmdir(QFileInfo(old).fileName()); // only when empty
    }
    return moves;
}
