#include "stock/StockEffects.h"

namespace {
const QString kHere = QStringLiteral("当前行%1");

StockEffect effect(const QString &code, int sign)
{
    StockEffect e;
    e.code = code;
    e.headTable = code + QStringLiteral("_ZB");
    e.lineTable = code + QStringLiteral("_MX");
    if (sign != 0) e.legs = {StockLeg{QStringLiteral("CKBM"), sign, kHere}};
    return e;
}

QVector<StockEffect> buildEffects()
{
    QVector<StockEffect> all;
    all << effect(QStringLiteral("QCKCD"), +1);

    StockEffect dhd = effect(QStringLiteral("DHD"), 0);
    dhd.referencedGuard = true;
    all << dhd;

    StockEffect rkd = effect(QStringLiteral("RKD"), +1);
    rkd.goodsPrice = true;
    rkd.orderLines = true;
    rkd.customFields = true;
    all << rkd;

    // An issue whose lent goods have come back keeps its audit: cancelling
    // it would give the goods back a second time.
    StockEffect ckd = effect(QStringLiteral("CKD"), -1);
    ckd.returnedLoanGuard = true;
    all << effect(QStringLiteral("THD"), -1) << ckd << effect(QStringLiteral("BHD"), 0);

    // The issue return; the return of lent goods is the same document with
    // the loan's issue number in its header (ID_CKD), whichever window
    // audits or cancels it.
    StockEffect tkd = effect(QStringLiteral("TKD"), +1);
    tkd.loanLink = true;
    all << tkd;

    all << effect(QStringLiteral("BSD"), -1) << effect(QStringLiteral("BYD"), +1);

    // A transfer leaves the source first, then enters the destination; the
    // destination's refusal names 商品 as the window always did.
    StockEffect dbd = effect(QStringLiteral("DBD"), 0);
    dbd.legs = {StockLeg{QStringLiteral("DCCKBM"), -1, QStringLiteral("调出仓库当前行%1")},
                StockLeg{QStringLiteral("DRCKBM"), +1, QStringLiteral("调入仓库当前行商品")}};
    all << dbd;

    // A stocktake line carries the signed difference counted minus book.
    StockEffect pdd = effect(QStringLiteral("PDD"), +1);
    pdd.bookCheck = true;
    all << pdd;
    return all;
}
} // namespace

namespace posting {

const QVector<StockEffect> &StockEffects()
{
    static const QVector<StockEffect> all = buildEffects();
    return all;
}

const StockEffect *FindStockEffect(const QString &code)
{
    for (const StockEffect &e : StockEffects())
        if (e.code.compare(code, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

} // namespace posting
