#pragma once
// The employee rows (BM_YG) as the employee window edits them: the
// employees of a department and its sub-departments, new rows under a
// department without sub-departments with the department's next code, the
// login name kept with the name, the print-format pairs, the default
// warehouse by code or name, the save with its checks (a login name that
// would stand for two people, employees that documents name) in one
// transaction. Passwords and rights are never read or written here.
#include "masterdata/CodeListRules.h"
#include "masterdata/CodeUseGuard.h"

class EmployeeList : public CodeListRules {
public:
    explicit EmployeeList(Db &db);

    // The choices of the position and warehouse columns (enabled rows).
    void loadChoices();
    // Employees whose department begins with the node's code ("%": all,
    // enabled or not), by department and code. Drops every cached change.
    void load(const QString &department);

    // Appends a row under the department with its next code (department +
    // two-digit serial, after the last row's code when that is higher),
    // enabled, with the global print formats; returns it.
    int addRow(const QString &department);

    struct Clash {
        int row = -1;
        QString text;
        bool found() const { return row >= 0; }
    };
    // The first row whose login name would also stand for someone else:
    // another employee's login name or code, or the administrator's name,
    // compared without letter case. Throws DbError.
    Clash findLoginClash(const Db &db) const;

    // What keeps an employee: documents, layouts and number serials naming him.
    static CodeUseGuard UseGuard();

private:
    QString deleteRefusal(const Db &db, const QString &code) const override;
    // The code, then the login name.
    QVector<RequiredField> requiredFields() const override;
    // The login names first, then the deleted or re-coded employees.
    void checkBeforeWrite(Db &db) const override;
    void fieldChanged(int row, const QString &field);

    bool m_syncing = false;
};
