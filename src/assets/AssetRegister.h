#pragma once
// The fixed-asset register (GDZC_ZB): the assets of a category, filtered by
// using department and use state, edited in a cache and written in one
// transaction. Parts and history go with their asset: they are removed with
// it and follow it to a new number; an asset with repair orders is kept.
#include "core/db/Db.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/ListEditModel.h"

#include <QHash>
#include <QStringList>

class QWidget;

struct AssetFilter {
    QString category = QStringLiteral("%");   // category code, "%" for the root
    QString department = QStringLiteral("%"); // exact department code, "%" for every one
    QStringList states;                       // ticked use-state codes; none: no condition
};

// Shows the two-level titles ("增加方式|名称") on two lines.
class AssetRegisterModel : public ListEditModel {
    Q_OBJECT
public:
    using ListEditModel::ListEditModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

class AssetRegister {
public:
    explicit AssetRegister(Db &db);

    Db &db() { return m_db; }
    AssetRegisterModel &model() { return m_model; }
    const AssetRegisterModel &model() const { return m_model; }
    // Its messages (a typed number that exists) show over this window.
    void setMessageOwner(QWidget *owner) { m_owner = owner; }

    // The drop-down lists of the name columns (enabled rows; departments
    // indented by level) and the input limits of the catalogue.
    void loadLists();
    // The enabled warehouses' names, offered for the location.
    QStringList locationNames() const;

    void load(const AssetFilter &filter);
    const AssetFilter &filter() const { return m_filter; }

    // Whether an enabled category lies under the category.
    bool categoryHasChildren(const QString &category) const;
    // The number of a new asset of the category: its code and the next
    // four-digit serial among the stored assets and the rows held.
    QString nextNumber(const QString &category) const;
    // Appends a new asset of a lowest-level category with the defaults of a
    // new asset; department is the department filter ("%": none). Returns
    // its row.
    int addRow(const QString &category, const QString &department);

    // The first row, in the order given, without a number or department
    // (the number wins within a row).
    MissingValue findMissing(const QVector<int> &order) const;
    // "当前行[" + label + "]还没有输！"
    static QString MissingText(const QString &label);

    // Takes the row out of the cache. A stored asset with repair orders is
    // kept: the reason is returned (empty when the row was removed).
    QString removeRow(int row);
    // Writes the cached changes in one transaction: removed assets take
    // their parts and history along, renumbered ones carry them and their
    // repair orders to the new number, an asset that has repair orders
    // meanwhile is not removed. Empty on success, else the engine's message
    // (the cache then stays as it was).
    QString save();
    void cancelUpdates();

    // The photo of a row (the JPEG bytes, empty when none); read from the
    // table the first time it is asked for.
    QByteArray photo(int row);
    void setPhoto(int row, const QByteArray &jpeg);

    // Column names of the model that are no columns of the table.
    static QString NameColumnOf(const QString &codeField); // "ZJFS" -> "ZJFSMC"

private:
    bool checkTypedValue(int row, const QString &field, QVariant &value);
    void syncNameColumn(int row, const QString &field);

    Db &m_db;
    AssetRegisterModel m_model;
    AssetFilter m_filter;
    QWidget *m_owner = nullptr;
    QStringList m_removed; // stored numbers of the rows removed since the last save
    QHash<QString, QByteArray> m_photos; // photos loaded since the last save, by the row's key
    quint64 m_photoSerial = 0;
};
