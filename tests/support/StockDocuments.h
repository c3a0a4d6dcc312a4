#pragma once
// Documents written straight into an account set for the posting tests,
// and the stock rows read back exactly.
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <optional>

struct DocLine {
    QString goods;
    Decimal quantity;
    Decimal price;
    Decimal amount;
    QVariantMap extra; // further line columns (DEF1, ZMSL, ...)
};

// Writes the header <code>_ZB (ID, SH 'F', ZDR and the given columns) and
// its lines <code>_MX numbered XH 1, 2, ... in the order given.
void InsertDocument(Db &db, const QString &code, const QString &id, const QVariantMap &header,
                    const QVector<DocLine> &lines);
// A random amount of whole cents below `below`.
Decimal RandomCents(QRandomGenerator &rng, int below);
// Writes a document of kind `code` with 1–3 random lines of `goods` (up to
// 20 pieces, amounts below 200; a stocktake's line now and then negative)
// at a random one of `warehouses` (a transfer from one to another), the
// header's other columns as given in `header` (its date).
void InsertRandomDocument(Db &db, QRandomGenerator &rng, const QString &code, const QString &id, QVariantMap header,
                          const QStringList &warehouses, const QStringList &goods);
// A line with amount = quantity × price exactly (2 decimals must suffice).
DocLine Line(const QString &goods, const char *quantity, const char *price, const char *amount = nullptr);

struct StockRowValues {
    Decimal quantity, amount, cost;
    QVariant def1, def4;
};
std::optional<StockRowValues> ReadStock(Db &db, const QString &warehouse, const QString &goods);
QString AuditFlag(Db &db, const QString &code, const QString &id);
int CountRows(Db &db, const QString &sql, const QVariantList &params = {});

// The data rows of a proof over random documents: each engine with seeds
// 1, 2 and 3 (columns "engine" and "seed").
void AddRandomProofRows();
