#include "support/ReportFixture.h"

#include "core/session/SessionState.h"
#include "reports/frame/ReportWindow.h"

ReportFixture::ReportFixture(DbEngine engine)
{
    OpenConfigFiles();
    OpenFreshAccountSet(dm.MainConnection, engine, dir.path(), true);
    ResetSession();
    LoadSystemSettings();
    SessionState &s = Session();
    s.OperatorCode = QStringLiteral("000");
    s.OperatorName = QStringLiteral("管理员");
    s.LoginName = QStringLiteral("admin");
    s.WorkDate = QDate(2026, 3, 15);
    s.DBType = engine == DbEngine::PostgreSQL ? 1 : 0;
}

void ReportFixture::loginAs(const QString &operatorCode, const QString &warehouseRights, const QString &otherRights)
{
    SessionState &s = Session();
    s.OperatorCode = operatorCode;
    s.LoginName = QStringLiteral("op") + operatorCode;
    s.WarehouseRights = warehouseRights;
    s.OtherRights = otherRights;
    s.MenuRights = QStringLiteral("'KC_KCCX'");
}

void ReportFixture::stock(const QString &warehouse, const QString &goods, const QString &quantity, const QString &amount)
{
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

void RunReport(TReportWindow &window)
{
    window.tbHZClick();
    QVERIFY(window.waitForRun(60000));
}

QString Cell(TReportWindow &window, int row, const QString &field)
{
    return window.table().value(row, field).toString();
}
