// Goods entry on the lines of the window base: a goods code typed into the
// grid, the code-or-barcode box and the goods picker all end in FillSP.
#include "documents/DocumentWindow.h"

#include "core/codes/SearchConditions.h"
#include "core/grid/GridView.h"
#include "core/numbers/NumberText.h"
#include "core/session/SessionState.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"

#include <QLineEdit>

namespace {
const QString kSPBM = QStringLiteral("SPBM");
} // namespace

QVector<DbRow> DocumentWindow::lookupGoods(const QString &text, int mode)
{
    if (mode == 1)
        return m_db.rows(QStringLiteral("select * from BM_SP where BM=? and QY_FLAG='T' order by LB,BM"), {text});
    const SqlCondition named = GoodsCodeOrInitials(m_db, text, QString());
    return m_db.rows(QStringLiteral("select * from BM_SP where ") + named.sql + QStringLiteral(" and QY_FLAG='T' order by LB,BM"),
                     named.params);
}

void DocumentWindow::noGoodsFound(const QString &, int mode)
{
    const bool add = MsgBox(this, QStringLiteral("无符合条件的") + Session().GoodsTerm + QStringLiteral(",您打算现在添加吗?"),
                            QStringLiteral("提示："), MsgIcon::Question, MB_Yes | MB_No, MB_No)
        == MB_Yes;
    if (!add) {
        if (mode == 2) stepBackFromGoodsCell();
        return;
    }
    QStringList list{QStringLiteral("1"), QStringLiteral("0")};
    if (ChoiceSP(list) && !list.isEmpty()) FillSP(list.first(), 1);
}

Decimal DocumentWindow::newLinePrice(int, const DbRow &goods) { return goods.decimal(QStringLiteral("DJ"), 6); }

bool DocumentWindow::chooseGoods(QStringList &codes) { return ChoiceSP(codes); }

void DocumentWindow::stepBackFromGoodsCell()
{
    // The focus leaves the goods-code cell for the cell before it.
    const QModelIndex cur = m_grid->currentIndex();
    if (cur.isValid() && cur.column() > 0) m_grid->setCurrentIndex(cur.siblingAtColumn(cur.column() - 1));
}

// The line a goods item goes into; -1 when a scan only counted it up.
int DocumentWindow::chooseLine(const QString &code, int mode)
{
    DocumentLines &lines = m_model.lines();
    if (mode == 3 && AccumulateScans) {
        for (int r = 0; r < lines.rowCount(); ++r) {
            if (lines.value(r, kSPBM).toString().compare(code, Qt::CaseInsensitive) != 0) continue;
            const Decimal sl = NumberValue(lines.value(r, QStringLiteral("SL"))).value_or(Decimal());
            m_model.assignLineValue(r, QStringLiteral("SL"), (sl + Decimal(1)).toVariant());
            m_grid->setCurrentCell(r, QStringLiteral("SL"));
            return -1;
        }
    }
    int row = currentLine();
    if (mode == 3) {
        const int candidate = AccumulateScans ? lines.rowCount() - 1 : row;
        if (candidate >= 0 && lines.value(candidate, kSPBM).toString().isEmpty()) return candidate;
        return m_model.appendLine();
    }
    if (row < 0) row = lines.rowCount() > 0 ? lines.rowCount() - 1 : m_model.appendLine();
    return row;
}

void DocumentWindow::FillSP(const QString &text, int mode)
{
    if (!isEditable() || text.isEmpty()) return;
    guarded([&] {
        const QVector<DbRow> rows = lookupGoods(text, mode);
        if (rows.isEmpty()) {
            noGoodsFound(text, mode);
            return;
        }
        // The stock a kind's lookup joins (SL: of the warehouse, or of all
        // warehouses) is shown in the choice among several goods.
        QVector<GridColumn> columns = ShowSPColumns(rows);
        for (GridColumn &c : columns)
            if (c.field.compare(QLatin1String("SL"), Qt::CaseInsensitive) == 0) {
                c.visible = true;
                c.title = QStringLiteral("数量");
                c.width = 80;
            }
        DbRow goods;
        if (!ShowSP(rows, goods, columns)) {
            if (mode == 2) stepBackFromGoodsCell();
            return;
        }
        const int row = chooseLine(goods.text(QStringLiteral("BM")), mode);
        if (row < 0) return;
        fillGoodsLine(row, goods, mode);
        m_grid->setCurrentCell(row, mode == 2 ? m_kind.quantityEntryColumn : kSPBM);
    });
}

void DocumentWindow::fillGoodsLine(int row, const DbRow &goods, int)
{
    // The program fills the line: no arithmetic until the price is set.
    m_model.setCalcEnabled(false);
    m_model.lines().fillGoods(row, goods);
    // A line that counts arrivals starts with nothing received.
    if (!m_kind.receivedColumn.isEmpty()) m_model.lines().setValue(row, m_kind.receivedColumn, QVariant());
    m_model.assignLineValue(row, QStringLiteral("SL"), Decimal(1).toVariant());
    m_model.setCalcEnabled(true);
    m_model.assignLineValue(row, QStringLiteral("DJ"), newLinePrice(row, goods).toVariant());
}

void DocumentWindow::pickGoods()
{
    if (!settleNumberBox() || !isEditable()) return;
    QStringList codes;
    if (!chooseGoods(codes) || codes.isEmpty()) return;
    for (int i = 0; i < codes.size(); ++i) {
        if (i > 0 || m_model.lineCount() == 0) {
            const int row = m_model.appendLine();
            m_grid->setCurrentCell(row, kSPBM);
        }
        FillSP(codes[i], 1);
    }
}

void DocumentWindow::barcodeBoxEntered()
{
    if (!m_model.isOpen()) return;
    const QString text = m_barcode->text().trimmed();
    if (text.isEmpty()) {
        focusNextChild();
        return;
    }
    const int row = currentLine();
    DocumentLines &lines = m_model.lines();
    const auto typeInto = [&](const QString &field, const QString &value) {
        // Through the column's number check, as typed into the cell.
        if (row >= 0 && isEditable()) lines.setData(lines.index(row, lines.columnIndex(field)), value, Qt::EditRole);
    };
    if (IsQtyInput(text)) typeInto(QStringLiteral("SL"), text.mid(1));
    else if (IsPriceInput(text)) typeInto(QStringLiteral("DJ"), text);
    else FillSP(text, 3);
    m_barcode->clear();
}

// Enter at the end of a line's entry: the next scan or code goes into an
// empty line below (the last line when it has no goods yet, else a new
// one); where lines take no typed code, into the code-or-barcode box.
void DocumentWindow::lineEntryEnded(int row)
{
    if (!isEditable() || row < 0 || row >= m_model.lineCount()) return;
    DocumentLines &lines = m_model.lines();
    const int goodsColumn = lines.columnIndex(kSPBM);
    if (goodsColumn < 0 || m_grid->isColumnHidden(goodsColumn)) {
        if (m_barcode->isVisible()) m_barcode->setFocus();
        return;
    }
    const int last = m_model.lineCount() - 1;
    const bool lastIsEmpty = lines.value(last, kSPBM).toString().trimmed().isEmpty();
    const int next = lastIsEmpty ? last : m_model.appendLine();
    if (next < 0) return;
    focusGoodsCell(next);
}
