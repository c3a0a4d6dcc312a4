#pragma once
// A repair order (维修单, document code WXD): one row of WXD_ZB, numbered
// like the documents, without lines or audit. Saving or deleting it keeps
// the under-repair mark of the assets it names in step with their
// unfinished orders, and an asset has at most one unfinished order: the
// check runs at the save, with the asset's register row locked, so two
// workstations cannot both open one.
#include "core/db/Db.h"
#include "core/grid/GridModel.h"
#include "core/codes/BillNo.h"

#include <QDate>

class RepairOrder {
public:
    explicit RepairOrder(Db &db);

    Db &db() { return m_db; }
    // The order being edited: one row while an order is open, else none.
    GridModel &model() { return m_model; }
    bool isOpen() const { return m_model.rowCount() > 0; }
    // The number was not found and the order has not been saved yet.
    bool isNewBill() const { return m_isNew; }
    QString number() const { return text(QStringLiteral("ID")); }
    QString text(const QString &field) const;
    bool isFinished() const { return text(QStringLiteral("XLWB")) == QLatin1String("T"); }
    // The asset the order is stored with (empty for a new order).
    QString storedAsset() const { return m_storedAsset; }
    // Not saved yet: a new order, or a stored one with changes.
    bool hasUnsavedChanges() const { return isOpen() && (m_isNew || m_model.hasPendingChanges()); }
    // Something was entered: a new order with any value besides its number,
    // or a stored one with changes.
    bool isEdited() const;

    // The next number of a new order of the operator (GetNewBillNo "WXD").
    QString newNumber();
    // Opens the stored order of that number, or a new one under it
    // (XLWB "F").
    void load(const QString &number);
    void close();

    enum class AssetCheck {
        Taken,       // the order names the asset now
        Empty,       // an empty number: nothing changes
        NotFound,    // no such asset
        UnderRepair, // the asset is under repair (on another order)
    };
    // Puts the asset with its data into the order.
    AssetCheck setAsset(const QString &number);
    static QString AssetCheckText(AssetCheck check); // "该固定资产不存在！", "该固定资产已在维修！"
    // The repair unit and its name.
    void setRepairUnit(const QString &code, const QString &name);

    // The first required field that is empty ("ZCBM", then "WXDWBM"), or none.
    QString missingField() const;
    static QString MissingText(const QString &field); // "还没有填写[送修固定资产]呢！" ...

    struct SaveResult {
        QString error;     // empty on success
        SavedBillNo number; // the number of a new order as settled by the save
        bool ok() const { return error.isEmpty(); }
    };
    // Takes the date sent and, for a finished order, the date finished, and
    // writes the order in one transaction.
    SaveResult save(const QDate &sent, const QDate &finished);
    // Deletes the order in one transaction; empty on success (nothing is
    // open then), else the engine's message.
    QString remove();

private:
    void setValue(const QString &field, const QVariant &value);

    Db &m_db;
    GridModel m_model;
    bool m_isNew = false;
    QString m_storedAsset;
};

// The orders sent for repair from day `from` to day `to`, both included,
// ordered by number.
QVector<DbRow> ReadRepairOrders(const Db &db, const QDate &from, const QDate &to);
// The enabled suppliers (BM, MC) that repair units are chosen from.
QVector<DbRow> RepairUnits(const Db &db);
// The names of the employees offered as sender and approver: all but the
// one whose login name is "admin".
QStringList RepairOrderPeople(const Db &db);
