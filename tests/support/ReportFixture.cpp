/*
 * Sets up the report tests. The constructor opens the config files and a fresh demo account set,
 * resets the session, loads the settings, and logs the administrator in on a fixed work date. The
 * writers then put rows straight into the set: stock replaces one stock row, goods adds a goods
 * row, and transfer and document add a header with numbered lines, audited or not by SH.
 */
#include "support/ReportFixture.h"

#include "core/session/SessionState.h"

ReportFixture::ReportFixture(DbEngine engine)
{
    OpenConfigFiles();
    OpenFreshAccountSet(dm.MainConnection, engine, dir.path(), true);
    ResetSession();
    // Settings are loaded only after the set is opened, since they come from it.
    LoadSystemSettings();
    SessionState &s = Session();
    s.OperatorCode = QStringLiteral("000");
    s.OperatorName = QStringLiteral("管理员");
    s.LoginName = QStringLiteral("admin");
    s.WorkDate = QDate(2026, 3, 15);
    // DBType is 1 on PostgreSQL and 0 on SQLite.
    s.DBType = engine == DbEngine::PostgreSQL ? 1 : 0;
}

void ReportFixture::loginAs(const QString &operatorCode, const QString &warehouseRights, const QString &otherRights)
{
    SessionState &s = Session();
    s.OperatorCode = operatorCode;
    s.LoginName = QStringLiteral("op") + operatorCode;
    s.WarehouseRights = warehouseRights;
    s.OtherRights = otherRights;
    // Menu rights are set to this single quoted entry, whatever the operator had before.
    s.MenuRights = QStringLiteral("'KC_KCCX'");
}

void ReportFixture::stock(const QString &warehouse, const QString &goods, const QString &quantity, const QString &amount)
{
    // The delete runs first, so calling stock twice for the same warehouse and goods leaves only
    // the second row.
    db().exec(QStringLiteral("delete from KC_KCDTB where CKBM=? and SPBM=?"), {warehouse, goods});
    db().exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values(?,?,?,?,?)"),
              {warehouse, goods, Decimal::fromString(quantity).toVariant(), Decimal::fromString(amount).toVariant(),
               Decimal().toVariant()});
}

void ReportFixture::goods(const QString &code, const QString &name, const QString &category, const QString &lowest,
                          const QString &highest, bool enabled)
{
    db().exec(QStringLiteral("insert into BM_SP(BM,MC,LB,JLDW,MIN_KC,MAX_KC,QY_FLAG) values(?,?,?,?,?,?,?)"),
              {code, name, category.isEmpty() ? QVariant() : QVariant(category), QStringLiteral("个"),
               Decimal::fromString(lowest).toVariant(), Decimal::fromString(highest).toVariant(),
               enabled ? QStringLiteral("T") : QStringLiteral("F")});
}

void ReportFixture::transfer(const QString &id, const QDateTime &date, const QString &from, const QString &to,
                             const QVector<QStringList> &lines, bool audited)
{
    db().exec(QStringLiteral("insert into DBD_ZB(ID,RQ,DCCKBM,DRCKBM,SH) values(?,?,?,?,?)"),
              {id, date, from, to, audited ? QStringLiteral("T") : QStringLiteral("F")});
    int xh = 0;
    for (const QStringList &l : lines)
        db().exec(QStringLiteral("insert into DBD_MX(ID,XH,SPBM,SL,JE) values(?,?,?,?,?)"),
                  {id, ++xh, l.value(0), Decimal::fromString(l.value(1)).toVariant(),
                   Decimal::fromString(l.value(2)).toVariant()});
}

void ReportFixture::document(const QString &kind, const QString &id, const QDateTime &date, const QVariantMap &head,
                             const QVector<QStringList> &lines, bool audited)
{
    QStringList names{QStringLiteral("ID"), QStringLiteral("RQ"), QStringLiteral("SH")};
    QVariantList values{id, date, audited ? QStringLiteral("T") : QStringLiteral("F")};
    // Header columns follow ID, RQ and SH in the map's key order, and marks gets one ? per name.
    for (auto it = head.begin(); it != head.end(); ++it) {
        names << it.key();
        values << it.value();
    }
    QStringList marks;
    for (int i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
    db().exec(QStringLiteral("insert into %1_ZB(%2) values(%3)").arg(kind, names.join(u','), marks.join(u',')), values);
    int xh = 0;
    for (const QStringList &l : lines) {
        const Decimal sl = Decimal::fromString(l.value(1)), je = Decimal::fromString(l.value(2));
        // DJ is JE over SL to 4 places, so SL 4 and JE 10 give 2.5. A zero quantity gives a zero
        // price instead of a division.
        const Decimal dj = sl.isZero() ? Decimal() : je.divided(sl, 4);
        QString sql = QStringLiteral("insert into %1_MX(ID,XH,SPBM,SL,JE,DJ").arg(kind);
        QVariantList v{id, ++xh, l.value(0), sl.toVariant(), je.toVariant(), dj.toVariant()};
        // A line of more than three fields writes its fourth and fifth fields as YDSL and WDSL.
        if (l.size() > 3) {
            sql += QStringLiteral(",YDSL,WDSL) values(?,?,?,?,?,?,?,?)");
            v << Decimal::fromString(l.value(3)).toVariant() << Decimal::fromString(l.value(4)).toVariant();
        } else {
            sql += QStringLiteral(") values(?,?,?,?,?,?)");
        }
        db().exec(sql, v);
    }
}
