/*
 * Builds the read-only stocked goods picker. The protocol's first entry goes to the stock source,
 * whose model fills a grid with editing switched off. The paged panel loads straight through that
 * source, and the chooser writes the chosen codes into the caller's list. There is no editor, so
 * closing only keeps the page size and keys go straight to the chooser.
 */
#include "masterdata/TFormChoiceSP_KC.h"

#include "ui_TFormChoiceSP_KC.h"

#include "core/codes/CodeTree.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/GoodsRows.h"
#include "masterdata/ListNavigator.h"
#include "masterdata/PagedListPanel.h"
#include "masterdata/PickerKeyFilter.h"
#include "masterdata/RunGoodsPicker.h"

#include <QKeyEvent>

namespace {
const QString kWindowName = QStringLiteral("FormChoiceSP_KC");
} // namespace

TFormChoiceSP_KC::TFormChoiceSP_KC(QWidget *owner, QStringList &list, Db &db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormChoiceSP_KC>()), m_db(db),
      m_protocol(GoodsChoiceProtocol::Read(list)), m_single(m_protocol.single), m_goods(db, m_protocol.first)
{
    ui->setupUi(this);
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("<<") + GoodsRows::Term() + QStringLiteral("资料>>选择"));
    GridView *grid = ui->DBGridEh1;
    grid->setGridModel(&m_goods.model());
    // No edit trigger opens a cell editor, so nothing typed into the grid can change the stock
    // rows.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A layout that cannot be read leaves the grid as it is.
    RunGuarded(this, [&] { ApplyGridLayout(grid, m_db, Session().OperatorCode, kWindowName); });
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->setSizes({220, 780});

    PagedListSpec spec;
    spec.windowName = kWindowName;
    spec.treeMode = TreeEnabledRows;
    // The panel's query is passed on unchanged; the warehouse is already held by m_goods from the
    // constructor.
    spec.load = [this](const PagedListQuery &q) { return m_goods.load(q); };
    m_panel = new PagedListPanel(this, m_db, PagedListWidgetsOf(ui), spec);

    GoodsChooser::Spec choice;
    choice.windowName = kWindowName;
    choice.single = m_single;
    choice.accept = [this] { accept(); };
    m_chooser = new GoodsChooser(this, *m_panel, m_goods.model(), list, GoodsChooserButtonsOf(ui), choice);
    // Only the four move buttons are wired, moving the grid's current row; the two empty arguments
    // give nothing else.
    ConnectNavigator({ui->nbFirst, ui->nbPrior, ui->nbNext, ui->nbLast}, grid, {}, {});
    connect(ui->tbExit, &QToolButton::clicked, this, &QDialog::reject);
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return m_chooser->handleKey(focus, e); });

    m_panel->reloadShown();
    ui->Edit_FilterContent->setFocus();
}

TFormChoiceSP_KC::TFormChoiceSP_KC(QWidget *owner, QStringList &list)
    : TFormChoiceSP_KC(owner, list, FormDM->MainConnection)
{
}

TFormChoiceSP_KC::~TFormChoiceSP_KC() = default;

GridView *TFormChoiceSP_KC::grid() const { return ui->DBGridEh1; }

bool TFormChoiceSP_KC::ShowGoodsInfo() { return m_panel->reloadShown(); }

void TFormChoiceSP_KC::done(int result)
{
    m_panel->savePageSize();
    QDialog::done(result);
}

namespace {
const bool registered = [] {
    PickerWindowRegistry().choiceSP_KC = RunGoodsPicker<TFormChoiceSP_KC>;
    return true;
}();
} // namespace
