#pragma once
// The account set's global print formats (GG_PZ for documents, GG_BB for
// reports) as their administration window edits them: the template file,
// copies, rows per page and preview of each format, cached until saved.
// Saving loads the bytes of every format's template whose file exists and
// stamps them with the server time, so that every workstation replaces
// its cached copy at its next print. Every workstation prints with what is
// stored, so only a template of ours that reads and parses is stored.
#include "core/db/Db.h"
#include "core/grid/GridModel.h"
#include "core/print/PrintFormat.h"

class PrintFormatStore {
public:
    PrintFormatStore(Db &db, PrintFormatKind kind);

    PrintFormatKind kind() const { return m_kind; }
    QString table() const;
    GridModel &model() { return m_model; }

    // Reads every format, in ID order. Throws DbError.
    void load();
    // The template file of a row: FileName as it stands when it is a path,
    // else the file of that name in the format's own template folder.
    QString templatePath(int row) const;
    QString fullName(int row) const;
    // Why the row's file name or template cannot be stored, naming the
    // format (a name that is no ".kgr" file, a path that is neither a full
    // path nor a bare name; a file that is no plain file, larger than
    // kReportMaxFileSize, unreadable or no template the report layer
    // parses); empty when it can. *bytes gets the template as read, or
    // stays null when the file is missing (the row keeps its stored one).
    QString templateRefusal(int row, QByteArray *bytes) const;
    // In one transaction: the edited values of every row, and the bytes of
    // every row's template that exists with `now` as its load time (rows
    // whose file is missing keep theirs). Then reads the rows again. Any
    // row's templateRefusal refuses the whole save before anything is
    // written. The refusal or failure's text, the edits then kept; empty on
    // success.
    QString save(const QDateTime &now);

private:
    Db &m_db;
    PrintFormatKind m_kind;
    GridModel m_model;
};
