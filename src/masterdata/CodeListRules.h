#pragma once
// What the editable master-data lists (flat code lists, code trees,
// employees, suppliers, goods) share over their cached model: a typed code
// passes its checks before it is stored; a stored code that something names
// stays, neither deleted nor typed over, and both are checked again inside
// the save; the walk for a missing value; the save of every cached change in
// one transaction. Each list says what names its codes and adds its own
// rules.
#include "masterdata/CachedListSave.h"
#include "masterdata/ListEditModel.h"

#include <QStringList>
#include <QVariantMap>

class QWidget;

// "该编码已有下级或已被使用，不能修改！"
QString CodeChangeRefusalText();

class CodeListRules {
public:
    virtual ~CodeListRules() = default;

    ListEditModel &model() { return m_model; }
    const ListEditModel &model() const { return m_model; }
    Db &db() { return m_db; }
    void setMessageOwner(QWidget *owner) { m_owner = owner; }

    // Removes the row unless its stored code must stay (after the message);
    // false when refused.
    bool removeRow(int row);
    // The first shown row without one of the list's required values (the
    // value named first wins within a row).
    MissingValue findMissing(const QVector<int> &order) const;
    // Writes the cached changes in one transaction; a deleted or re-coded
    // code that something came to name meanwhile refuses the whole save.
    // Empty on success, else the message.
    QString save();
    // The same write inside a transaction the caller holds; changesWritten()
    // after its commit.
    void writeChanges(Db &db) const;
    void changesWritten();
    // Makes every row's initials (JP) anew from its name (MC) and writes the
    // whole cache that way, over the grid's progress; false when nothing was
    // written.
    bool rebuildInitials(QWidget *grid);

protected:
    // Throws DbError for a table name that is no plain identifier.
    CodeListRules(Db &db, const QString &table, const QString &keyField = QStringLiteral("BM"));

    // Why a stored code may not go, empty when it may. Throws DbError.
    virtual QString deleteRefusal(const Db &db, const QString &code) const = 0;
    // Why a stored code may not be typed over, empty when it may; by
    // default CodeChangeRefusalText() when the code may not go.
    virtual QString codeChangeRefusal(const Db &db, const QString &old) const;
    // The values every row needs, in the order they are asked for.
    virtual QVector<RequiredField> requiredFields() const { return {}; }
    // A typed value; by default the typed code's check (checkTypedCode).
    virtual bool checkTypedValue(int row, const QString &field, QVariant &value);
    // Inside the save transaction, before the write: by default the deleted
    // and re-coded codes are tested again. Refuses by throwing DbError.
    virtual void checkBeforeWrite(Db &db) const;
    // Before the save's transaction, and after a save that succeeded.
    virtual void prepareSave() {}
    virtual void saved() {}

    // A typed code: an empty one passes, so does the row's own stored code;
    // a stored code that must stay is not typed over and a code the table
    // holds is refused (each after its message). A check that cannot be
    // made says "操作失败！" and refuses.
    bool checkTypedCode(int row, const QVariant &value);
    // Why the row's stored code may not become code (empty: it may, and
    // always for a row not yet saved).
    QString recodeRefusal(int row, const QString &code) const;
    bool isKey(const QString &field) const { return field.compare(m_key, Qt::CaseInsensitive) == 0; }

    // The next code after the last row's (GetNewCode's parent, first code
    // and mode); empty when none can be made.
    QString nextCodeAfterLast(const QString &parent, const QString &first, const QString &mode) const;
    // Appends a row with the values and the code, when there is one.
    int appendRow(QVariantMap values, const QString &code);
    // Shows rows read anew: the deletions of the rows before are forgotten.
    void showRows(const QVector<DbRow> &rows);
    const QStringList &deletedCodes() const { return m_deletedCodes; }
    // The initials of the row's name (MC) into field, cut to its width.
    void setInitials(int row, const QString &field);

    // Refusals for a code that catalogued tables name in column (documents
    // naming a supplier or a goods item); they name the first such table.
    static QString UsedRefusal(const Db &db, const QString &column, const QString &caption, const QString &code);
    static QString UsedChangeRefusal(const Db &db, const QString &column, const QString &caption, const QString &code);

    Db &m_db;
    ListEditModel m_model;
    QWidget *m_owner = nullptr;
    const QString m_table;
    const QString m_key;

private:
    QStringList m_deletedCodes; // saved rows removed since the last read or save
};
