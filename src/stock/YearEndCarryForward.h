#pragma once
// The year-end carry-forward: every warehouse's stock becomes an audited
// opening-stock document dated 1 January of the next year, so that the new
// year's ledgers and statements open on the old year's closing. Nothing is
// posted: the stock is in KC_KCDTB already. Shows nothing.
#include "core/db/Db.h"

#include <QDate>
#include <QStringList>
#include <functional>

// The date of the documents made for year Y: 1 January of Y + 1.
QDate CarryForwardDate(int year);

// What stands in the way of carrying year Y forward.
struct CarryForwardCheck {
    // Opening-stock documents already dated in year Y + 1: a second
    // carry-forward would double the opening stock.
    int existingOpenings = 0;
    // Audited stock-changing documents dated in year Y + 1 or later: the
    // stock table holds their movements, which the new year's ledgers count
    // once more after its opening.
    int laterDocuments = 0;
};
CarryForwardCheck CheckCarryForward(const Db &db, int year);
// The refusal the later documents give (empty when there are none), and
// the question the existing openings ask, default No (empty when none).
QString CarryForwardRefusal(const CarryForwardCheck &check, int year);
QString CarryForwardAgainQuestion(const CarryForwardCheck &check, int year);

struct CarryForwardResult {
    QStringList numbers; // the documents made, one per warehouse with stock
    int lines = 0;
};
// done of total stock rows: told at the start, after each warehouse (the
// rows it carried so far) and at the end.
using CarryForwardProgress = std::function<void(int done, int total)>;

// In one write transaction on db (which must hold none): for each warehouse
// in code order, its stock rows with a quantity or an amount (rounded to
// the columns' scales) become the lines of one audited opening-stock
// document (SL the quantity, DJ the average cost, JE the amount), numbered
// by GetNewBillNo / SaveBillNo of the operator's work date, made and
// audited by operatorName. The lines are written by the database from the
// stock rows, one statement per warehouse. Throws DbError; then nothing is
// written.
CarryForwardResult CarryForwardStock(Db &db, int year, const QString &operatorName,
                                     const CarryForwardProgress &progress = {});
