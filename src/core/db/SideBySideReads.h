#pragma once
// Several statements of one read whose rows are added up on this thread,
// the server working on them at once. PostgreSQL sends each statement's
// rows on one core, as text: a report that reads a few hundred thousand
// rows from each of several statements waits for them one after another.
// Inside a read-only snapshot (core/db/ReadSnapshot.h) the statements after
// the first go to further connections that join the snapshot, so they read
// the very moment the first does; their rows are fetched whole there and
// handed out here, in the statements' order, once the first's are.
//
// Elsewhere (SQLite, no read snapshot, a write transaction whose own
// changes only its connection sees) they run one after another on db, as
// they do for a statement a further connection could not take (it could
// not connect or join, or its statement failed: run again on db, whose
// failure is then the one reported).
//
//     ReadDirectRowsSideBySide(db, {{sqlA, paramsA, addA}, {sqlB, paramsB, addB}});
#include "core/db/DirectRows.h"

#include <QVector>

struct DirectRead {
    QString sql;
    QVariantList params;
    std::function<void(const DirectRow &)> each;
};

// At most this many further connections work for one call.
constexpr int kSideConnections = 3;

void ReadDirectRowsSideBySide(const Db &db, const QVector<DirectRead> &reads);
