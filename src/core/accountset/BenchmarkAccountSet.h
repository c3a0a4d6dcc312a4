#pragma once
// A large generated account set for the benchmarks, on either engine: goods
// in a few hundred categories with names of real words (so that initials
// and searches find what a user would look for), barcodes, units and
// attributes; warehouses, suppliers, departments and employees. The data
// is the same on every run (a fixed seed).
//
// The account set is built in stages, each on what the earlier ones made;
// later stages (documents, stock) are added the same way and read the codes
// that the master data kept (goodsCodes(), warehouseCodes(), ...).
#include "core/accountset/AccountSetCreator.h"
#include "core/db/Db.h"

#include <QRandomGenerator>
#include <QStringList>

struct BenchmarkSize {
    int goods = 100000;
    int warehouses = 10;
    int suppliers = 500;
    int employees = 60;
    // Stock rows: this share of goods × warehouses holds one (a few empty,
    // a few with an amount but no quantity, a few negative).
    double stockedShare = 0.9;
    // Audited document lines in the year `year`: receipts, issues and
    // transfers of `linesPerDocument` lines each. The stock table is made
    // on its own and is not the sum of these documents.
    int documentLines = 1000000;
    int linesPerDocument = 10;
    int year = 2026;
    quint32 seed = 20260613;
};

class BenchmarkAccountSet {
public:
    BenchmarkAccountSet(Db &db, const BenchmarkSize &size = {});

    // On an empty database: the account set itself (without goods,
    // suppliers and their categories), then every master-data stage, then
    // the stock (stockedShare above 0) and the documents (documentLines).
    void create(const ProgressFn &progress = {});

    // The stages of the master data; each replaces what its tables held.
    void addOrganisation();        // GG_XTBL, value lists, units, departments
    void addWarehouses();
    void addGoodsCategories();
    void addGoods(const ProgressFn &progress = {});
    void addSuppliers();
    void addEmployees();
    // Movements, on the master data above: the stock table and the
    // audited documents (each replaces what its tables held).
    void addStock(const ProgressFn &progress = {});
    void addDocuments(const ProgressFn &progress = {});

    // What the later stages build on (filled by the stages above, or read
    // back from an account set made before: readCodes()).
    void readCodes();
    const QStringList &goodsCodes() const { return m_goods; }
    const QStringList &leafCategories() const { return m_leafCategories; }
    const QStringList &warehouseCodes() const { return m_warehouses; }
    const QStringList &supplierCodes() const { return m_suppliers; }
    const QStringList &employeeCodes() const { return m_employees; }
    const QStringList &departmentCodes() const { return m_departments; }
    const BenchmarkSize &size() const { return m_size; }

    // A 13-digit EAN barcode with its check digit for a serial number.
    static QString Ean13(qint64 serial);

private:
    // Inserts rows in statements of many rows each, every value bound.
    void insertRows(const QString &table, const QStringList &columns, const QVector<QVariantList> &rows);
    QString pick(const QStringList &from) { return from.at(m_rng.bounded(int(from.size()))); }

    Db &m_db;
    BenchmarkSize m_size;
    QRandomGenerator m_rng;
    QStringList m_goods, m_leafCategories, m_warehouses, m_suppliers, m_employees, m_departments;
};

// Where kuguan-prepare --bench puts the account set.
struct BenchmarkTarget {
    QString home;                // program folder: home/data/zt.db lists the account set
    DbEngine engine = DbEngine::SQLite;
    QString name;                // the GG_ZT entry; empty: 性能测试帐套, with the engine for PostgreSQL
    QString sqliteFile = QStringLiteral("bench"); // data/bench.db
    PgParams postgres;           // the database is created when missing
    BenchmarkSize size;
};

// Creates the account set (refuses a database that holds tables already,
// and a name the list holds already) and lists it in home/data/zt.db, creating that file when missing.
// Throws DbError.
void PrepareBenchmarkAccountSet(const BenchmarkTarget &target, const ProgressFn &progress = {});
