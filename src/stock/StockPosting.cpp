#include "stock/StockPosting.h"

#include "core/kinds/KindRegistry.h"
#include "core/numbers/Rounding.h"
#include "core/session/SessionState.h"
#include "stock/LoanReturnLines.h"
#include "stock/StockRows.h"
#include "stock/StockScales.h"
#include "core/db/WriteFailure.h"

#include <QMap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <optional>

namespace {
// A deadlock or serialization failure is retried this often, then reported.
constexpr int kMaxAttempts = 5;

const QString kStateChanged = QStringLiteral("该单状态已被其他用户改变，请重新打开该单！");
// The lines changed between reading them and locking their rows (a save
// that did not wait for the audit flag): nothing is posted.
const QString kLinesChanged = QStringLiteral("该单明细已被其他用户改变，请重新打开该单！");

struct Line {
    int xh = 0;
    QString goods;
    Decimal quantity; // SL, signed for a stocktake
    Decimal amount;   // JE
    Decimal book;     // ZMSL
};

struct Stop {
    PostingStatus status = PostingStatus::Refused;
    QString reason;
    bool standsAlone = false;
    int xh = 0;
    QString goods;
};

// A stop of the whole document, at no line.
Stop DocumentStop(PostingStatus status, const QString &reason, bool standsAlone = false)
{
    return Stop{status, reason, standsAlone, 0, QString()};
}

class Posting {
public:
    Posting(Db &db, const KindFacts &kind, const QString &id, PostDirection direction, const QString &operatorName,
            const PostingOptions &options, const PostingSettings &settings)
        : m_db(db), m_effect(*kind.stockEffect), m_headTable(kind.headerTable()), m_lineTable(kind.lineTable()),
          m_id(id), m_audit(direction == PostDirection::Audit),
          m_operation(PostingOperationName(direction)), m_operator(operatorName), m_options(options),
          m_settings(settings)
    {
    }

    // Inside the caller's write transaction; a Stop leaves it to be rolled back.
    std::optional<Stop> run()
    {
        if (!claimHeader()) return DocumentStop(PostingStatus::Conflict, kStateChanged);
        if (m_effect.flagOnly()) return guardReferences();
        if (const std::optional<Stop> stop = guardReturnedLoan()) return stop;

        const DbRow head = readHeader();
        if (m_effect.loanLink) {
            if (const std::optional<Stop> stop = guardLoanReturnLines(head.text(QStringLiteral("ID_CKD")).trimmed())) return stop;
        }
        const QVector<Line> lines = readLines();

        QStringList warehouses, goods;
        for (const StockLeg &leg : m_effect.legs) warehouses << head.text(leg.warehouseColumn);
        for (const Line &line : lines) goods << line.goods;
        StockRows rows = LockStockRows(m_db, warehouses, m_lineTable, m_id, goods);

        // The order a receipt names; the quantities moved into its lines
        // are summed only when there is one.
        const QString order = m_effect.orderLines ? head.text(QStringLiteral("ID_DHD")).trimmed() : QString();
        // Last line first: a goods on several lines ends with the custom
        // fields of its first line.
        QMap<QString, Decimal> ordered;
        const int turn = m_audit ? 1 : -1;
        for (const Line &line : lines) {
            for (int l = 0; l < m_effect.legs.size(); ++l) {
                const StockLeg &leg = m_effect.legs[l];
                const auto found = rows.find(StockKey(head.text(leg.warehouseColumn), line.goods));
                if (found == rows.end()) return DocumentStop(PostingStatus::Conflict, kLinesChanged);
                StockRow &row = found->second;
                if (m_effect.bookCheck && m_options.verifyBookQuantity && m_audit && line.book != row.quantity)
                    return Stop{PostingStatus::Refused, bookChangedText(row.quantity), false, line.xh, line.goods};
                const Decimal before = row.quantity;
                const int sign = leg.sign * turn;
                row.quantity += sign > 0 ? line.quantity : -line.quantity;
                row.amount += sign > 0 ? line.amount : -line.amount;
                if (row.quantity > Decimal(0)) row.cost = averageCost(row);
                if (!m_settings.allowNegativeStock && row.quantity < Decimal(0))
                    return Stop{PostingStatus::Refused, negativeText(leg, before), false, line.xh, line.goods};
                if (m_effect.customFields) row.customFieldsLine = line.xh;
                row.changed = true;
            }
            if (!order.isEmpty()) ordered[line.goods] += turn > 0 ? line.quantity : -line.quantity;
        }
        WriteStockRows(m_db, rows, m_effect.customFields ? m_lineTable : QString(), m_id);
        if (m_effect.goodsPrice && m_audit) writePrices();
        if (!order.isEmpty()) moveOrderLines(order, ordered);
        if (m_effect.loanLink) {
            if (const std::optional<Stop> stop = writeLoanLink(head.text(QStringLiteral("ID_CKD")).trimmed())) return stop;
        }
        return std::nullopt;
    }

    QStringList notices;

private:
    // The first statement: the flag moves only from the state the window
    // showed, so a second audit (or cancel) of the same document finds
    // nothing to do and posts nothing. On PostgreSQL the header row stays
    // locked to the end, so a concurrent one waits and then finds the flag moved.
    bool claimHeader()
    {
        const QString sql = QStringLiteral("update ") + m_headTable + QStringLiteral(" set SH=?, SHR=? where ID=? and ")
            + (m_audit ? QStringLiteral("(SH is null or SH<>'T')") : QStringLiteral("SH='T'"));
        QSqlQuery q = m_db.exec(sql, {m_audit ? QStringLiteral("T") : QStringLiteral("F"), m_operator, m_id});
        return q.numRowsAffected() == 1;
    }

    // A purchase order stays audited while a receipt names it.
    std::optional<Stop> guardReferences()
    {
        if (!m_effect.referencedGuard || m_audit) return std::nullopt;
        const QVariant receipt = m_db.scalar(
            QStringLiteral("select ID from RKD_ZB where ID_DHD=? order by ID") + m_db.limitClause(1), {m_id});
        if (!receipt.isValid() || receipt.isNull()) return std::nullopt;
        return DocumentStop(PostingStatus::Refused,
                            QStringLiteral("该单已被采购入库单(") + receipt.toString() + QStringLiteral(")引用，不能取消审核！"),
                            true);
    }

    DbRow readHeader()
    {
        QStringList columns;
        for (const StockLeg &leg : m_effect.legs) columns << leg.warehouseColumn;
        if (m_effect.orderLines) columns << QStringLiteral("ID_DHD");
        if (m_effect.loanLink) columns << QStringLiteral("ID_CKD");
        const auto head = m_db.firstRow(QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ")
                                            + m_headTable + QStringLiteral(" where ID=?"),
                                        {m_id});
        return head ? *head : DbRow();
    }

    // The lines as stored, last first.
    QVector<Line> readLines()
    {
        QString columns = QStringLiteral("XH,SPBM,SL,JE");
        if (m_effect.bookCheck) columns += QStringLiteral(",ZMSL");
        QSqlQuery q = m_db.exec(QStringLiteral("select ") + columns + QStringLiteral(" from ") + m_lineTable
                                    + QStringLiteral(" where ID=? order by XH desc"),
                                {m_id});
        QVector<Line> lines;
        while (q.next()) {
            Line line;
            line.xh = q.value(0).toInt();
            line.goods = q.value(1).toString();
            // A line without goods posts nothing (the save never stores one).
            if (line.goods.isEmpty()) continue;
            line.quantity = Decimal::fromVariant(q.value(2), StockScale::Quantity);
            line.amount = Decimal::fromVariant(q.value(3), StockScale::Amount);
            if (m_effect.bookCheck) line.book = Decimal::fromVariant(q.value(4), StockScale::Quantity);
            lines.append(line);
        }
        return lines;
    }

    // KCJE / KCSL to the price decimals, half away from zero on the exact
    // quotient. A value too long for the number format is stored as 0 and
    // reported once the transaction is over.
    Decimal averageCost(const StockRow &row)
    {
        const Decimal cost = row.amount.divided(row.quantity, m_settings.priceDecimals);
        if (RoundedInRange(cost)) return cost;
        notices << RoundOutOfRangeText(QStringLiteral("成本均价"), cost);
        return Decimal(0);
    }

    QString negativeText(const StockLeg &leg, const Decimal &before) const
    {
        return m_operation + QStringLiteral("后，") + QString(leg.refusalPlace).replace(QStringLiteral("%1"), m_settings.goodsTerm)
            + QStringLiteral("的库存数量(") + before.toPlainString() + QStringLiteral(")将为负数！");
    }

    QString bookChangedText(const Decimal &current) const
    {
        const QString &term = m_settings.goodsTerm;
        return QStringLiteral("当前行") + term + QStringLiteral("的[帐面数量]发生变化，其值(即当前库存数量)为")
            + current.toPlainString() + QStringLiteral("。\n\n建议在该盘点单中取消选择该") + term
            + QStringLiteral("或重新生成盘点单。");
    }

    // The receipt's price becomes the goods' reference price (audit only; a
    // cancel leaves it): each goods takes the price of its first line, as
    // stored. Only goods whose price changes are locked (in code order, like
    // stock rows) and written: an unchanged price costs no row version.
    void writePrices()
    {
        const QString firstLines = QStringLiteral("(select SPBM,DJ from ") + m_lineTable
            + QStringLiteral(" where ID=? and XH in (select min(XH) from ") + m_lineTable + QStringLiteral(" where ID=? group by SPBM)) L");
        const QString changed =
            QStringLiteral(" where BM_SP.BM=L.SPBM and ") + m_db.differs(QStringLiteral("BM_SP.DJ"), QStringLiteral("L.DJ"));
        m_db.lockRows(QStringLiteral("select BM from BM_SP, ") + firstLines + changed + QStringLiteral(" order by ")
                          + m_db.byteOrder(QStringLiteral("BM")),
                      {m_id, m_id}, QStringLiteral("BM_SP"));
        m_db.exec(QStringLiteral("update BM_SP set DJ=L.DJ from ") + firstLines + changed, {m_id, m_id});
    }

    // The order named by the receipt: each goods moves its quantity into the
    // first order line of that goods, by relative updates so that two
    // receipts of one order never overwrite each other. Goods without an
    // order line are left out.
    void moveOrderLines(const QString &order, const QMap<QString, Decimal> &moved)
    {
        if (order.isEmpty() || moved.isEmpty()) return;
        // The order's header is held against a concurrent cancel of its audit.
        m_db.exec(QStringLiteral("select ID from DHD_ZB where ID=?") + m_db.forShare(), {order});
        QMap<QString, int> firstLine;
        QSqlQuery q = m_db.exec(QStringLiteral("select SPBM,XH from DHD_MX where ID=? order by SPBM,XH"), {order});
        while (q.next()) {
            const QString goods = q.value(0).toString();
            if (!firstLine.contains(goods)) firstLine.insert(goods, q.value(1).toInt());
        }
        QMap<int, Decimal> byLine;
        for (auto it = moved.cbegin(); it != moved.cend(); ++it)
            if (firstLine.contains(it.key())) byLine[firstLine.value(it.key())] += it.value();
        for (auto it = byLine.cbegin(); it != byLine.cend(); ++it) {
            if (it.value().isZero()) continue;
            m_db.exec(QStringLiteral("update DHD_MX set YDSL=round(coalesce(YDSL,0)+?,4), WDSL=round(coalesce(WDSL,0)-?,4) "
                                     "where ID=? and XH=?"),
                      {it.value().toVariant(), it.value().toVariant(), order, it.key()});
        }
    }

    // The loan a return names (its ID_CKD, written by the return dialog)
    // carries the return's number while the return is audited, whichever
    // window audits it. A loan takes one return only: the link is written
    // only onto an audited issue that names no other return, so a second
    // return of the same loan (also from another workstation at the same
    // time, which waits on the issue row) posts nothing. A cancel empties
    // the link wherever it names this return.
    std::optional<Stop> writeLoanLink(const QString &loan)
    {
        if (!m_audit) {
            m_db.exec(QStringLiteral("update CKD_ZB set ID_TKD=? where ID_TKD=?"), {QStringLiteral(""), m_id});
            return std::nullopt;
        }
        if (loan.isEmpty()) return std::nullopt;
        QSqlQuery q = m_db.exec(QStringLiteral("update CKD_ZB set ID_TKD=? where ID=? and SH='T' and "
                                               "(ID_TKD is null or ID_TKD='' or ID_TKD=?)"),
                                {m_id, loan, m_id});
        if (q.numRowsAffected() == 1) return std::nullopt;
        if (!m_db.firstRow(QStringLiteral("select ID from CKD_ZB where ID=?"), {loan}))
            return DocumentStop(PostingStatus::Conflict, kStateChanged);
        return DocumentStop(PostingStatus::Refused, QStringLiteral("该领用出库单已归还或未审核，不能再次归还！"));
    }

    // A return that names a loan closes it on audit, so it must bring back
    // exactly what the loan lent (LoanReturnLines.h), whichever window or
    // route edited its lines. A cancel takes back what was posted.
    std::optional<Stop> guardLoanReturnLines(const QString &loan)
    {
        if (!m_audit || loan.isEmpty()) return std::nullopt;
        if (!m_db.firstRow(QStringLiteral("select ID from CKD_ZB where ID=?"), {loan}))
            return DocumentStop(PostingStatus::Conflict, kStateChanged);
        const std::optional<LoanReturnDifference> differs = LoanReturnDiffers(m_db, m_lineTable, m_id, loan);
        if (!differs) return std::nullopt;
        return Stop{PostingStatus::Refused, LoanReturnDiffersText(loan, differs->goods, m_settings.goodsTerm), false,
                    differs->returnXh, differs->goods};
    }

    // An issue stays audited while the return of its lent goods is audited.
    std::optional<Stop> guardReturnedLoan()
    {
        if (!m_effect.returnedLoanGuard || m_audit) return std::nullopt;
        const QString returned =
            m_db.scalar(QStringLiteral("select ID_TKD from CKD_ZB where ID=?"), {m_id}).toString().trimmed();
        if (returned.isEmpty()) return std::nullopt;
        return DocumentStop(PostingStatus::Refused,
                            QStringLiteral("该单已被领用退库单(") + returned + QStringLiteral(")引用，不能取消审核！"),
                            true);
    }

    Db &m_db;
    const StockEffect &m_effect;
    QString m_headTable;
    QString m_lineTable;
    QString m_id;
    bool m_audit;
    QString m_operation;
    QString m_operator;
    PostingOptions m_options;
    PostingSettings m_settings;
};

void pauseBeforeRetry(int attempt)
{
    QThread::msleep(10 * attempt + QRandomGenerator::global()->bounded(20 * attempt));
}
} // namespace

PostingSettings PostingSettings::fromSession()
{
    const SessionState &s = Session();
    PostingSettings p;
    p.allowNegativeStock = s.AllowNegativeStock;
    p.priceDecimals = s.PriceDecimals;
    if (!s.GoodsTerm.isEmpty()) p.goodsTerm = s.GoodsTerm;
    return p;
}

QString PostingOperationName(PostDirection direction)
{
    return direction == PostDirection::Audit ? QStringLiteral("审核通过") : QStringLiteral("取消审核");
}

QString PostingResult::message() const
{
    if (ok()) return operation + QStringLiteral("成功！");
    if (reasonStandsAlone) return reason;
    return operation + QStringLiteral("失败！原因：") + reason;
}

PostingResult PostDocument(Db &db, const QString &code, const QString &documentId, PostDirection direction,
                           const QString &operatorName, const PostingOptions &options, const PostingSettings &settings)
{
    PostingResult result;
    result.operation = PostingOperationName(direction);
    const KindFacts *kind = FindKindFacts(code);
    if (!kind || !kind->stockEffect) {
        result.reason = QStringLiteral("单据类型[%1]没有审核！").arg(code);
        return result;
    }
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        result.attempts = attempt;
        Posting posting(db, *kind, documentId, direction, operatorName, options, settings);
        try {
            DbTransaction tx(db);
            const std::optional<Stop> stop = posting.run();
            if (stop) {
                // Rolled back by the transaction's end; nothing of it remains.
                result.status = stop->status;
                result.reason = stop->reason;
                result.reasonStandsAlone = stop->standsAlone;
                result.lineXh = stop->xh;
                result.goodsCode = stop->goods;
                result.notices = posting.notices;
                return result;
            }
            tx.commit();
            result.status = PostingStatus::Posted;
            result.notices = posting.notices;
            return result;
        } catch (const DbError &e) {
            if (e.retryable() && attempt < kMaxAttempts && !db.inTransaction()) {
                pauseBeforeRetry(attempt);
                continue;
            }
            result.status = PostingStatus::Failed;
            result.reason = e.text();
            return result;
        } catch (const std::exception &e) {
            result.status = PostingStatus::Failed;
            result.reason = WriteFailureText(e);
            return result;
        }
    }
    return result;
}
