/*
 * Answers, row by row during an import, whether a code is already taken by the table or by another
 * row of the list. The table's codes are read once into m_stored, and the list's rows are hashed
 * into m_held up to the row asked about. The model's signals call forgetRowsFrom, which drops the
 * hash only when a change falls among the rows already hashed.
 */
#include "masterdata/TakenCodes.h"

#include "core/db/SqlIdentifier.h"
#include "core/grid/GridModel.h"

#include <QSqlQuery>

TakenCodes::TakenCodes(const Db &db, const QString &table, const GridModel &model, const QString &field)
    : m_db(db), m_table(table), m_model(model), m_column(model.columnIndex(field))
{
    RequireTableName(table);
    const auto changedFrom = [this](int first) { forgetRowsFrom(first); };
    // Each signal passes on the first row it touches; resets, layout changes and moves pass 0,
    // which drops the whole hash.
    m_connections << QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                                      [changedFrom](const QModelIndex &, int first, int) { changedFrom(first); })
                  << QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                                      [changedFrom](const QModelIndex &, int first, int) { changedFrom(first); })
                  << QObject::connect(&model, &QAbstractItemModel::dataChanged,
                                      [changedFrom](const QModelIndex &top, const QModelIndex &) { changedFrom(top.row()); })
                  << QObject::connect(&model, &QAbstractItemModel::modelReset, [changedFrom] { changedFrom(0); })
                  << QObject::connect(&model, &QAbstractItemModel::layoutChanged, [changedFrom] { changedFrom(0); })
                  << QObject::connect(&model, &QAbstractItemModel::rowsMoved, [changedFrom] { changedFrom(0); });
}

TakenCodes::~TakenCodes()
{
    // The lambdas capture this, so they are disconnected before the object goes away.
    for (const QMetaObject::Connection &c : std::as_const(m_connections)) QObject::disconnect(c);
}

QString TakenCodes::heldCode(int row) const { return m_column < 0 ? QString() : m_model.value(row, m_column).toString().trimmed(); }

void TakenCodes::forgetRowsFrom(int row)
{
    // Only a change among the hashed rows matters: the row being appended
    // is filled after the hash was brought up to it.
    if (row >= m_hashed) return;
    m_held.clear();
    m_hashed = 0;
}

bool TakenCodes::taken(int row, const QString &code)
{
    const QString key = Folded(code);
    if (!m_storedRead) {
        QSqlQuery q = m_db.exec(QStringLiteral("select BM from ") + m_table);
        while (q.next()) m_stored.insert(Folded(q.value(0).toString()));
        m_db.checkFetched(q);
        // The flag is set only after checkFetched, so a read that throws is tried again at the
        // next question.
        m_storedRead = true;
    }
    if (m_stored.contains(key)) return true;

    // The rows before this one, hashed as they come.
    if (m_hashed > row) forgetRowsFrom(0);
    for (; m_hashed < row; ++m_hashed) {
        const QString held = heldCode(m_hashed);
        if (!held.isEmpty()) ++m_held[Folded(held)];
    }
    if (m_held.contains(key)) return true;
    // Rows after it (an import appends at the end: normally none).
    for (int r = row + 1; r < m_model.rowCount(); ++r)
        if (Folded(heldCode(r)) == key) return true;
    return false;
}
