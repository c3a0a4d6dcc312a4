#pragma once
// The upgrade script of 帐套升级: lines of SQL, one statement a line. A line
// "[DB]" starts a section run on the account set, "[ZT]" one run on the
// account-set list database; lines before the first header belong to [DB].
// A header may name the one engine its lines are for ("[DB:SQLite]",
// "[DB:PostgreSQL]"): SQLite takes much text written for another engine
// with another meaning, so a line must not rely on failing there.
//
// Each connection's lines run in one transaction, each line inside a
// savepoint of its own: a line that fails (it took effect at an earlier
// run, or it is for an older layout) is undone alone and the next one runs,
// and the whole section's work is committed at the end or not at all.
#include "core/db/Db.h"

#include <QStringList>

enum class ScriptTarget { AccountSet, ListDatabase };

struct ScriptLine {
    ScriptTarget target = ScriptTarget::AccountSet;
    QString sql;
};

// The statements of the script for an account set on `engine`, in order:
// headers, empty lines and lines of the other engine's sections left out.
QVector<ScriptLine> ParseUpgradeScript(const QStringList &lines, DbEngine engine);

struct ScriptRun {
    int done = 0;    // lines that ran
    int failed = 0;  // lines that failed and were undone
    int skipped = 0; // [ZT] lines without a list database
};

// Runs the script on the account set and, where given, the list database
// (without one the [ZT] lines are skipped). A line that would end or begin
// a transaction counts as failed and is not run. Throws DbError when a
// connection's transaction cannot begin or commit: then nothing of that
// connection's lines stays.
ScriptRun RunUpgradeScript(Db &accountSet, Db *listDb, const QStringList &lines);
