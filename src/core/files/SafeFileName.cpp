#include "core/files/SafeFileName.h"

#include <QDir>
#include <QFile>

namespace {
// Bytes a file name may take on the file systems we write to (255), less
// room for the side files a safe save adds.
constexpr int kMaxNameBytes = 200;

bool unsafeChar(QChar c)
{
    return c.unicode() < 32 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c);
}

// Cuts the name to kMaxNameBytes of UTF-8, keeping a short extension.
QString cutToLength(const QString &name)
{
    if (name.toUtf8().size() <= kMaxNameBytes) return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot > 0 && name.size() - dot <= 10 ? name.mid(dot) : QString();
    QString stem = name.left(name.size() - ext.size());
    const int room = kMaxNameBytes - int(ext.toUtf8().size());
    while (!stem.isEmpty() && stem.toUtf8().size() > room) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
    }
    return stem + ext;
}
} // namespace

QString SafeFileName(const QString &text, const QString &fallback)
{
    QString name = text;
    for (QChar &c : name)
        if (unsafeChar(c)) c = QLatin1Char('_');
    name = name.trimmed();
    for (int i = 0; i < name.size() && name[i] == QLatin1Char('.'); ++i) name[i] = QLatin1Char('_');
    name = cutToLength(name);
    return name.isEmpty() ? fallback : name;
}

QString FileInFolder(const QString &folder, const QString &name)
{
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir + SafeFileName(name);
}

bool IsInsideFolder(const QString &folder, const QString &path)
{
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString full = QDir::cleanPath(QDir(folder).absoluteFilePath(path));
    return full == base || full.startsWith(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
}

