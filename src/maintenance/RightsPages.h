#pragma once
// The document, warehouse and other-right pages of the rights editor: their
// rows as check boxes over the candidates read once, shown from the rights
// strings and turned back into strings. A token of a string that has no row
// here (a warehouse disabled since, a document type no longer catalogued) is
// not shown and so is dropped by the next save. No widgets: the window shows
// the three models in its grids.
#include "core/grid/GridModel.h"
#include "maintenance/RightsStore.h"

class RightsPages {
public:
    enum Page { Documents, Warehouses, Others };
    static constexpr int kOperations = 7; // QX1..QX7: 查看权 .. 反审权

    RightsPages();

    // Reads the candidates (document types, enabled warehouses, other rights).
    void load(const Db &db);
    // With rows (bound) or empty (no employee or group chosen).
    void bind(bool on);
    bool isBound() const { return m_bound; }

    GridModel &model(Page page);
    // Ticks what the strings grant: a document row's QX1 first (which sets
    // the whole row), then QX2..QX7 each its own value.
    void show(const RightsStrings &strings);
    // The strings of what is ticked, in row order (documents: per row QX1..QX7).
    QString billRights() const;
    QString warehouseRights() const;
    QString otherRights() const;
    // 全选 / 全撤 of a page (the documents' QX1, and so each whole row).
    void setAll(Page page, bool ticked);

private:
    QString checkedTokens(const GridModel &model, const QString &tokenField) const;
    GridModel m_documents, m_warehouses, m_others;
    QVector<DbRow> m_documentRows, m_warehouseRows, m_otherRows;
    bool m_bound = false;
};

// The field of operation n (1..7) of a document row: "QX" + n.
QString OperationField(int n);
