#pragma once
// 帐套升级 without its window: brings an account set up to this program and
// marks it with the program's version mark (GG_XTBL.SoftVersion, the mark
// the login compares).
//
// The order: a set written by a newer program (its schema version above
// the program's, or its mark later than the program's) is refused before
// anything of it changes. Then the schema steps the set lacks run
// (core/accountset/AccountSetUpgrade.h: the same steps the login runs, each
// in its own transaction, an SQLite file copied first); then the upgrade
// script (UpgradeScript.h); then the decimal groups are closed with ","
// (one transaction); then the print templates of the workstation are moved
// into their folders (TemplateFolders.h); last the mark is written (one
// transaction that reads the mark again). A failure of a step stops the
// upgrade there, the set left as the last step committed it, and the mark
// is not written; the steps may be run again.
#include "core/db/Db.h"

#include <QStringList>

struct DatabaseUpgradeResult {
    QString refusal; // a newer program's set: nothing was changed
    QString failure; // the reason a step failed
    int scriptFailed = 0; // script lines that failed and were undone
    bool ok() const { return refusal.isEmpty() && failure.isEmpty(); }
};

// Appends "," to every FW of GG_TB_XS that does not end with one, in one
// transaction. Returns the rows changed. Throws DbError.
int CloseDecimalGroups(Db &db);

// The refusal for a set whose mark is later than the program's; empty
// otherwise. Throws DbError.
QString NewerMarkRefusal(const Db &db);
// Writes the program's mark over an empty one (null or "") and over an
// earlier "Ver" mark, never over a later one (refused: the returned text).
// Throws DbError.
QString WriteVersionMark(Db &db);

// The whole upgrade of the open set (outside a transaction); listDb: the
// account-set list database for the script's [ZT] lines, or none.
DatabaseUpgradeResult UpgradeDatabase(Db &accountSet, Db *listDb, const QStringList &script);
