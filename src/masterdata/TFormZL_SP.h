#pragma once
// The goods window (物品资料): the category tree with its uncategorised and
// command nodes, the goods of the selected category in a cached grid with
// filter and paging, editing under the goods rules, save, import, export,
// print, the initials rebuild, the consistency check and the column setup.
#include "masterdata/GoodsRows.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TFormZL_SP;
}
class GoodsEditing;
class GridView;
class PagedListPanel;
class QKeyEvent;

class TFormZL_SP : public QWidget {
    Q_OBJECT
public:
    TFormZL_SP(QWidget *parent, Db &db);
    explicit TFormZL_SP(QWidget *parent = nullptr);
    ~TFormZL_SP() override;

    GoodsRows &rows() { return m_rows; }
    PagedListPanel &panel() { return *m_panel; }
    GoodsEditing &editing() { return *m_editing; }
    GridView *grid() const;

public slots:
    // Reloads the grid from the tree node, filter and page shown; false when
    // the user wanted unsaved rows kept and their save failed.
    bool ShowGoodsInfo();
    void tbImportClick();
    void tbExportClick();
    void tbPrintClick();
    void rbJCClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void commandNode(const QString &command);
    bool handleKey(QWidget *focus, QKeyEvent *event);

    std::unique_ptr<Ui::TFormZL_SP> ui;
    Db &m_db;
    GoodsRows m_rows;
    PagedListPanel *m_panel = nullptr;
    GoodsEditing *m_editing = nullptr;
};

extern TFormZL_SP *FormZL_SP;
