/*
 * Turns an upgrade script into SQL lines tagged with the connection they are for, and runs them.
 * ParseUpgradeScript walks the lines keeping the current section header and drops headers, blank
 * lines and lines for the other engine. RunUpgradeScript then hands each line to a SectionRun, one
 * for the account set and one for the list database when there is one. Each SectionRun begins its
 * transaction at its first line and wraps every line in a savepoint, so a failing line is undone
 * alone. Both runs are committed at the end, the account set first.
 */
#include "maintenance/UpgradeScript.h"

#include <QRegularExpression>

#include <memory>
#include <optional>

namespace {
// A parsed section header; an empty engine means the section's lines are kept on every engine.
struct Header {
    ScriptTarget target;
    std::optional<DbEngine> engine; // none: every engine
};

std::optional<Header> headerOf(const QString &line)
{
    // Anchored at both ends and case-insensitive: "[db]" and "[ZT:sqlite]" are headers, while
    // "[DB:MySQL]" or "[DB] x" match nothing and stay in the script as SQL.
    static const QRegularExpression re(QStringLiteral("^\\[(DB|ZT)(?::(SQLITE|POSTGRESQL))?\\]$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch()) return std::nullopt;
    // captured(2) is empty when the header names no engine, so the engine is left unset.
    Header h{m.captured(1).toUpper() == QLatin1String("ZT") ? ScriptTarget::ListDatabase : ScriptTarget::AccountSet, {}};
    const QString engine = m.captured(2).toUpper();
    if (engine == QLatin1String("SQLITE")) h.engine = DbEngine::SQLite;
    else if (engine == QLatin1String("POSTGRESQL")) h.engine = DbEngine::PostgreSQL;
    return h;
}

// Transaction control inside the script would end the run's own transaction.
bool controlsTransaction(const QString &sql)
{
    // The leading run of letters, lower-cased, so "BEGIN TRANSACTION" gives "begin"; a line
    // starting with a bracket or a comment sign gives an empty word, which is not in the list.
    static const QRegularExpression first(QStringLiteral("^([A-Za-z]+)"));
    const QString word = first.match(sql).captured(1).toLower();
    static const QStringList words{QStringLiteral("begin"),    QStringLiteral("commit"),  QStringLiteral("rollback"),
                                   QStringLiteral("end"),      QStringLiteral("start"),   QStringLiteral("savepoint"),
                                   QStringLiteral("release"),  QStringLiteral("abort"),   QStringLiteral("vacuum"),
                                   QStringLiteral("attach"),   QStringLiteral("detach")};
    return words.contains(word);
}

// One connection's lines in one transaction, each in a savepoint.
class SectionRun {
public:
    explicit SectionRun(Db &db) : m_db(db) {}
    // True when the line took effect.
    bool run(const QString &sql)
    {
        // Begun at the first line only, so a connection that gets no line never opens a
        // transaction, and commit() then does nothing.
        if (!m_tx) m_tx = std::make_unique<DbTransaction>(m_db);
        // One fixed savepoint name is enough: each one is released before the next line begins.
        m_db.exec(QStringLiteral("savepoint upgrade_line"));
        try {
            m_db.exec(sql);
            m_db.exec(QStringLiteral("release savepoint upgrade_line"));
            return true;
        } catch (const DbError &) {
            // Undoes just this line's work; on PostgreSQL it is also what makes the transaction
            // usable again after a failed statement, and the release that follows lets the next
            // line run.
            m_db.exec(QStringLiteral("rollback to savepoint upgrade_line"));
            m_db.exec(QStringLiteral("release savepoint upgrade_line"));
            return false;
        }
    }
    void commit()
    {
        if (m_tx) m_tx->commit();
    }

private:
    Db &m_db;
    std::unique_ptr<DbTransaction> m_tx; // rolls back unless committed
};
} // namespace

QVector<ScriptLine> ParseUpgradeScript(const QStringList &lines, DbEngine engine)
{
    QVector<ScriptLine> out;
    // Lines before the first header go to the account set on every engine.
    Header section{ScriptTarget::AccountSet, {}};
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        if (const auto h = headerOf(line)) {
            section = *h;
            continue;
        }
        // The list database is always an SQLite file.
        const DbEngine of = section.target == ScriptTarget::ListDatabase ? DbEngine::SQLite : engine;
        // For an account set on PostgreSQL: lines under "[DB:SQLite]" are dropped, lines under
        // "[ZT:SQLite]" are kept and lines under "[ZT:PostgreSQL]" are dropped.
        if (section.engine && *section.engine != of) continue;
        out.append({section.target, line});
    }
    return out;
}

ScriptRun RunUpgradeScript(Db &accountSet, Db *listDb, const QStringList &lines)
{
    ScriptRun r;
    SectionRun onSet(accountSet);
    // Left empty without a list database; the list lines are then counted as skipped below.
    std::optional<SectionRun> onList;
    if (listDb) onList.emplace(*listDb);
    for (const ScriptLine &line : ParseUpgradeScript(lines, accountSet.engine())) {
        if (line.target == ScriptTarget::ListDatabase && !onList) {
            ++r.skipped;
            continue;
        }
        // Refused before the section runs it, so such a line never opens a transaction either.
        if (controlsTransaction(line.sql)) {
            ++r.failed;
            continue;
        }
        SectionRun &section = line.target == ScriptTarget::ListDatabase ? *onList : onSet;
        if (section.run(line.sql)) ++r.done;
        else ++r.failed;
    }
    // If this commit throws, onList is destroyed uncommitted and rolls back; if the list's commit
    // throws instead, the account set's work is already committed.
    onSet.commit();
    if (onList) onList->commit();
    return r;
}
