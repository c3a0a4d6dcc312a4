/*
 * Adapts DocumentWindow's goods lookup, picker and pricing to a single warehouse header field.
 * When fromStock is set, lookup and picker read only that warehouse's stock and require a
 * warehouse first. A refusal is remembered in m_refused, so noGoodsFound stays silent after the
 * warehouse warning has already shown. New lines are priced at the warehouse's average cost
 * whether or not fromStock is set.
 */
#include "documents/kinds/WarehouseGoodsWindow.h"

#include "core/session/SessionState.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "documents/kinds/WarehouseStock.h"

WarehouseGoodsWindow::WarehouseGoodsWindow(const DocumentKind &kind, const QString &warehouseField, bool fromStock,
                                           QWidget *parent, Db *db)
    : DocumentWindow(kind, parent, db), m_warehouseField(warehouseField), m_fromStock(fromStock)
{
    AccumulateScans = false; // a scan never adds to an existing line
}

bool WarehouseGoodsWindow::warehouseGiven()
{
    if (!warehouse().isEmpty()) return true;
    const HeaderField *f = kind().headerField(m_warehouseField);
    // If the kind has no header field of that name, the raw field name serves as the label.
    warnAt(m_warehouseField, QStringLiteral("请先填写[") + (f ? f->label : m_warehouseField) + QStringLiteral("]！"));
    return false;
}

QVector<DbRow> WarehouseGoodsWindow::lookupGoods(const QString &text, int mode)
{
    // Reset on every lookup, so an earlier refusal never silences a later empty result.
    m_refused = false;
    if (!m_fromStock) return DocumentWindow::lookupGoods(text, mode);
    if (!warehouseGiven()) {
        m_refused = true;
        return {};
    }
    // The session's negative-stock setting also admits goods the warehouse holds none of.
    return WarehouseStock::lookup(db(), warehouse(), text, mode, Session().AllowNegativeStock);
}

void WarehouseGoodsWindow::noGoodsFound(const QString &, int mode)
{
    if (m_refused) return;
    MsgBox(this, QStringLiteral("无符合条件的") + Session().GoodsTerm + QStringLiteral("！"), QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
    // In mode 2 the cursor is also moved back out of the goods cell.
    if (mode == 2) stepBackFromGoodsCell();
}

Decimal WarehouseGoodsWindow::newLinePrice(int, const DbRow &goods)
{
    // The fallback is the goods row's DJ read to 6 decimals.
    return WarehouseStock::linePrice(db(), warehouse(), goods.text(QStringLiteral("BM")),
                                     goods.decimal(QStringLiteral("DJ"), 6));
}

bool WarehouseGoodsWindow::chooseGoods(QStringList &codes)
{
    if (!m_fromStock) return ChoiceSP(codes);
    if (!warehouseGiven()) return false;
    // The warehouse code goes into the picker through codes, replacing whatever codes held.
    codes = QStringList{warehouse()};
    return ChoiceSP_KC(codes);
}
