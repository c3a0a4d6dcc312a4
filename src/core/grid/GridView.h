#pragma once
// The grid of every list and document window: a table view over a sort
// proxy of a GridModel, with blue titles for editable columns, title-click
// sorting, frozen leading columns and an optional footer row.
#include <QMap>
#include <QTableView>

class GridModel;
class GridSortProxy;
class GridFooter;

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    void setGridModel(GridModel *model);
    GridModel *gridModel() const { return m_model; }
    GridSortProxy *sortProxy() const { return m_proxy; }

    // Model row of a view row and back; -1 when none.
    int sourceRow(int viewRow) const;
    int viewRow(int sourceRow) const;
    int currentSourceRow() const;
    void setCurrentCell(int sourceRow, const QString &field);

    // Column state, kept together in the descriptor and the view.
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    // Reapplies titles, widths and visibility of the descriptors.
    void syncColumns();

    // The first `count` visible columns stay in place while the rest scrolls.
    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozenCount; }

    // Footer: counts and sums kept up to date (SetGridFooter), plus texts
    // that the window sets itself, which win over the computed ones.
    void setFooter(const QString &countField, const QString &sumFields);
    void setFooterText(const QString &field, const QString &text);
    bool hasFooter() const { return m_footerOn; }
    QString footerText(const QString &field) const;
    void refreshFooter();

    // Title-click sorting: ascending first, then descending, then ascending.
    void sortByTitle(int column);
    // Off for grids whose rows keep their own order (document lines).
    void setTitleSorting(bool on) { m_titleSorting = on; }
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Puts an open cell editor's text into the model.
    void postPendingEdit();

    // Enter in a cell of column `fromField`, typed into or not, puts the
    // cursor on column `toField` of the same row (when that one is shown);
    // elsewhere Enter keeps its place. An empty `toField`, or one not
    // shown, makes `fromField` the end of the entry: Enter there emits
    // entryEnded for the row instead of moving.
    void setEnterStep(const QString &fromField, const QString &toField);

    // The column (by field) that widens to take the room the others leave,
    // so a grid narrower than its window shows no blank band. Its stored
    // width stays the one it was given or the user dragged it to.
    void setFillColumn(const QString &field);

signals:
    // Enter in the last cell of a row's entry (see setEnterStep); the cell
    // editor, if any, has closed.
    void entryEnded(int sourceRow);

protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void createFrozenView();
    void updateFrozenView();
    int frozenWidth() const;
    void placeOverlays();
    void fillSpareWidth();
    QWidget *openEditorWidget() const;
    // The step Enter takes from that cell; false when there is none.
    bool stepOnEnter(const QModelIndex &from);

    GridModel *m_model = nullptr;
    GridSortProxy *m_proxy = nullptr;
    QTableView *m_frozen = nullptr;
    GridFooter *m_footer = nullptr;
    int m_frozenCount = 0;
    bool m_footerOn = false;
    QString m_countField, m_sumFields;
    QMap<QString, QString> m_footerOwn; // field (upper case) -> text
    int m_sortColumn = -1;
    bool m_titleSorting = true;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QString m_fillField;
    QMap<QString, QString> m_enterSteps; // field (upper case) -> field
    int m_fillBase = -1; // the fill column's own width, before the spare room
    bool m_filling = false;
};
