#pragma once
// A small calculator for the analyser's expressions typed by users who may
// not query the database: numbers, + - * /, parentheses and unary signs,
// nothing else. Whole numbers divide as whole numbers (7/2 is 3), as the
// engines do; any other number keeps up to ten decimals.
#include <QString>
#include <optional>

// The value as text ("3", "0.5"), or nothing when the text is not such an
// expression (names, quotes, functions, comments, semicolons) or divides
// by zero.
std::optional<QString> EvaluateArithmetic(const QString &text);
