/*
 * Builds a program folder for the login tests. The constructor resets the session, creates and
 * opens the list database zt.db in the data folder, and sets the program's type, title and
 * edition. addAccountSet creates an account set on SQLite or PostgreSQL, fills it with the demo
 * organisation or three employees, and records it in the list through addListRow. The destructor
 * closes both connections before dropping the data module and resetting the session.
 */
#include "support/LoginFixture.h"

#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/DemoData.h"
#include "core/accountset/ListDatabase.h"
#include "core/files/Paths.h"
#include "core/session/SessionState.h"

#include <QDir>

namespace {
void addEmployees(Db &db)
{
    // Each row takes ten parameters. The rights columns are stored with their single quotes as
    // part of the text.
    const QString ins = QStringLiteral("insert into BM_YG(BM,MC,DLMC,MM,QY_FLAG,MRCK,QX_CD,QX_DJ,QX_CK,QX_QT) "
                                       "values(?,?,?,?,?,?,?,?,?,?)");
    db.exec(ins, {QStringLiteral("0101"), QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("Ab12"),
                  QStringLiteral("T"), QStringLiteral("01"), QStringLiteral("'A'"), QStringLiteral("'RKD1'"),
                  QStringLiteral("'01'"), QStringLiteral("'Q1'")});
    // The second employee is disabled and has no warehouse or rights. The third's name, login and
    // password each hold an apostrophe, which the bound parameters pass as they are.
    db.exec(ins, {QStringLiteral("0102"), QStringLiteral("李四"), QStringLiteral("ls"), QStringLiteral("x"),
                  QStringLiteral("F"), QString(), QString(), QString(), QString(), QString()});
    db.exec(ins, {QStringLiteral("0103"), QStringLiteral("O'Neil"), QStringLiteral("o'neil"), QStringLiteral("q'1"),
                  QStringLiteral("T"), QStringLiteral("02"), QString(), QString(), QString(), QString()});
    db.exec(QStringLiteral("update GG_XTBL set DWMC=?"), {QStringLiteral("测试单位")});
}
} // namespace

LoginFixture::LoginFixture()
{
    ResetSession();
    m_dm = std::make_unique<TFormDM>();
    CreateListDatabase(DataDir() + QStringLiteral("zt.db"));
    m_list.openSqlite(DataDir() + QStringLiteral("zt.db"));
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
    AccountSetEntry row = e;
    // xh counts the rows added so far, starting at 1, and the day of RQ follows it, so each row is
    // dated one day after the one before.
    row.xh = ++m_rows;
    // The list is ordered by RQ: later rows come later.
    row.rq = QDateTime(QDate(2026, 1, m_rows), QTime(8, 0));
    AddAccountSetEntry(m_list, row);
}

AccountSetEntry LoginFixture::addAccountSet(const QString &name, DbEngine engine, int isDefault, bool demo)
{
    AccountSetEntry e;
    e.mc = name;
    e.isDefault = isDefault;
    e.timeOut = 15;
    if (engine == DbEngine::SQLite) {
        e.dbType = 0;
        // The SQLite file is named after the xh that addListRow is about to give this row.
        e.dbName1 = QStringLiteral("acct%1").arg(m_rows + 1);
        m_acct.openSqlite(AccountSetConnector::CompleteSqlitePath(e.dbName1), true);
        CreateAccountSet(m_acct, demo);
        if (demo) ApplyDemoOrganisation(m_acct);
    } else {
        e.dbType = 1;
        // On PostgreSQL the list row points at the fresh database by name, with the server given
        // as "host,port".
        OpenFreshAccountSet(m_acct, engine, DataDir(), demo);
        const PgParams p = TestPgParams(m_acct.handle().databaseName());
        e.dbName2 = p.database;
        e.serverName = p.host + QLatin1Char(',') + QString::number(p.port);
        e.userId = p.user;
    }
    // Demo sets get neither the employees nor the DWMC name that addEmployees writes.
    if (!demo) addEmployees(m_acct);
    addListRow(e);
    return e;
}
