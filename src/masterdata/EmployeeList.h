#pragma once
// The employee rows (BM_YG) as the employee window edits them: the
// employees of a department and its sub-departments, new rows under a
// department without sub-departments with the department's next code, the
// login name kept with the name, the print-format pairs, the default
// warehouse by code or name, the save with its checks (a login name that
// would stand for two people, employees that documents name) in one
// transaction. Passwords and rights are never read or written here.
#include "masterdata/CachedListSave.h"
#include "masterdata/CodeUseGuard.h"
#include "masterdata/ListEditModel.h"

class QWidget;

class EmployeeList {
public:
    explicit EmployeeList(Db &db);

    ListEditModel &model() { return m_model; }
    void setMessageOwner(QWidget *owner) { m_owner = owner; }

    // The choices of the position and warehouse columns (enabled rows).
    void loadChoices();
    // Employees whose department begins with the node's code ("%": all,
    // enabled or not), by department and code. Drops every cached change.
    void load(const QString &department);

    // Appends a row under the department with its next code (department +
    // two-digit serial, after the last row's code when that is higher),
    // enabled, with the global print formats; returns it.
    int addRow(const QString &department);
    // Removes the row unless documents or settings name the employee (after
    // the message); false when refused.
    bool removeRow(int row);

    // The first shown row without a code or login name (the code wins).
    MissingValue findMissing(const QVector<int> &order) const;
    struct Clash {
        int row = -1;
        QString text;
        bool found() const { return row >= 0; }
    };
    // The first row whose login name would also stand for someone else:
    // another employee's login name or code, or the administrator's name,
    // compared without letter case. Throws DbError.
    Clash findLoginClash(const Db &db) const;
    // Writes the cached changes; the login names and the deleted or
    // re-coded employees are checked again inside the transaction. Empty on
    // success, else the message.
    QString save();

    static CodeUseGuard UseGuard();

private:
    bool checkTypedValue(int row, const QString &field, QVariant &value);
    void fieldChanged(int row, const QString &field);

    Db &m_db;
    ListEditModel m_model;
    QWidget *m_owner = nullptr;
    QStringList m_deletedCodes;
    bool m_syncing = false;
};
