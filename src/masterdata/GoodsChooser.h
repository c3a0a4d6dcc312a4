#pragma once
// What the two goods choosers share: the caller's list as the ticked
// codes (so ticks survive page and category changes), the check column XZ
// computed from it, ticking by a click in that column, 全选 and 全撤, the
// choice (选中, "+", a double-click, Enter in the filter), the keys F1 F2 F3,
// the hot-key help, the column setup, and the pop-up menu of a goods
// item's records. The chooser works on the panel's grid, filter and tree
// and on the window's buttons, handed in from its form.
#include <QObject>
#include <QStringList>
#include <functional>

class GridModel;
class GridView;
class PagedListPanel;
class QAbstractButton;
class QKeyEvent;
class QWidget;

// The entries of the list protocol, read when a chooser is created.
struct GoodsChoiceProtocol {
    QString first;        // ChoiceSP: "1" add-new mode; ChoiceSP_KC: the warehouse
    bool single = false;  // entry 1 "0"
    static GoodsChoiceProtocol Read(QStringList &list); // and clears the list
};

// The chooser's buttons: 选中, 热键, 表栏, 全选, 全撤.
struct GoodsChooserButtons {
    QAbstractButton *choice, *hotKey, *columns, *choiceAll, *removeAll;
};

template <class Form> GoodsChooserButtons GoodsChooserButtonsOf(const Form &ui)
{
    return {ui->tbChoice, ui->tbHotKey, ui->tbBL, ui->spChoiceAll, ui->spRemoveALL};
}

class GoodsChooser : public QObject {
    Q_OBJECT
public:
    struct Spec {
        QString windowName;  // grid key of the column setup
        bool single = false; // single selection
        // Before the window closes with a choice: false keeps it open (a
        // failed save of the rows being edited).
        std::function<bool()> beforeChoose;
        // Whether a double-click chooses (the goods picker's "双击选中").
        std::function<bool()> doubleClickChooses;
        // Closes the window with OK.
        std::function<void()> accept;
    };

    GoodsChooser(QWidget *window, PagedListPanel &panel, GridModel &model, QStringList &list,
                 const GoodsChooserButtons &buttons, Spec spec);

    const QStringList &chosen() const { return m_list; }
    bool isTicked(const QString &code) const { return m_list.contains(code); }
    // Ticks or unticks the row's item (multiple selection only).
    void toggle(int sourceRow);
    void choiceAll();
    void removeAll();
    // 选中: the current row's code when nothing is ticked, then OK when the
    // list holds a code; nothing happens otherwise.
    void choose();
    void showHotKeys();
    void setupColumns();
    // The window's keys; true when the key was used.
    bool handleKey(QWidget *focus, QKeyEvent *event);

private:
    void markRows(int first, int last);
    QString codeOf(int sourceRow) const;
    void openRecords(int which);

    QWidget *m_window;
    PagedListPanel &m_panel;
    GridModel &m_model;
    GridView *m_grid;
    QStringList &m_list;
    Spec m_spec;
};
