#include "support/LoginFixture.h"

#include "core/Paths.h"
#include "core/SessionState.h"

#include <QDir>

namespace {
void createAccountSetTables(Db &db)
{
    const QString ts = db.isPostgres() ? QStringLiteral("timestamp") : QStringLiteral("varchar(19)");
    db.exec(QStringLiteral("create table BM_YG (BM varchar(4) not null primary key, MC varchar(10), DLMC varchar(10), "
                           "MM varchar(12), QY_FLAG varchar(1), MRCK varchar(10), SSBM varchar(10), "
                           "QX_CD text, QX_DJ text, QX_CK text, QX_QT text)"));
    db.exec(QStringLiteral("create table GG_XTBL (ID int not null primary key, DWMC varchar(60), DWJC varchar(30), "
                           "DZ varchar(60), DH varchar(30), ALLOW_FKC varchar(1), GOODS_NAME varchar(30), "
                           "DEFAULT_GHS varchar(15), AdminPassword varchar(12), SoftVersion varchar(12))"));
    db.exec(QStringLiteral("create table GG_SX (ID int not null primary key, SX01 varchar(20), SX02 varchar(20), "
                           "SX03 varchar(20), SX04 varchar(20))"));
    db.exec(QStringLiteral("create table GG_TB_XS (ID int not null primary key, XSW int, FW varchar(200))"));
    db.exec(QStringLiteral("create table GG_LOG (ID int, BM varchar(20), MC varchar(30), LOGIN_TIME ") + ts
            + QStringLiteral(", CONTENT varchar(50), COMPUTER_NAME varchar(100), COMPUTER_IP varchar(50))"));
    const QString ins = QStringLiteral("insert into BM_YG(BM,MC,DLMC,MM,QY_FLAG,MRCK,QX_CD,QX_DJ,QX_CK,QX_QT) "
                                       "values(?,?,?,?,?,?,?,?,?,?)");
    db.exec(ins, {QStringLiteral("0101"), QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("Ab12"),
                  QStringLiteral("T"), QStringLiteral("01"), QStringLiteral("'A'"), QStringLiteral("'RKD1'"),
                  QStringLiteral("'01'"), QStringLiteral("'Q1'")});
    db.exec(ins, {QStringLiteral("0102"), QStringLiteral("李四"), QStringLiteral("ls"), QStringLiteral("x"),
                  QStringLiteral("F"), QString(), QString(), QString(), QString(), QString()});
    db.exec(ins, {QStringLiteral("0103"), QStringLiteral("O'Neil"), QStringLiteral("o'neil"), QStringLiteral("q'1"),
                  QStringLiteral("T"), QStringLiteral("02"), QString(), QString(), QString(), QString()});
    db.exec(QStringLiteral("insert into GG_XTBL(ID,DWMC,DWJC,ALLOW_FKC,GOODS_NAME,AdminPassword,SoftVersion) "
                           "values(1,?,?,'F','',?,?)"),
            {QStringLiteral("测试单位"), QStringLiteral("测试"), QString(), QStringLiteral("Ver15.0613")});
    db.exec(QStringLiteral("insert into GG_TB_XS(ID,XSW,FW) values(1,3,',SL,'),(2,2,',DJ,JE,')"));
}
} // namespace

LoginFixture::LoginFixture()
{
    ResetSession();
    m_dm = std::make_unique<TFormDM>();
    QDir().mkpath(DataDir());
    m_list.openSqlite(DataDir() + QStringLiteral("zt.db"), true);
    m_list.exec(QStringLiteral("create table GG_ZT (XH int, MC varchar(30) not null primary key, RQ varchar(19), "
                               "DBType int, DBName1 varchar(200), DBName2 varchar(200), ServerName varchar(50), "
                               "UserID varchar(50), UserPass varchar(50), TimeOut int, \"Default\" int, "
                               "Detail varchar(100))"));
    m_list.exec(QStringLiteral("create table GG_DL (BM varchar(10) not null primary key, MC varchar(30), "
                               "DLMC varchar(30), MM varchar(50), JZMM varchar(1))"));
    Session().SoftType = 1;
    Session().SoftTitle = QStringLiteral("库管测试");
    Session().SoftEdition = QStringLiteral("标准版");
}

LoginFixture::~LoginFixture()
{
    m_acct.close();
    m_list.close();
    m_dm.reset();
    ResetSession();
}

void LoginFixture::addListRow(const AccountSetEntry &e)
{
    ++m_rows;
    m_list.exec(QStringLiteral("insert into GG_ZT(XH,MC,RQ,DBType,DBName1,DBName2,ServerName,UserID,UserPass,TimeOut,"
                               "\"Default\") values(?,?,?,?,?,?,?,?,?,?,?)"),
                {m_rows, e.MC, QStringLiteral("2026-01-%1 00:00:00").arg(m_rows, 2, 10, QLatin1Char('0')), e.DBType,
                 e.DBName1, e.DBName2, e.ServerName, e.UserID, e.UserPass, e.TimeOut, e.Default});
}

AccountSetEntry LoginFixture::addAccountSet(const QString &name, DbEngine engine, int isDefault)
{
    AccountSetEntry e;
    e.MC = name;
    e.Default = isDefault;
    e.TimeOut = 15;
    if (engine == DbEngine::SQLite) {
        e.DBType = 0;
        e.DBName1 = QStringLiteral("acct%1").arg(m_rows + 1);
        m_acct.openSqlite(AccountSetConnector::CompleteSqlitePath(e.DBName1), true);
    } else {
        e.DBType = 1;
        const PgParams p = TestPgParams(CreateTestPgDatabase());
        e.DBName2 = p.database;
        e.ServerName = p.host + QLatin1Char(',') + QString::number(p.port);
        e.UserID = p.user;
        m_acct.openPostgres(p);
    }
    createAccountSetTables(m_acct);
    addListRow(e);
    return e;
}
