#pragma once
// Search of a goods item among the lines of the open document (SearchSP):
// a code, barcode or initials picks the item, then each search moves the
// document's grid to its next line. In mode 1 (the stocktake) the counted
// quantity of the line found is typed here and goes straight into the line.
#include "core/db/Db.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormSearchSP;
}
class GridView;
class QKeyEvent;

class TFormSearchSP : public QDialog {
    Q_OBJECT
public:
    // lines: the document's line grid, whose rows have SPBM (and SPSL in mode 1).
    TFormSearchSP(QWidget *owner, int mode, GridView *lines, Db &db);
    TFormSearchSP(QWidget *owner, int mode, GridView *lines);
    ~TFormSearchSP() override;

public slots:
    void btCodeClick();
    void BitBtn1Click(); // search from the start or on from the line found

private:
    // The goods item of the code box: by code, barcode or initials, or by
    // the code alone (after the picker); the chooser when several match.
    void lookUp(bool codeOnly);
    void codeLeft();
    int findLine(int fromViewRow, const QString &code) const;
    void bindQuantity(int viewRow);
    void quantityEdited();
    bool handleKey(QWidget *focus, QKeyEvent *event);

    std::unique_ptr<Ui::TFormSearchSP> ui;
    Db &m_db;
    int m_mode;
    GridView *m_lines;
    bool m_fromStart = true;
    bool m_busy = false;    // a look-up runs (its messages move the focus)
    QString m_lookedUp;     // the code the box shows after a look-up
    int m_boundRow = -1;    // model row of the counted-quantity box
};
