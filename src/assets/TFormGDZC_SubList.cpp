/*
 * Two modal dialogs share this window over AssetSubList: AddBJ edits an asset's parts and AddJL
 * its history, chosen by the kind passed in. An asset number, typed into Edit_ID or given by the
 * caller, loads that asset's list into the grid. Typing a new number closes the list after
 * offering to save it, and leaving the box loads the new number. m_numberChanged links the two
 * steps: numberEdited sets it once per change, and Edit_IDExit acts only while it is set. For
 * kinds with defaults, the list can be saved as the default and copied into the loaded asset.
 */
#include "assets/TFormGDZC_SubList.h"

#include "ui_TFormGDZC_SubList.h"

#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/ListNavigator.h"
#include "masterdata/PickerKeyFilter.h"

#include <QHeaderView>
#include <QKeyEvent>

// Both dialogs are registered as menu dialogs under ZC_BJ and ZC_JL.
KG_REGISTER_MENU_DIALOG(ZC_BJ, TFormGDZC_AddBJ)
KG_REGISTER_MENU_DIALOG(ZC_JL, TFormGDZC_AddJL)

TFormGDZC_SubList::TFormGDZC_SubList(QWidget *owner, const AssetSubListKind &kind, const QString &number, Db &db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormGDZC_SubList>()), m_list(db, kind)
{
    ui->setupUi(this);
    setWindowTitle(kind.caption);
    GridView *g = ui->DBGridEh1;
    g->setGridModel(&m_list.model());
    SetBCDOnSetText(m_list.model(), CheckNumeric());
    g->horizontalHeader()->setStretchLastSection(true);
    ui->Button_Save->setVisible(kind.hasDefaults);
    ui->Button_Get->setVisible(kind.hasDefaults);
    // Get stays disabled while there is no default number; Button_SaveClick enables it.
    ui->Button_Get->setEnabled(!AssetSubList::DefaultNumber().isEmpty());
    // Tab moves from the grid to the number box.
    setTabOrder(g, ui->Edit_ID);

    connect(ui->tbSave, &QToolButton::clicked, this, &TFormGDZC_SubList::tbSaveClick);
    connect(ui->Button_Save, &QToolButton::clicked, this, &TFormGDZC_SubList::Button_SaveClick);
    connect(ui->Button_Get, &QToolButton::clicked, this, &TFormGDZC_SubList::Button_GetClick);
    connect(ui->tbExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(ui->Edit_ID, &QLineEdit::textEdited, this, &TFormGDZC_SubList::numberEdited);
    connect(ui->Edit_ID, &QLineEdit::editingFinished, this, &TFormGDZC_SubList::Edit_IDExit);
    ConnectNavigator(NavigatorButtonsOf(ui), g, [this] { insertRow(); }, [this] { deleteRow(); });
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return handleKey(focus, e); });

    // A number from the caller is loaded at once, as if it had been typed and the box left;
    // setting the flag makes Edit_IDExit act.
    if (!number.isEmpty()) {
        ui->Edit_ID->setText(number);
        m_numberChanged = true;
        Edit_IDExit();
    }
    // Focus goes to the grid when a list is loaded, and otherwise to the box, where a number can
    // be typed.
    if (m_list.isLoaded()) g->setFocus();
    else ui->Edit_ID->setFocus();
}

TFormGDZC_SubList::~TFormGDZC_SubList() = default;

GridView *TFormGDZC_SubList::grid() const { return ui->DBGridEh1; }

void TFormGDZC_SubList::showAsset()
{
    ui->ST_ZCMZ->setText(m_list.name());
    GridView *g = ui->DBGridEh1;
    // The current cell goes to the first column of the first shown row; sourceRow maps that shown
    // row through the sort.
    if (g->model()->rowCount() > 0) g->setCurrentCell(g->sourceRow(0), m_list.kind().columns.first().field);
}

void TFormGDZC_SubList::numberEdited()
{
    // Only the first keystroke of a change runs this; later ones are skipped until Edit_IDExit
    // clears the flag.
    if (m_numberChanged) return;
    GridView *g = ui->DBGridEh1;
    // Another number closes the list: what was typed into it is saved or
    // let go first, never lost unasked.
    if (m_list.isLoaded() && HasUnsavedData(g)) {
        const int answer = MsgBox(this, QStringLiteral("数据没有保存，现在保存吗？"), QStringLiteral("提示："),
                                  MsgIcon::Question, MB_Yes | MB_No, MB_Yes);
        // A failed save puts the old number back and keeps the list open. Answering No drops the
        // unsaved edits.
        if (answer == MB_Yes && !tbSaveClick()) {
            ui->Edit_ID->setText(m_list.number());
            return;
        }
    }
    m_numberChanged = true;
    m_list.close();
    ui->ST_ZCMZ->clear();
}

void TFormGDZC_SubList::Edit_IDExit()
{
    if (!m_numberChanged) return;
    m_numberChanged = false;
    const QString number = ui->Edit_ID->text().trimmed();
    // An empty box leaves the list closed.
    if (number.isEmpty()) return;
    bool found = false;
    // If the load throws, the box keeps the text as typed and nothing more happens.
    if (!RunGuarded(this, [&] { found = m_list.load(number); })) return;
    if (!found) {
        MsgBox(this, AssetSubList::UnknownAssetText(), QStringLiteral("提示："), MsgIcon::Warning);
        // An unknown number is cleared from the box after the warning.
        ui->Edit_ID->clear();
        return;
    }
    showAsset();
}

int TFormGDZC_SubList::insertRow()
{
    // With no list loaded, no row is added and -1 is returned.
    if (!m_list.isLoaded()) return -1;
    const int row = m_list.addRow();
    ui->DBGridEh1->setCurrentCell(row, m_list.kind().columns.first().field);
    ui->DBGridEh1->setFocus();
    return row;
}

void TFormGDZC_SubList::deleteRow()
{
    const int row = ui->DBGridEh1->currentSourceRow();
    // currentSourceRow maps through the sort, so the row removed from the model is the one
    // selected in the grid.
    if (row >= 0) m_list.model().removeRowAt(row);
}

bool TFormGDZC_SubList::tbSaveClick()
{
    GridView *g = ui->DBGridEh1;
    // An edit still open in a cell is posted first so that it is included in the save.
    g->postPendingEdit();
    if (!m_list.isLoaded()) return false;
    // The current row is remembered so it can be restored after saving. It is clamped to the last
    // row: row 7 goes to row 4 if the list has 5 rows after saving.
    const int row = g->currentIndex().isValid() ? g->currentIndex().row() : 0;
    // Rows are saved in the order the grid shows them.
    const QString error = m_list.save(ShownRowOrder(g, m_list.model()));
    if (!error.isEmpty()) {
        ErrorBox(this, QStringLiteral("保存失败！"), error);
        return false;
    }
    if (g->model()->rowCount() > 0)
        g->setCurrentCell(g->sourceRow(std::min(row, g->model()->rowCount() - 1)), m_list.kind().columns.first().field);
    MsgBox(this, QStringLiteral("保存成功！"));
    return true;
}

void TFormGDZC_SubList::Button_SaveClick()
{
    if (!m_list.isLoaded()) return;
    m_list.saveAsDefault();
    ui->Button_Get->setEnabled(true);
}

void TFormGDZC_SubList::Button_GetClick()
{
    GridView *g = ui->DBGridEh1;
    g->postPendingEdit();
    if (!m_list.isLoaded()) return;
    bool copied = false;
    if (!RunGuarded(this, [&] { copied = m_list.copyDefaults(); })) return;
    // A false result from copyDefaults is reported with a warning.
    if (!copied) {
        MsgBox(this, AssetSubList::OtherCategoryText(), QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
    if (g->model()->rowCount() > 0) g->setCurrentCell(g->sourceRow(0), m_list.kind().columns.first().field);
}

bool TFormGDZC_SubList::handleKey(QWidget *focus, QKeyEvent *e)
{
    GridView *g = ui->DBGridEh1;
    if (focus == g) {
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        // In the grid, Insert adds a row and Ctrl+Delete removes the current one, and a paste into
        // the grid is also taken. Other keys, and keys outside the grid, go to EnterToTab.
        if (e->key() == Qt::Key_Insert && !ctrl) {
            insertRow();
            return true;
        }
        if (e->key() == Qt::Key_Delete && ctrl) {
            deleteRow();
            return true;
        }
        if (PasteIntoGrid(g, e)) return true;
    }
    return EnterToTab(this, focus, e->key(), 0, e->modifiers());
}

void TFormGDZC_SubList::done(int result)
{
    // Each way of closing asks first when rows are unsaved; answering No keeps the dialog open.
    if (HasUnsavedData(ui->DBGridEh1) && !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"))) return;
    QDialog::done(result);
}

// Without a connection given, the main connection is used.
TFormGDZC_AddBJ::TFormGDZC_AddBJ(QWidget *owner, const QString &number)
    : TFormGDZC_AddBJ(owner, number, FormDM->MainConnection)
{
}

TFormGDZC_AddBJ::TFormGDZC_AddBJ(QWidget *owner, const QString &number, Db &db)
    : TFormGDZC_SubList(owner, AssetPartsKind(), number, db)
{
    setObjectName(QStringLiteral("FormGDZC_AddBJ"));
}

TFormGDZC_AddJL::TFormGDZC_AddJL(QWidget *owner, const QString &number)
    : TFormGDZC_AddJL(owner, number, FormDM->MainConnection)
{
}

TFormGDZC_AddJL::TFormGDZC_AddJL(QWidget *owner, const QString &number, Db &db)
    : TFormGDZC_SubList(owner, AssetHistoryKind(), number, db)
{
    setObjectName(QStringLiteral("FormGDZC_AddJL"));
}
