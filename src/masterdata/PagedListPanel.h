#pragma once
// What the goods and supplier windows and their pickers share around their
// grid: the category tree, the filter field and text, the page size and
// the page bar. The panel works on the window's own controls, handed in
// from its form (tv_lb, ComboBox_FilterItems, Edit_FilterContent,
// Edit_PageSize, lbPageTotal, spFirst, spPrior, spNext, spLast, DBGridEh1),
// and each window describes the rest: how its list is read, what happens to
// unsaved edits before a reload, what the tree's command nodes do.
#include "core/codes/ListPaging.h"
#include "core/db/Db.h"
#include "masterdata/PagedListQuery.h"

#include <QObject>
#include <functional>

class GridView;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The window's controls the panel works on.
struct PagedListWidgets {
    QTreeWidget *tree;
    QComboBox *fields;
    QLineEdit *filter;
    QLineEdit *pageSize;
    QLabel *pageLabel;
    QAbstractButton *first, *prior, *next, *last;
    GridView *grid;
};

// The controls of a designed list form, by their names there.
template <class Form> PagedListWidgets PagedListWidgetsOf(const Form &ui)
{
    return {ui->tv_lb,   ui->ComboBox_FilterItems, ui->Edit_FilterContent, ui->Edit_PageSize, ui->lbPageTotal,
            ui->spFirst, ui->spPrior,              ui->spNext,             ui->spLast,        ui->DBGridEh1};
}

struct PagedListSpec {
    QString windowName; // Default.ini section of the page size
    int treeMode = 1;   // CodeTreeMode
    QString treeTable = QStringLiteral("BM_SPLB");
    // The root caption (empty: the goods term + "类别"), the partner field
    // list of a type (-1: the goods fields) and the page size when the ini
    // has none.
    QString rootCaption;
    int partnerFieldsType = -1;
    int defaultPageSize = 0;
    // False drops the command nodes of a mode-1 tree: a picker offers only
    // the categories.
    bool commandNodes = true;
    // Reads the query into the grid; throws DbError.
    std::function<PageResult(const PagedListQuery &)> load;
    // Before the list is read again: false keeps the list as it is (the
    // user wanted unsaved rows kept and their save failed).
    std::function<bool()> beforeReload;
    // A click on a command node ("新增类别", "刷新列表") of a mode-1 tree.
    std::function<void(const QString &command)> commandNode;
};

class PagedListPanel : public QObject {
    Q_OBJECT
public:
    // Fills the tree and the field list, reads the page size; the list is
    // read by the first reload().
    PagedListPanel(QWidget *window, Db &db, const PagedListWidgets &widgets, PagedListSpec spec);

    GridView *grid() const { return m_grid; }
    QLineEdit *filterBox() const { return m_filter; }
    QTreeWidget *tree() const { return m_tree; }

    const PagedListQuery &query() const { return m_query; }
    int pageCount() const { return m_pageCount; }
    int recordCount() const { return m_recordCount; }

    // The query the controls show now.
    PagedListQuery queryShown() const;
    // Reads the list of the query; on a refusal or a failed read the
    // controls go back to the list still shown. False when the list was not
    // read.
    bool reload(const PagedListQuery &next);
    bool reloadShown() { return reload(queryShown()); }
    bool reloadFirstPage();
    bool goToPage(int page);

    // The selected tree node: its code, caption, whether it is the root and
    // whether it has sub-categories (loaded first when not yet).
    QString nodeCode() const;
    QString nodeCaption() const;
    QString rootCaption() const;
    bool nodeIsRoot() const;
    bool nodeHasChildren();
    // Rebuilds the tree from the table (刷新列表) and reads the root's list.
    void reloadTree();

    // Writes the page size to Default.ini (on closing).
    void savePageSize() const;

private:
    void loadTree();
    void showQuery(const PagedListQuery &q);
    void treeChanged(QTreeWidgetItem *item);
    void treeClicked(QTreeWidgetItem *item);
    // Reads the sub-categories of a node, when clicked or opened.
    void loadBranch(QTreeWidgetItem *item);
    void pageSizeEdited();
    bool isCommand(const QString &code) const;

    QWidget *m_window;
    Db &m_db;
    PagedListSpec m_spec;
    QTreeWidget *m_tree;
    QComboBox *m_fields;
    QLineEdit *m_filter;
    QLineEdit *m_pageSize;
    QLabel *m_pageLabel;
    QAbstractButton *m_first, *m_prior, *m_next, *m_last;
    GridView *m_grid;
    PagedListQuery m_query; // the list shown
    int m_pageCount = 0;
    int m_recordCount = 0;
    bool m_restoring = false;
};
