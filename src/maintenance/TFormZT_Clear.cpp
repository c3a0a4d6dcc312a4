/*
 * Builds a grid from the GG_TB_ZB catalogue, leaving out rows whose IsType is '5', with one tick
 * per table. A group box ticks or unticks every row whose type matches its Tag. 开始 passes the
 * ticked table names to ClearTables inside RunOnAccountSet. BitBtn1 deletes unused disabled goods
 * along the same path. Each action first returns if CheckOtherRight reports true for SJQL, then
 * asks for confirmation, then stops on any non-empty AccountSetWorkRefusal. The ticks exist only
 * in m_model.
 */
#include "maintenance/TFormZT_Clear.h"

#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/RightChecks.h"
#include "maintenance/AccountSetClearing.h"
#include "maintenance/AccountSetWork.h"
#include "ui_TFormZT_Clear.h"
#include "core/db/WriteFailure.h"

#include <QHeaderView>
#include <QStandardItemModel>

KG_REGISTER_MENU_DIALOG(ZT_Clear, TFormZT_Clear)

namespace {
// The order matches the header labels and the appendRow order below; tickedTables and
// CheckBox1Click read cells by these indexes.
enum Column { NameColumn, DisplayColumn, TickColumn, TypeColumn };

void warn(QWidget *owner, const QString &text) { MsgBox(owner, text, QStringLiteral("提示："), MsgIcon::Warning, MB_OK); }

} // namespace

TFormZT_Clear::TFormZT_Clear(QWidget *parent) : QDialog(parent), ui(new Ui::TFormZT_Clear)
{
    ui->setupUi(this);
    // The caption's 商品 is replaced by the session's goods term, so the button names whatever term
    // the account set uses.
    ui->BitBtn1->setText(ui->BitBtn1->text().replace(QStringLiteral("商品"), Session().GoodsTerm));
    m_model = new QStandardItemModel(0, 4, this);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("表名"), QStringLiteral("表说明"), QStringLiteral("选中"), QStringLiteral("类别")});
    QTableView *grid = ui->DBGridEh1;
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Text cells are read-only. The tick cells are changed through their check state.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setColumnWidth(NameColumn, 160);
    grid->setColumnWidth(TickColumn, 60);
    grid->setColumnWidth(TypeColumn, 60);
    grid->horizontalHeader()->setSectionResizeMode(DisplayColumn, QHeaderView::Stretch);
    try {
        // Ordering by IsType and then ID keeps each group's rows together.
        for (const DbRow &r : FormDM->MainConnection.rows(
                 QStringLiteral("select TableName,DisplayName,IsType from GG_TB_ZB where IsType<>'5' order by IsType,ID"))) {
            auto *tick = new QStandardItem;
            tick->setCheckable(true);
            tick->setCheckState(Qt::Unchecked);
            // IsType is kept as text because CheckBox1Click compares it with the box's Tag as
            // text.
            auto *type = new QStandardItem(r.text(QStringLiteral("IsType")));
            type->setTextAlignment(Qt::AlignCenter);
            m_model->appendRow({new QStandardItem(r.text(QStringLiteral("TableName"))),
                                new QStandardItem(r.text(QStringLiteral("DisplayName"))), tick, type});
        }
    } catch (const DbError &e) {
        // On a read failure the grid keeps the rows appended before the error, which may be none.
        warn(this, QStringLiteral("读取数据表目录失败！原因：") + e.text());
    }
    // One lambda per box passes that box, so a single slot serves all four.
    for (QCheckBox *box : {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3, ui->CheckBox4})
        connect(box, &QCheckBox::clicked, this, [this, box] { CheckBox1Click(box); });
    connect(ui->tbStart, &QPushButton::clicked, this, &TFormZT_Clear::tbStartClick);
    connect(ui->tbExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFormZT_Clear::BitBtn1Click);
}

TFormZT_Clear::~TFormZT_Clear() { delete ui; }

void TFormZT_Clear::CheckBox1Click(QCheckBox *box)
{
    // Only CheckBox1 warns, and only when it is ticked.
    if (box == ui->CheckBox1 && box->isChecked())
        warn(this, QStringLiteral("建议非特殊情况不要选择[基础数据]项,否则会大大增加您建帐的工作量！"));
    // The Tag is turned into an int and back into text. For example, Tag 2 becomes "2" and matches
    // the rows whose IsType is "2"; a missing Tag becomes "0".
    const QString tag = QString::number(box->property("Tag").toInt());
    // Unticking a box also clears rows of that group that were ticked one by one.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->item(row, TypeColumn)->text() == tag)
            m_model->item(row, TickColumn)->setCheckState(box->isChecked() ? Qt::Checked : Qt::Unchecked);
}

QStringList TFormZT_Clear::tickedTables() const
{
    QStringList tables;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->item(row, TickColumn)->checkState() == Qt::Checked) tables << m_model->item(row, NameColumn)->text();
    return tables;
}

void TFormZT_Clear::tbStartClick()
{
    // Returns when CheckOtherRight reports true for SJQL.
    if (CheckOtherRight(this, QStringLiteral("SJQL"))) return;
    if (!AskYesNo(QStringLiteral("您确信要清理吗?"))) return;
    if (const QString refusal = AccountSetWorkRefusal(QStringLiteral("帐套数据清理")); !refusal.isEmpty()) {
        warn(this, refusal);
        return;
    }
    // The list may be empty. With a maximum of at least 1 the range never becomes 0..0, which
    // would make QProgressBar a busy indicator.
    const QStringList tables = tickedTables();
    ui->ProgressBar1->setRange(0, std::max<int>(1, tables.size()));
    ui->ProgressBar1->setValue(0);
    try {
        // ClearTables reports done and total counts, which are forwarded to the reporter.
        RunOnAccountSet(this, QStringLiteral("帐套数据清理"), [&](Db &db, ProgressReporter &p) {
            ClearTables(db, tables, [&](int done, int total) { p.step(done, total); });
        });
    } catch (const std::exception &e) {
        warn(this, QStringLiteral("帐套数据清理失败！原因：") + WriteFailureText(e));
        return;
    }
    // The bar is filled only when no exception came back.
    ui->ProgressBar1->setValue(ui->ProgressBar1->maximum());
    MsgBox(this, QStringLiteral("帐套数据清理成功！"));
}

void TFormZT_Clear::BitBtn1Click()
{
    if (CheckOtherRight(this, QStringLiteral("SJQL"))) return;
    if (!AskYesNo(QStringLiteral("您确信要删除吗?"))) return;
    // Both the refusal check and the work title use the session's goods term.
    if (const QString refusal = AccountSetWorkRefusal(QStringLiteral("删除") + Session().GoodsTerm); !refusal.isEmpty()) {
        warn(this, refusal);
        return;
    }
    try {
        RunOnAccountSet(this, QStringLiteral("删除") + Session().GoodsTerm, [&](Db &db, ProgressReporter &p) {
            // A single report of 0 of 0 is made before the one DeleteUnusedDisabledGoods call.
            p.step(0, 0);
            DeleteUnusedDisabledGoods(db);
        });
    } catch (const std::exception &e) {
        warn(this, QStringLiteral("删除失败！原因：") + WriteFailureText(e));
        return;
    }
    MsgBox(this, QStringLiteral("删除成功！"));
}
