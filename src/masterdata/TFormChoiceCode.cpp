/*
 * Runs a picker and editor over one value-list table through ValueListEditor. The rows are loaded
 * into a grid whose sort proxy filters them by the chosen field and text. Rows can be added,
 * deleted, saved and given rebuilt initials. Choosing takes the current row's BM and MC as the
 * result. done asks before unsaved changes are dropped. A static registration installs a launcher
 * for this window in PickerWindowRegistry.
 */
#include "masterdata/TFormChoiceCode.h"

#include "ui_TFormChoiceCode.h"

#include "core/session/DataModule.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "core/ui/RebuildJP.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridSortProxy.h"
#include "masterdata/ListNavigator.h"
#include "masterdata/PickerKeyFilter.h"

#include <QHeaderView>
#include <QKeyEvent>

TFormChoiceCode::TFormChoiceCode(QWidget *owner, const QString &caption, const QString &table, const QString &filter,
                                 Db &db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormChoiceCode>()), m_db(db), m_editor(db, table)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormChoiceCode"));
    setWindowTitle(QStringLiteral("<<") + caption + QStringLiteral(">>选择"));
    m_editor.setMessageOwner(this);
    // A DbError from loading leaves the constructor and is caught by the launcher below.
    m_editor.load();

    GridView *grid = ui->DBGridEh1;
    grid->setGridModel(&m_editor.model());
    grid->setToolTip(ui->StatusBar1->text());
    // The few columns of a value list leave room: the name takes it, so a
    // large or maximised window shows no empty band beside the list.
    if (const int mc = m_editor.model().columnIndex(QStringLiteral("MC")); mc >= 0)
        grid->horizontalHeader()->setSectionResizeMode(mc, QHeaderView::Stretch);
    // The filter reads the widgets on every call, so invalidate() in applyFilter re-runs it with
    // the current field and text.
    grid->sortProxy()->setRowFilter([this](const GridModel &, int row) {
        return m_editor.rowMatches(row, ui->ComboBox_FilterItems->currentText(), ui->Edit_FilterContent->text());
    });
    ui->ComboBox_FilterItems->addItems(ValueListEditor::FilterFields());
    ui->ComboBox_FilterItems->setCurrentIndex(0);

    connect(ui->ComboBox_FilterItems, &QComboBox::currentIndexChanged, this, [this] {
        // A new field starts from an empty text.
        ui->Edit_FilterContent->clear();
        applyFilter();
    });
    connect(ui->Edit_FilterContent, &QLineEdit::textChanged, this, &TFormChoiceCode::applyFilter);
    connect(ui->tbSave, &QToolButton::clicked, this, &TFormChoiceCode::tbSaveClick);
    connect(ui->tbChoice, &QToolButton::clicked, this, &TFormChoiceCode::tbChoiceClick);
    connect(ui->tbJP, &QToolButton::clicked, this, &TFormChoiceCode::tbJPClick);
    connect(ui->tbExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (ui->CheckBox1->isChecked()) tbChoiceClick();
    });
    // Only the insert is wrapped in RunGuarded; the delete runs directly.
    ConnectNavigator(NavigatorButtonsOf(ui), grid, [this] { RunGuarded(this, [this] { insertRow(); }); },
                     [this] { deleteRow(); });
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return handleKey(focus, e); });

    // setText already filters when the text changes; the explicit call covers the case where it
    // does not, for example an empty filter.
    ui->Edit_FilterContent->setText(filter);
    applyFilter();
    ui->Edit_FilterContent->setFocus();
}

TFormChoiceCode::TFormChoiceCode(QWidget *owner, const QString &caption, const QString &table, const QString &filter)
    : TFormChoiceCode(owner, caption, table, filter, FormDM->MainConnection)
{
}

TFormChoiceCode::~TFormChoiceCode() = default;

void TFormChoiceCode::applyFilter()
{
    GridView *grid = ui->DBGridEh1;
    // After filtering, the first row is made current when none is, so Enter or the plus key can
    // choose at once.
    grid->sortProxy()->invalidate();
    if (grid->model()->rowCount() > 0 && !grid->currentIndex().isValid())
        grid->setCurrentIndex(grid->model()->index(0, 0));
}

bool TFormChoiceCode::refuseIncompleteRow()
{
    GridView *grid = ui->DBGridEh1;
    // Rows are checked in the order shown, so the row reported is the first visible one that is
    // incomplete.
    return ShowMissingValue(this, grid, m_editor.findMissing(ShownRowOrder(grid, m_editor.model())));
}

bool TFormChoiceCode::tbSaveClick()
{
    GridView *grid = ui->DBGridEh1;
    // Commits the cell being edited, so the checks and the save see its value.
    grid->postPendingEdit();
    if (refuseIncompleteRow()) return false;
    const QString error = m_editor.save();
    if (!error.isEmpty()) {
        ErrorBox(this, QStringLiteral("保存失败！"), error);
        return false;
    }
    MsgBox(this, QStringLiteral("保存成功！"));
    return true;
}

void TFormChoiceCode::tbChoiceClick()
{
    GridView *grid = ui->DBGridEh1;
    grid->postPendingEdit();
    // The row is mapped through the proxy to the model; it is -1 when there is no current row.
    const int row = grid->currentSourceRow();
    if (row < 0) return;
    // An edited row is not saved by choosing: the closing question decides.
    const QString code = m_editor.model().value(row, QStringLiteral("BM")).toString();
    // A row without a code, such as a new row not yet filled in, cannot be chosen.
    if (code.isEmpty()) return;
    m_code = code;
    m_name = m_editor.model().value(row, QStringLiteral("MC")).toString();
    accept();
}

void TFormChoiceCode::tbJPClick()
{
    GridView *grid = ui->DBGridEh1;
    grid->postPendingEdit();
    // The rebuild writes the whole cache: it stops where the save would.
    if (refuseIncompleteRow()) return;
    ListEditModel &model = m_editor.model();
    // RebuildJP gets the write as a callback that applies the cached changes keyed on BM. The
    // cache is committed only when it reports success, so after a failure the rows stay marked as
    // changed.
    const bool saved = RebuildJP(
        m_db, &model, model.columnIndex(QStringLiteral("MC")), model.columnIndex(QStringLiteral("JP")),
        [this, &model] { model.applyUpdates(m_db, m_editor.table(), {QStringLiteral("BM")}); }, grid);
    if (saved) model.commitCache();
}

void TFormChoiceCode::insertRow()
{
    GridView *grid = ui->DBGridEh1;
    const int row = m_editor.addRow();
    grid->setCurrentCell(row, QStringLiteral("MC"));
    grid->setFocus();
}

void TFormChoiceCode::deleteRow()
{
    const int row = ui->DBGridEh1->currentSourceRow();
    if (row >= 0) m_editor.model().removeRowAt(row);
}

bool TFormChoiceCode::handleKey(QWidget *focus, QKeyEvent *e)
{
    // The plus key chooses wherever the focus is.
    if (IsPlusKey(e)) {
        tbChoiceClick();
        return true;
    }
    if (focus == ui->DBGridEh1 && PasteIntoGrid(ui->DBGridEh1, e)) return true;
    if (focus == ui->Edit_FilterContent) {
        // Up and Down in the filter box move the grid row while the text keeps the focus.
        if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
            MoveGridRow(ui->DBGridEh1, e->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        // Enter with an empty filter falls through to EnterToTab instead of choosing.
        if (IsEnterKey(e) && !ui->Edit_FilterContent->text().isEmpty()) {
            tbChoiceClick();
            return true;
        }
    }
    return EnterToTab(this, focus, e->key(), 0);
}

void TFormChoiceCode::done(int result)
{
    ui->DBGridEh1->postPendingEdit();
    // Answering no keeps the window open, whether it was closing by accept or by reject.
    if (HasUnsavedData(&m_editor.model()) && !AskYesNo(QStringLiteral("数据没有保存，您确信要退出吗")))
        return;
    QDialog::done(result);
}

namespace {
// The lambda runs once while this file's statics are initialised; the bool exists only to make it
// run. The launcher fills code and name only when the window is accepted, and returns false on
// cancel or on a DbError from opening.
const bool registered = [] {
    PickerWindowRegistry().choiceCode = [](QWidget *owner, QString &code, QString &name, const QString &caption,
                                           const QString &table, const QString &filter) {
        try {
            TFormChoiceCode form(owner, caption, table, filter);
            if (form.exec() != QDialog::Accepted) return false;
            code = form.chosenCode();
            name = form.chosenName();
            return true;
        } catch (const DbError &e) {
            ErrorBox(owner, QStringLiteral("打开失败！"), e.text());
            return false;
        }
    };
    return true;
}();
} // namespace
