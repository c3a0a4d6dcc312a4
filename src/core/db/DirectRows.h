#pragma once
// A statement's rows read straight through the engine's own library, without
// Qt's copy of every value into a variant: for reports that add up hundreds
// of thousands of rows of codes and numbers, where that copy costs more than
// the engine's work. It runs on the connection of `db`, inside its open
// transaction or read snapshot, binds every value as a parameter as
// Db::exec does, and fails as it does (DbError).
//
//     ReadDirectRows(db, sql, params, [&](const DirectRow &r) {
//         add(r.text(0), r.exactSum(1, 4));
//     });
#include <QByteArrayView>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class Db;
struct pg_result;

class DirectRow {
public:
    virtual ~DirectRow() = default;
    virtual bool isNull(int column) const = 0;
    // An integer column; null reads as 0.
    virtual qint64 integer(int column) const = 0;
    // A column of Db::exactSum(expr, scale), in whole units of its last
    // place (rounded half away from zero); null reads as 0.
    virtual qint64 exactSum(int column, int scale) const = 0;
    // A text column; null reads as a null text.
    virtual QString text(int column) const = 0;
    // A text column's bytes as the engine holds them (UTF-8), valid until
    // the next row: for keys compared or hashed many times a row, without
    // making a text of each. Null reads as empty.
    virtual QByteArrayView utf8(int column) const = 0;
};

void ReadDirectRows(const Db &db, const QString &sql, const QVariantList &params,
                    const std::function<void(const DirectRow &)> &each);

// PostgreSQL: a statement's rows fetched whole on one connection and kept,
// to be handed out later on any thread (core/db/SideBySideReads.h).
class FetchedRows {
public:
    void forEach(const std::function<void(const DirectRow &)> &each) const;

private:
    friend class DirectRowReader;
    std::shared_ptr<pg_result> m_result;
};
// Fetches the statement's rows on db (PostgreSQL); fails as ReadDirectRows does.
FetchedRows FetchDirectRows(const Db &db, const QString &sql, const QVariantList &params);

// PostgreSQL's numbered placeholders ($1, $2 …) for the ?s of a statement,
// those inside quotes left as they are.
QString NumberedPlaceholders(const QString &sql);
// A number's text in whole units of its scale's last place, rounded half
// away from zero; false when the text is no plain number or does not fit.
bool UnitsOfText(const char *text, int length, int scale, qint64 &units);
