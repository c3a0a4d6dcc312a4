/*
 * Runs the query-condition dialog: a grid of condition items, a page per item kind for entering a
 * value, and a grid of the conditions defined so far. Choosing an item shows its page through
 * showItem. The add button turns the page's input into conditions through the QueryCondition
 * builders. OK joins them into m_conditionText and stores them for the operator and key before
 * accepting. m_conditions is the list the condition grid is rebuilt from, and its indexes are that
 * grid's source rows, as m_items' indexes are the item grid's.
 */
#include "reports/conditions/TFormCX_TJ.h"

#include "ui_TFormCX_TJ.h"

#include "core/ui/PeriodBoxes.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "reports/conditions/CodeLookup.h"

#include <QRegularExpressionValidator>

namespace {
QVector<ConditionField> fieldsOf(const GridModel *dataset)
{
    QVector<ConditionField> fields;
    for (const GridColumn &c : dataset->columns()) fields << ConditionField{c.field, c.title};
    return fields;
}
} // namespace

TFormCX_TJ::TFormCX_TJ(QWidget *owner, const QString &key, const GridModel *dataset, Db &db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormCX_TJ>()), m_db(db)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormCX_TJ"));
    const SessionState &s = Session();

    // 1. Dates and their period list.
    FillPeriodList(ui->ComboBox1);
    // Both dates start at the session's work date; choosing a period sets them.
    ui->DateTimePicker1->setDate(s.WorkDate);
    ui->DateTimePicker2->setDate(s.WorkDate);
    connect(ui->ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        SetPeriod(ui->ComboBox1->currentText(), ui->DateTimePicker1, ui->DateTimePicker2);
    });

    // 2. The key; without one the conditions are never kept.
    m_key = key.isEmpty() ? kPublicConditionKey : key;
    ui->CheckBox1->setEnabled(!key.isEmpty());
    // The box starts ticked only when a key was given and the shared auto-save setting is on.
    ui->CheckBox1->setChecked(!key.isEmpty() && ConditionAutoSave());

    // 3. The items.
    m_items = dataset ? ConditionItemsForFields(m_db, fieldsOf(dataset), s.GoodsTerm)
                      : LoadConditionItems(m_db, m_key, s.GoodsTerm);
    m_itemModel.setResultSet(true);
    m_itemModel.setColumns({GridColumn::text(QStringLiteral("XM"), QStringLiteral("条件项目")).withWidth(150)});
    // The item grid holds only the captions; its source row is the index into m_items, which
    // showItem and currentItem rely on.
    QVector<DbRow> itemRows;
    for (const ConditionItem &i : m_items) {
        DbRow r;
        r.append(QStringLiteral("XM"), i.caption);
        itemRows << r;
    }
    m_itemModel.loadRows(itemRows);
    ui->DBGridEh1->setGridModel(&m_itemModel);
    ui->DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    ui->DBGridEh1->verticalHeader()->hide();
    ui->DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->DBGridEh1->setSortingEnabled(false);
    // The page follows the current row, mapped from view to source; no current row hides the page.
    connect(ui->DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { showItem(current.isValid() ? ui->DBGridEh1->sourceRow(current.row()) : -1); });

    // 4. The operator's conditions for the key.
    m_conditionModel.setResultSet(true);
    m_conditionModel.setColumns({GridColumn::text(QStringLiteral("XM"), QStringLiteral("条件项目")).withWidth(110),
                                 GridColumn::text(QStringLiteral("FH"), QStringLiteral("比较")).withWidth(50),
                                 GridColumn::text(QStringLiteral("Z1"), QStringLiteral("条件值")).withWidth(150)});
    ui->DBGridEh2->setGridModel(&m_conditionModel);
    ui->DBGridEh2->horizontalHeader()->setStretchLastSection(true);
    ui->DBGridEh2->verticalHeader()->hide();
    ui->DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_conditions = LoadDefinedConditions(m_db, s.OperatorCode, m_key);
    showConditions();
    // The first kept condition, if any, starts selected, so the remove button acts on it.
    if (!m_conditions.isEmpty()) ui->DBGridEh2->setCurrentIndex(ui->DBGridEh2->model()->index(0, 0));

    // Numbers: digits and a point only, typed or pasted.
    ui->Edit_NUM->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), ui->Edit_NUM));

    // textEdited fires only for the user's typing, not for setText, so only typed codes are marked
    // for lookup, and the stale name is cleared.
    connect(ui->Edit_DWBM, &QLineEdit::textEdited, this, [this] {
        ui->ST_DWMC->clear();
        m_supplierTyped = true;
    });
    // Leaving the box looks a typed code up once, with initials too; a code from the picker, or an
    // empty box, is left alone.
    connect(ui->Edit_DWBM, &QLineEdit::editingFinished, this, [this] {
        if (m_supplierTyped && !ui->Edit_DWBM->text().isEmpty()) lookUpSupplier(true);
    });
    connect(ui->Edit_SPBM, &QLineEdit::textEdited, this, [this] {
        ui->ST_SPMC->clear();
        m_goodsTyped = true;
    });
    connect(ui->Edit_SPBM, &QLineEdit::editingFinished, this, [this] {
        if (m_goodsTyped && !ui->Edit_SPBM->text().isEmpty()) lookUpGoods(true);
    });
    connect(ui->btTS_DW, &QToolButton::clicked, this, [this] {
        QString code, name;
        if (!ChoiceGHS(code, name)) return;
        ui->Edit_DWBM->setText(code);
        ui->ST_DWMC->setText(name);
        // The picker gave both code and name, so leaving the box must not look the code up again.
        m_supplierTyped = false;
    });
    connect(ui->btTS_SP, &QToolButton::clicked, this, [this] {
        QStringList list{QStringLiteral("0"), QStringLiteral("0")};
        if (!ChoiceSP(list) || list.isEmpty()) return;
        ui->Edit_SPBM->setText(list.first());
        // The picker's first entry is the code; the name is then read by exact code, without
        // initials.
        lookUpGoods(false);
    });
    ui->btTS_SP->setToolTip(QStringLiteral("选择") + s.GoodsTerm);

    connect(ui->BitBtn4, &QPushButton::clicked, this, &TFormCX_TJ::BitBtn4Click);
    connect(ui->BitBtn5, &QPushButton::clicked, this, &TFormCX_TJ::BitBtn5Click);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFormCX_TJ::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->BitBtn3, &QPushButton::clicked, this, &TFormCX_TJ::BitBtn3Click);
    new WindowKeyHandler(this, {});

    if (!m_items.isEmpty()) ui->DBGridEh1->setCurrentIndex(ui->DBGridEh1->model()->index(0, 0));
    // Called directly so that an empty item list hides the page; with items it repeats what the
    // selection change may already have done.
    showItem(m_items.isEmpty() ? -1 : 0);
}

TFormCX_TJ::TFormCX_TJ(QWidget *owner, const QString &key, const GridModel *dataset)
    : TFormCX_TJ(owner, key, dataset, FormDM->MainConnection)
{
}

TFormCX_TJ::~TFormCX_TJ() = default;

int TFormCX_TJ::currentItem() const { return ui->DBGridEh1->currentSourceRow(); }

void TFormCX_TJ::showItem(int index)
{
    if (index < 0 || index >= m_items.size()) {
        ui->Pc->hide();
        ui->lbMSG->clear();
        return;
    }
    const ConditionItem &item = m_items.at(index);
    QWidget *page = nullptr;
    // Kinds compare ignoring case; an unknown kind leaves no page, which hides the tab set, so the
    // add button does nothing.
    const QString kind = item.kind.toLower();
    if (!item.lookupKind().isEmpty()) {
        // Choices are read again each time a look-up item is shown; a read failure leaves the
        // combo empty after the message.
        m_choices.clear();
        try {
            m_choices = ConditionChoices(m_db, item);
        } catch (const DbError &e) {
            ErrorBox(this, QStringLiteral("读取数据失败！"), e.text());
        }
        ui->DBLookupComboboxEh1->clear();
        for (const ConditionChoice &c : m_choices) ui->DBLookupComboboxEh1->addItem(c.name, c.code);
        // No choice is preselected, so adding needs an explicit pick.
        ui->DBLookupComboboxEh1->setCurrentIndex(-1);
        page = ui->TabLookup;
    } else if (kind == QLatin1String("choice1")) {
        page = ui->TabChoice1;
    } else if (kind == QLatin1String("choice2")) {
        page = ui->TabChoice2;
    } else if (kind == QLatin1String("numeric")) {
        page = ui->TabNumeric;
    } else if (kind == QLatin1String("string")) {
        page = ui->TabString;
    } else if (kind == QLatin1String("date")) {
        page = ui->TabDate;
    }
    ui->Pc->setVisible(page != nullptr);
    if (page) ui->Pc->setCurrentWidget(page);
    ui->lbMSG->setText(item.caption + QStringLiteral("："));
}

void TFormCX_TJ::BitBtn4Click()
{
    const int index = currentItem();
    // Nothing is added when no item is current or the item has no page.
    if (index < 0 || index >= m_items.size() || ui->Pc->isHidden()) return;
    const ConditionItem &item = m_items.at(index);
    QWidget *page = ui->Pc->currentWidget();
    QVector<DefinedCondition> added;
    auto take = [&added](const std::optional<DefinedCondition> &c) {
        if (c) added << *c;
    };
    if (page == ui->TabLookup) {
        const int at = ui->DBLookupComboboxEh1->currentIndex();
        if (at >= 0 && at < m_choices.size()) take(LookupCondition(item, m_choices.at(at)));
    } else if (page == ui->TabChoice1) {
        take(CodeCondition(item, ui->Edit_DWBM->text(), ui->ST_DWMC->text()));
    } else if (page == ui->TabChoice2) {
        take(CodeCondition(item, ui->Edit_SPBM->text(), ui->ST_SPMC->text()));
    } else if (page == ui->TabNumeric) {
        // The radio buttons give "<" or ">"; anything else gives "=".
        const QString op = ui->RadioButton2->isChecked()   ? QStringLiteral("<")
                           : ui->RadioButton3->isChecked() ? QStringLiteral(">")
                                                           : QStringLiteral("=");
        take(NumberCondition(item, op, ui->Edit_NUM->text()));
    } else if (page == ui->TabString) {
        take(TextCondition(item, ui->Edit_STR->text()));
    } else if (page == ui->TabDate) {
        // The date page is the only one adding two conditions, a lower and an upper bound.
        added = DateConditions(item, ui->DateTimePicker1->date(), ui->DateTimePicker2->date());
    }
    addConditions(added);
}

void TFormCX_TJ::addConditions(const QVector<DefinedCondition> &added)
{
    // Builders that refused their input give an empty list, which leaves the grid and the
    // selection untouched.
    if (added.isEmpty()) return;
    m_conditions += added;
    showConditions();
    const int last = m_conditionModel.rowCount() - 1;
    // The selection moves to the newest condition, mapped from source row to view row.
    ui->DBGridEh2->setCurrentIndex(ui->DBGridEh2->model()->index(ui->DBGridEh2->viewRow(last), 0));
}

void TFormCX_TJ::BitBtn5Click()
{
    const int row = ui->DBGridEh2->currentSourceRow();
    if (row < 0 || row >= m_conditions.size()) return;
    m_conditions.removeAt(row);
    showConditions();
    if (!m_conditions.isEmpty()) {
        // The row now at the removed position is selected, or else the last one: removing row 2 of
        // 3 gives min(2, 1) = 1.
        const int next = std::min(row, int(m_conditions.size()) - 1);
        ui->DBGridEh2->setCurrentIndex(ui->DBGridEh2->model()->index(ui->DBGridEh2->viewRow(next), 0));
    }
}

void TFormCX_TJ::BitBtn1Click()
{
    // Only the dialog's list is cleared; the stored conditions change when the dialog is
    // confirmed.
    m_conditions.clear();
    showConditions();
}

void TFormCX_TJ::showConditions()
{
    QVector<DbRow> rows;
    for (const DefinedCondition &c : m_conditions) {
        DbRow r;
        r.append(QStringLiteral("XM"), c.caption);
        r.append(QStringLiteral("FH"), c.shownOp);
        r.append(QStringLiteral("Z1"), c.shownValue);
        rows << r;
    }
    m_conditionModel.loadRows(rows);
}

void TFormCX_TJ::BitBtn3Click()
{
    m_conditionText = JoinConditions(m_db, m_conditions);
    // A clear box removes the operator's kept conditions for the key; a
    // failure keeps the box's setting as it was and is not shown: the
    // conditions just defined still go to the caller.
    const bool keep = ui->CheckBox1->isEnabled() && ui->CheckBox1->isChecked();
    if (StoreDefinedConditions(m_db, Session().OperatorCode, m_key, m_conditions, keep)) SetConditionAutoSave(keep);
    accept();
}

void TFormCX_TJ::lookUpSupplier(bool byInitials)
{
    // Cleared first, so a later editingFinished without new typing does not look the code up
    // again.
    m_supplierTyped = false;
    const std::optional<DbRow> chosen = LookUpSupplier(this, m_db, ui->Edit_DWBM->text(), byInitials);
    // A failed read leaves both boxes as typed; otherwise code and name are taken from the
    // returned row.
    if (!chosen) return;
    ui->Edit_DWBM->setText(chosen->text(QStringLiteral("BM")));
    ui->ST_DWMC->setText(chosen->text(QStringLiteral("MC")));
}

void TFormCX_TJ::lookUpGoods(bool byInitials)
{
    m_goodsTyped = false;
    const QString text = ui->Edit_SPBM->text();
    QVector<DbRow> rows;
    try {
        rows = CodeMatches(m_db, QStringLiteral("BM_SP"), text, byInitials);
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("读取数据失败！"), e.text());
        return;
    }
    // No match clears both boxes, so no stale code can be added as a condition.
    if (rows.isEmpty()) {
        MsgBox(this, QStringLiteral("无符合条件的") + Session().GoodsTerm + QStringLiteral("！"), QStringLiteral("提示："),
               MsgIcon::Warning);
        ui->Edit_SPBM->clear();
        ui->ST_SPMC->clear();
        return;
    }
    DbRow chosen;
    // A cancelled chooser leaves both boxes as they were.
    if (!ShowSP(rows, chosen)) return;
    ui->Edit_SPBM->setText(chosen.text(QStringLiteral("BM")));
    ui->ST_SPMC->setText(chosen.text(QStringLiteral("MC")));
}
