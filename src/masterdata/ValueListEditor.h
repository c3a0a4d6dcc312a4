#pragma once
// The rows of one value list (BM_SX02, BM_SX03, BM_JLDW, BM_BSYY: BM, MC,
// JP, QY_FLAG) as the code-list picker edits them: every row, disabled ones
// too, in code order; a filter over the rows held; new rows with the next
// code; the initials kept with the name; a save in one transaction.
#include "core/db/Db.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/ListEditModel.h"

#include <QStringList>

class QWidget;

class ValueListEditor {
public:
    // Throws DbError for a table name that is no plain identifier.
    ValueListEditor(Db &db, const QString &table);

    const QString &table() const { return m_table; }
    ListEditModel &model() { return m_model; }
    // Shows its messages (a typed code that exists) over this window.
    void setMessageOwner(QWidget *owner) { m_owner = owner; }

    // Input limits from the catalogue, then every row ordered by BM.
    void load();

    // The filter fields, 全部 first.
    static QStringList FilterFields();
    // Whether a row passes the filter of the field and text: 全部 a code
    // beginning with the text, or a name or initials containing it; 编码,
    // 名称 and 简拼 that column alone. Letter case is ignored; an empty text
    // passes every row, and so does a row not yet saved.
    bool rowMatches(int row, const QString &field, const QString &text) const;

    // Appends a row with the next code after the last row's (the width of
    // the codes kept, "01" for an empty list) and QY_FLAG "T"; returns it.
    int addRow();

    // The first shown row without a code or name (the code wins).
    MissingValue findMissing(const QVector<int> &order) const;
    // Writes the cached changes; empty on success, else the engine's message.
    QString save();

private:
    bool checkTypedValue(int row, const QString &field, QVariant &value);
    void nameChanged(int row);

    Db &m_db;
    QString m_table;
    ListEditModel m_model;
    QWidget *m_owner = nullptr;
};
