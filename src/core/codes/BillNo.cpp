#include "core/codes/BillNo.h"

#include "core/session/DataModule.h"
#include "core/db/Db.h"
#include "core/kinds/KindRegistry.h"
#include "core/session/Rights.h"
#include "core/session/SessionState.h"

#include <QRegularExpression>

namespace {
constexpr int kSerialWidth = 4;
constexpr int kMaxSerial = 9999;

// The header table of a type; the type is a program code, checked so that
// nothing but letters ever reaches the table name.
QString headerTable(const QString &billType)
{
    static const QRegularExpression code(QStringLiteral("^[A-Za-z]{1,10}$"));
    if (!code.match(billType).hasMatch()) throw DbError(QStringLiteral("单据类型错误：") + billType);
    return billType + QStringLiteral("_ZB");
}

QString serialText(int serial) { return QStringLiteral("%1").arg(serial, kSerialWidth, 10, QLatin1Char('0')); }

// The serial at the end of a number; -1 when the last four are not digits.
int serialOf(const QString &number)
{
    if (number.size() < kSerialWidth) return -1;
    const QString tail = number.right(kSerialWidth);
    for (QChar c : tail)
        if (c < u'0' || c > u'9') return -1;
    return tail.toInt();
}

// "like" pattern matching prefix + exactly four characters.
QString likePrefix(const QString &prefix)
{
    QString p = prefix;
    p.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return p + QString(kSerialWidth, u'_');
}

bool numberTaken(Db &db, const QString &table, const QString &number)
{
    return db.scalar(QStringLiteral("select 1 from ") + table + QStringLiteral(" where ID=?") + db.limitClause(1),
                     {number}).isValid();
}

// The highest serial any saved document of the prefix carries (0 for none).
int highestUsedSerial(Db &db, const QString &table, const QString &prefix)
{
    int highest = 0;
    const auto ids = db.rows(QStringLiteral("select ID from ") + table + QStringLiteral(" where ID like ? escape '\\'"),
                             {likePrefix(prefix)});
    for (const DbRow &r : ids) {
        const QString id = r.text(QStringLiteral("ID"));
        if (id.size() == prefix.size() + kSerialWidth && id.startsWith(prefix)) highest = std::max(highest, serialOf(id));
    }
    return highest;
}
} // namespace

QString BillNoPrefix()
{
    const SessionState &s = Session();
    return TodayStr().right(6) + s.OperatorCode + s.BillNoInfix;
}

namespace {
// The number after the stored serial; when a document already has it (a
// number of this operator's prefix saved by another operator, as a number
// remembered from a window and opened again can be), the serial after every
// used one. Nothing is stored: the save settles the number and moves the
// serial.
QString freeNumber(Db &db, const QString &billType, int stored)
{
    const QString table = headerTable(billType);
    const QString prefix = BillNoPrefix();
    const QString drawn = prefix + serialText(stored + 1).right(kSerialWidth);
    if (!numberTaken(db, table, drawn)) return drawn;
    const int next = std::max(stored, highestUsedSerial(db, table, prefix)) + 1;
    return prefix + serialText(next).right(kSerialWidth);
}
} // namespace

QString GetNewBillNo(Db &db, const QString &billType)
{
    const SessionState &s = Session();
    const QString day = TodayStr();
    const QVariant stored = db.scalar(QStringLiteral("select LSH from GG_LSH where YGBM=? and DJLX=? and RQ=?"),
                                      {s.OperatorCode, billType, day});
    const int last = stored.isValid() ? stored.toInt() : 0;
    if (stored.isValid()) return freeNumber(db, billType, std::max(last, 0)); // today's row is there

    // One row per operator and type: a new day takes over the row of an
    // earlier one. Both statements are harmless when another workstation
    // does the same at the same moment.
    const bool own = !db.inTransaction();
    if (own) db.beginWrite();
    try {
        db.exec(QStringLiteral("update GG_LSH set RQ=?, LSH=0 where YGBM=? and DJLX=? and RQ<>?"),
                {day, s.OperatorCode, billType, day});
        db.exec(QStringLiteral("insert into GG_LSH(YGBM,DJLX,RQ,LSH) values(?,?,?,0) on conflict do nothing"),
                {s.OperatorCode, billType, day});
        if (own) db.commit();
    } catch (...) {
        if (own) db.rollback();
        throw;
    }
    return freeNumber(db, billType, 0);
}

QString GetNewBillNo(const QString &billType) { return GetNewBillNo(FormDM->MainConnection, billType); }

SavedBillNo SaveBillNo(Db &db, const QString &billType, const QString &number)
{
    if (!db.inTransaction()) throw DbError(QStringLiteral("单据号只能在保存单据的事务中登记"));
    const SessionState &s = Session();
    const QString table = headerTable(billType);
    const QString day = TodayStr();

    // The operator's row is the lock that serialises the savers of one
    // operator and type (SQLite's write transaction already is one).
    db.exec(QStringLiteral("insert into GG_LSH(YGBM,DJLX,RQ,LSH) values(?,?,?,0) on conflict do nothing"),
            {s.OperatorCode, billType, day});
    const auto row = db.firstRow(QStringLiteral("select RQ, LSH from GG_LSH where YGBM=? and DJLX=?") + db.forUpdate(),
                                 {s.OperatorCode, billType});
    int stored = row ? row->value(QStringLiteral("LSH")).toInt() : 0;
    if (row && row->text(QStringLiteral("RQ")) != day) {
        db.exec(QStringLiteral("update GG_LSH set RQ=?, LSH=0 where YGBM=? and DJLX=?"), {day, s.OperatorCode, billType});
        stored = 0;
    }

    SavedBillNo saved{number, number};
    // Serials run from 0001; a drawn number past 9999 wraps to 0000 and is
    // no free number either.
    if (serialOf(number) == 0 || numberTaken(db, table, number)) {
        // Saved elsewhere since it was drawn: the next serial after every
        // used one (and after the stored one when the number is today's).
        const QString prefix = number.left(number.size() - kSerialWidth);
        int next = highestUsedSerial(db, table, prefix);
        if (prefix == BillNoPrefix()) next = std::max(next, stored);
        ++next;
        if (next > kMaxSerial || numberTaken(db, table, prefix + serialText(next)))
            throw DbError(QStringLiteral("今天的单据号已经用完（每人每种单据每天最多%1张）！").arg(kMaxSerial));
        saved.number = prefix + serialText(next);
    }

    // Only a number of today's prefix counts for today's serial: an old
    // number saved again (a remembered one whose document was deleted)
    // leaves it as it is.
    const int serial = saved.number.startsWith(BillNoPrefix()) ? serialOf(saved.number) : -1;
    if (serial >= 0)
        db.exec(QStringLiteral("update GG_LSH set LSH=? where YGBM=? and DJLX=? and RQ=? and (LSH is null or LSH<?)"),
                {serial, s.OperatorCode, billType, day, serial});
    return saved;
}

SavedBillNo SaveBillNo(const QString &billType, const QString &number)
{
    return SaveBillNo(FormDM->MainConnection, billType, number);
}

QString BillNoChangedText(const SavedBillNo &saved)
{
    if (!saved.changed()) return {};
    return QStringLiteral("单据号[") + saved.requested + QStringLiteral("]已被其他用户使用，本单据已保存为[") + saved.number
           + QStringLiteral("]！");
}

SqlCondition VisibleDocumentsCondition(Db &db, const QString &billType)
{
    SqlCondition restriction;
    // Repair orders carry no maker; the restriction applies where there is one.
    if (OtherRightDenied(QStringLiteral("SEE_ALL_DJ"))
        && db.columnNames(headerTable(billType)).contains(QStringLiteral("ZDR"), Qt::CaseInsensitive))
        restriction += SqlCondition{QStringLiteral(" and ZDR=?"), {Session().OperatorName}};
    // The kind names the warehouse column its documents are limited by.
    const KindFacts *kind = FindKindFacts(billType);
    if (kind && !kind->warehouseRightColumn.isEmpty())
        restriction += GetWarehouseRightSQL(kind->warehouseRightColumn, QStringLiteral("and"));
    return restriction;
}

bool DocumentVisible(Db &db, const QString &billType, const QString &number)
{
    if (number.isEmpty()) return false;
    const SqlCondition visible = VisibleDocumentsCondition(db, billType);
    QVariantList params{number};
    params += visible.params;
    return db.scalar(QStringLiteral("select ID from ") + headerTable(billType) + QStringLiteral(" where ID=?") + visible.sql,
                     params)
        .isValid();
}

QString DocumentNotFoundText(const QString &number)
{
    return QStringLiteral("单据[") + number + QStringLiteral("]不存在！");
}

NearBillNo FindNearBillNo(Db &db, const QString &billType, const QString &number, const QString &direction)
{
    if (number.isEmpty()) return {};
    const QString table = headerTable(billType);
    const bool prior = direction == QLatin1String("prior");
    const SqlCondition restriction = VisibleDocumentsCondition(db, billType);

    QVariantList params{number};
    params += restriction.params;
    const QVariant found = db.scalar(QStringLiteral("select ID from ") + table + QStringLiteral(" where ID")
                                         + (prior ? QStringLiteral("<?") : QStringLiteral(">?")) + restriction.sql
                                         + QStringLiteral(" order by ID") + (prior ? QStringLiteral(" desc") : QString())
                                         + db.limitClause(1),
                                     params);
    if (found.isValid()) return {found.toString(), {}};

    const QString prefix = BillNoPrefix();
    if (!number.startsWith(prefix)) {
        if (!prior) return {prefix + serialText(1), {}};
        return {number, QStringLiteral("不好意思，前面已经没有单据了！")};
    }
    int serial = serialOf(number);
    if (serial < 0) serial = 1;
    else if (prior) serial = serial <= 1 ? kMaxSerial : serial - 1;
    else serial = serial >= kMaxSerial ? 1 : serial + 1;
    return {prefix + serialText(serial), {}};
}
