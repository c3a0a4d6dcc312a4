#pragma once
// The fixed-asset register window (登记固定资产): the assets of the category
// chosen in the tree, filtered by department and use state, edited in the
// grid or field by field in the entry form, saved together.
#include "assets/AssetRegister.h"
#include "core/ui/MdiChild.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TFormGDZC;
}
class GridView;
class QKeyEvent;
class QTreeWidgetItem;

class TFormGDZC : public QWidget, public TChildCloseQuery {
    Q_OBJECT
public:
    explicit TFormGDZC(QWidget *parent = nullptr);
    TFormGDZC(QWidget *parent, Db &db);
    ~TFormGDZC() override;

    AssetRegister &assets() { return m_assets; }
    GridView *grid() const;
    // The category chosen in the tree ("%" for the root).
    QString assetCategory() const { return m_category; }
    // The department chosen in the filter ("%" for every one).
    QString departmentFilter() const;
    // The model row under the cursor, -1 when none.
    int currentRow() const;
    void setCurrentRow(int row);

    bool FormCloseQuery() override;

public slots:
    // Reads the list again for the chosen node and filters (after the
    // unsaved-data question); false when it stayed as it was.
    bool tv_lbChange();
    // A new asset of the chosen lowest-level category; -1 when refused.
    int insertRow();
    void deleteRow();
    bool tbSaveClick();
    void tbImportClick();
    void tbDCClick();
    void tbBLClick();
    // The entry form for the current row (double click, Ctrl+Enter).
    void openInput();
    void openParts();
    void openHistory();
    void openRepairOrder();

private:
    // Warns and returns true when no leaf category is selected (a new
    // asset, by hand or imported, belongs to one).
    bool refuseNewRows();
    void loadFilters();
    void nodeChosen(QTreeWidgetItem *item, QTreeWidgetItem *previous);
    // Reads the sub-categories of a node, when clicked or opened.
    void loadBranch(QTreeWidgetItem *item);
    void commandNode(const QString &command);
    // The chosen node, department and states as they stand in the controls.
    AssetFilter shownFilter() const;
    // Puts the controls back to the filter of the list shown.
    void showFilter(const AssetFilter &filter);
    bool reload(const AssetFilter &filter);
    bool handleKey(QWidget *focus, QKeyEvent *event);
    QString currentNumber() const;

    std::unique_ptr<Ui::TFormGDZC> ui;
    Db &m_db;
    AssetRegister m_assets;
    QString m_category = QStringLiteral("%");
    bool m_restoring = false;
};

// The single instance (nullptr while closed).
extern TFormGDZC *FormGDZC;
