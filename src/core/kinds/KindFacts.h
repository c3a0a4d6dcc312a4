#pragma once
// The facts of a document kind that hold whatever shows it: its code and
// tables, what its audit does to stock, the warehouse column that limits
// which of its documents a user may step through, whether its line table
// carries the optional size columns, the header columns the document
// search lists, and its entry in the opener. Each kind is described once,
// in its own unit under core/kinds/facts/, and registered there
// (KindRegistry.h), so every program that links the core knows every kind:
// the posting service, the document numbers, the account-set creation, the
// document search and the opener read them. A kind's window
// (documents/DocumentKind.h) takes these facts from the registry and adds
// only what its window shows.
#include "core/kinds/StockEffect.h"

#include <QString>
#include <QVector>
#include <optional>

// A header column the document search lists for a kind, after the columns
// every kind shows (date, number, state, totals, maker, auditor, remark).
struct SearchColumn {
    enum class Shows {
        Text,
        WholeNumber,
        Date,
        YesNo, // a "T"/"F" flag shown as 是/否 in a column of its own, field + "MC"
    };
    QString field; // "GHSMC"; the flag column for YesNo ("ZZ")
    QString label; // "供货商"
    Shows shows = Shows::Text;
    int width = 100; // shown width in pixels

    bool operator==(const SearchColumn &) const = default;
};

struct KindFacts {
    // "RKD": the table prefix (RKD_ZB, RKD_MX), the document type of its
    // numbers (GG_LSH.DJLX), the prefix of its rights tokens (RKD1..RKD7),
    // the hot-key scope, the grid-layout key and the print short name.
    QString code;
    // "采购入库单": window caption, print title, export title, and the
    // document type the reports show for its movements.
    QString caption;
    // What the audit does to stock (flag-only included); none: the kind has
    // no audit and its posting is refused.
    std::optional<StockEffect> stockEffect;
    // The header column naming the warehouse the user must have a right to
    // before prior/next or the reference chooser shows one of its documents
    // ("CKBM"); empty: no warehouse limit.
    QString warehouseRightColumn;
    // The line table carries the optional size columns (CMFB, C1..Cn) that
    // an account set may be given.
    bool sizeColumns = false;
    // The header columns the document search lists for the kind, in order;
    // the warehouse box of the search applies to a kind that lists CKMC.
    QVector<SearchColumn> searchColumns;

    // The opener's entry. The main-menu item whose right the opener tests
    // ("CG_RKD"); the name in its refusals, "%1" standing for the goods
    // term (empty: the caption); and the kind's place in its search order,
    // its own among the registered kinds: a type text that several kinds'
    // entries ("RKD_ZB,采购入库单") hold opens the kind of the lowest rank.
    QString menuItem;
    QString openerName;
    int openerRank = 0;

    QString headerTable() const { return code + QStringLiteral("_ZB"); }
    QString lineTable() const { return code + QStringLiteral("_MX"); }

    bool operator==(const KindFacts &) const = default;
};
