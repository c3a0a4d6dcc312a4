#pragma once
// Tools for the tests of whole account sets: documents written as one
// header with its lines, a writer that keeps writing them on its own
// connection while a test backs up, and a look at the server's databases.
#include "core/db/Db.h"

#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

// One purchase receipt: header ID with `lines` lines of quantity 1..lines
// and ZSL their sum, in one transaction.
void WriteTestDocument(Db &db, const QString &id, int lines, const QString &maker = QStringLiteral("测试"));
// Documents whose header total differs from their lines' sum, or without lines.
int InconsistentDocuments(const Db &db);
int DocumentCount(const Db &db);

// Writes documents one transaction after another on a connection of its own
// until stopped; the connection is opened with the parameters given.
class BackgroundWriter {
public:
    BackgroundWriter(DbEngine engine, const QString &sqlitePath, const PgParams &pg);
    ~BackgroundWriter();
    // Blocks until the writer has written at least n documents.
    void waitFor(int n);
    // Stops and returns the number of documents written.
    int stop();
    QString error() const { return m_error; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_written{0};
    QString m_error;
    std::thread m_thread;
};

// The databases of the test server whose names begin with prefix.
QStringList TestPgDatabases(const QString &prefix);
