/*
 * Rights editor for employees or rights groups. The radio buttons choose which kind the left tree
 * lists. Choosing a node reads its stored rights into m_read and copies the strings into m_cached,
 * which the menu tree and the three grid pages show. For an employee, picking a group replaces
 * m_cached with that group's strings until Save. Save gathers what is shown, writes it alongside
 * the values read, and on success makes it the new m_read. m_code is empty whenever no owner is
 * bound, and most actions return at once then. Closing reloads the operator's own rights into the
 * session.
 */
#include "maintenance/TFormSetupQX.h"

#include "ui_TFormSetupQX.h"

#include "core/ui/GuardedWrite.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/session/Rights.h"
#include "core/ui/MainMenuTree.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "maintenance/TFormZL_QXZ.h"
#include "maintenance/TMyTreeView.h"
#include "masterdata/CachedListSave.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QHash>

TFormSetupQX *FormSetupQX = nullptr;
KG_REGISTER_MENU_CHILD(XT_QX, TFormSetupQX, FormSetupQX)

namespace {
constexpr int kCodeRole = Qt::UserRole; // the code (left tree) or item name (menu tree) of a node

// Restores the cursor on every way out of its scope, including exceptions and early returns.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

// Uses the session's main connection. The two-argument constructor takes any other Db.
TFormSetupQX::TFormSetupQX(QWidget *parent) : TFormSetupQX(parent, FormDM->MainConnection) {}

TFormSetupQX::TFormSetupQX(QWidget *parent, Db &db)
    : QWidget(parent), ui(std::make_unique<Ui::TFormSetupQX>()), m_db(db)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormSetupQX"));
    ui->Splitter1->setStretchFactor(0, 0);
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->setSizes({260, 640});
    ui->tv->setHeaderHidden(true);
    ui->tv->setRootIsDecorated(false); // a flat list of employees or groups

    // Each grid shows its page's model. The named column stretches, and is skipped when the model
    // has no such column (c < 0).
    const struct {
        GridView *grid;
        RightsPages::Page page;
        const char *stretch;
    } grids[] = {{ui->DBGridEh_DJ, RightsPages::Documents, "DJMC"},
                 {ui->DBGridEh_CK, RightsPages::Warehouses, "MC"},
                 {ui->DBGridEh_QT, RightsPages::Others, "MC"}};
    for (const auto &g : grids) {
        GridModel &model = m_pages.model(g.page);
        g.grid->setGridModel(&model);
        g.grid->setTitleSorting(false);
        if (const int c = model.columnIndex(QString::fromLatin1(g.stretch)); c >= 0)
            g.grid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    }

    // Switching fires toggled on both buttons, once off and once on. Acting only on "on" runs
    // RadioGroup1Click once.
    connect(ui->RadioButton_YG, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RadioGroup1Click();
    });
    connect(ui->RadioButton_QXZ, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RadioGroup1Click();
    });
    connect(ui->tv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        // Clearing and refilling the tree fire currentItemChanged. m_rebuilding ignores those, and
        // fillOwnerTree calls tvChange itself once at the end.
        if (!m_rebuilding) tvChange(node);
    });
    // activated: the user's choices only, never the window's own settings.
    connect(ui->DBLookupComboboxEh_QXZ, &QComboBox::activated, this,
            &TFormSetupQX::DBLookupComboboxEh_QXZKeyValueChanged);
    connect(ui->btSelectALL, &QPushButton::clicked, this, [this] { btSelectALLClick(true); });
    connect(ui->btSelectNone, &QPushButton::clicked, this, [this] { btSelectALLClick(false); });
    connect(ui->tbSave, &QToolButton::clicked, this, &TFormSetupQX::tbSaveClick);
    connect(ui->tbQXZ, &QToolButton::clicked, this, &TFormSetupQX::tbQXZClick);
    connect(ui->btUpdate, &QPushButton::clicked, this, &TFormSetupQX::btUpdateClick);
    connect(ui->tbExit, &QToolButton::clicked, this, &TFormSetupQX::tbExitClick);

    // The pages' models load before the first tree fill, which binds them.
    RunGuarded(this, [this] { m_pages.load(m_db); });
    ui->PageControl1->setCurrentIndex(0);
    RadioGroup1Click();
}

TFormSetupQX::~TFormSetupQX() = default;

TMyTreeView *TFormSetupQX::menuTree() const { return ui->tvMenu; }

void TFormSetupQX::RadioGroup1Click()
{
    m_mode = ui->RadioButton_QXZ->isChecked() ? RightsOwner::Group : RightsOwner::Employee;
    const bool employee = m_mode == RightsOwner::Employee;
    ui->Label_QXZ->setVisible(employee);
    ui->DBLookupComboboxEh_QXZ->setVisible(employee);
    ui->btUpdate->setVisible(!employee);
    // Refilling the tree unbinds any owner through tvChange(nullptr).
    if (employee) GetYG();
    else GetQXZ();
    // The group list is read again on each mode change.
    openGroupList();
}

void TFormSetupQX::GetYG() { fillOwnerTree(RightsOwner::Employee); }

void TFormSetupQX::GetQXZ() { fillOwnerTree(RightsOwner::Group); }

void TFormSetupQX::fillOwnerTree(RightsOwner owner)
{
    m_rebuilding = true;
    ui->tv->clear();
    RunGuarded(this, [&] {
        for (const DbRow &r : RightOwnerList(m_db, owner)) {
            auto *node = new QTreeWidgetItem(ui->tv);
            node->setText(0, r.text(QStringLiteral("BM")) + u'.' + r.text(QStringLiteral("MC")));
            node->setData(0, kCodeRole, r.text(QStringLiteral("BM")));
        }
    });
    // No owner is left current after a refill, so nothing is bound until the user picks one.
    ui->tv->setCurrentItem(nullptr);
    m_rebuilding = false;
    tvChange(nullptr);
}

void TFormSetupQX::openGroupList()
{
    QComboBox *combo = ui->DBLookupComboboxEh_QXZ;
    // Read before clear(), which drops the current index.
    const QString shown = chosenGroup();
    // The previous choice is shown again only when an employee is bound and a group was showing.
    const bool keep = !m_code.isEmpty() && m_mode == RightsOwner::Employee && combo->currentIndex() >= 0;
    combo->clear();
    m_groups.clear();
    RunGuarded(this, [this] { m_groups = RightGroupChoices(m_db); });
    // Items are added in m_groups order, so a combo index is also an index into m_groups.
    for (const DbRow &g : m_groups) combo->addItem(g.text(QStringLiteral("MC")), g.text(QStringLiteral("BM")));
    if (keep) showGroupOf(shown);
    else combo->setCurrentIndex(-1);
}

void TFormSetupQX::showGroupOf(const QString &group)
{
    // No group shows 未分配权限组; a group missing from the list (disabled
    // since) shows nothing.
    QComboBox *combo = ui->DBLookupComboboxEh_QXZ;
    combo->setCurrentIndex(combo->findData(group));
}

QString TFormSetupQX::chosenGroup() const
{
    const QComboBox *combo = ui->DBLookupComboboxEh_QXZ;
    // With no item current (-1), the result is empty, meaning no group.
    return combo->currentIndex() >= 0 ? combo->currentData().toString() : QString();
}

void TFormSetupQX::tvChange(QTreeWidgetItem *node)
{
    // Everything is unbound first, so a failed read below leaves nothing to edit or save.
    m_code.clear();
    m_read.reset();
    m_cached = {};
    if (!node) {
        m_pages.bind(false);
        ui->tvMenu->clear();
        ui->DBLookupComboboxEh_QXZ->setCurrentIndex(-1);
        // With no owner, the drop-down stays usable only in employee mode.
        ui->DBLookupComboboxEh_QXZ->setEnabled(m_mode == RightsOwner::Employee);
        return;
    }
    WaitCursor wait;
    const QString code = node->data(0, kCodeRole).toString();
    RunGuarded(this, [&] { m_read = ReadStoredRights(m_db, m_mode, code); });
    if (!m_read) {
        // Deleted since the list was read (or unreadable): nothing to edit.
        m_pages.bind(false);
        ui->tvMenu->clear();
        return;
    }
    m_code = code;
    // Edits work on m_cached. m_read keeps the values as read for Save.
    m_cached = m_read->strings;
    m_pages.bind(true);
    QComboBox *combo = ui->DBLookupComboboxEh_QXZ;
    // Groups have no group of their own, so the drop-down is blank and disabled.
    if (m_mode == RightsOwner::Group) {
        combo->setEnabled(false);
        combo->setCurrentIndex(-1);
    } else {
        combo->setEnabled(true);
        showGroupOf(m_read->group);
    }
    ShowQX();
}

void TFormSetupQX::DBLookupComboboxEh_QXZKeyValueChanged(int index)
{
    // Only a user's choice for a bound employee, with an index valid for m_groups, is acted on.
    if (m_code.isEmpty() || m_mode != RightsOwner::Employee || index < 0 || index >= m_groups.size()) return;
    // The group's strings become the employee's, cached until 保存.
    m_cached = RightsOfRow(m_groups.at(index));
    ShowQX();
}

void TFormSetupQX::buildMenuTree()
{
    TMyTreeView *tree = ui->tvMenu;
    tree->clear();
    QHash<QString, QTreeWidgetItem *> nodes;
    for (const MenuTreeItem &item : MainMenuTree()) {
        // Parents must come before their children in MainMenuTree order. A child whose parent is
        // missing is skipped, and so are its own children, since it never enters nodes.
        QTreeWidgetItem *parent = item.parent.isEmpty() ? nullptr : nodes.value(item.parent);
        if (!item.parent.isEmpty() && !parent) continue; // under an item the menu does not show
        QTreeWidgetItem *node = tree->addNode(parent, GetMenuCaption(item.caption));
        node->setData(0, kCodeRole, item.name);
        nodes.insert(item.name, node);
    }
    // Ticked once the tree stands: a node added below a ticked one would
    // take its tick away.
    for (auto it = nodes.cbegin(); it != nodes.cend(); ++it)
        tree->SetNodeChecked(it.value(), RightGranted(m_cached.menu, it.key()));
    tree->expandAll();
}

void TFormSetupQX::ShowQX()
{
    buildMenuTree();
    m_pages.show(m_cached);
}

RightsStrings TFormSetupQX::shownRights() const
{
    QStringList menu;
    for (QTreeWidgetItem *node : ui->tvMenu->allNodes())
        if (TMyTreeView::IsNodeChecked(node)) menu << node->data(0, kCodeRole).toString();
    // The menu string lists the item names of the ticked nodes, and the three grid pages give the
    // other strings.
    return {MakeRightsString(menu), m_pages.billRights(), m_pages.warehouseRights(), m_pages.otherRights()};
}

// Searches only the top level, which is all the flat owner list has.
QTreeWidgetItem *TFormSetupQX::ownerNode(const QString &code) const
{
    for (int i = 0; i < ui->tv->topLevelItemCount(); ++i)
        if (ui->tv->topLevelItem(i)->data(0, kCodeRole).toString() == code) return ui->tv->topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem *TFormSetupQX::menuNode(const QString &item) const
{
    for (QTreeWidgetItem *node : ui->tvMenu->allNodes())
        if (node->data(0, kCodeRole).toString() == item) return node;
    return nullptr;
}

void TFormSetupQX::btSelectALLClick(bool ticked)
{
    if (m_code.isEmpty()) return;
    // Page 0 is the menu tree; 1, 2 and anything else map to documents, warehouses and others.
    const int page = ui->PageControl1->currentIndex();
    if (page == 0) {
        for (QTreeWidgetItem *node : ui->tvMenu->allNodes()) ui->tvMenu->SetNodeChecked(node, ticked);
        return;
    }
    m_pages.setAll(page == 1 ? RightsPages::Documents : page == 2 ? RightsPages::Warehouses : RightsPages::Others,
                   ticked);
}

void TFormSetupQX::tbSaveClick()
{
    if (m_code.isEmpty() || !m_read) return;
    // Commits any cell still being edited so it is part of what is saved.
    for (GridView *g : {ui->DBGridEh_DJ, ui->DBGridEh_CK, ui->DBGridEh_QT}) g->postPendingEdit();
    StoredRights values{shownRights(), {}};
    // Groups save an empty group. An employee saves the drop-down's choice, empty when none is
    // shown.
    if (m_mode == RightsOwner::Employee) values.group = chosenGroup();
    // Copies are taken so the write works with the values fixed at the click.
    const StoredRights read = *m_read;
    const QString code = m_code;
    if (GuardedWrite(m_db, this, QStringLiteral("保存"), [&] { WriteRights(m_db, m_mode, code, read, values); })) {
        // Only a successful write updates m_read and m_cached. A failed one keeps the old values
        // for the next try.
        m_read = values;
        m_cached = values.strings;
    }
}

void TFormSetupQX::btUpdateClick()
{
    if (m_mode != RightsOwner::Group || m_code.isEmpty()) return;
    const QString code = m_code;
    // Copies the group's stored rights to its members. The window's own display is left as it is.
    GuardedWrite(m_db, this, QStringLiteral("更新"), [&] { CopyGroupRightsToMembers(m_db, code); });
}

void TFormSetupQX::tbQXZClick()
{
    {
        // Scoped so the editor is gone before the lists are rebuilt.
        TFormZL_QXZ editor(this, m_db);
        editor.exec();
    }
    // The group list may have changed: the groups' tree and the drop-down anew.
    if (!ui->RadioButton_QXZ->isChecked()) {
        // When the groups are not showing, checking the radio button rebuilds the tree and the
        // drop-down through its toggled signal.
        ui->RadioButton_QXZ->setChecked(true); // runs RadioGroup1Click
        return;
    }
    GetQXZ();
    openGroupList();
}

void TFormSetupQX::tbExitClick() { close(); }

void TFormSetupQX::FormClose()
{
    if (m_closed) return;
    // The flag makes FormClose run only once, even if it is reached more than once.
    m_closed = true;
    // The logged-in user's own rights as they now stand, and the main menu
    // at once; the administrator has no row, and passes every test anyway.
    SessionState &s = Session();
    RightsStrings own;
    RunGuarded(this, [&] { own = OperatorRights(m_db, s.OperatorCode); });
    s.MenuRights = own.menu;
    s.BillRights = own.bills;
    s.WarehouseRights = own.warehouses;
    s.OtherRights = own.others;
    // The main menu follows the refreshed rights straight away, without a new login.
    RefreshMainMenuRights();
}

void TFormSetupQX::closeEvent(QCloseEvent *event)
{
    FormClose();
    // The close is always accepted. Unsaved edits are not asked about.
    event->accept();
}
