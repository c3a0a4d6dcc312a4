/*
 * A modal table editor for the right groups, kept in a RightGroupList that loads, holds and saves
 * the rows. The grid edits the list's model directly; the navigator adds and deletes rows, 保存
 * checks that every row has a code and then writes. Every close passes through done, which asks
 * before unsaved changes are dropped.
 */
#include "maintenance/TFormZL_QXZ.h"

#include "ui_TFormZL_QXZ.h"

#include "core/grid/ExportToExcel.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/print/ReportPrinting.h"
#include "core/session/DataModule.h"
#include "core/ui/MsgBox.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/ListNavigator.h"

#include <QHeaderView>

// Opens on the session's main connection.
TFormZL_QXZ::TFormZL_QXZ(QWidget *owner) : TFormZL_QXZ(owner, FormDM->MainConnection) {}

TFormZL_QXZ::TFormZL_QXZ(QWidget *owner, Db &db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormZL_QXZ>()), m_groups(db)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormZL_QXZ"));
    m_groups.setMessageOwner(this);
    RunGuarded(this, [this] { m_groups.load(); });
    GridView *g = ui->DBGridEh1;
    g->setGridModel(&m_groups.model());
    if (const int mc = m_groups.model().columnIndex(QStringLiteral("MC")); mc >= 0)
        g->horizontalHeader()->setSectionResizeMode(mc, QHeaderView::Stretch);
    connect(ui->tbSave, &QToolButton::clicked, this, &TFormZL_QXZ::tbSaveClick);
    connect(ui->tbDC, &QToolButton::clicked, this, &TFormZL_QXZ::tbDCClick);
    connect(ui->tbPrint, &QToolButton::clicked, this, &TFormZL_QXZ::tbPrintClick);
    connect(ui->tbExit, &QToolButton::clicked, this, &QDialog::reject);
    ConnectNavigator(NavigatorButtonsOf(ui), g, [this] { RunGuarded(this, [this] { insertRow(); }); },
                     [this] { deleteRow(); });
    // Puts the cursor on the first row when the table is not empty.
    if (m_groups.model().rowCount() > 0) g->setCurrentIndex(g->model()->index(0, 0));
}

TFormZL_QXZ::~TFormZL_QXZ() = default;

GridView *TFormZL_QXZ::grid() const { return ui->DBGridEh1; }

bool TFormZL_QXZ::tbSaveClick()
{
    GridView *g = ui->DBGridEh1;
    // Posts a cell still being edited so it counts in the code check and the save.
    g->postPendingEdit();
    // The rows are checked in the order the grid shows them, so the first row without a code on
    // screen is the one reported.
    const int row = m_groups.rowWithoutCode(ShownRowOrder(g, m_groups.model()));
    if (row >= 0) {
        g->setCurrentCell(row, QStringLiteral("BM"));
        MsgBox(this, QStringLiteral("当前行[编码]还没有填呢！"), QStringLiteral("提示："), MsgIcon::Warning);
        g->setFocus();
        // The false result tells the caller nothing was written and the dialog should stay.
        return false;
    }
    const QString error = m_groups.save();
    if (!error.isEmpty()) {
        ErrorBox(this, QStringLiteral("保存失败！"), error);
        return false;
    }
    MsgBox(this, QStringLiteral("保存成功！"));
    return true;
}

void TFormZL_QXZ::tbDCClick() { ExportToExcel(ui->DBGridEh1, windowTitle(), QStringLiteral("黑体"), 18); }

void TFormZL_QXZ::tbPrintClick()
{
    ui->DBGridEh1->postPendingEdit();
    PrintDataSet(windowTitle(), QString(), QString(), 0, 0, 0, 9, ui->DBGridEh1, this);
}

void TFormZL_QXZ::insertRow()
{
    const int row = m_groups.addRow();
    // The cursor goes to the name column of the new row, ready for typing.
    ui->DBGridEh1->setCurrentCell(row, QStringLiteral("MC"));
    ui->DBGridEh1->setFocus();
}

void TFormZL_QXZ::deleteRow()
{
    const int row = ui->DBGridEh1->currentSourceRow();
    // With no current row nothing is removed.
    if (row >= 0) m_groups.model().removeRowAt(row);
}

void TFormZL_QXZ::done(int result)
{
    ui->DBGridEh1->postPendingEdit();
    // Answering No keeps the dialog open with its edits; an edit still in a cell counts as unsaved
    // because it is posted first.
    if (HasUnsavedData(&m_groups.model()) && !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"))) return;
    QDialog::done(result);
}
