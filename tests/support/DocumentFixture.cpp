/*
 * Sets up the document fixture: a demo account set on the engine, and a session with a fixed work
 * date, default warehouse and supplier, two-decimal quantities and prices, and company details.
 * The operator is logged in as employee 0101 with administrator rights. second() opens, on first
 * use, a connection to the same database. StoreReceipt writes a receipt's lines and then its
 * header, with totals computed from the lines.
 */
#include "support/DocumentFixture.h"

#include "core/numbers/Decimal.h"
#include "core/session/SessionState.h"

DocumentFixture::DocumentFixture(DbEngine e) : engine(e)
{
    OpenFreshAccountSet(dm.MainConnection, engine, dir.path(), true);
    ResetSession();
    SessionState &s = Session();
    s.DBType = int(engine);
    s.WorkDate = QDate(2026, 3, 2);
    s.GoodsTerm = QStringLiteral("物品");
    s.DefaultCK = QStringLiteral("01");
    s.DefaultGHS = QStringLiteral("01001");
    s.BillNoInfix = QStringLiteral("10");
    s.QtyDecimals = 2;
    s.PriceDecimals = 2;
    s.UnitFullName = QStringLiteral("华东精密机械有限公司");
    s.UnitShortName = QStringLiteral("华东精机");
    s.UnitAddress = QStringLiteral("苏州");
    s.UnitPhone = QStringLiteral("0512-62581234");
    loginAs(QStringLiteral("0101"), true);
}

Db &DocumentFixture::second()
{
    // Opened on the first call only; later calls return the same connection.
    if (!m_second.isOpen()) {
        const QString name = db().handle().databaseName();
        if (engine == DbEngine::SQLite) m_second.openSqlite(name);
        else m_second.openPostgres(TestPgParams(name));
    }
    return m_second;
}

void DocumentFixture::loginAs(const QString &code, bool admin, const QString &billRights, const QString &otherRights)
{
    SessionState &s = Session();
    const auto row = db().firstRow(QStringLiteral("select * from BM_YG where BM=?"), {code});
    s.OperatorCode = code;
    // The name comes from the employee row; an unknown code falls back to the code itself.
    s.OperatorName = row ? row->text(QStringLiteral("MC")) : code;
    // An administrator always logs in as "admin", whatever the employee's own login name.
    s.LoginName = admin ? QStringLiteral("admin") : (row ? row->text(QStringLiteral("DLMC")) : code);
    s.BillRights = billRights;
    s.OtherRights = otherRights;
    // Empty for an administrator; other operators get a quoted list of warehouse codes, shaped for
    // an SQL in-list.
    s.WarehouseRights = admin ? QString() : QStringLiteral("'01','0101','0102','02','03'");
    s.MenuRights = QString();
}

void StoreReceipt(Db &db, const QString &number, const QString &maker, bool audited, const QList<StoredLine> &lines,
                  const QString &supplier, const QDate &date)
{
    Decimal sl, je;
    int xh = 0;
    for (const StoredLine &l : lines) {
        const Decimal q = Decimal::fromString(l.qty), p = Decimal::fromString(l.price);
        // Each line's amount is rounded to two decimals before it is summed, so the header's ZJE
        // equals the sum of the lines' JE: quantity 3 at price 1.5 gives 4.50.
        const Decimal amount = (q * p).round(2);
        sl += q;
        je += amount;
        db.exec(QStringLiteral("insert into RKD_MX(ID,XH,SPBM,SPMC,SL,DJ,JE) values(?,?,?,?,?,?,?)"),
                {number, ++xh, l.goods, QStringLiteral("物品") + l.goods, q.toVariant(), p.toVariant(),
                 amount.toVariant()});
    }
    // Written after the lines, with no transaction of its own, so the caller decides whether the
    // receipt is stored atomically; SH is "T" or "F" from audited.
    db.exec(QStringLiteral("insert into RKD_ZB(ID,RQ,CKBM,CKMC,GHSBM,GHSMC,JBRBM,JBRMC,ZDR,ZSL,ZJE,BZ,SH) "
                           "values(?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {number, date.startOfDay(), QStringLiteral("01"), QStringLiteral("原材料仓库"), supplier,
             QStringLiteral("供货商") + supplier, QStringLiteral("0101"), QStringLiteral("张伟"), maker,
             sl.round(2).toVariant(), je.toVariant(), QString(), audited ? QStringLiteral("T") : QStringLiteral("F")});
}
