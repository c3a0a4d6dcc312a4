/*
 * A window that lists issues of lent goods and opens their returns. The filter is read from the
 * boxes, and LentGoodsList fills the upper grid with loans. Each change of the current loan loads
 * that issue's CKD_MX lines into the lower grid, ordered by XH. A double-click or the return
 * button opens the return dialog for the current loan and then refills the list. The days box is
 * read from the ini file when the window opens and written back when it closes.
 */
#include "documents/kinds/TFormLY_GH.h"
#include "ui_TFormLY_GH.h"

#include "core/codes/CodeLists.h"
#include "core/grid/FieldFormat.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/ui/PeriodBoxes.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "documents/ModalDocumentWindow.h"
#include "documents/kinds/LentGoods.h"
#include "documents/kinds/TFormLY_TKD_POS.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kSection = QStringLiteral("FormLY_GH");

QVector<GridColumn> loanColumns()
{
    GridColumn bz = GridColumn::text(QStringLiteral("BZ"), QStringLiteral("备注"));
    bz.width = 300;
    // The grid has one title row: the issue's date and number say so in it.
    GridColumn rq = GridColumn::date(QStringLiteral("RQ"), QStringLiteral("出库单日期"));
    rq.width = 95;
    GridColumn id = GridColumn::text(QStringLiteral("ID"), QStringLiteral("出库单编号"));
    id.width = 135;
    GridColumn due = GridColumn::date(QStringLiteral("GHQZ"), QStringLiteral("归还期至"));
    due.width = 95;
    GridColumn ret = GridColumn::text(QStringLiteral("ID_TKD"), QStringLiteral("退库单号"));
    ret.width = 135;
    return {rq, id,
            GridColumn::text(QStringLiteral("CKMC"), QStringLiteral("仓库")),
            GridColumn::text(QStringLiteral("BMMC"), QStringLiteral("领用部门")),
            GridColumn::decimal(QStringLiteral("ZSL"), QStringLiteral("总数量")),
            GridColumn::decimal(QStringLiteral("ZJE"), QStringLiteral("总金额")),
            GridColumn::text(QStringLiteral("JSRMC"), QStringLiteral("领用人")),
            GridColumn::text(QStringLiteral("JBRMC"), QStringLiteral("经办人")),
            GridColumn::integer(QStringLiteral("GHQX"), QStringLiteral("归还期限")),
            due, ret,
            GridColumn::text(QStringLiteral("ZDR"), QStringLiteral("制单人")),
            GridColumn::text(QStringLiteral("SHR"), QStringLiteral("审核人")),
            bz};
}

QVector<GridColumn> lineColumns()
{
    return {GridColumn::integer(QStringLiteral("XH"), QStringLiteral("序号")),
            GridColumn::text(QStringLiteral("SPBM"), QStringLiteral("编码")),
            GridColumn::text(QStringLiteral("SPMC"), QStringLiteral("名称")),
            GridColumn::text(QStringLiteral("SX01"), QStringLiteral("规格")),
            GridColumn::text(QStringLiteral("SX02"), QStringLiteral("型号")),
            GridColumn::text(QStringLiteral("SX03"), QStringLiteral("品牌")),
            GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量")),
            GridColumn::decimal(QStringLiteral("DJ"), QStringLiteral("单价")),
            GridColumn::decimal(QStringLiteral("JE"), QStringLiteral("金额"))};
}

GridModel *readOnlyRows(QObject *owner, const QVector<GridColumn> &columns)
{
    // Every column is made read-only before the model gets them, so neither grid can edit the rows
    // it shows.
    auto *rows = new GridModel(owner);
    QVector<GridColumn> shown = columns;
    for (GridColumn &c : shown) c.editable = false;
    rows->setColumns(shown);
    rows->setResultSet(true);
    return rows;
}
} // namespace

TFormLY_GH *FormLY_GH = nullptr;
KG_REGISTER_MENU_CHILD(LY_GH, TFormLY_GH, FormLY_GH)

TFormLY_GH::TFormLY_GH(QWidget *parent, Db *db)
    : QWidget(parent), ui(std::make_unique<Ui::TFormLY_GH>()), m_db(db ? *db : FormDM->MainConnection)
{
    ui->setupUi(this);
    setWindowTitle(Session().GoodsTerm + QStringLiteral("归还"));
    const QDate work = Session().WorkDate.isValid() ? Session().WorkDate : QDate::currentDate();

    m_period = ui->ComboBox_sd;
    m_from = ui->DateTimePicker1;
    m_to = ui->DateTimePicker2;
    m_dept = ui->ComboBox_BM;
    m_limit = ui->CheckBox1;
    m_days = ui->Edit_Days;
    m_loans = ui->DBGridEh1;
    m_lines = ui->DBGridEh2;
    FillPeriodList(m_period);
    // The default range runs from the first day of the work date's month to the work date itself.
    m_from->setDate(QDate(work.year(), work.month(), 1));
    m_to->setDate(work);
    // The days filter comes back from the ini file, and is 0 when none was saved.
    m_days->setText(DefaultIni().readString(kSection, QStringLiteral("Days"), QStringLiteral("0")));

    m_loanRows = readOnlyRows(this, loanColumns());
    m_lineRows = readOnlyRows(this, lineColumns());
    m_loans->setGridModel(m_loanRows);
    m_lines->setGridModel(m_lineRows);
    ui->splitter->setStretchFactor(0, 3);
    ui->splitter->setStretchFactor(1, 2);

    connect(ui->btHZ, &QPushButton::clicked, this, &TFormLY_GH::btHZClick);
    connect(ui->btGD, &QPushButton::clicked, this, &TFormLY_GH::btGDClick);
    connect(ui->btExit, &QPushButton::clicked, this, &TFormLY_GH::btExitClick);
    connect(m_period, &QComboBox::activated, this, &TFormLY_GH::ComboBox_sdChange);
    connect(m_loans, &QAbstractItemView::doubleClicked, this, &TFormLY_GH::btGDClick);
    // Each change of the current loan reloads the lower grid.
    connect(m_loans->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showLinesOfCurrentLoan(); });

    // A failure here only warns: the window still opens, with default formats and perhaps without
    // departments.
    try {
        // Quantities, prices and amounts with the account set's decimals.
        const QVector<DecimalGroup> groups = LoadDecimalGroups(m_db);
        FormatColumns(*m_loanRows, groups, false);
        FormatColumns(*m_lineRows, groups, false);
        for (const DbRow &r : OpenDeptList(m_db, QStringLiteral("ALL")))
            m_dept->addItem(r.text(QStringLiteral("MC")), r.text(QStringLiteral("BM")));
    } catch (const DbError &e) {
        WarnBox(e.text());
    }
    // Chooses the entry whose data is % when the list has one, otherwise the first entry (findData
    // gives -1, clamped to 0).
    m_dept->setCurrentIndex(std::max(0, m_dept->findData(QStringLiteral("%"))));
    // The list is filled once as the window opens.
    btHZClick();
}

TFormLY_GH::~TFormLY_GH() = default;

void TFormLY_GH::ComboBox_sdChange() { SetPeriod(m_period->currentText(), m_from, m_to); }

void TFormLY_GH::btHZClick()
{
    LentGoodsFilter f;
    f.from = m_from->date();
    f.to = m_to->date();
    f.department = m_dept->currentData().toString();
    f.onlyOut = m_limit->isChecked();
    // The days value is passed on as typed text.
    f.days = m_days->text();
    f.workDate = Session().WorkDate.isValid() ? Session().WorkDate : QDate::currentDate();
    try {
        m_loanRows->loadRows(LentGoodsList(m_db, f));
    } catch (const DbError &e) {
        WarnBox(e.text());
        return;
    }
    if (m_loanRows->rowCount() > 0) m_loans->setCurrentCell(0, QStringLiteral("ID"));
    showLinesOfCurrentLoan();
}

void TFormLY_GH::showLinesOfCurrentLoan()
{
    const QModelIndex cur = m_loans->currentIndex();
    QString id;
    // The issue number is taken from column 1 of the view's model at the current row; with no
    // current loan the id stays empty.
    if (cur.isValid()) id = m_loans->model()->index(cur.row(), 1).data(GridModel::RawValueRole).toString();
    try {
        // With no issue number the lower grid is emptied.
        m_lineRows->loadRows(id.isEmpty() ? QVector<DbRow>()
                                          : m_db.rows(QStringLiteral("select * from CKD_MX where ID=? order by XH"), {id}));
    } catch (const DbError &e) {
        WarnBox(e.text());
    }
}

// The return of the current loan: a new one of the whole loan, or the
// loan's audited return when it has one; the list is filled again after.
void TFormLY_GH::btGDClick()
{
    const int row = m_loans->currentSourceRow();
    if (row < 0) return;
    const QString issue = m_loanRows->value(row, QStringLiteral("ID")).toString().trimmed();
    if (issue.isEmpty()) return;
    // An issue with no return number gets a new return; otherwise its existing return is opened.
    const QString returned = m_loanRows->value(row, QStringLiteral("ID_TKD")).toString().trimmed();
    {
        TFormLY_TKD_POS dialog(nullptr, issue, returned, &m_db);
        RunDocumentModally(&dialog, this);
    }
    btHZClick();
}

void TFormLY_GH::closeEvent(QCloseEvent *event)
{
    // The days box is written back on every close, whether or not it changed.
    DefaultIni().writeString(kSection, QStringLiteral("Days"), m_days->text());
    QWidget::closeEvent(event);
}
