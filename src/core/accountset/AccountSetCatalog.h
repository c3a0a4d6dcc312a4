#pragma once
// The template catalogue of an account set: one row per table (TB_ZB) and
// one per column (TB_MX), plus the indexes the reports need. The rows ship
// as data files compiled into the program (":/catalog/..."); the same rows
// are kept in the list database and copied into every account set as
// GG_TB_ZB / GG_TB_MX.
#include "core/db/Db.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct CatalogTable {
    QString id;          // creation order
    QString tableName;
    QString displayName;
    QString isType;      // 1 基础数据, 2 业务数据, 3 库存数据, 8 期初数据, 9 系统数据, 5 never cleared
    QString isUse;       // "T": created with a new account set
    QString isExecute;
    QString isEnd;       // "T": emptied by the year clearing
    QString upDownFlag;
    QString billName;    // document type name of a document header table
};

struct CatalogColumn {
    QString tableName;
    int xh = 0;
    QString mc;          // column name
    QString lx;          // type word
    int kd = 0;          // varchar width, numeric precision
    int xsw = 0;         // numeric scale
    bool allowNull = true; // false: not null and part of the primary key
    QString mr;          // default: empty, "@@datetime" or a clause taken as it stands
    QString sm;          // free text, copied along
};

struct CatalogIndex {
    QString name;
    QString tableName;
    QStringList columns;
};

class AccountSetCatalog {
public:
    // The catalogue compiled into the program; throws DbError when its
    // files cannot be read.
    static const AccountSetCatalog &Standard();
    // From the data files' texts (tests build broken catalogues this way).
    static AccountSetCatalog FromTsv(const QString &tbZb, const QString &tbMx, const QString &indexes);
    // From catalogue tables of a database (TB_ZB/TB_MX of the list database
    // or GG_TB_ZB/GG_TB_MX of an account set); the indexes are the standard ones.
    static AccountSetCatalog FromDatabase(const Db &db, const QString &zbTable, const QString &mxTable);

    QVector<CatalogTable> tables;   // in ID order
    QVector<CatalogColumn> columns; // by table, then XH
    QVector<CatalogIndex> indexes;

    const CatalogTable *table(const QString &name) const; // letter case ignored; nullptr when missing
    QVector<CatalogColumn> columnsOf(const QString &table) const;
    const CatalogColumn *column(const QString &table, const QString &column) const;
    // The tables created with a new account set (IsUse "T"), in ID order.
    QVector<CatalogTable> tablesInUse() const;

    // Throws DbError naming the first faulty row: a table without columns or
    // without a key column, a bad width or scale, an identity column that is
    // not the whole key, a repeated column name.
    void validate() const;
    void validateTable(const QString &table) const;

    // "create table" statement of a catalogue table on the engine, optionally
    // under another name (the list database's TB_ZB is GG_TB_ZB's shape).
    QString createTableSql(const QString &table, DbEngine engine, const QString &asName = QString()) const;
    // "create index" statement of a catalogue index ("if not exists" with
    // ifMissing); empty when its table or a column is not in the catalogue.
    QString createIndexSql(const CatalogIndex &ix, bool ifMissing = false) const;
    // Writes the catalogue's rows into a pair of catalogue tables (TB_ZB/TB_MX
    // of the list database, GG_TB_ZB/GG_TB_MX of an account set).
    void writeRows(Db &db, const QString &zbTable, const QString &mxTable) const;
    // One row of each kind.
    static void writeTableRow(Db &db, const QString &zbTable, const CatalogTable &t);
    static void writeColumnRow(Db &db, const QString &mxTable, const CatalogColumn &c);
};

// The engine's column type for a catalogue column ("varchar(30)",
// "numeric(18,4)", "timestamp", ...). A type word the catalogue does not
// know is passed on unchanged.
QString EngineColumnType(const CatalogColumn &col, DbEngine engine);
// The definition of a nullable column as "create table" and "alter table
// ... add" take it: name, type and null, the engine's clock or the default.
QString NullableColumnDefinition(const CatalogColumn &col, DbEngine engine);
// The known type words.
const QStringList &CatalogTypeWords();

// Column names that are reserved words of SQL on one of our engines. Such a
// column is created quoted: on PostgreSQL in lower case ("default"), so that
// the program always writes it as "default" in double quotes, which both
// engines accept (SQLite compares names without letter case).
bool IsReservedColumnName(const QString &name);
// A column default the catalogue may give: none, "@@datetime" (the
// engine's clock) or "default" with a number, a quoted text or null.
bool IsPlainDefault(const QString &mr);
// The name as it goes into a statement: quoted in lower case when reserved.
QString SqlColumnName(const QString &name);

// The master tables a formal account set starts without; a demo account set
// loads their initial data too.
bool IsDemoOnlyTable(const QString &table);
// The tables read in ranges of their key and nothing else (the kept stock
// sums, KeptBalances.h): SQLite keeps their rows in the key's order
// ("without rowid"), so that such a range is read in one pass instead of
// one look-up per row.
bool IsStoredInKeyOrder(const QString &table);
