#pragma once
// Document numbers: yymmdd of the work date, the operator's code, the
// account set's infix and a four-digit serial of the day (0001 ...), kept
// per operator and document type in GG_LSH.
//
// Drawing a number reserves nothing; two workstations of one operator may
// propose the same number. The save settles it: SaveBillNo runs inside the
// save transaction, serialises the savers of one operator and type on their
// GG_LSH row, re-checks the number against the document table and moves to
// the next free serial when another workstation saved it first. The stored
// serial only grows.
#include "core/db/SqlCondition.h"

#include <QString>

class Db;

// Today's prefix: last six of TodayStr() + OperatorCode + BillNoInfix.
QString BillNoPrefix();

// The next number of this type for the operator today. Creates (or moves to
// today) the operator's GG_LSH row when it holds no saved serial for today.
// A number a saved document already has is skipped (past every used serial
// of the prefix), so 新增 never lands on an existing document; the stored
// serial is left to the save. Database errors pass to the caller as DbError.
QString GetNewBillNo(Db &db, const QString &billType);
QString GetNewBillNo(const QString &billType); // on FormDM->MainConnection

// What SaveBillNo settled.
struct SavedBillNo {
    QString requested; // the number the window proposed
    QString number;    // the number to save the document under
    bool changed() const { return number != requested; }
};

// Call inside the save transaction of a NEW document, before its header is
// written. Returns the number to store: the requested one when no document
// of the type has it yet, else the next free serial of the same prefix.
// Stores the serial in today's GG_LSH row unless a higher one is stored
// or the number is not of today's prefix.
// Throws DbError when no transaction is open, when the day's serials are
// used up, or on a database error. Shows nothing: after the commit the
// caller passes the result to ShowBillNoChanged (core/ui/BillNoBoxes.h).
SavedBillNo SaveBillNo(Db &db, const QString &billType, const QString &number);
SavedBillNo SaveBillNo(const QString &billType, const QString &number);
// What the user is told after the commit when the number changed; empty
// when it did not.
QString BillNoChangedText(const SavedBillNo &saved);

// The condition (" and ...", to append to a where clause on the type's
// header table) that limits the documents the user may look through: his
// own without the right SEE_ALL_DJ (where the table has a maker) and those
// of his warehouses (the header warehouse, the issuing one of a transfer).
// Prior/next stepping, the reference chooser, the labels and DocumentVisible
// (every other way a document is opened, saved, deleted or posted) use it.
SqlCondition VisibleDocumentsCondition(Db &db, const QString &billType);

// True when a document of that number is stored and the user may look at
// it under VisibleDocumentsCondition; false when there is none or it is
// hidden from him. Every way a document is opened or acted on asks this.
bool DocumentVisible(Db &db, const QString &billType, const QString &number);
// What the user is told of a number he may not look at: the same as of a
// number nobody has used, so that it tells nothing of other warehouses.
QString DocumentNotFoundText(const QString &number);

// The number of the neighbouring document ("prior" or any other text for
// next) in text order, limited to the user's own documents without the
// right SEE_ALL_DJ and to his warehouses; without one, a number computed
// from today's prefix. An empty number gives an empty result. Before a
// number of an earlier day with nothing before it, the number stays and the
// refusal comes back for the window (GetNearBillNo, core/ui/BillNoBoxes.h).
struct NearBillNo {
    QString number;
    QString refusal; // "不好意思，前面已经没有单据了！" (caption "提示"), else empty
};
NearBillNo FindNearBillNo(Db &db, const QString &billType, const QString &number, const QString &direction);
