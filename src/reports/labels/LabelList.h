#pragma once
// The operator's goods label list (SP_BQDY): its rows as the label grid
// edits them, filled from typed or chosen goods, from a warehouse's stock
// or from the ticked lines of a purchase receipt, and saved whole. No
// widgets: refusals come back as texts.
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"
#include "documents/DocumentLines.h"

#include <QList>

// The label grid's model: a goods code typed into its cell goes to the
// window's goods entry (DocumentLines), a typed barcode to textTyped, and
// a typed count must be a whole number the count column can hold.
class LabelLines : public DocumentLines {
    Q_OBJECT
public:
    explicit LabelLines(QObject *parent = nullptr);
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
};

// The number of labels a quantity gives: the quantity rounded half away
// from zero to a whole number, kept inside the range of the count column
// (SP_BQDY.SL, a 32-bit integer), so a huge stock never overflows it.
int LabelCount(const Decimal &quantity);
// The count of a goods item typed into a row: its stock in the warehouse,
// and 1 when that is below 1 or there is none.
int TypedGoodsCount(const Decimal &stock);

class LabelList {
public:
    LabelList(Db &db, const QString &operatorCode);

    LabelLines &model() { return m_model; }
    Db &db() const { return m_db; }
    const QString &operatorCode() const { return m_operator; }

    // Reads the operator's stored list, in XH order.
    void load();

    // The enabled goods a text names (barcode or code exactly, or initials
    // in part), or exactly the code when exact, ordered by LB, BM.
    QVector<DbRow> findGoods(const QString &text, bool exact) const;
    // The stock of the goods item in the warehouse (null when none).
    Decimal stockOf(const QString &warehouse, const QString &goods) const;
    // The row takes the goods item's columns and the count.
    void fillRow(int row, const DbRow &goods, int count);
    // A new empty row at the end (XH = rows + 1); its index.
    int appendRow();

    // Every stock row of the warehouse (zero and negative ones too), of the
    // category and those under it ("%": all), appended in LB, BM order; the
    // count is the stock. Returns the number of rows appended.
    int appendStock(const QString &warehouse, const QString &category);
    // The lines of the receipt with these line numbers, appended in XH
    // order; the count is the line's quantity. Lines whose goods item is
    // gone are left out. Returns the number of rows appended.
    int appendReceiptLines(const QString &receipt, const QList<int> &lineNumbers);

    // A barcode typed into a row: written into the goods table at once
    // (BM_SP.TM), then into the row.
    void setBarcode(int row, const QString &barcode);

    // Renumbers the rows (XH 1..n, ID the operator) and writes the list in
    // one transaction in place of the stored one. Empty on success, else
    // the reason (nothing written).
    QString save();
    // Deletes the operator's whole list in one transaction; empty on
    // success, else the reason (the list stays as it was).
    QString deleteAll();

    // The labels a print gives: the sum of the counts above 0.
    qint64 labelTotal() const;
    // The sum of every count, as the grid's footer shows it.
    qint64 countSum() const;

private:
    Db &m_db;
    QString m_operator;
    LabelLines m_model;
};
