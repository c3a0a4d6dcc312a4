#pragma once
// The codes that rows appended one after another (the spreadsheet import)
// may not take: the codes the table holds and those of the list's other
// rows, both compared without letter case.
//
// A code compared without letter case cannot be found through the code's
// index: asked of the table once per row, every row searched the whole
// table (20,000 imported rows into a table of 100,000 goods: two billion
// rows read), and every row walked the list's rows before it. Here the
// table's codes are read once, at the first question, and the list's rows
// are kept in a hash as they come: one look-up per row.
//
// The list's rows are hashed up to the row asked about; a row inserted,
// removed or changed among those hashed (rowsInserted, rowsRemoved,
// dataChanged, a reset or rearrangement) makes the hash start again at its
// next use. The table's codes are those of the first question: rows
// another workstation stores meanwhile are left to the save (the key).
#include "core/db/Db.h"

#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QVector>

class GridModel;

class TakenCodes {
public:
    TakenCodes(const Db &db, const QString &table, const GridModel &model, const QString &field);
    ~TakenCodes();
    TakenCodes(const TakenCodes &) = delete;
    TakenCodes &operator=(const TakenCodes &) = delete;

    // Whether the table holds code, or a row of the list other than row
    // does (its code trimmed). Throws DbError when the table cannot be read.
    bool taken(int row, const QString &code);

    // The key both sides are compared by.
    static QString Folded(const QString &code) { return code.toCaseFolded(); }

private:
    QString heldCode(int row) const;
    void forgetRowsFrom(int row);

    const Db &m_db;
    QString m_table;
    const GridModel &m_model;
    int m_column = -1;
    bool m_storedRead = false;
    QSet<QString> m_stored;
    QHash<QString, int> m_held; // folded code -> rows holding it, of rows [0, m_hashed)
    int m_hashed = 0;
    QVector<QMetaObject::Connection> m_connections;
};
