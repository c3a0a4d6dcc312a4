/*
 * Searches the open document's line grid for one goods item. lookUp resolves the code box against
 * BM_SP, either when the box is left or after the picker. findLine then matches the resolved code
 * against the lines in view order, using the grid's sourceRow mapping. m_fromStart and the button
 * caption together track whether the next search starts at the first line or after the current
 * one, and editing the code resets both. In mode 1, bindQuantity ties the quantity box to the
 * model row found, and quantityEdited writes the count back through the model's setData.
 */
#include "masterdata/TFormSearchSP.h"

#include "ui_TFormSearchSP.h"

#include "core/codes/CodeRoutines.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "masterdata/GoodsRows.h"
#include "masterdata/PickerKeyFilter.h"

#include <QKeyEvent>

namespace {
// Column names on the document's lines: the goods code findLine compares, and the counted quantity
// bound in mode 1.
const QString kCode = QStringLiteral("SPBM");
const QString kQuantity = QStringLiteral("SPSL");
} // namespace

TFormSearchSP::TFormSearchSP(QWidget *owner, int mode, GridView *lines, Db &db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormSearchSP>()), m_db(db), m_mode(mode), m_lines(lines)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormSearchSP"));
    const QString term = GoodsRows::Term();
    setWindowTitle(QStringLiteral("搜索") + term);
    ui->lbName->setText(term + QStringLiteral("名称："));
    ui->lbSPSL->setVisible(m_mode == 1);
    ui->DBEdit_SPSL->setVisible(m_mode == 1);
    // Starts disabled; only bindQuantity with a found line enables it, so nothing can be typed
    // before a line is bound.
    ui->DBEdit_SPSL->setEnabled(false);

    connect(ui->Edit_SPBM, &QLineEdit::textEdited, this, [this] {
        // A new code: the next search starts at the first line again.
        ui->stSPMC->clear();
        m_lookedUp.clear();
        m_fromStart = true;
        ui->BitBtn1->setText(QStringLiteral("从开始处搜索[&S]"));
    });
    // Leaving the box triggers a look-up, unless codeLeft finds it empty, unchanged since the last
    // look-up, or a look-up already running.
    connect(ui->Edit_SPBM, &QLineEdit::editingFinished, this, &TFormSearchSP::codeLeft);
    connect(ui->btCode, &QToolButton::clicked, this, &TFormSearchSP::btCodeClick);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFormSearchSP::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->DBEdit_SPSL, &QLineEdit::editingFinished, this, &TFormSearchSP::quantityEdited);
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return handleKey(focus, e); });
    ui->Edit_SPBM->setFocus();
}

TFormSearchSP::TFormSearchSP(QWidget *owner, int mode, GridView *lines)
    : TFormSearchSP(owner, mode, lines, FormDM->MainConnection)
{
}

TFormSearchSP::~TFormSearchSP() = default;

void TFormSearchSP::codeLeft()
{
    const QString text = ui->Edit_SPBM->text().trimmed();
    // m_busy stops re-entry, since lookUp's message boxes take the focus, which ends editing and
    // would call codeLeft again for the same text; comparing with m_lookedUp skips the box text a
    // look-up itself put there.
    if (m_busy || text.isEmpty() || text == m_lookedUp) return;
    lookUp(false);
}

void TFormSearchSP::lookUp(bool codeOnly)
{
    const QString text = ui->Edit_SPBM->text().trimmed();
    m_busy = true;
    // Clears m_busy on every return, including the early ones after a read error or an empty
    // result.
    const auto done = qScopeGuard([this] { m_busy = false; });
    QVector<DbRow> rows;
    try {
        // Parameters must follow the conditions in order: one for the code alone, otherwise three;
        // e.g. text 12 binds 12, 12 and %12% for code, barcode and initials.
        QString sql = QStringLiteral("select * from BM_SP where ") + CodeEqualsSql(m_db, QStringLiteral("BM"), text);
        QVariantList params{text};
        if (!codeOnly) {
            sql += QStringLiteral(" or ") + CodeEqualsSql(m_db, QStringLiteral("TM"), text) + QStringLiteral(" or ")
                   + m_db.ciLike(QStringLiteral("JP"));
            params << text << QLatin1Char('%') + text + QLatin1Char('%');
        }
        rows = m_db.rows(sql + QStringLiteral(" order by LB,BM"), params);
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("读取失败！"), e.text());
        return;
    }
    if (rows.isEmpty()) {
        WarnBox(QStringLiteral("无符合条件的") + GoodsRows::Term() + QStringLiteral("！"));
        ui->Edit_SPBM->clear();
        ui->Edit_SPBM->setFocus();
        return;
    }
    DbRow chosen;
    if (!ShowSP(rows, chosen)) return; // cancelled: the box stays as typed
    m_lookedUp = chosen.text(QStringLiteral("BM"));
    ui->Edit_SPBM->setText(m_lookedUp);
    ui->stSPMC->setText(chosen.text(QStringLiteral("MC")));
    // A newly resolved item restarts the search at the first line.
    m_fromStart = true;
    ui->BitBtn1->setText(QStringLiteral("从开始处搜索[&S]"));
    if (m_mode == 1) {
        // The stocktake goes to the item's line at once, ready for its count.
        const int found = findLine(0, m_lookedUp);
        if (found >= 0) {
            m_lines->setCurrentIndex(m_lines->model()->index(found, std::max(0, m_lines->currentIndex().column())));
            m_fromStart = false;
            ui->BitBtn1->setText(QStringLiteral("搜索下一处[&N]"));
        }
        bindQuantity(found);
    }
}

void TFormSearchSP::btCodeClick()
{
    QStringList list{QStringLiteral("0"), QStringLiteral("0")};
    // A false return or an empty list means nothing was chosen, and the box is left as it was.
    if (!ChoiceSP(list) || list.isEmpty()) return;
    ui->Edit_SPBM->setText(list.first());
    m_lookedUp.clear();
    // Looked up by code alone, since the picker returns an exact code; setText does not emit
    // textEdited, so the reset done there does not run and lookUp sets the search state itself.
    lookUp(true);
}

int TFormSearchSP::findLine(int fromViewRow, const QString &code) const
{
    const GridModel *m = m_lines->gridModel();
    if (!m) return -1;
    for (int r = std::max(0, fromViewRow); r < m_lines->model()->rowCount(); ++r)
        if (m->value(m_lines->sourceRow(r), kCode).toString() == code) return r;
    return -1;
}

void TFormSearchSP::BitBtn1Click()
{
    const QString code = ui->Edit_SPBM->text().trimmed();
    const QString term = GoodsRows::Term();
    if (code.isEmpty()) {
        WarnBox(QStringLiteral("请先选择") + term + QStringLiteral("！"));
        ui->Edit_SPBM->setFocus();
        return;
    }
    // Continuing starts after the current line, e.g. current row 4 searches from 5; with no
    // current line row() is -1, so the search starts at 0.
    const int from = m_fromStart ? 0 : m_lines->currentIndex().row() + 1;
    const int found = findLine(from, code);
    const int column = std::max(0, m_lines->currentIndex().column());
    if (found >= 0) {
        m_lines->setCurrentIndex(m_lines->model()->index(found, column));
        m_fromStart = false;
        ui->BitBtn1->setText(QStringLiteral("搜索下一处[&N]"));
        if (m_mode == 1) bindQuantity(found);
        return;
    }
    // The search ran to the last line.
    const int rows = m_lines->model()->rowCount();
    // The current line moves to the last row, where the search ended.
    if (rows > 0) m_lines->setCurrentIndex(m_lines->model()->index(rows - 1, column));
    if (m_mode == 1) bindQuantity(-1);
    // Still from the start means the whole grid held no match, so the code is cleared; otherwise
    // only the lines after an earlier find were searched, and wrapping is offered.
    if (m_fromStart) {
        MsgBox(this, QStringLiteral("没有搜索到该") + term + QStringLiteral("！"));
        ui->Edit_SPBM->clear();
        m_lookedUp.clear();
        ui->stSPMC->clear();
        ui->Edit_SPBM->setFocus();
        return;
    }
    if (AskYesNo(QStringLiteral("已到结尾，没有搜索到该") + term + QStringLiteral("。是否从开始处搜索？"))) {
        m_fromStart = true;
        // This call searches from row 0; if it also finds nothing, m_fromStart is then true, so it
        // ends with the not-found message instead of asking again.
        BitBtn1Click();
    }
}

void TFormSearchSP::bindQuantity(int viewRow)
{
    const GridModel *m = m_lines->gridModel();
    // Stored as the model row so the binding still points at the same line if the view is
    // re-sorted; -1 or no model leaves nothing bound.
    m_boundRow = viewRow >= 0 && m ? m_lines->sourceRow(viewRow) : -1;
    ui->DBEdit_SPSL->setEnabled(m_boundRow >= 0);
    ui->DBEdit_SPSL->setText(m_boundRow >= 0 ? m->displayText(m_boundRow, m->columnIndex(kQuantity)) : QString());
}

void TFormSearchSP::quantityEdited()
{
    GridModel *m = m_lines->gridModel();
    if (m_boundRow < 0 || !m || m->columnIndex(kQuantity) < 0) return;
    const int column = m->columnIndex(kQuantity);
    // Typed into the document's line through its own checks.
    if (ui->DBEdit_SPSL->text() != m->displayText(m_boundRow, column))
        m->setData(m->index(m_boundRow, column), ui->DBEdit_SPSL->text(), Qt::EditRole);
    ui->DBEdit_SPSL->setText(m->displayText(m_boundRow, column));
}

bool TFormSearchSP::handleKey(QWidget *focus, QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        ui->Edit_SPBM->setFocus();
        return true;
    }
    if (e->key() == Qt::Key_F2 && m_mode == 1) {
        ui->DBEdit_SPSL->setFocus();
        return true;
    }
    return EnterToTab(this, focus, e->key(), 0, e->modifiers());
}

namespace {
const bool registered = [] {
    // Each call opens a new modal search and returns nothing; the result is the grid's current
    // line and, in mode 1, its quantity.
    PickerWindowRegistry().searchSP = [](QWidget *owner, GridView *lines, int mode) {
        TFormSearchSP form(owner, mode, lines);
        form.exec();
    };
    return true;
}();
} // namespace
