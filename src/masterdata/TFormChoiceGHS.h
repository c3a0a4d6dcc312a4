#pragma once
// The supplier picker, also a small supplier editor under the rules of the
// supplier list: category tree, filter, paging, new rows, silent save before
// a choice, choose.
#include "masterdata/SupplierList.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormChoiceGHS;
}
class QKeyEvent;
class QTreeWidgetItem;

class TFormChoiceGHS : public QDialog {
    Q_OBJECT
public:
    TFormChoiceGHS(QWidget *owner, Db &db);
    explicit TFormChoiceGHS(QWidget *owner = nullptr);
    ~TFormChoiceGHS() override;

    QString chosenCode() const { return m_code; }
    QString chosenName() const { return m_name; }
    SupplierList &list() { return m_list; }
    const SupplierList::Query &query() const { return m_query; }
    int pageCount() const { return m_pageCount; }
    int recordCount() const { return m_recordCount; }

    // Validates and saves the cached rows; silent leaves out "保存成功！".
    bool Save(bool silent);

public slots:
    // Reloads the list from the tree node, filter and page shown; false when
    // the user wanted the unsaved rows kept and their save failed.
    bool ShowGhsInfo();
    void tbChoiceClick();
    void tbJPClick();
    void tbHotKeyClick();
    void insertRow();
    void deleteRow();
    void done(int result) override; // every way of closing passes here

private:
    // Shows the first row lacking a required value and says so; true when it did.
    bool refuseIncompleteRow();
    SupplierList::Query queryShown() const;
    bool reload(const SupplierList::Query &next);
    void showQuery(const SupplierList::Query &q); // the controls, without reloading
    void reloadFirstPage();
    void goToPage(int page);
    void treeChanged(QTreeWidgetItem *item);
    void pageSizeEdited();
    bool handleKey(QWidget *focus, QKeyEvent *event);

    std::unique_ptr<Ui::TFormChoiceGHS> ui;
    Db &m_db;
    SupplierList m_list;
    SupplierList::Query m_query; // the query the list shows
    int m_pageCount = 0;
    int m_recordCount = 0;
    bool m_restoring = false;
    QString m_code, m_name;
};
