#pragma once
// The right groups (BM_QXZ: BM, MC, QY_FLAG) as their table editor edits
// them: every group in code order, a new group with the next code ("01" for
// the first), a typed code that exists refused, a save in one transaction.
// Deleting a group leaves its employees' rights as they are: they are
// their own strings.
#include "core/db/Db.h"
#include "masterdata/ListEditModel.h"

class QWidget;

class RightGroupList {
public:
    explicit RightGroupList(Db &db);

    ListEditModel &model() { return m_model; }
    // Shows its message (a typed code that exists) over this window.
    void setMessageOwner(QWidget *owner) { m_owner = owner; }
    void load();
    // Appends a group with the code after the last row's and QY_FLAG "T".
    int addRow();
    // The first row, in the given order, without a code; -1 when none.
    int rowWithoutCode(const QVector<int> &order) const;
    // Writes the cached changes; empty on success, else the engine's message.
    QString save();

private:
    Db &m_db;
    ListEditModel m_model;
    QWidget *m_owner = nullptr;
};
