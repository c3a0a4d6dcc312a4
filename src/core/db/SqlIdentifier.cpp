/*
 * Accepts only ASCII letters, digits and underscore; the two Require functions throw DbError
 * naming the refused name.
 */
#include "core/db/SqlIdentifier.h"

#include "core/db/Db.h"

bool IsPlainIdentifier(const QString &name)
{
    if (name.isEmpty()) return false;
    for (int i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        // A digit passes only after the first character: "T1" passes and "1T" fails; non-ASCII
        // letters always fail.
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

void RequireTableName(const QString &name)
{
    if (!IsPlainIdentifier(name)) throw DbError(QStringLiteral("无效的表名：") + name);
}

void RequireColumnName(const QString &name)
{
    if (!IsPlainIdentifier(name)) throw DbError(QStringLiteral("无效的列名：") + name);
}
