#pragma once
// The goods picker (ChoiceSP): enabled goods with a category, by category,
// filtered and paged, one or several ticked; an add-new mode that starts
// empty for creating one item; editing in place under the goods rules,
// saved only with the right SPTZ.
#include "masterdata/GoodsChooser.h"
#include "masterdata/GoodsRows.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormChoiceSP;
}
class GoodsEditing;
class GridView;
class PagedListPanel;
class QKeyEvent;

class TFormChoiceSP : public QDialog {
    Q_OBJECT
public:
    // Reads the list protocol (entry 0 "1": add-new mode; entry 1 "0": single
    // selection) and clears the list, which then receives the chosen codes.
    TFormChoiceSP(QWidget *owner, QStringList &list, Db &db);
    TFormChoiceSP(QWidget *owner, QStringList &list);
    ~TFormChoiceSP() override;

    bool addNewMode() const { return m_addNew; }
    bool singleSelection() const { return m_single; }
    GoodsRows &rows() { return m_rows; }
    PagedListPanel &panel() { return *m_panel; }
    GoodsChooser &chooser() { return *m_chooser; }
    GridView *grid() const;

public slots:
    bool ShowGoodsInfo();
    void done(int result) override; // every way of closing passes here

private:
    bool handleKey(QWidget *focus, QKeyEvent *event);

    std::unique_ptr<Ui::TFormChoiceSP> ui;
    Db &m_db;
    GoodsRows m_rows;
    bool m_addNew = false;
    bool m_single = false;
    PagedListPanel *m_panel = nullptr;
    GoodsEditing *m_editing = nullptr;
    GoodsChooser *m_chooser = nullptr;
};
