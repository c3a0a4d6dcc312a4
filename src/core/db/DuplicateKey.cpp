/*
 * Turns an engine's refusal of a duplicate key into a message naming the key's columns and value.
 * SqliteDuplicateKey and PgDuplicateKey each fill a DuplicateKey from the engine's text, taking
 * the table from the statement's opening words where they can. The SQLite value is recovered by
 * matching each reported column to the statement's bound parameters. DuplicateKeyText then asks
 * the caption source, one per process and guarded by a mutex, for each column's caption and picks
 * one of four wordings. Until SetColumnCaptionSource has been called, only the value or the
 * generic text can appear.
 */
#include "core/db/DuplicateKey.h"

#include "core/files/FailureCause.h"

#include <QRegularExpression>
#include <mutex>

namespace {
// Keeps the function beside its mutex, so that registering it on one thread and reading it on
// another do not race.
struct CaptionSource {
    std::mutex lock;
    ColumnCaptionSource fn;
};

CaptionSource &captionSource()
{
    static CaptionSource s;
    return s;
}

QString tableOf(const QString &sql)
{
    // Only statements opening with insert into, update or copy yield a name, and one leading quote
    // is skipped: `update "BM_SP" set ...` gives BM_SP, while any select gives an empty text.
    static const QRegularExpression re(QStringLiteral("^\\s*(?:insert\\s+into|update|copy)\\s+\"?([A-Za-z_][A-Za-z0-9_]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).captured(1);
}

QString bareName(QString name)
{
    name = name.trimmed();
    // The size test keeps a lone `"`, which both starts and ends with a quote, as it is.
    if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')) && name.size() >= 2) name = name.mid(1, name.size() - 2);
    return name;
}

// The bound value a column of an insert's column list or an update's set
// list receives, where each "?" stands alone; empty when the statement is
// of another shape.
QString boundValue(const QString &sql, const QVariantList &params, const QString &column)
{
    // Each list is taken only up to its first ")", so a values list holding a call stops inside
    // it.
    static const QRegularExpression insertRe(
        QStringLiteral("^\\s*insert\\s+into\\s+[A-Za-z0-9_.\"]+\\s*\\(([^)]*)\\)\\s*values\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression updateRe(QStringLiteral("^\\s*update\\s+[A-Za-z0-9_.\"]+\\s+set\\s+(.*?)(?:\\s+where\\s|$)"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::DotMatchesEverythingOption);
    QStringList names, values;
    if (const auto m = insertRe.match(sql); m.hasMatch()) {
        names = m.captured(1).split(QLatin1Char(','));
        values = m.captured(2).split(QLatin1Char(','));
    } else if (const auto u = updateRe.match(sql); u.hasMatch()) {
        for (const QString &part : u.captured(1).split(QLatin1Char(','))) {
            const qsizetype eq = part.indexOf(QLatin1Char('='));
            // A set item without "=" means a comma was split inside an expression, so names and
            // values can no longer be paired.
            if (eq < 0) return {};
            names << part.left(eq);
            values << part.mid(eq + 1);
        }
    } else {
        return {};
    }
    // Unequal counts mean the lists were not cut at the same commas; no column is trusted.
    if (names.size() != values.size()) return {};
    // Only the placeholders count, in order; a literal between them has none.
    int placeholder = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString v = values[i].trimmed();
        if (v != QLatin1String("?")) {
            // A value such as `?+1` uses placeholders in a way this count cannot follow, so every
            // later position would be wrong. Example: `insert into T(A,B,C) values(?,0,?)` with
            // params [x,y] and column C: A is placeholder 0, B is skipped, and C is placeholder 1,
            // giving y.
            if (v.contains(QLatin1Char('?'))) return {};
            continue;
        }
        if (bareName(names[i]).compare(column, Qt::CaseInsensitive) == 0)
            return placeholder < params.size() ? params[placeholder].toString() : QString();
        ++placeholder;
    }
    return {};
}
} // namespace

DuplicateKey SqliteDuplicateKey(const QString &engineText, const QString &sql, const QVariantList &params)
{
    DuplicateKey key;
    key.table = tableOf(sql);
    // "UNIQUE constraint failed: BM_SP.BM, BM_SP.TM"
    static const QRegularExpression re(QStringLiteral("constraint failed:\\s*(.*)$"));
    const QString list = re.match(engineText).captured(1);
    QStringList values;
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString qualified = part.trimmed();
        const qsizetype dot = qualified.lastIndexOf(QLatin1Char('.'));
        // Without a dot, lastIndexOf gives -1 and mid(0) keeps the whole name. The table is taken
        // from the message only when the statement named none.
        if (dot > 0 && key.table.isEmpty()) key.table = qualified.left(dot);
        key.columns << qualified.mid(dot + 1);
        values << boundValue(sql, params, key.columns.last());
    }
    // A column whose value is empty or unknown leaves the whole value empty, so a partial list is
    // never shown as the key.
    if (!values.contains(QString())) key.value = values.join(QStringLiteral(", "));
    return key;
}

DuplicateKey PgDuplicateKey(const QString &engineText, const QString &sql)
{
    DuplicateKey key;
    key.table = tableOf(sql);
    // "DETAIL:  Key (bm)=(001) already exists." (the value as the server shows it)
    static const QRegularExpression re(QStringLiteral("Key \\((.*)\\)=\\((.*)\\) already exists"));
    const auto m = re.match(engineText);
    if (m.hasMatch()) {
        // The value is kept as the server printed it, with the commas of a key of several columns.
        for (const QString &c : m.captured(1).split(QLatin1Char(','))) key.columns << bareName(c);
        key.value = m.captured(2);
    }
    return key;
}

void SetColumnCaptionSource(ColumnCaptionSource source)
{
    CaptionSource &s = captionSource();
    const std::lock_guard<std::mutex> hold(s.lock);
    // An empty function turns captions off.
    s.fn = std::move(source);
}

QString DuplicateKeyText(const DuplicateKey &key, const QString &engineText)
{
    // The source is copied under the lock and called after it is released, so a slow source does
    // not hold back other threads, and a source that calls SetColumnCaptionSource does not
    // deadlock.
    ColumnCaptionSource source;
    {
        CaptionSource &s = captionSource();
        const std::lock_guard<std::mutex> hold(s.lock);
        source = s.fn;
    }
    QStringList captions;
    // Captions need a table. One unknown caption drops them all, so captions are never mixed with
    // bare column names.
    if (source && !key.table.isEmpty())
        for (const QString &c : key.columns) {
            const QString caption = source(key.table, c);
            if (caption.isEmpty()) {
                captions.clear();
                break;
            }
            captions << caption;
        }
    QString words;
    // With neither captions nor a value, the generic text from TextWithCause is returned, and only
    // then is the engine's text not appended in full-width brackets.
    if (!captions.isEmpty() && !key.value.isEmpty())
        words = captions.join(QStringLiteral("、")) + QStringLiteral("[") + key.value + QStringLiteral("]重复");
    else if (!key.value.isEmpty())
        words = QStringLiteral("数据重复，已有[") + key.value + QStringLiteral("]的记录");
    else if (!captions.isEmpty())
        words = captions.join(QStringLiteral("、")) + QStringLiteral("重复");
    else
        return TextWithCause(FailureCause::DuplicateKey, engineText);
    return words + QStringLiteral("（") + engineText.trimmed() + QStringLiteral("）");
}
