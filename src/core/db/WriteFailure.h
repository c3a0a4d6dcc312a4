#pragma once
// The text a failed write reports. A save may stop on the engine's error
// (DbError) or on a number its work computes (a Decimal that does not fit,
// a division by zero) or on any other exception of the standard library;
// each is caught where the write's transaction ends, rolled back, and
// reported in words the user can read.
#include <QString>
#include <QVariantList>
#include <exception>

enum class DbEngine;

QString WriteFailureText(const std::exception &e);

// The text of a statement the engine refused: the cause in Chinese (core/
// files/FailureCause.h) from the engine's code (SQLite's result code,
// PostgreSQL's SQLSTATE), a taken key with its caption and value, and the
// engine's own text in brackets.
QString EngineFailureText(DbEngine engine, const QString &nativeCode, const QString &engineText,
                          const QString &sql = QString(), const QVariantList &params = {});
