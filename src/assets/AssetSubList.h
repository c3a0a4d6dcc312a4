#pragma once
// The rows one asset owns, numbered 1..n by XH: its parts (GDZC_BJ) and its
// history (GDZC_JL). Both are edited in a cache and written in one
// transaction, numbered in the order the list shows them. The parts also
// have a default list: the stored parts of one asset (Default.ini [Public]
// DefaultID_GDZC, with its category in DefaultZCLB) that new assets of the
// same category copy.
#include "core/db/Db.h"
#include "core/grid/GridModel.h"

#include <functional>

struct AssetSubListKind {
    QString table;               // GDZC_BJ or GDZC_JL
    QString caption;             // the window's caption
    QVector<GridColumn> columns; // the columns after BM and XH
    QString what;                // what the rows are, for messages: "部件", "历史记录"
    bool hasDefaults = false;    // the default parts list
    bool appendWhenEmpty = false; // an asset without rows gets one new row at once
    // Values of a new row besides BM and XH.
    std::function<QVariantMap()> newRowValues;
};

const AssetSubListKind &AssetPartsKind();
const AssetSubListKind &AssetHistoryKind();

class AssetSubList {
public:
    AssetSubList(Db &db, const AssetSubListKind &kind);

    const AssetSubListKind &kind() const { return m_kind; }
    GridModel &model() { return m_model; }
    bool isLoaded() const { return !m_number.isEmpty(); }
    QString number() const { return m_number; }
    QString name() const { return m_name; }
    QString category() const { return m_category; }

    // Reads the asset and its rows. False when the register has no such
    // asset: nothing is loaded then.
    bool load(const QString &number);
    // Nothing loaded: no asset, no rows.
    void close();

    // Appends a row of the loaded asset, numbered after the rows held.
    int addRow();
    // Numbers the rows 1..n in the order given (model rows) and writes them
    // in one transaction, provided the asset is still in the register and
    // its stored rows are those read here. Empty on success (the rows are
    // read again), else the reason; the cache then stays.
    QString save(const QVector<int> &order);

    // The default parts list.
    static QString DefaultNumber();
    static QString DefaultCategory();
    // The loaded asset becomes the default list.
    void saveAsDefault();
    // Replaces the rows held by copies of the default asset's stored parts;
    // false when the loaded asset's category is not the default's.
    bool copyDefaults();
    // "默认值与当前固定资产不同类，提取失败！"
    static QString OtherCategoryText();
    // "该固定资产编号不存在！"
    static QString UnknownAssetText();

private:
    QVector<DbRow> readRows(const QString &number) const;

    Db &m_db;
    const AssetSubListKind &m_kind;
    GridModel m_model;
    QString m_number, m_name, m_category;
    QVector<DbRow> m_read; // the stored rows as last read
};
