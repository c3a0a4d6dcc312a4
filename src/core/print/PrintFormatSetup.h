#pragma once
// The rules of the per-format setup dialog: an operator picks his own
// template file (kept in PrintFormat.ini), the administrator changes the
// global one (kept in GG_PZ / GG_BB with the file's bytes).
#include "core/ui/FileDialogs.h"
#include "core/print/PrintFormat.h"

#include <QString>

class QWidget;

class PrintFormatSetup {
public:
    // Reads the format's row and, for an operator, his ini values. Throws
    // DbError.
    PrintFormatSetup(PrintFormatKind kind, const QString &shortName);

    PrintFormatKind kind() const { return m_kind; }
    QString shortName() const { return m_shortName; }
    QString fullName() const { return m_fullName; }
    bool isAdmin() const { return m_admin; }
    bool showsRows() const { return m_showsRows; }
    bool showsCopies() const { return m_showsCopies; }
    QString caption() const;
    // ProgramDir() + folder + "/自定义打印格式/" + fullName + "/".
    QString templateDir() const;

    // The values the dialog edits.
    QString fileName;
    bool preview = false;
    QString allRows;
    QString allCopies;

    // The template the file name stands for (a bare name in templateDir()).
    QString templatePath() const;
    FileDialogRequest browseRequest() const;
    // Opens the template in the designer and returns when it is closed;
    // false after the "does not exist" warning. Files of other kinds are
    // left alone.
    bool design(QWidget *owner = nullptr) const;
    // Keeps the values: an operator's in the ini, the administrator's in the
    // store, the template's bytes and a new load time with them when the
    // file exists (one transaction). False with the reason on a database
    // error, the store then unchanged, or when the ini file cannot be
    // written, the values it had then kept.
    bool save(QString *error = nullptr);

private:
    PrintFormatKind m_kind;
    QString m_shortName;
    QString m_fullName;
    bool m_admin = false;
    bool m_showsRows = false;
    bool m_showsCopies = false;
};

// The setup dialog for one format, when the operator may use it: an operator
// set to global formats is told he may not.
void SetupPrintFormat(const QString &kind, const QString &shortName, QWidget *owner = nullptr);
