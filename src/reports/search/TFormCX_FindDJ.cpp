#include "reports/search/TFormCX_FindDJ.h"

#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "core/ui/RightChecks.h"
#include "documents/DocumentOpener.h"
#include "reports/frame/ReportFilters.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>

TFormCX_FindDJ *FormCX_FindDJ = nullptr;
KG_REGISTER_MENU_CHILD(CX_FindDJ, TFormCX_FindDJ, FormCX_FindDJ)

TFormCX_FindDJ::TFormCX_FindDJ(QWidget *parent, Db &db) : TReportWindow(parent, db)
{
    const SessionState &s = Session();
    const ReportSpec spec{.formName = QStringLiteral("FormCX_FindDJ"),
                    .caption = QStringLiteral("业务单据查找"),
                    .dates = ReportDates::WorkDate,
                    .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbTJ"), QStringLiteral("tbPrint"),
                                QStringLiteral("tbDC"), QStringLiteral("tbExit")},
                    // no key of its own: the items are the result's columns
                    .conditionsOnResult = true,
                    .fromLabel = QStringLiteral("开单日期："),
                    .toLabel = QStringLiteral("至")};
    beginReport(spec);
    m_warehouse = addWarehouseBox(QStringLiteral("DBLookupComboBox_CK"), QStringLiteral("仓    库："));

    // The goods box: a typed code (or, when left, barcode, initials or
    // name), or one chosen with the picker.
    m_goodsCode = new QLineEdit(this);
    m_goodsCode->setObjectName(QStringLiteral("Edit_SPBM"));
    m_goodsCode->setMaximumWidth(130);
    addPanelWidget(m_goodsCode, s.GoodsTerm + QStringLiteral("编码："), QStringLiteral("lbMessage"));
    m_goodsPicker = new QToolButton(this);
    m_goodsPicker->setObjectName(QStringLiteral("btTS"));
    m_goodsPicker->setText(QStringLiteral("…"));
    m_goodsPicker->setToolTip(QStringLiteral("选择") + s.GoodsTerm);
    addPanelWidget(m_goodsPicker);
    m_goodsName = new QLabel(this);
    m_goodsName->setObjectName(QStringLiteral("stSPMC"));
    m_goodsName->setMinimumWidth(120);
    addPanelWidget(m_goodsName);
    connect(m_goodsCode, &QLineEdit::textEdited, this, [this] {
        m_goodsName->clear();
        m_goodsTyped = true;
    });
    connect(m_goodsCode, &QLineEdit::editingFinished, this, [this] {
        if (m_goodsTyped && !m_goodsCode->text().isEmpty()) lookUpGoods(true);
    });
    connect(m_goodsPicker, &QToolButton::clicked, this, &TFormCX_FindDJ::btTSClick);

    // The state choice in the filter row, as the other filters.
    auto *state = new QWidget(this);
    state->setObjectName(QStringLiteral("RadioGroup1"));
    auto *stateLayout = new QHBoxLayout(state);
    stateLayout->setContentsMargins(0, 0, 0, 0);
    m_all = new QRadioButton(QStringLiteral("全部"), state);
    m_audited = new QRadioButton(QStringLiteral("已审核"), state);
    m_pending = new QRadioButton(QStringLiteral("待审核"), state);
    for (QRadioButton *b : {m_all, m_audited, m_pending}) stateLayout->addWidget(b);
    m_all->setChecked(true);
    addPanelWidget(state, QStringLiteral("单据状态："));

    // The kind list left of the headers.
    m_kindGrid = new GridView(this);
    m_kindGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_kindGrid->setToolTip(QStringLiteral("双击 － 汇总"));
    m_kindGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_kindGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_kindGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_kindGrid->setTitleSorting(false);
    m_kindGrid->verticalHeader()->hide();
    m_kindList = new GridModel(this);
    m_kindList->setResultSet(true);
    m_kindList->setColumns({GridColumn::text(QStringLiteral("BillName"), QStringLiteral("单据类型")).withWidth(110),
                           GridColumn::text(QStringLiteral("TableName")).asHidden()});
    m_kindGrid->setGridModel(m_kindList);
    m_kindGrid->horizontalHeader()->setStretchLastSection(true);
    m_kindGrid->setMinimumWidth(130);
    setSideWidget(m_kindGrid, 12);

    grid()->setObjectName(QStringLiteral("DBGridEh2"));
    grid()->setToolTip(QStringLiteral("双击 － 打开单据"));
    connect(grid(), &QAbstractItemView::doubleClicked, this, &TFormCX_FindDJ::DBGridEh2DblClick);

    // The kinds, the first one chosen.
    readGuarded([&] { m_kinds = DocumentSearchKinds(db); });
    QVector<DbRow> rows;
    for (const SearchKind &k : m_kinds)
        rows << DbRow({QStringLiteral("BillName"), QStringLiteral("TableName")}, {k.billName, k.table});
    m_kindList->loadRows(rows);
    connect(m_kindGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFormCX_FindDJ::kindChanged);
    connect(m_kindGrid, &QAbstractItemView::doubleClicked, this, &TReportWindow::tbHZClick);
    if (!m_kinds.isEmpty()) m_kindGrid->setCurrentIndex(m_kindGrid->model()->index(0, 0));
    finishReport();
}

TFormCX_FindDJ::TFormCX_FindDJ(QWidget *parent) : TFormCX_FindDJ(parent, FormDM->MainConnection) {}

QRadioButton *TFormCX_FindDJ::stateButton(AuditFilter filter) const
{
    return filter == AuditFilter::Audited ? m_audited : filter == AuditFilter::Pending ? m_pending : m_all;
}

const SearchKind *TFormCX_FindDJ::currentKind() const
{
    const int row = m_kindGrid->currentSourceRow();
    return row >= 0 && row < m_kinds.size() ? &m_kinds.at(row) : nullptr;
}

bool TFormCX_FindDJ::chooseKind(const QString &table)
{
    for (int r = 0; r < m_kinds.size(); ++r) {
        if (m_kinds.at(r).table.compare(table, Qt::CaseInsensitive) != 0) continue;
        m_kindGrid->setCurrentCell(r, QStringLiteral("BillName"));
        return true;
    }
    return false;
}

void TFormCX_FindDJ::kindChanged()
{
    const SearchKind *k = currentKind();
    const int row = m_kindGrid->currentSourceRow();
    if (!k || row == m_shownKind) return;
    m_shownKind = row;
    // Another kind: its own empty columns, the conditions set for the
    // previous one forgotten.
    cancelRun();
    clearConditions();
    useColumns(DocumentSearchColumns(*k->facts));
    grid()->syncColumns();
    grid()->setFrozenColumns(2);
    SetGridFooter(grid(), QString(), QString());
    // The labels and decimals once per kind; a run only widens the columns.
    readGuarded([this] { TReportWindow::applyRunLayout(); });
    // The warehouse box serves the kinds with one warehouse; the others
    // (orders, transfers) search every warehouse the user may see.
    const bool byWarehouse = SearchesByWarehouse(*k->facts);
    if (!byWarehouse) SetFilterCode(m_warehouse, QStringLiteral("%"));
    m_warehouse->setEnabled(byWarehouse);
}

std::optional<QVector<StreamJob>> TFormCX_FindDJ::prepareRun()
{
    const SearchKind *k = currentKind();
    if (!k) return QVector<StreamJob>{};
    if (CheckBillRight(k->table, QStringLiteral("See"))) return std::nullopt;
    DocumentSearchRequest r;
    r.kind = k->facts;
    r.from = dateFrom()->date();
    r.to = dateTo()->date();
    r.warehouse = FilterCode(m_warehouse);
    r.goods = m_goodsCode->text().trimmed();
    r.audit = m_audited->isChecked() ? AuditFilter::Audited : m_pending->isChecked() ? AuditFilter::Pending : AuditFilter::All;
    r.condition = conditionText();
    const SqlCondition st = DocumentSearchStatement(db(), r);
    m_read.clear();
    if (!r.goods.isEmpty()) {
        // One goods item's documents are few and found through the lines'
        // index: read at once in the one statement, without a worker.
        m_read = readGoodsDocuments(st);
        return QVector<StreamJob>{};
    }
    // No sums while the rows come in: they are added once at the end.
    SetGridFooter(grid(), QString(), QString());
    return QVector<StreamJob>{[st](StreamSink &sink) { sink.stream(0, st.sql, st.params); }};
}

QVector<DbRow> TFormCX_FindDJ::readGoodsDocuments(const SqlCondition &st)
{
    // Searches for one goods item after another differ only in their values
    // while the kind and the filters stay: the statement is prepared once.
    // A plan kept for any value here reads the whole range by date (a goods
    // item with one receipt took 14 ms instead of a tenth of one): the
    // statement is prepared anew before the engine may keep one.
    try {
        if (!m_goodsSearch || m_goodsSearchSql != st.sql || m_goodsSearchOpening != db().openId()
            || m_goodsSearch->mayHaveGenericPlan()) {
            m_goodsSearch.reset();
            m_goodsSearch = std::make_unique<DbStatement>(db(), st.sql);
            m_goodsSearchSql = st.sql;
            m_goodsSearchOpening = db().openId();
        }
        QSqlQuery &q = m_goodsSearch->exec(st.params);
        // Read or not, the result is let go and the statement stays
        // prepared: an open result would hold SQLite's read moment.
        const auto done = qScopeGuard([&q] { q.finish(); });
        return db().rowsOf(q);
    } catch (const DbError &) {
        // A lost connection, or tables changed under the kept statement: read
        // as any statement is (opened again, or the error shown).
        m_goodsSearch.reset();
    }
    return db().rows(st.sql, st.params);
}

void TFormCX_FindDJ::completeRun()
{
    if (!m_read.isEmpty()) table().appendLoadedRows(m_read);
    m_read.clear();
    SetGridFooter(grid(), QStringLiteral("ID"), QStringLiteral("ZSL,ZJE"));
}

void TFormCX_FindDJ::applyRunLayout() { fillWidth(); }

ListPrintSpec TFormCX_FindDJ::listPrint() const
{
    ListPrintSpec p;
    p.title = windowTitle();
    p.landscape = true;
    return p;
}

void TFormCX_FindDJ::tbPrintClick()
{
    const SearchKind *k = currentKind();
    if (!k || CheckBillRight(k->table, QStringLiteral("Print"))) return;
    TReportWindow::tbPrintClick();
}

void TFormCX_FindDJ::tbDCClick()
{
    const SearchKind *k = currentKind();
    if (!k || CheckBillRight(k->table, QStringLiteral("Export"))) return;
    TReportWindow::tbDCClick();
}

void TFormCX_FindDJ::DBGridEh2DblClick()
{
    const SearchKind *k = currentKind();
    const int row = grid()->currentSourceRow();
    if (!k || row < 0) return;
    const QString id = table().value(row, QStringLiteral("ID")).toString();
    if (!id.isEmpty()) OpenDJ(k->table, id);
}

void TFormCX_FindDJ::btTSClick()
{
    QStringList list{QStringLiteral("0"), QStringLiteral("0")};
    if (!ChoiceSP(list) || list.isEmpty()) return;
    m_goodsCode->setText(list.first());
    lookUpGoods(false);
}

void TFormCX_FindDJ::lookUpGoods(bool leftBox)
{
    m_goodsTyped = false;
    QVector<DbRow> rows;
    try {
        rows = GoodsForSearchText(db(), m_goodsCode->text().trimmed(), leftBox);
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("读取数据失败！"), e.text());
        return;
    }
    if (rows.isEmpty()) {
        // The box keeps the text; a search then finds no document with it.
        MsgBox(this, QStringLiteral("无符合条件的") + Session().GoodsTerm + QStringLiteral("！"), QStringLiteral("提示："),
               MsgIcon::Warning);
        return;
    }
    DbRow chosen;
    if (!ShowSP(rows, chosen)) return;
    m_goodsCode->setText(chosen.text(QStringLiteral("BM")));
    m_goodsName->setText(chosen.text(QStringLiteral("MC")));
}
