#pragma once
// The mini analyser: one statement run on the open account set, its rows
// laid out as text, or an expression evaluated. Statements are for the
// administrator only; everybody else gets expressions computed here,
// without the database, so no typed text reaches SQL for them. The window
// shows message and appends output.
#include <QString>

class Db;

// The trimmed, lower-cased text begins with update, delete, insert, alter or
// drop, or with select when allowSelect.
bool IsSqlCommand(const QString &text, bool allowSelect);
// Columns on a monospaced screen: a Chinese (wide) character takes two.
int DisplayWidth(const QString &text);
// The text followed by blanks up to width + 1 columns; none when longer.
QString PadText(const QString &text, int width);

struct AnalyserOutcome {
    QString message; // a box to show, empty when none
    QString output;  // text for the output box, empty when none
};

// Runs the text as the analyser's 执行 does (the text not empty).
// admin: the logged-in user is the administrator. Each route (command,
// query, expression) runs exactly one statement: a text of several is
// refused whole (SeveralStatementsText) and nothing of it runs.
AnalyserOutcome RunAnalyser(const Db &db, const QString &text, bool admin);
