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
#include "masterdata/PickerKeyFilter.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
const QString kWindowName = QStringLiteral("FormChoiceGHS");
const QString kTreeTable = QStringLiteral("BM_GHSLB");
const QString kRootCaption = QStringLiteral("供货商类别");

QTreeWidgetItem *findNode(QTreeWidgetItem *from, const QString &code)
{
    if (TreeItemCode(from) == code) return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QTreeWidgetItem *hit = findNode(from->child(i), code)) return hit;
    return nullptr;
}
} // namespace

TFormChoiceGHS::TFormChoiceGHS(QWidget *owner, Db &db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormChoiceGHS>()), m_db(db), m_list(db)
{
    ui->setupUi(this);
    setObjectName(kWindowName);
    m_list.setMessageOwner(this);
    GridView *grid = ui->DBGridEh1;
    grid->setGridModel(&m_list.model());
    ApplyGridLayout(grid, m_db, Session().OperatorCode, kWindowName);
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->setSizes({200, 700});

    m_query.pageSize = std::max(0, DefaultIni().readInteger(kWindowName, QStringLiteral("PageSize"), 20));
    FillPartnerFields(ui->ComboBox_FilterItems, 0);
    m_query.filterField = ui->ComboBox_FilterItems->currentText();
    ui->Edit_PageSize->setText(QString::number(m_query.pageSize));

    LoadCodeTree(m_db, ui->tv_lb, kRootCaption, TreeGoodsCategories, kTreeTable);
    // The command nodes (new category, refresh) belong to the supplier
    // window; a picker offers only the categories.
    for (int i = ui->tv_lb->topLevelItemCount() - 1; i > 0; --i) {
        const QString code = TreeItemCode(ui->tv_lb->topLevelItem(i));
        if (code == kTreeAddNewCode || code == kTreeRefresh) delete ui->tv_lb->takeTopLevelItem(i);
    }

    connect(ui->tv_lb, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { treeChanged(item); });
    connect(ui->tv_lb, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item->parent())
            RunGuarded(this, [&] { LoadCodeTreeChildren(m_db, ui->tv_lb, TreeItemCode(item), kTreeTable, 1, false, item); });
    });
    connect(ui->ComboBox_FilterItems, &QComboBox::currentIndexChanged, this, [this] {
        if (m_restoring) return;
        ui->Edit_FilterContent->clear();
    });
    connect(ui->Edit_FilterContent, &QLineEdit::textChanged, this, [this] {
        // Without paging every keystroke filters; with paging Enter does.
        if (!m_restoring && m_query.pageSize == 0) reloadFirstPage();
    });
    connect(ui->Edit_PageSize, &QLineEdit::editingFinished, this, &TFormChoiceGHS::pageSizeEdited);
    connect(ui->spFirst, &QToolButton::clicked, this, [this] { goToPage(1); });
    connect(ui->spPrior, &QToolButton::clicked, this, [this] { goToPage(m_query.page - 1); });
    connect(ui->spNext, &QToolButton::clicked, this, [this] { goToPage(m_query.page + 1); });
    connect(ui->spLast, &QToolButton::clicked, this, [this] { goToPage(m_pageCount); });
    connect(ui->tbSave, &QToolButton::clicked, this, [this] { Save(false); });
    connect(ui->tbChoice, &QToolButton::clicked, this, &TFormChoiceGHS::tbChoiceClick);
    connect(ui->tbJP, &QToolButton::clicked, this, &TFormChoiceGHS::tbJPClick);
    connect(ui->tbBL, &QToolButton::clicked, this, [this] { SetupGridColumns(ui->DBGridEh1, kWindowName); });
    connect(ui->tbHotKey, &QToolButton::clicked, this, &TFormChoiceGHS::tbHotKeyClick);
    connect(ui->tbExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (ui->CheckBox1->isChecked()) tbChoiceClick();
    });
    ConnectNavigator(
        ui->DBNavigator1, grid, [this] { RunGuarded(this, [this] { insertRow(); }); },
        [this] { RunGuarded(this, [this] { deleteRow(); }); });
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return handleKey(focus, e); });

    // The root is selected: its list comes up.
    reload(queryShown());
    ui->Edit_FilterContent->setFocus();
}

TFormChoiceGHS::TFormChoiceGHS(QWidget *owner) : TFormChoiceGHS(owner, FormDM->MainConnection) {}

TFormChoiceGHS::~TFormChoiceGHS() = default;

SupplierList::Query TFormChoiceGHS::queryShown() const
{
    SupplierList::Query q = m_query;
    QTreeWidgetItem *node = ui->tv_lb->currentItem();
    q.category = node ? TreeItemCode(node) : QStringLiteral("%");
    q.filterField = ui->ComboBox_FilterItems->currentText();
    q.filterText = ui->Edit_FilterContent->text();
    return q;
}

void TFormChoiceGHS::showQuery(const SupplierList::Query &q)
{
    m_restoring = true;
    const QSignalBlocker treeBlock(ui->tv_lb);
    if (QTreeWidgetItem *root = ui->tv_lb->topLevelItem(0))
        if (QTreeWidgetItem *node = findNode(root, q.category)) ui->tv_lb->setCurrentItem(node);
    ui->ComboBox_FilterItems->setCurrentText(q.filterField);
    ui->Edit_FilterContent->setText(q.filterText);
    ui->Edit_PageSize->setText(QString::number(q.pageSize));
    m_restoring = false;
}

bool TFormChoiceGHS::reload(const SupplierList::Query &next)
{
    if (HasUnsavedData(ui->DBGridEh1)) {
        if (AskYesNo(QStringLiteral("数据没有保存，现在保存吗？"), QStringLiteral("提示："), true) && !Save(false)) {
            // The rows the user wanted kept stay, with the node, filter and
            // page they belong to.
            showQuery(m_query);
            return false;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const PageResult page = m_list.load(next);
        m_query = next;
        m_pageCount = page.pageCount;
        m_recordCount = page.recordCount;
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        ErrorBox(this, QStringLiteral("读取失败！"), e.text());
        return false;
    }
    QApplication::restoreOverrideCursor();
    ShowPageInfo(ui->spFirst, ui->spPrior, ui->spNext, m_recordCount, m_pageCount, m_query.page, m_query.pageSize,
                 ui->lbPageTotal, ui->spLast);
    if (m_list.model().rowCount() > 0) ui->DBGridEh1->setCurrentIndex(ui->DBGridEh1->model()->index(0, 0));
    return true;
}

bool TFormChoiceGHS::ShowGhsInfo() { return reload(queryShown()); }

void TFormChoiceGHS::reloadFirstPage()
{
    SupplierList::Query q = queryShown();
    q.page = 1;
    reload(q);
}

void TFormChoiceGHS::goToPage(int page)
{
    SupplierList::Query q = m_query;
    q.page = std::clamp(page, 1, std::max(1, m_pageCount));
    reload(q);
}

void TFormChoiceGHS::treeChanged(QTreeWidgetItem *item)
{
    if (!item || m_restoring || IsTreeLoading(ui->tv_lb)) return;
    reloadFirstPage();
}

void TFormChoiceGHS::pageSizeEdited()
{
    if (m_restoring) return;
    bool ok = false;
    const int size = ui->Edit_PageSize->text().trimmed().toInt(&ok);
    SupplierList::Query q = queryShown();
    q.pageSize = ok && size > 0 ? size : 0;
    q.page = 1;
    if (!reload(q)) return;
    ui->Edit_PageSize->setText(QString::number(m_query.pageSize));
}

bool TFormChoiceGHS::refuseIncompleteRow()
{
    GridView *grid = ui->DBGridEh1;
    return ShowMissingValue(this, grid, m_list.findMissing(ShownRowOrder(grid, m_list.model())));
}

bool TFormChoiceGHS::Save(bool silent)
{
    GridView *grid = ui->DBGridEh1;
    grid->postPendingEdit();
    if (refuseIncompleteRow()) return false;
    const QString error = m_list.save();
    if (!error.isEmpty()) {
        ErrorBox(this, QStringLiteral("保存失败！"), error);
        return false;
    }
    if (!silent) MsgBox(this, QStringLiteral("保存成功！"));
    return true;
}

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

void TFormChoiceGHS::tbJPClick()
{
    GridView *grid = ui->DBGridEh1;
    grid->postPendingEdit();
    // The rebuild writes the whole cache: it stops where the save would.
    if (refuseIncompleteRow()) return;
    ListEditModel &model = m_list.model();
    const bool saved = RebuildJP(
        m_db, &model, model.columnIndex(QStringLiteral("MC")), model.columnIndex(QStringLiteral("JP")),
        [this] { m_list.writeChanges(m_db); }, grid);
    if (saved) m_list.changesWritten();
}

void TFormChoiceGHS::tbHotKeyClick()
{
    MsgBox(this, QStringLiteral("[F1过滤][F2明细][F3供货商类别]"), QStringLiteral("[热键]提示："));
}

void TFormChoiceGHS::insertRow()
{
    QTreeWidgetItem *node = ui->tv_lb->currentItem();
    if (!node) return;
    const bool isRoot = node->parent() == nullptr;
    if (!isRoot) LoadCodeTreeChildren(m_db, ui->tv_lb, TreeItemCode(node), kTreeTable, 1, false, node);
    const QString refusal = SupplierList::InsertRefusal(isRoot, node->childCount() > 0, node->text(0));
    if (!refusal.isEmpty()) {
        MsgBox(this, refusal, QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
    const int row = m_list.addRow(TreeItemCode(node));
    ui->DBGridEh1->setCurrentCell(row, QStringLiteral("MC"));
    ui->DBGridEh1->setFocus();
}

void TFormChoiceGHS::deleteRow()
{
    const int row = ui->DBGridEh1->currentSourceRow();
    if (row >= 0) m_list.removeRow(row);
}

bool TFormChoiceGHS::handleKey(QWidget *focus, QKeyEvent *e)
{
    switch (e->key()) {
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
            if (m_query.pageSize > 0) {
                reloadFirstPage();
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
    DefaultIni().writeInteger(kWindowName, QStringLiteral("PageSize"), m_query.pageSize);
    QDialog::done(result);
}

namespace {
const bool registered = [] {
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
