#pragma once
// An account set is brought up to the program's schema when it is opened:
// the upgrade steps above the version it carries run in order, each in a
// transaction of its own that also records the version reached, so that an
// interrupted upgrade goes on from the last step done. Before the first
// step an SQLite set is copied beside its file. A set of a later version
// (written by a newer program) is refused and left as it is.
#include "core/accountset/SchemaSteps.h"

#include <QDateTime>
#include <QString>

struct SchemaUpgrade {
    int found = 0;      // the version the set carried
    int reached = 0;    // its version afterwards
    QString backupFile; // SQLite: the copy made before the first step
    QString refusal;    // the set is of a later program: not to be used
    QString failure;    // the copy or a step failed: the set stays at reached
};

// Runs the program's steps on the open set (outside a transaction), then
// gives a set of the current version the kept stock sums' triggers where
// it lacks them (KeptBalances.h).
// Two workstations opening the set at once run each step once: the second
// finds it recorded inside its own transaction.
SchemaUpgrade UpgradeAccountSet(Db &db);
// The same with the given steps, the last one's version being the current.
SchemaUpgrade UpgradeAccountSet(Db &db, std::span<const SchemaStep> steps);

// The copy of the set file taken at before an upgrade from version:
// "<file>.schema<version>-<yyyyMMdd-HHmmss>.bak" in the set's folder.
QString UpgradeBackupName(const QString &setFile, int version, const QDateTime &at);
