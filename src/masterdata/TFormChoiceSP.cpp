/*
 * Builds the goods picker from the caller's list protocol. A row source feeds the grid, and a
 * paged panel loads through it. An editor saves the shown rows, and a chooser writes the chosen
 * codes back into the list. Reloads go through the panel, which hands unsaved rows to the editor
 * first. Choosing saves an open edit. Closing posts the grid's pending edit and asks the editor
 * whether the window may close before the page size is kept. The picker also registers itself so
 * other windows can open it through the launcher registry.
 */
#include "masterdata/TFormChoiceSP.h"

#include "ui_TFormChoiceSP.h"

#include "core/codes/CodeTree.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/ui/RightChecks.h"
#include "core/session/SessionState.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/GoodsEditing.h"
#include "masterdata/PagedListPanel.h"
#include "masterdata/PickerKeyFilter.h"
#include "masterdata/RunGoodsPicker.h"

#include <QKeyEvent>

namespace {
const QString kWindowName = QStringLiteral("FormChoiceSP");
} // namespace

TFormChoiceSP::TFormChoiceSP(QWidget *owner, QStringList &list, Db &db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormChoiceSP>()), m_db(db), m_rows(db, GoodsRows::Kind::Picker)
{
    // The protocol is read first, because m_addNew and m_single must be set before the load lambda
    // and the chooser spec below read them.
    const GoodsChoiceProtocol protocol = GoodsChoiceProtocol::Read(list);
    m_addNew = protocol.first == QLatin1String("1");
    m_single = protocol.single;

    ui->setupUi(this);
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("<<") + GoodsRows::Term() + QStringLiteral("资料>>选择"));
    setWindowState(Qt::WindowMaximized);
    m_rows.setMessageOwner(this);
    GridView *grid = ui->DBGridEh1;
    grid->setGridModel(&m_rows.model());
    // A layout that cannot be read leaves the grid as it is.
    RunGuarded(this, [&] { ApplyGridLayout(grid, m_db, Session().OperatorCode, kWindowName); });
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->setSizes({220, 780});
    // A new item needs no list to page through.
    ui->Panel_Footer->setVisible(!m_addNew);

    PagedListSpec spec;
    spec.windowName = kWindowName;
    spec.treeMode = TreeEnabledRows;
    spec.load = [this](const PagedListQuery &q) {
        GoodsRows::Query g;
        g.node = q.node;
        g.enabledOnly = true;
        g.categorisedOnly = true;
        // In add-new mode the query asks for no rows, so the grid opens empty for one new item;
        // the paging footer is hidden above for the same reason.
        g.none = m_addNew;
        g.filterField = q.filterField;
        g.filterText = q.filterText;
        g.page = q.page;
        g.pageSize = q.pageSize;
        return m_rows.load(g);
    };
    // The editor deals with unsaved rows before the panel loads another list, so switching node,
    // filter or page cannot silently drop edits.
    spec.beforeReload = [this] { return m_editing->saveBeforeReload(); };
    m_panel = new PagedListPanel(this, m_db, PagedListWidgetsOf(ui), spec);
    // The last argument is the right check the editor runs before it saves; CheckOtherRight
    // returns true when the SPTZ right is missing, the same sense the picture window's buttons
    // test.
    m_editing = new GoodsEditing(this, m_rows, *m_panel, NavigatorButtonsOf(ui), ui->sbCopy, ui->sbPaste, [this] { return CheckOtherRight(m_db, this, QStringLiteral("SPTZ")); });

    GoodsChooser::Spec choice;
    choice.windowName = kWindowName;
    choice.single = m_single;
    // A row being edited is saved first: choosing a new item that is then
    // thrown away would hand the caller a code that does not exist.
    choice.beforeChoose = [this] { return !HasUnsavedData(ui->DBGridEh1) || m_editing->save(true); };
    // Read at each double-click, so ticking or clearing CheckBox1 takes effect at once.
    choice.doubleClickChooses = [this] { return ui->CheckBox1->isChecked(); };
    choice.accept = [this] { accept(); };
    m_chooser = new GoodsChooser(this, *m_panel, m_rows.model(), list, GoodsChooserButtonsOf(ui), choice);

    connect(ui->tbSave, &QToolButton::clicked, this, [this] { m_editing->save(); });
    connect(ui->tbJP, &QToolButton::clicked, this, [this] { m_editing->rebuildInitials(); });
    connect(ui->tbExit, &QToolButton::clicked, this, &QDialog::reject);
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return handleKey(focus, e); });

    m_panel->reloadShown();
    ui->Edit_FilterContent->setFocus();
}

TFormChoiceSP::TFormChoiceSP(QWidget *owner, QStringList &list) : TFormChoiceSP(owner, list, FormDM->MainConnection) {}

TFormChoiceSP::~TFormChoiceSP() = default;

GridView *TFormChoiceSP::grid() const { return ui->DBGridEh1; }

bool TFormChoiceSP::ShowGoodsInfo() { return m_panel->reloadShown(); }

bool TFormChoiceSP::handleKey(QWidget *focus, QKeyEvent *e)
{
    // Grid keys go to the editor first, so an edit key it handles is never also taken by the
    // chooser; other keys, and keys in other widgets, fall to the chooser.
    if (focus == ui->DBGridEh1 && m_editing->gridKey(e)) return true;
    return m_chooser->handleKey(focus, e);
}

void TFormChoiceSP::done(int result)
{
    // The open cell is posted before mayClose so that an edit still in the cell editor counts as
    // unsaved; if mayClose refuses, the dialog stays open and the page size is not written.
    ui->DBGridEh1->postPendingEdit();
    if (!m_editing->mayClose()) return;
    m_panel->savePageSize();
    QDialog::done(result);
}

namespace {
// Runs during static initialisation and puts this picker's launcher in the registry, so callers
// open it without including this class.
const bool registered = [] {
    PickerWindowRegistry().choiceSP = RunGoodsPicker<TFormChoiceSP>;
    return true;
}();
} // namespace
