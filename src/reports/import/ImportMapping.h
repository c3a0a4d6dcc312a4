#pragma once
// The column mapping of one import key (GG_IMPORT): which sheet column
// (BL, by its title) feeds which column of the caller's rows (ZD), and
// whether the mapping takes part (XZ). A key without rows is seeded from
// the caller's columns; seeded rows stay unsaved until save().
#include "core/db/Db.h"
#include "core/grid/GridModel.h"
#include "core/grid/ImportTarget.h"

class ImportMapping {
public:
    ImportMapping(Db &db, const QString &key);

    GridModel &model() { return m_model; }
    const GridModel &model() const { return m_model; }
    QString key() const { return m_key; }

    // Reads the key's rows; none: one row per target column, XH 1.., XZ
    // "F", BL empty. Throws DbError.
    void load(const QVector<ImportColumn> &columns);
    // Offers these titles for BL (before any file: only "空").
    void setSheetTitles(const QStringList &titles);
    // 全选 / 全撤.
    void selectAll(bool on);
    // Drops every row of the key (kept until save()).
    void clear();
    // One transaction; the failure's text, empty on success.
    QString save();
    // True when a row has been seeded, changed or dropped since the last save.
    bool hasUnsavedRows() const { return m_model.hasPendingChanges(); }

private:
    Db &m_db;
    QString m_key;
    GridModel m_model;
};
