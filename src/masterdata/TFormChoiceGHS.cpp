/*
 * Runs the supplier picker: a tree of the categories in BM_GHSLB beside a paged grid of enabled
 * suppliers. PagedListPanel owns the tree, paging and reloads and asks SupplierList for each page.
 * SupplierEditing handles new rows, deletes, saving and initials, and is asked to save before
 * every reload. Choosing saves a changed row first and then returns its BM and MC. A static
 * registration installs the launcher in PickerWindowRegistry.
 */
#include "masterdata/TFormChoiceGHS.h"

#include "ui_TFormChoiceGHS.h"

#include "core/ui/CodeTreeWidget.h"
#include "core/session/DataModule.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "core/ui/RebuildJP.h"
#include "core/codes/SearchConditions.h"
#include "core/ui/ComboBoxFill.h"
#include "core/session/SessionState.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/TFormSetDisplayStyle.h"
#include "masterdata/ListNavigator.h"
#include "masterdata/PagedListPanel.h"
#include "masterdata/PickerKeyFilter.h"
#include "masterdata/SupplierEditing.h"

#include <QKeyEvent>

namespace {
const QString kWindowName = QStringLiteral("FormChoiceGHS");
} // namespace

TFormChoiceGHS::TFormChoiceGHS(QWidget *owner, Db &db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormChoiceGHS>()), m_db(db), m_list(db)
{
    ui->setupUi(this);
    setObjectName(kWindowName);
    m_list.setMessageOwner(this);
    GridView *grid = ui->DBGridEh1;
    grid->setGridModel(&m_list.model());
    // Applies the stored column layout of this operator and window.
    ApplyGridLayout(grid, m_db, Session().OperatorCode, kWindowName);
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->setSizes({200, 700});

    PagedListSpec spec;
    spec.windowName = kWindowName;
    spec.treeMode = TreeGoodsCategories;
    spec.treeTable = QStringLiteral("BM_GHSLB");
    spec.rootCaption = QStringLiteral("供货商类别");
    spec.partnerFieldsType = 0;
    spec.defaultPageSize = 20;
    spec.commandNodes = false;
    // The picker always asks for enabled suppliers only.
    spec.load = [this](const PagedListQuery &q) { return m_list.load(SupplierList::QueryOf(q, true)); };
    // m_editing is created only after the panel, but this runs only on a reload, and the first
    // reload comes at the end of the constructor.
    spec.beforeReload = [this] { return m_editing->saveBeforeReload(); };
    m_panel = new PagedListPanel(this, m_db, PagedListWidgetsOf(ui), spec);
    m_editing = new SupplierEditing(this, m_list, *m_panel, NavigatorButtonsOf(ui));

    connect(ui->tbSave, &QToolButton::clicked, this, [this] { Save(false); });
    connect(ui->tbChoice, &QToolButton::clicked, this, &TFormChoiceGHS::tbChoiceClick);
    connect(ui->tbJP, &QToolButton::clicked, this, [this] { m_editing->rebuildInitials(); });
    connect(ui->tbBL, &QToolButton::clicked, this, [this] { SetupGridColumns(ui->DBGridEh1, kWindowName); });
    connect(ui->tbHotKey, &QToolButton::clicked, this, &TFormChoiceGHS::tbHotKeyClick);
    connect(ui->tbExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (ui->CheckBox1->isChecked()) tbChoiceClick();
    });
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return handleKey(focus, e); });

    // The root is selected: its list comes up.
    m_panel->reloadShown();
    ui->Edit_FilterContent->setFocus();
}

TFormChoiceGHS::TFormChoiceGHS(QWidget *owner) : TFormChoiceGHS(owner, FormDM->MainConnection) {}

TFormChoiceGHS::~TFormChoiceGHS() = default;

// Rebuilds the query the same way the load does, from the panel's current state.
SupplierList::Query TFormChoiceGHS::query() const { return SupplierList::QueryOf(m_panel->query(), true); }

int TFormChoiceGHS::pageCount() const { return m_panel->pageCount(); }

int TFormChoiceGHS::recordCount() const { return m_panel->recordCount(); }

bool TFormChoiceGHS::ShowGhsInfo() { return m_panel->reloadShown(); }

bool TFormChoiceGHS::Save(bool silent) { return m_editing->save(silent); }

void TFormChoiceGHS::tbChoiceClick()
{
    GridView *grid = ui->DBGridEh1;
    grid->postPendingEdit();
    const int row = grid->currentSourceRow();
    if (row < 0) return;
    // A row being typed is saved first; a refused save keeps the window open.
    if (m_list.model().rowState(row) != GridModel::RowState::Unchanged && !Save(true)) return;
    const QString code = m_list.model().value(row, QStringLiteral("BM")).toString();
    if (code.isEmpty()) return;
    m_code = code;
    m_name = m_list.model().value(row, QStringLiteral("MC")).toString();
    accept();
}

void TFormChoiceGHS::tbHotKeyClick()
{
    MsgBox(this, QStringLiteral("[F1过滤][F2明细][F3供货商类别]"), QStringLiteral("[热键]提示："));
}

bool TFormChoiceGHS::handleKey(QWidget *focus, QKeyEvent *e)
{
    switch (e->key()) {
    // The focus keys are handled before any other key.
    case Qt::Key_F1: ui->Edit_FilterContent->setFocus(); return true;
    case Qt::Key_F2: ui->DBGridEh1->setFocus(); return true;
    case Qt::Key_F3: ui->tv_lb->setFocus(); return true;
    default: break;
    }
    if (IsPlusKey(e)) {
        tbChoiceClick();
        return true;
    }
    if (focus == ui->DBGridEh1 && PasteIntoGrid(ui->DBGridEh1, e)) return true;
    if (focus == ui->Edit_FilterContent) {
        if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
            MoveGridRow(ui->DBGridEh1, e->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        if (IsEnterKey(e)) {
            // When the list is paged, Enter reloads the first page with the filter. Only when
            // every row is shown (page size 0) does Enter with text choose. Example: page size 20
            // reloads, while page size 0 with "abc" typed chooses the current row.
            if (m_panel->query().pageSize > 0) {
                m_panel->reloadFirstPage();
                return true;
            }
            if (!ui->Edit_FilterContent->text().isEmpty()) {
                tbChoiceClick();
                return true;
            }
        }
    }
    return EnterToTab(this, focus, e->key(), 0);
}

void TFormChoiceGHS::done(int result)
{
    ui->DBGridEh1->postPendingEdit();
    if (HasUnsavedData(&m_list.model()) && !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"))) return;
    // The page size is saved only once closing goes ahead.
    m_panel->savePageSize();
    QDialog::done(result);
}

namespace {
const bool registered = [] {
    // Fills code and name only on accept; returns false on cancel or on a DbError from opening.
    PickerWindowRegistry().choiceGHS = [](QWidget *owner, QString &code, QString &name) {
        try {
            TFormChoiceGHS form(owner);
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
