#pragma once
// The stocked goods picker (ChoiceSP_KC): the goods one warehouse can
// issue with their quantity there, by category, filtered and paged, one or
// several ticked. Read-only.
#include "masterdata/GoodsChooser.h"
#include "masterdata/StockedGoods.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormChoiceSP_KC;
}
class GridView;
class PagedListPanel;
class QKeyEvent;

class TFormChoiceSP_KC : public QDialog {
    Q_OBJECT
public:
    // Reads the list protocol (entry 0 the warehouse code; entry 1 "0":
    // single selection) and clears the list, which then receives the
    // chosen codes.
    TFormChoiceSP_KC(QWidget *owner, QStringList &list, Db &db);
    TFormChoiceSP_KC(QWidget *owner, QStringList &list);
    ~TFormChoiceSP_KC() override;

    bool singleSelection() const { return m_single; }
    StockedGoods &goods() { return m_goods; }
    PagedListPanel &panel() { return *m_panel; }
    GoodsChooser &chooser() { return *m_chooser; }
    GridView *grid() const;

public slots:
    bool ShowGoodsInfo();
    void done(int result) override;

private:
    std::unique_ptr<Ui::TFormChoiceSP_KC> ui;
    Db &m_db;
    GoodsChoiceProtocol m_protocol;
    bool m_single = false;
    StockedGoods m_goods;
    PagedListPanel *m_panel = nullptr;
    GoodsChooser *m_chooser = nullptr;
};
