/*
 * A dialog over a ColumnLayoutSetup: construction opens the setup and binds the grid to its rows
 * and the spin box to its frozen count, and save, delete and every close call into it.
 * SetupGridColumns runs it modally, parented to the grid's window, on the main connection for the
 * session's operator.
 */
#include "core/grid/TFormSetDisplayStyle.h"

#include "ui_TFormSetDisplayStyle.h"

#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/grid/GridView.h"

TFormSetDisplayStyle::TFormSetDisplayStyle(QWidget *owner, const QString &, const QString &gridKey, GridView *grid,
                                           Db &db, const QString &operatorCode)
    : QDialog(owner), ui(std::make_unique<Ui::TFormSetDisplayStyle>()), m_setup(db, grid, gridKey, operatorCode)
{
    ui->setupUi(this);
    setModal(true);
    m_setup.open();
    ui->DBGridEh1->setGridModel(&m_setup.rows());
    ui->SpinEdit_LS->setValue(m_setup.frozenCount());
    connect(ui->SpinEdit_LS, &QSpinBox::valueChanged, this, [this](int v) { m_setup.setFrozenCount(v); });
    connect(ui->tbSave, &QToolButton::clicked, this, &TFormSetDisplayStyle::tbSaveClick);
    connect(ui->tbDelete, &QToolButton::clicked, this, &TFormSetDisplayStyle::tbDeleteClick);
    connect(ui->tbExit, &QToolButton::clicked, this, &QDialog::reject);
}

TFormSetDisplayStyle::~TFormSetDisplayStyle() = default;

void TFormSetDisplayStyle::tbSaveClick()
{
    // Commits an edit still open in the grid so the save sees it; done() does the same before
    // asking to close.
    ui->DBGridEh1->postPendingEdit();
    m_setup.save(this);
}

void TFormSetDisplayStyle::tbDeleteClick() { m_setup.clear(this); }

void TFormSetDisplayStyle::done(int result)
{
    ui->DBGridEh1->postPendingEdit();
    // A refusal from closeQuery() keeps the dialog open.
    if (!m_setup.closeQuery(this)) return;
    m_setup.close();
    QDialog::done(result);
}

void SetupGridColumns(GridView *grid, const QString &gridKey, const QString &columnList)
{
    TFormSetDisplayStyle dlg(grid ? grid->window() : nullptr, columnList, gridKey, grid, FormDM->MainConnection,
                             Session().OperatorCode);
    dlg.exec();
}
