#pragma once
// Rules the purchase documents share: the supplier entry of their header,
// the supplier's latest receipt price of a goods item, and the orders and
// receipts their lines may be taken from.
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"
#include "documents/DocumentKind.h"

#include <QString>
#include <QVector>
#include <functional>

class SupplierEntry {
public:
    // Where the text comes from. Typed: the user typed it into the supplier
    // box. Picked: the supplier picker chose that code. NewDocument: the
    // default supplier of a new document.
    // DefaultOnly: the default of a new document taken only when it names
    // an enabled supplier, without any fallback.
    enum class Source { Typed, Picked, NewDocument, DefaultOnly };

    struct Result {
        enum class Outcome { Unchanged, Set, Cleared };
        Outcome outcome = Outcome::Unchanged;
        QString code, name;
        bool noMatch = false;   // "无符合条件的供货商！", focus back to the box
        bool cancelled = false; // the choice among several was cancelled
    };

    // Choice among several matching suppliers: true when confirmed, with
    // the chosen row. The default is the shared supplier chooser.
    using Chooser = std::function<bool(const QVector<DbRow> &rows, DbRow &chosen)>;

    // Enabled suppliers matching the text: a typed text matches the code
    // exactly or the initials, phone or mobile number in part (letter case
    // ignored); a code given by the program matches only the code.
    static QVector<DbRow> matches(const Db &db, const QString &text, bool typed);

    // An empty text changes nothing. A typed text that matches nothing clears
    // the supplier (with noMatch). The default of a new document that matches
    // nothing falls back to the first supplier by code, and to a supplier
    // "10001" "我的供货商" made at once when there is none; a failure to make it
    // changes nothing. A picked code that is no longer enabled changes
    // nothing (noMatch). A cancelled choice changes nothing.
    static Result enter(Db &db, const QString &text, Source source, const Chooser &choose = {});
};

// The supplier's latest receipt price of the goods (newest receipt date
// first, audited or not); 0 when it has none.
Decimal LastReceiptPrice(const Db &db, const QString &supplier, const QString &goods);

// The price of a purchase line, in this order: the supplier's latest receipt
// price when asked for, else (or when that is 0) the goods' reference price
// BM_SP.DJ, and when that is 0 too and a warehouse is given, the warehouse's
// average cost of the goods. New lines and re-priced lines take the same
// chain, so that re-pricing never sets a line the warehouse can price to 0.
Decimal PurchaseLinePrice(const Db &db, const QString &supplier, const QString &goods, bool lastReceipt,
                          const QString &costWarehouse = {});

// Purchase orders of the header's supplier as a reference ("采购订货单(&D)"):
// their lines with quantity, price and amount as they stand.
ReferenceSource OrderReferenceSource();
// Receipts of the header's supplier as a reference ("采购入库单(&R)"): their
// lines with quantity, price and amount as they stand.
ReferenceSource ReceiptReferenceSource();
