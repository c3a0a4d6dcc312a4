#pragma once
// A large generated account set for the benchmarks, on either engine: goods
// in a few hundred categories with names of real words (so that initials
// and searches find what a user would look for), barcodes, units and
// attributes; warehouses, suppliers, departments and employees. The data
// is the same on every run (a fixed seed).
//
// The account set is built in stages, each on what the earlier ones made;
// the movements (documents and the stock they post) read the codes that the
// master data kept (goodsCodes(), warehouseCodes(), ...).
#include "core/accountset/AccountSetCreator.h"
#include "core/db/Db.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>

struct BenchmarkSize {
    int goods = 100000;
    int warehouses = 10;
    int suppliers = 500;
    int employees = 60;
    // Audited document lines: receipts, issues and transfers of
    // `linesPerDocument` lines each, dated over the `days` days that end on
    // the work date, numbered as the administrator's. The stock table is
    // what their audits post, in date order.
    int documentLines = 1000000;
    int linesPerDocument = 10;
    QDate workDate = QDate::currentDate();
    int days = 365;
    // The account set's part of a document number: its place in the login
    // list (from 1) and the engine (0 SQLite, 1 PostgreSQL).
    QString billNoInfix = QStringLiteral("10");
    quint32 seed = 20260613;
};

class BenchmarkAccountSet {
public:
    BenchmarkAccountSet(Db &db, const BenchmarkSize &size = {});

    // On an empty database: the account set itself (without goods,
    // suppliers and their categories), then every master-data stage, then
    // the movements (documentLines above 0).
    void create(const ProgressFn &progress = {});

    // The stages of the master data; each replaces what its tables held.
    void addOrganisation();        // GG_XTBL, value lists, units, departments
    void addWarehouses();
    void addGoodsCategories();
    void addGoods(const ProgressFn &progress = {});
    void addSuppliers();
    void addEmployees();
    // Movements, on the master data above (replacing what their tables
    // held): the audited documents in date order, each line posted as its
    // audit posts it (quantity, amount, moving average cost at the set's
    // price decimals; issues and transfers only out of stock that is
    // there), then the stock table of every warehouse and goods posted,
    // the goods' reference prices of their last receipts and the
    // administrator's last serials in GG_LSH.
    void addMovements(const ProgressFn &progress = {});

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
