#pragma once
// The LIKE comparison of SQL on text a window already holds: "%" any run of
// characters, "_" one character, the whole value must match, letter case
// ignored (as the original engines compared).
#include <QString>

bool LikeMatches(const QString &value, const QString &pattern);
