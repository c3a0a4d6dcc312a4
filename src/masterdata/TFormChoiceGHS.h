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
class PagedListPanel;
class QKeyEvent;
class SupplierEditing;

class TFormChoiceGHS : public QDialog {
    Q_OBJECT
public:
    TFormChoiceGHS(QWidget *owner, Db &db);
    explicit TFormChoiceGHS(QWidget *owner = nullptr);
    ~TFormChoiceGHS() override;

    QString chosenCode() const { return m_code; }
    QString chosenName() const { return m_name; }
    SupplierList &list() { return m_list; }
    PagedListPanel &panel() { return *m_panel; }
    // The list shown, as the supplier rules read it.
    SupplierList::Query query() const;
    int pageCount() const;
    int recordCount() const;

    // Validates and saves the cached rows; silent leaves out "保存成功！".
    bool Save(bool silent);

public slots:
    // Reloads the list from the tree node, filter and page shown; false when
    // the user wanted the unsaved rows kept and their save failed.
    bool ShowGhsInfo();
    void tbChoiceClick();
    void tbHotKeyClick();
    void done(int result) override; // every way of closing passes here

private:
    bool handleKey(QWidget *focus, QKeyEvent *event);

    std::unique_ptr<Ui::TFormChoiceGHS> ui;
    Db &m_db;
    SupplierList m_list;
    PagedListPanel *m_panel = nullptr;
    SupplierEditing *m_editing = nullptr;
    QString m_code, m_name;
};
