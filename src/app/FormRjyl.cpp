/*
 * Edits the GG_RJYL tips through a grid of id and question and a memo for the answer. The tips are
 * held in m_tips, and m_row is the current row, or -1 when there are none. m_state moves from
 * Browse to Edit or Insert and back to Browse through Post or Cancel. m_filling is set while the
 * code fills the widgets itself, so that the grid and memo signals do not count as user edits or
 * moves. Each Post, Delete and insert goes through RjylStore at once, and the list in memory
 * changes only after the store call succeeds.
 */
#include "app/FormRjyl.h"

#include "core/session/DataModule.h"
#include "core/ui/MdiChild.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "ui_FormRjyl.h"

#include <QHeaderView>

TFormRjyl *FormRjyl = nullptr;

KG_REGISTER_MENU_CHILD(Help_Rjyl, TFormRjyl, FormRjyl)

TFormRjyl::TFormRjyl(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TFormRjyl>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormRjyl"));
    // Column 0 holds the id at a fixed width of 60, and column 1 holds the question, which takes
    // the rest of the width.
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ui->DBGrid1->verticalHeader()->setVisible(false);
    ui->DBGrid1->setColumnWidth(0, 60);
    ui->Splitter1->setStretchFactor(0, 1);
    ui->Splitter1->setStretchFactor(1, 1);

    connect(ui->nbFirst, &QAction::triggered, this, &TFormRjyl::First);
    connect(ui->nbPrior, &QAction::triggered, this, &TFormRjyl::Prior);
    connect(ui->nbNext, &QAction::triggered, this, &TFormRjyl::Next);
    connect(ui->nbLast, &QAction::triggered, this, &TFormRjyl::Last);
    connect(ui->nbInsert, &QAction::triggered, this, &TFormRjyl::Insert);
    connect(ui->nbDelete, &QAction::triggered, this, &TFormRjyl::Delete);
    connect(ui->nbEdit, &QAction::triggered, this, &TFormRjyl::Edit);
    connect(ui->nbPost, &QAction::triggered, this, &TFormRjyl::Post);
    connect(ui->nbCancel, &QAction::triggered, this, &TFormRjyl::Cancel);
    connect(ui->nbRefresh, &QAction::triggered, this, &TFormRjyl::Refresh);
    connect(ui->btExit, &QPushButton::clicked, this, &QWidget::close);
    // Only the new row of currentCellChanged is taken. A column change within the same row, or a
    // move made by the code itself, does not trigger a row change.
    connect(ui->DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_filling || row == m_row) return;
        moveTo(row);
    });
    // Typing in either widget switches Browse to Edit, while filling the widgets from code is
    // ignored through m_filling.
    connect(ui->DBGrid1, &QTableWidget::itemChanged, this, [this] { edited(); });
    connect(ui->DBMemo1, &QPlainTextEdit::textChanged, this, [this] { edited(); });
    load();
}

TFormRjyl::~TFormRjyl() = default;

void TFormRjyl::load()
{
    try {
        // If the read fails, the list is left empty and the error is shown, so the window opens
        // with no rows.
        m_tips = RjylStore(FormDM->MainConnection).load();
    } catch (const DbError &e) {
        m_tips.clear();
        ErrorBox(this, QStringLiteral("读取日积月累失败！"), e.text());
    }
    m_state = State::Browse;
    // The old row is clamped to the new list: with 5 tips, row 7 becomes 4 and the starting row -1
    // becomes 0; with no tips the row is -1.
    m_row = m_tips.isEmpty() ? -1 : qBound(0, m_row, int(m_tips.size()) - 1);
    showRows();
}

void TFormRjyl::showRows()
{
    // Without this flag, setItem would fire itemChanged and be taken for a user edit, and
    // setCurrentCell would call moveTo.
    m_filling = true;
    ui->DBGrid1->setRowCount(m_tips.size());
    for (int i = 0; i < m_tips.size(); ++i) {
        ui->DBGrid1->setItem(i, 0, new QTableWidgetItem(m_tips[i].id));
        ui->DBGrid1->setItem(i, 1, new QTableWidgetItem(m_tips[i].question));
    }
    // The grid keeps the column it had, or uses column 0 when none is current yet.
    if (m_row >= 0) ui->DBGrid1->setCurrentCell(m_row, ui->DBGrid1->currentColumn() < 0 ? 0 : ui->DBGrid1->currentColumn());
    m_filling = false;
    showAnswer();
    updateButtons();
}

void TFormRjyl::showAnswer()
{
    m_filling = true;
    ui->DBMemo1->setPlainText(m_row >= 0 && m_row < m_tips.size() ? m_tips[m_row].answer : QString());
    m_filling = false;
}

void TFormRjyl::updateButtons()
{
    const bool browse = m_state == State::Browse;
    const bool any = m_row >= 0;
    // For example, with 3 tips at row 2, Next and Last are disabled, while First and Prior are
    // enabled only in Browse.
    ui->nbFirst->setEnabled(browse && m_row > 0);
    ui->nbPrior->setEnabled(browse && m_row > 0);
    ui->nbNext->setEnabled(browse && any && m_row < m_tips.size() - 1);
    ui->nbLast->setEnabled(browse && any && m_row < m_tips.size() - 1);
    // Insert and Refresh stay enabled in every state, because both try Post on a pending change
    // first.
    ui->nbInsert->setEnabled(true);
    ui->nbDelete->setEnabled(any);
    ui->nbEdit->setEnabled(browse && any);
    ui->nbPost->setEnabled(!browse);
    ui->nbCancel->setEnabled(!browse);
    ui->nbRefresh->setEnabled(true);
}

RjylTip TFormRjyl::typed() const
{
    RjylTip t;
    // With no current row, an empty tip is returned.
    if (m_row < 0) return t;
    const QTableWidgetItem *id = ui->DBGrid1->item(m_row, 0);
    const QTableWidgetItem *q = ui->DBGrid1->item(m_row, 1);
    // Only the id is trimmed, so spaces around it do not count toward its 4-character limit.
    t.id = id ? id->text().trimmed() : QString();
    t.question = q ? q->text() : QString();
    t.answer = ui->DBMemo1->toPlainText();
    return t;
}

void TFormRjyl::edited()
{
    if (m_filling || m_row < 0) return;
    // An Insert row stays in Insert, so that Post can still tell an insert from an update.
    if (m_state == State::Browse) m_state = State::Edit;
    updateButtons();
}

void TFormRjyl::moveTo(int row)
{
    if (m_tips.isEmpty()) return;
    // The target is clamped, so Prior at row 0 stays on row 0.
    row = qBound(0, row, int(m_tips.size()) - 1);
    // Leaving a changed row stores it first, as a record navigator does.
    if (m_state != State::Browse && row != m_row && !Post()) {
        m_filling = true;
        ui->DBGrid1->setCurrentCell(m_row, 0);
        m_filling = false;
        return;
    }
    m_row = row;
    m_filling = true;
    ui->DBGrid1->setCurrentCell(m_row, ui->DBGrid1->currentColumn() < 0 ? 0 : ui->DBGrid1->currentColumn());
    m_filling = false;
    showAnswer();
    updateButtons();
}

void TFormRjyl::Insert()
{
    if (m_state != State::Browse && !Post()) return;
    // The new row goes in at the current index, pushing the current tip down by one: at row 3, the
    // old row 3 becomes row 4. With no rows, it goes in at 0.
    const int at = m_row < 0 ? 0 : m_row;
    m_tips.insert(at, RjylTip{});
    m_row = at;
    showRows();
    // The state is set after showRows, so updateButtons must run again, because showRows drew the
    // buttons with the old state.
    m_state = State::Insert;
    updateButtons();
    ui->DBGrid1->setCurrentCell(m_row, 0);
    ui->DBGrid1->setFocus();
}

void TFormRjyl::Delete()
{
    if (m_row < 0) return;
    // An unsaved new row exists only in memory, so deleting it only drops it and makes no database
    // call.
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    // The id comes from m_tips rather than from the grid, so the stored row is deleted even if its
    // id was retyped.
    const QString id = m_tips[m_row].id;
    try {
        RjylStore(FormDM->MainConnection).remove(id);
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("删除失败！"), e.text());
        return;
    }
    m_tips.removeAt(m_row);
    m_state = State::Browse;
    // Removing the last row moves the cursor up by one, and when the list becomes empty the row is
    // -1.
    if (m_row >= m_tips.size()) m_row = m_tips.size() - 1;
    showRows();
}

void TFormRjyl::Edit()
{
    if (m_row < 0 || m_state != State::Browse) return;
    m_state = State::Edit;
    updateButtons();
}

void TFormRjyl::postOpenEditor()
{
    // A cell still being typed in counts: its text goes into the row first
    // (the grid's editor slots are protected, hence the call by name).
    QTableWidget *grid = ui->DBGrid1;
    // The cell editor is written back before anything else. Its commitData fires itemChanged,
    // which can turn Browse into Edit, so Post sees text typed into a cell that is still open.
    for (QWidget *editor : grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible()) continue;
        QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(grid, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

bool TFormRjyl::Post()
{
    postOpenEditor();
    // With nothing pending, Post returns true, so FormCloseQuery lets the window close.
    if (m_state == State::Browse || m_row < 0) return true;
    const RjylTip tip = typed();
    const QString problem = RjylStore::check(tip);
    if (!problem.isEmpty()) {
        WarnBox(problem);
        // The cursor goes to the cell the message names, ready to be filled in.
        const int column = problem.contains(QStringLiteral("[常见问题]")) ? 1 : 0;
        m_filling = true;
        ui->DBGrid1->setCurrentCell(m_row, column);
        m_filling = false;
        ui->DBGrid1->setFocus();
        return false;
    }
    try {
        RjylStore store(FormDM->MainConnection);
        // An update is matched by the id as it was read, so a renumbered id changes the key of the
        // stored row.
        if (m_state == State::Insert) store.insert(tip);
        else store.update(m_tips[m_row].id, tip);
    } catch (const DbError &e) {
        // On failure the state and the typed text stay as they are, and false stops moveTo,
        // Insert, Refresh and closing.
        ErrorBox(this, QStringLiteral("保存失败！"), e.text());
        return false;
    }
    // The copy in memory changes only after the database accepted the tip.
    m_tips[m_row] = tip;
    m_state = State::Browse;
    updateButtons();
    return true;
}

void TFormRjyl::Cancel()
{
    if (m_state == State::Insert) {
        // Cancel removes the row that Insert added. In Edit, showRows redraws from m_tips and the
        // typed text is discarded.
        m_tips.removeAt(m_row);
        if (m_row >= m_tips.size()) m_row = m_tips.size() - 1;
    }
    m_state = State::Browse;
    showRows();
}

void TFormRjyl::Refresh()
{
    // Load runs only after a pending change is stored, or when there is none.
    if (m_state != State::Browse && !Post()) return;
    load();
}
