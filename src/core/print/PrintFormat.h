#pragma once
// Which template a document or report prints with: the operator's own file
// (named in PrintFormat.ini) or the account set's global template, cached as
// a file beside the program.
#include <QString>

enum class PrintFormatKind { Bill, Report }; // "DJ" documents (GG_PZ), "BB" reports (GG_BB)

struct PrintFormat {
    QString fileName;    // the template to print with; empty: none (print a plain list or nothing)
    bool preview = false;
    int allRows = 0;     // detail rows per page (documents; own value for the short names that keep one)
    int allCopies = 0;   // copies (documents)
    QString fullName;    // the format's name, also its template folder
    QString attribute;   // variant suffix of a document format
    bool found = false;  // the store has a row for the short name
};

// The document template. fileName/preview are what the caller had; they
// stand when the operator's setting is neither own nor global formats.
// Database errors are thrown (DbError) to the printing window.
PrintFormat GetBillPrintFormat(const QString &shortName, const QString &fileName = {}, bool preview = false);
// The report template (GG_BB); same rules, no rows or copies.
PrintFormat GetReportPrintFormat(const QString &shortName, const QString &fileName = {}, bool preview = false);

// ProgramDir() + "PrintFormatDJ/" or "PrintFormatBB/".
QString PrintFormatRoot(PrintFormatKind kind);
// root + "自定义打印格式/" + fullName + "/": the own templates of a format.
QString OwnTemplateDir(PrintFormatKind kind, const QString &fullName);
// root + "全局打印格式/" + a folder of the open account set + "/". Each
// account set keeps its own cached global templates.
QString GlobalCacheDir(PrintFormatKind kind);
// A bare file name (no folder) is looked up in the format's own folder, then
// in root + fullName + "/"; a path is used as it stands ("\" read as "/").
QString ResolveOwnTemplate(PrintFormatKind kind, const QString &fullName, const QString &fileName);

// Short names whose own rows per page and copies the resolver reads from
// PrintFormat.ini, and those whose rows and copies edits the setup dialog
// shows. Tested as plain text searches, as the lists always were.
bool ResolverKeepsOwnRows(const QString &shortName);
bool DialogShowsRows(const QString &shortName);
bool DialogShowsCopies(const QString &shortName);
