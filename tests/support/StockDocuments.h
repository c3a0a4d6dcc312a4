#pragma once
// Documents written straight into an account set for the posting tests,
// and the stock rows read back exactly.
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"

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
// A line with amount = quantity × price exactly (2 decimals must suffice).
DocLine Line(const QString &goods, const char *quantity, const char *price, const char *amount = nullptr);

struct StockRowValues {
    Decimal quantity, amount, cost;
    QVariant def1, def4;
};
std::optional<StockRowValues> ReadStock(Db &db, const QString &warehouse, const QString &goods);
QString AuditFlag(Db &db, const QString &code, const QString &id);
int CountRows(Db &db, const QString &sql, const QVariantList &params = {});
