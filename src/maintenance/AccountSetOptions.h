#pragma once
// The rules and statements of the options window (TFormZT_Option): the
// settings of the open account set, held in four cached models until one
// save writes them in one transaction, and the workstation's keys of
// Default.ini. No widgets: refusals come back as text.
//
//     AccountSetOptions o(FormDM->MainConnection);
//     o.load();                              // throws DbError
//     o.system().setValue(0, "DWMC", ...);   // edits stay in the models
//     GuardedWrite(db, this, "保存", [&] { o.applyChanges(); }) && (o.changesSaved(), true);
#include "core/accountset/CustomColumns.h"
#include "core/grid/GridModel.h"

#include <QString>
#include <QVector>

// Default.ini [Public]: this workstation's part of the options.
struct WorkstationOptions {
    QString inputMethod;     // SRF
    QString barcodeLibrary;  // CodeBarStorage
    int pictureStorage = 0;  // FS: 0 in the database, 1 as files
    bool accumulate = true;  // LJ, as the document windows read it (missing: on)
};
WorkstationOptions ReadWorkstationOptions();
// Writes all four keys in one save; the refusal ("…失败！原因：…") or empty.
QString WriteWorkstationOptions(const WorkstationOptions &o);

class AccountSetOptions {
public:
    explicit AccountSetOptions(Db &db);

    // Reads the four tables. Only the columns the window shows are read:
    // GG_XTBL's password never leaves the database here.
    void load();

    GridModel &system() { return m_system; }         // GG_XTBL, one row
    GridModel &attributes() { return m_attributes; } // GG_SX, one row
    GridModel &decimals() { return m_decimals; }     // GG_TB_XS
    GridModel &fields() { return m_fields; }         // GG_ZD, in XH order

    bool hasChanges() const;
    // Writes the cached changes of GG_TB_XS, GG_SX, GG_ZD and GG_XTBL, in
    // that order, in the caller's transaction; a row changed elsewhere since
    // it was read fails it whole, and so does a field name that
    // CustomFieldNameRefusal refuses, before anything is written. Throws
    // (DbError and the like); the edits stay until changesSaved() after the
    // commit.
    void applyChanges();
    void changesSaved();

    // The default supplier typed into its box: suppliers whose code is the
    // text or whose initials hold it (letter case ignored); an emptied box
    // searches a text no supplier has, so it finds none.
    QVector<DbRow> supplierMatches(const QString &typed) const;
    // The supplier's name by its code alone; empty when there is none.
    QString supplierName(const QString &code) const;

    // The custom fields as the grid shows them, saved or not.
    QVector<CustomColumnSpec> fieldSpecs() const;

    // The goods words offered for the goods term.
    static QStringList GoodsTerms();
    // The two custom field types.
    static QStringList FieldTypes();
    // A field's type chosen anew: 字符型 empties the decimals, 数值型 sets
    // width 12 and 2 decimals.
    void fieldTypeChanged(int row);
    // The check of a typed number of decimals (0 to 4; empty: null); the
    // refusal text or empty, with the value to store.
    static QString DecimalsRefusal(const QString &label, const QString &text, QVariant &value);

private:
    Db &m_db;
    GridModel m_system, m_attributes, m_decimals, m_fields;
};
