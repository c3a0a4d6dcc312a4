/*
 * Defines the stocktake document kind and its window, with counted quantities compared against
 * book stock per warehouse. Lines are filled in three ways: by hand through lookupGoods and
 * fillGoodsLine, from the warehouse's preparation sheet, or from book stock filtered by category,
 * location and negative stock. lineArithmetic keeps the difference quantity and amount in step
 * with the counted quantity and the unit price. Lines are tied to the warehouse shown: choosing
 * another warehouse empties them. Saving either keeps every line with goods, or in the strict mode
 * keeps only selected lines and refuses goods that appear twice. Posting can first check that book
 * quantities have not changed.
 */
#include "documents/kinds/TFormKC_PDD.h"

#include "core/codes/SearchConditions.h"
#include "core/codes/CodeLists.h"
#include "core/codes/CodeRoutines.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/numbers/Rounding.h"
#include "core/print/PrintVariables.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "documents/DocumentKindRegistry.h"
#include "documents/DocumentOpener.h"
#include "documents/kinds/StocktakeRules.h"
#include "documents/kinds/TFormKC_LPMX.h"
#include "documents/kinds/TFormKC_Pdzbb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
const QString kCode = QStringLiteral("PDD");
const QString kCK = QStringLiteral("CKBM");
const QString kSPBM = QStringLiteral("SPBM");
const QString kFLAG = QStringLiteral("FLAG");
const QString kSPSL = QStringLiteral("SPSL");
const QString kZMSL = QStringLiteral("ZMSL");
const QString kSL = QStringLiteral("SL");
const QString kDJ = QStringLiteral("DJ");
const QString kJE = QStringLiteral("JE");
const QString kHint = QStringLiteral("提示：");

// The header holds the date, the warehouse (filled with the default warehouse and updating it),
// the handler (filled with the operator) and a memo; the warehouse and handler codes are listed as
// header checks.
DocumentKind makeStocktakeKind()
{
    DocumentKind k = DocumentKindOf(kCode);
    k.windowName = QStringLiteral("TFormKC_PDD");
    HeaderField warehouse = HeaderField::codeList(kCK, QStringLiteral("CKMC"), QStringLiteral("仓库"),
                                                  HeaderField::List::Warehouses, QStringLiteral("DBLookupComboBoxEh_CK"),
                                                  QStringLiteral("DBEdit1"), 111);
    warehouse.defaultValue = HeaderField::Default::DefaultWarehouse;
    warehouse.setsDefaultWarehouse = true;
    HeaderField handler = HeaderField::codeList(QStringLiteral("JBRBM"), QStringLiteral("JBRMC"), QStringLiteral("经办人"),
                                                HeaderField::List::Employees, QStringLiteral("DBLookupComboBoxEh_JBR"),
                                                QStringLiteral("DBEdit2"), 161);
    handler.defaultValue = HeaderField::Default::Operator;
    k.headerFields = {HeaderField::date(QStringLiteral("DateTimePicker_RQ"), 102), warehouse, handler,
                      HeaderField::memo(QStringLiteral("DBMemo_BZ"), 352)};
    k.headerChecks = {kCK, QStringLiteral("JBRBM")};

    auto goods = [](const QString &field, GoodsRole role, int size, int width) {
        return GridColumn::text(field, QString(), size).withGoodsRole(role).withWidth(width);
    };
    auto number = [](const QString &field, const QString &title, int decimals, int width) {
        return GridColumn::decimal(field, title, decimals).withWidth(width);
    };
    // Only the goods code, counted quantity, unit price, difference amount and the FLAG box are
    // editable; book quantity, difference quantity and stock amount come from generation,
    // fillGoodsLine or the line arithmetic.
    k.lineColumns = {GridColumn::integer(QStringLiteral("XH"), QStringLiteral("序号")).withWidth(44),
                     goods(kSPBM, GoodsRole::Code, 30, 110).asEditable(),
                     goods(QStringLiteral("SPTM"), GoodsRole::Barcode, 50, 110).asHidden(),
                     goods(QStringLiteral("SPMC"), GoodsRole::Name, 50, 170),
                     GridColumn::text(QStringLiteral("SX01"), QString(), 50).withWidth(90),
                     GridColumn::text(QStringLiteral("SX02"), QString(), 50).withWidth(70),
                     GridColumn::text(QStringLiteral("SX03"), QString(), 50).withWidth(70),
                     GridColumn::text(QStringLiteral("SX04"), QString(), 50).withWidth(70).asHidden(),
                     GridColumn::text(QStringLiteral("JLDW"), QStringLiteral("单位"), 10).withWidth(44),
                     number(kZMSL, QStringLiteral("帐面数量"), 2, 80),
                     number(kSPSL, QStringLiteral("实盘数量"), 2, 80).asEditable(),
                     number(kSL, QStringLiteral("盈亏数量"), 2, 80),
                     number(kDJ, QStringLiteral("单价"), 3, 80).asEditable(),
                     number(kJE, QStringLiteral("盈亏金额"), 2, 90).asEditable(),
                     number(QStringLiteral("KCJE"), QStringLiteral("库存金额"), 2, 90),
                     GridColumn::text(QStringLiteral("HWBH"), QStringLiteral("货位编号"), 10).withWidth(70),
                     GridColumn::text(kFLAG, QStringLiteral("选择"), 1).asCheckBox().asEditable().withWidth(44)};
    k.quantityEntryColumn = kSPSL; // the counted quantity; the difference follows from it
    k.customFields = false;
    k.barcodeBox = false;
    k.emptyLineOnNew = false;
    // FLAG = "T" marks a line as selected, both for the strict save and for 全选/全撤.
    k.selectionField = kFLAG;
    k.checkPrintReady = true;
    k.answersDeleteLine = true;
    return k;
}

// Gives NumberValue's reading of the cell, which may be empty; callers use value_or(Decimal()) to
// turn a blank into a default value.
std::optional<Decimal> numberAt(const GridModel &lines, int row, const QString &field)
{
    return NumberValue(lines.value(row, field));
}
} // namespace

const DocumentKind &StocktakeKind()
{
    // The kind is built on the first call and shared after that.
    static const DocumentKind kind = makeStocktakeKind();
    return kind;
}

TFormKC_PDD *FormKC_PDD = nullptr;
// Registers the window as a menu child, registers the kind, and registers an opener that shows
// FormKC_PDD for code PDD.
KG_REGISTER_MENU_CHILD(KC_PDD, TFormKC_PDD, FormKC_PDD)
static const bool kgStocktakeKind = RegisterDocumentKind(StocktakeKind);
static const bool kgStocktakeOpener = RegisterDocumentWindow(kCode, [] { return ShowChildForm(FormKC_PDD); });

TFormKC_PDD::TFormKC_PDD(QWidget *parent, Db *db) : DocumentWindow(StocktakeKind(), parent, db)
{
    const QString term = Session().GoodsTerm.isEmpty() ? QStringLiteral("物品") : Session().GoodsTerm;
    model().setLineArithmetic([this](int row, const QString &field) { return lineArithmetic(row, field); });
    // Every documentChanged records the warehouse now in the header, so codeChosen can tell
    // whether the user picked a different warehouse from the one the lines were shown with.
    connect(&model(), &DocumentModel::documentChanged, this, [this] { m_shownWarehouse = warehouse(); });
    grid()->setToolTip(QStringLiteral("双击－显示图例（片） 、库存数量"));
    // A title click sorts the lines; a save stores them in the order shown.
    grid()->setTitleSorting(true);

    // The line bar: selection, the uncounted goods and the book check.
    auto *all = new QPushButton(QStringLiteral("全选"), this);
    all->setObjectName(QStringLiteral("BitBtn1"));
    auto *none = new QPushButton(QStringLiteral("全撤"), this);
    none->setObjectName(QStringLiteral("BitBtn2"));
    // Both buttons are disabled once the document is audited, and autoDefault is off so Enter does
    // not press them.
    for (QPushButton *b : {all, none}) {
        b->setAutoDefault(false);
        MarkDisabledWhenAudited(b);
        addLineBarWidget(b);
    }
    connect(all, &QPushButton::clicked, this, &TFormKC_PDD::BitBtn1Click);
    connect(none, &QPushButton::clicked, this, &TFormKC_PDD::BitBtn2Click);
    // In the button text, 商品 is replaced by the session goods term.
    QToolButton *uncounted = addLineTool(QStringLiteral("sbLPSP"), QStringLiteral("漏盘商品[&L]").replace(QStringLiteral("商品"), term));
    connect(uncounted, &QToolButton::clicked, this, &TFormKC_PDD::sbLPSPClick);
    m_verify = new QCheckBox(QStringLiteral("[审核通过]时先验证[帐面数量]是否变化"), this);
    m_verify->setObjectName(QStringLiteral("CheckBox_Veryfy"));
    // Verification is on by default; postingOptions reads the box at posting time.
    m_verify->setChecked(true);
    addLineBarWidget(m_verify);

    // The two methods.
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelMethods"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto *one = new QGroupBox(QStringLiteral("盘点方式一"), panel);
    auto *oneLayout = new QHBoxLayout(one);
    auto *sheet = new QPushButton(QStringLiteral("<1> 登记盘点准备表"), one);
    sheet->setObjectName(QStringLiteral("btPdzbb"));
    auto *fromSheet = new QPushButton(QStringLiteral("<2> 根据盘点准备表生成盘点单明细"), one);
    fromSheet->setObjectName(QStringLiteral("btGenerate1"));
    oneLayout->addWidget(sheet);
    oneLayout->addWidget(fromSheet);
    auto *two = new QGroupBox(QStringLiteral("盘点方式二"), panel);
    auto *twoLayout = new QHBoxLayout(two);
    m_category = new QComboBox(two);
    m_category->setObjectName(QStringLiteral("DBLookupComboboxEh_LB"));
    m_category->setMinimumWidth(150);
    // Loading the categories reads the database, so it runs guarded, as in the uncounted-goods
    // list.
    guarded([&] {
        for (const DbRow &r : IndentTreeList(this->db(), QStringLiteral("select * from BM_SPLB where QY_FLAG='T' order by BM"),
                                             QStringLiteral("ALL")))
            m_category->addItem(r.text(QStringLiteral("MC")), r.text(QStringLiteral("BM")));
    });
    // Picks the item whose data is "%", or the first item when no item has it.
    m_category->setCurrentIndex(qMax(0, m_category->findData(QStringLiteral("%"))));
    m_location = new QLineEdit(two);
    m_location->setObjectName(QStringLiteral("LabeledEdit1"));
    m_location->setMaxLength(10);
    m_location->setMaximumWidth(90);
    m_negative = new QCheckBox(QStringLiteral("含负库存商品").replace(QStringLiteral("商品"), term), two);
    m_negative->setObjectName(QStringLiteral("CheckBox1"));
    // The negative-stock choice is restored from Show_FKC under the PDD section, defaulting to
    // false, and saveSettings writes it back.
    m_negative->setChecked(DefaultIni().readBool(kCode, QStringLiteral("Show_FKC"), false));
    auto *fromStock = new QPushButton(QStringLiteral("<2> 根据库存帐面数据生成盘点单明细"), two);
    fromStock->setObjectName(QStringLiteral("btGenerate2"));
    twoLayout->addWidget(new QLabel(QStringLiteral("类别："), two));
    twoLayout->addWidget(m_category);
    twoLayout->addWidget(new QLabel(QStringLiteral("货位编号："), two));
    twoLayout->addWidget(m_location);
    twoLayout->addWidget(m_negative);
    twoLayout->addStretch(1);
    twoLayout->addWidget(fromStock);
    row->addWidget(one);
    row->addWidget(two, 1);
    // None of the generation controls can be used on an audited document.
    for (QWidget *w : std::initializer_list<QWidget *>{sheet, fromSheet, fromStock, m_category, m_location, m_negative})
        MarkDisabledWhenAudited(w);
    for (QPushButton *b : {sheet, fromSheet, fromStock}) b->setAutoDefault(false);
    connect(sheet, &QPushButton::clicked, this, &TFormKC_PDD::btPdzbbClick);
    connect(fromSheet, &QPushButton::clicked, this, &TFormKC_PDD::btGenerate1Click);
    connect(fromStock, &QPushButton::clicked, this, &TFormKC_PDD::btGenerate2Click);
    addPanelBelowLines(panel);
    resize(1100, 680);
    SetState();
}

// model() is non-const, hence the const_cast; the result is the trimmed warehouse code from the
// header.
QString TFormKC_PDD::warehouse() const { return const_cast<TFormKC_PDD *>(this)->model().headerText(kCK).trimmed(); }

bool TFormKC_PDD::warehouseGiven()
{
    if (!warehouse().isEmpty()) return true;
    // Warns at the warehouse field; every caller stops when this returns false.
    warnAt(kCK, QStringLiteral("请先填写[仓库]！"));
    return false;
}

// ---- line arithmetic -----------------------------------------------------------

bool TFormKC_PDD::lineArithmetic(int row, const QString &field)
{
    // Only these six fields are handled here, and any other field returns false; when calculation
    // is off, a handled field returns true without computing anything.
    static const QStringList mine = {kSPSL, kSL, kDJ, kJE, kFLAG, kZMSL};
    const QString f = field.toUpper();
    if (!mine.contains(f)) return false;
    DocumentModel &m = model();
    if (!m.calcEnabled()) return true;
    if (f == kSPSL) {
        // A counted-quantity edit goes through setCounted, and a blank count is passed as a
        // default Decimal.
        setCounted(row, numberAt(m.lines(), row, kSPSL).value_or(Decimal()));
    } else if (f == kDJ) {
        const Decimal value = numberAt(m.lines(), row, kDJ).value_or(Decimal());
        const Decimal diff = numberAt(m.lines(), row, kSL).value_or(Decimal());
        QStringList refusals;
        // The difference amount is the difference quantity times the new price; e.g. a difference
        // of -3 at a price of 2.5 gives -7.5. Refusals from rounding are passed on to the model.
        const Decimal amount = Round2(QStringLiteral("盈亏金额"), diff * value, refusals);
        m.passRefusals(refusals);
        // Calculation is off while JE is written, so the write does not re-enter this function for
        // JE; then one calculate refreshes the totals.
        m.setCalcEnabled(false);
        m.lines().setValue(row, kJE, amount.toVariant());
        m.setCalcEnabled(true);
        m.calculate();
    } else if (f == kJE || f == kFLAG) {
        // A changed amount or selection leaves the line as it is and only needs the totals
        // recomputed.
        m.calculate();
    }
    return true;
}

void TFormKC_PDD::setCounted(int row, const Decimal &counted)
{
    DocumentModel &m = model();
    // Rows outside the lines are ignored.
    if (row < 0 || row >= m.lineCount()) return;
    GridModel &lines = m.lines();
    // The caller's calculation state is saved and restored, so this works both inside and outside
    // sections that have calculation switched off.
    const bool calc = m.calcEnabled();
    m.setCalcEnabled(false);
    // Stocktake::difference gets the book quantity (possibly empty), the count and the price; a
    // refusal it reports is passed on and its quantity and amount are still written.
    const Stocktake::Difference d = Stocktake::difference(numberAt(lines, row, kZMSL), counted,
                                                          numberAt(lines, row, kDJ).value_or(Decimal()));
    if (!d.refusal.isEmpty()) m.passRefusals({d.refusal});
    // SPSL is written only when it differs, so a value the user just typed is not written a second
    // time.
    if (numberAt(lines, row, kSPSL) != counted) lines.setValue(row, kSPSL, counted.toVariant());
    // Counting a line also selects it for the strict save.
    lines.setValue(row, kFLAG, QStringLiteral("T"));
    lines.setValue(row, kSL, d.quantity.toVariant());
    lines.setValue(row, kJE, d.amount.toVariant());
    m.setCalcEnabled(calc);
    // Totals are recomputed only when the caller had calculation on.
    if (calc) m.calculate();
}

// ---- goods by hand -----------------------------------------------------------------

QVector<DbRow> TFormKC_PDD::lookupGoods(const QString &text, int mode)
{
    // m_refused tells noGoodsFound that an empty result came from a missing warehouse, which has
    // already been warned about, so no second message appears.
    m_refused = false;
    if (!warehouseGiven()) {
        m_refused = true;
        return {};
    }
    // The left join keeps goods that have no stock row in this warehouse; their SL is null.
    QString sql = QStringLiteral("select S.*, K.KCSL as SL from BM_SP S left join KC_KCDTB K on S.BM=K.SPBM and K.CKBM=? where ");
    QVariantList params{warehouse()};
    // Mode 1 matches the exact code, and any other mode matches a code or initials condition built
    // by GoodsCodeOrInitials.
    if (mode == 1) {
        sql += QStringLiteral("S.BM=?");
        params << text;
    } else {
        const SqlCondition named = GoodsCodeOrInitials(db(), text, QStringLiteral("S"));
        sql += named.sql;
        params += named.params;
    }
    // Only enabled goods are returned, ordered by category and then code.
    return db().rows(sql + QStringLiteral(" and S.QY_FLAG='T' order by S.LB,S.BM"), params);
}

void TFormKC_PDD::noGoodsFound(const QString &, int mode)
{
    if (m_refused) return;
    MsgBox(this, QStringLiteral("无符合条件的") + Session().GoodsTerm + QStringLiteral("！"), kHint, MsgIcon::Warning, MB_OK);
    // In mode 2 the cursor steps back out of the goods cell.
    if (mode == 2) stepBackFromGoodsCell();
}

bool TFormKC_PDD::chooseGoods(QStringList &codes)
{
    if (!warehouseGiven()) return false;
    // Codes are cleared first, so the list holds only this pick.
    codes.clear();
    return ChoiceSP(codes);
}

void TFormKC_PDD::fillGoodsLine(int row, const DbRow &goods, int)
{
    static const QList<QPair<QString, QString>> columns = {
        {kSPBM, QStringLiteral("BM")},   {QStringLiteral("SPTM"), QStringLiteral("TM")},
        {QStringLiteral("SPMC"), QStringLiteral("MC")}, {QStringLiteral("SX01"), QStringLiteral("SX01")},
        {QStringLiteral("SX02"), QStringLiteral("SX02")}, {QStringLiteral("SX03"), QStringLiteral("SX03")},
        {QStringLiteral("SX04"), QStringLiteral("SX04")}, {QStringLiteral("JLDW"), QStringLiteral("JLDW")}};
    DocumentModel &m = model();
    GridModel &lines = m.lines();
    // Book values are read before any cell is written.
    const Stocktake::BookValues book = Stocktake::bookValues(db(), warehouse(), goods.text(QStringLiteral("BM")));
    // Calculation is off during the bulk writes, so the arithmetic does not run on half-filled
    // cells.
    m.setCalcEnabled(false);
    for (const auto &[line, source] : columns) lines.setValue(row, line, goods.value(source));
    lines.setValue(row, kFLAG, QStringLiteral("T"));
    // With a stock row, book and counted both start at the book quantity; without one, both stay
    // blank. The difference is cleared in either case.
    const QVariant qty = book.hasRow ? book.quantity.toVariant() : QVariant();
    lines.setValue(row, kZMSL, qty);
    lines.setValue(row, kSPSL, qty);
    lines.setValue(row, kSL, QVariant());
    lines.setValue(row, QStringLiteral("KCJE"), book.hasRow ? book.amount.toVariant() : QVariant());
    m.setCalcEnabled(true);
    // The price is set through assignLineValue after calculation is back on, unlike the raw
    // setValue calls above.
    m.assignLineValue(row, kDJ, book.cost.toVariant());
}

// ---- header --------------------------------------------------------------------------

void TFormKC_PDD::codeChosen(const HeaderField &f)
{
    // Only a warehouse choice affects the lines.
    if (f.field != kCK) return;
    const QString now = warehouse();
    // Lines belong to the warehouse they were counted in: another
    // warehouse empties them. Re-choosing the same one keeps them.
    if (now != m_shownWarehouse && model().lineCount() > 0) {
        DocumentModel &m = model();
        m.setCalcEnabled(false);
        // Rows are removed from last to first, so the remaining indexes stay valid.
        for (int r = m.lineCount() - 1; r >= 0; --r) m.removeLine(r);
        m.setCalcEnabled(true);
        m.calculate();
    }
    // Recording the warehouse even when there are no lines means the next change is compared with
    // this one.
    m_shownWarehouse = now;
}

// ---- save ------------------------------------------------------------------------------

bool TFormKC_PDD::Save(int flag)
{
    DocumentModel &m = model();
    if (!m.isOpen()) return false;
    // A pending cell edit is posted first, so a count still being typed is included in the save.
    grid()->postPendingEdit();
    if (!CheckZB()) return false;
    // Lines sorted by a title are numbered as shown.
    arrangeLinesAsShown();
    const GridModel &lines = m.lines();
    const auto hasGoods = [&lines](int r) { return !lines.value(r, kSPBM).toString().trimmed().isEmpty(); };
    // Flag 0 keeps every line with goods; an audited document passes an empty filter to
    // saveChecked.
    if (flag == 0 || m.isAudited()) return saveChecked(flag, m.isAudited() ? std::function<bool(int)>() : hasGoods);

    // The strict save stores the selected lines with goods; the others
    // leave the window only once it has committed.
    QVector<QPair<int, QString>> selected;
    // Collects rows that have goods and FLAG "T", with their goods codes.
    for (int r = 0; r < lines.rowCount(); ++r)
        if (hasGoods(r) && lines.value(r, kFLAG).toString() == QLatin1String("T"))
            selected.append({r, lines.value(r, kSPBM).toString()});
    if (selected.isEmpty()) {
        MsgBox(this, QStringLiteral("还没有填写盘点") + Session().GoodsTerm + QStringLiteral("明细呢！"), kHint,
               MsgIcon::Warning, MB_OK);
        return false;
    }
    // One goods item on two selected lines would post its difference twice.
    const Stocktake::Duplicate dup = Stocktake::firstDuplicate(selected);
    if (!dup.goods.isEmpty()) {
        grid()->setFocus();
        // Focus moves to the second duplicate's FLAG cell; the message gives 1-based rows, e.g.
        // rows 2 and 5 for indexes 1 and 4.
        grid()->setCurrentCell(dup.second, kFLAG);
        MsgBox(this,
               QStringLiteral("第%1行与第%2行是同一").arg(dup.first + 1).arg(dup.second + 1) + Session().GoodsTerm
                   + QStringLiteral("[") + dup.goods + QStringLiteral("]，请只选择其中一行！"),
               kHint, MsgIcon::Warning, MB_OK);
        return false;
    }
    // keep is indexed by row, and the filter treats any row outside it as not kept.
    QVector<bool> keep(lines.rowCount(), false);
    for (const auto &s : selected) keep[s.first] = true;
    return saveChecked(flag, [keep](int r) { return r >= 0 && r < keep.size() && keep[r]; });
}

PostingOptions TFormKC_PDD::postingOptions() const
{
    PostingOptions o;
    // Book-quantity verification follows the checkbox at the moment of posting.
    o.verifyBookQuantity = m_verify->isChecked();
    return o;
}

// ---- generators ----------------------------------------------------------------------

bool TFormKC_PDD::NotOK()
{
    // A true result means "stop". That happens when CheckPrintReady returns true, when the
    // document is closed or audited, or when the warehouse is missing.
    if (CheckPrintReady()) return true;
    if (!model().isOpen() || model().isAudited()) return true;
    // A pending edit is posted before the warehouse is read, so a warehouse just typed is seen.
    grid()->postPendingEdit();
    return !warehouseGiven();
}

bool TFormKC_PDD::mayRegenerate()
{
    // Only lines with goods are lost; the empty line 新增 opens is not asked about.
    bool anyGoods = false;
    // The loop stops at the first line with goods.
    for (int r = 0; r < model().lineCount() && !anyGoods; ++r)
        anyGoods = !model().lines().value(r, kSPBM).toString().trimmed().isEmpty();
    if (!anyGoods) return true;
    // The question defaults to No, so pressing Enter keeps the current lines.
    return MsgBox(this, QStringLiteral("您确信要重新生成该盘点单明细吗?"), kHint, MsgIcon::Question, MB_Yes | MB_No, MB_No)
        == MB_Yes;
}

void TFormKC_PDD::replaceLines(const QVector<QVariantMap> &made)
{
    DocumentModel &m = model();
    m.setCalcEnabled(false);
    // All lines are removed from last to first and the made lines appended with calculation off,
    // followed by one calculate.
    for (int r = m.lineCount() - 1; r >= 0; --r) m.removeLine(r);
    for (const QVariantMap &values : made) m.appendLine(values);
    m.setCalcEnabled(true);
    m.calculate();
    // The cursor goes to the first line's goods code when any line was made.
    if (m.lineCount() > 0) grid()->setCurrentCell(0, kSPBM);
}

void TFormKC_PDD::btGenerate1Click()
{
    if (NotOK() || !mayRegenerate()) return;
    QVector<QVariantMap> made;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = guarded([&] {
        QStringList refusals;
        // Refusals reported while building lines from the sheet are passed on to the model.
        made = Stocktake::linesFromSheet(db(), warehouse(), refusals);
        model().passRefusals(refusals);
    });
    // When the guarded call fails, the old lines are kept.
    if (ok) replaceLines(made);
    QApplication::restoreOverrideCursor();
    // An empty result after a successful call means no sheet line differs from the book, so the
    // user is told the count is complete.
    if (ok && made.isEmpty())
        MsgBox(this,
               QStringLiteral("盘点准备表中所有") + Session().GoodsTerm
                   + QStringLiteral("的实盘数量与帐面数量相同，恭喜你，盘点顺利完成！"),
               kHint, MsgIcon::Information, MB_OK);
}

void TFormKC_PDD::btGenerate2Click()
{
    if (NotOK() || !mayRegenerate()) return;
    Stocktake::StockFilter filter;
    filter.category = m_category->currentData().toString();
    filter.locationPrefix = m_location->text().trimmed();
    // The filter is category, location prefix, and whether goods with non-positive stock are
    // included.
    filter.withNonPositive = m_negative->isChecked();
    QVector<QVariantMap> made;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The lines are replaced only when the guarded call succeeds; the wait cursor is restored
    // either way.
    if (guarded([&] { made = Stocktake::linesFromStock(db(), warehouse(), filter); })) replaceLines(made);
    QApplication::restoreOverrideCursor();
}

void TFormKC_PDD::Choice(int value)
{
    // Ignored unless the document is editable; value 1 selects every line and any other value
    // deselects them all.
    if (!isEditable()) return;
    DocumentModel &m = model();
    m.setCalcEnabled(false);
    for (int r = m.lineCount() - 1; r >= 0; --r)
        m.lines().setValue(r, kFLAG, value == 1 ? QStringLiteral("T") : QStringLiteral("F"));
    m.setCalcEnabled(true);
    m.calculate();
}

// ---- sheet and uncounted goods ----------------------------------------------------------

void TFormKC_PDD::btPdzbbClick()
{
    if (NotOK()) return;
    // The preparation sheet is opened modally for the shown warehouse's name and code.
    TFormKC_Pdzbb sheet(this, model().headerText(QStringLiteral("CKMC")).trimmed(), warehouse(), &db());
    sheet.exec();
}

void TFormKC_PDD::sbLPSPClick()
{
    if (!model().isOpen()) return;
    // The uncounted list compares against the stored lines, so a new, unsaved stocktake has
    // nothing to compare yet.
    if (model().isNew()) {
        MsgBox(this, QStringLiteral("该先保存盘点单！"), kHint, MsgIcon::Warning, MB_OK);
        return;
    }
    // Mode 0 lists the goods missing from this stocktake's stored lines.
    TFormKC_LPMX list(this, 0, warehouse(), BillNo(), &db());
    list.exec();
}

// The line search of an open stocktake edits the found line's count; then
// the count cell takes the focus.
int TFormKC_PDD::lineSearchMode() const { return isEditable() ? 1 : 0; }

void TFormKC_PDD::lineSearchDone()
{
    // Nothing happens when the document is read-only or no line is current.
    if (!isEditable() || currentLine() < 0) return;
    grid()->setFocus();
    grid()->setCurrentCell(currentLine(), kSPSL);
}

void TFormKC_PDD::saveSettings()
{
    // Stores the negative-stock choice that the constructor reads back.
    DefaultIni().writeBool(kCode, QStringLiteral("Show_FKC"), m_negative->isChecked());
}
