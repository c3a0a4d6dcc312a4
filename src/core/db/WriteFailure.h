#pragma once
// The text a failed write reports. A save may stop on the engine's error
// (DbError) or on a number its work computes (a Decimal that does not fit,
// a division by zero) or on any other exception of the standard library;
// each is caught where the write's transaction ends, rolled back, and
// reported in words the user can read.
#include <QString>
#include <exception>

QString WriteFailureText(const std::exception &e);
