#pragma once
// For tests: the text of every statement the database layer sends
// (Db::exec, scalar, rows, firstRow), on any connection of the process, as
// it goes to the engine, so that a test can tell what a server's log would
// keep. An empty function stops the tracing.
#include <QString>
#include <functional>

void SetStatementTrace(std::function<void(const QString &sql)> trace);
// Tells the trace of a statement sent by another way than Db::exec.
void TraceStatement(const QString &sql);
