#pragma once
// A save refused for a key already taken is told as the key's caption and
// value ("物品编码[001]重复"). The engines say it differently: SQLite names
// the table and columns but not the value, which comes from the statement's
// bound values; PostgreSQL names the columns and the value, and the table
// comes from the statement.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

struct DuplicateKey {
    QString table;       // as the statement names it
    QStringList columns;
    QString value;       // empty when not known
};

DuplicateKey SqliteDuplicateKey(const QString &engineText, const QString &sql, const QVariantList &params);
DuplicateKey PgDuplicateKey(const QString &engineText, const QString &sql);

// The caption of a column ("物品编码"), empty when not known. The account
// set's catalogue gives it (core/accountset registers the source); the
// database layer knows no catalogue.
using ColumnCaptionSource = std::function<QString(const QString &table, const QString &column)>;
void SetColumnCaptionSource(ColumnCaptionSource source);

// "物品编码[001]重复": captions where known, else the generic words; the
// engine's own text follows in brackets.
QString DuplicateKeyText(const DuplicateKey &key, const QString &engineText);
