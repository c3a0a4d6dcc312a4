#pragma once
// "表栏设置": the operator's titles, widths, visible columns and frozen
// columns of one grid.
#include "core/grid/ColumnLayoutSetup.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormSetDisplayStyle;
}
class GridView;

class TFormSetDisplayStyle : public QDialog {
    Q_OBJECT
public:
    TFormSetDisplayStyle(QWidget *owner, const QString &columnList, const QString &gridKey, GridView *grid,
                         Db &db, const QString &operatorCode);
    ~TFormSetDisplayStyle() override;

    ColumnLayoutSetup &setup() { return m_setup; }

public slots:
    void tbSaveClick();
    void tbDeleteClick();
    void done(int result) override; // every way of closing passes here

private:
    std::unique_ptr<Ui::TFormSetDisplayStyle> ui;
    ColumnLayoutSetup m_setup;
};

// Opens the dialog modally for the grid (on the open account set for the
// logged-in operator). The column list is passed on and not used.
void SetupGridColumns(GridView *grid, const QString &gridKey, const QString &columnList = QString());
