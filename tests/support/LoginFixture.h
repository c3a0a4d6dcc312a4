#pragma once
// A program folder for the login tests: the list database data/zt.db and
// whole account sets on either engine holding a few employees.
#include "core/accountset/AccountSetConnector.h"
#include "core/session/DataModule.h"
#include "support/TestSupport.h"

#include <memory>

class LoginFixture {
public:
    LoginFixture();
    ~LoginFixture();

    QString home() const { return m_home.path(); }
    // Creates an account set on the engine and adds its GG_ZT row; returns
    // the row (with dbName1 / dbName2 and serverName filled in). A demo set
    // holds the demo organisation instead of the employees below.
    AccountSetEntry addAccountSet(const QString &name, DbEngine engine, int isDefault = 1, bool demo = false);
    // Adds a GG_ZT row as given (for the rows that must fail).
    void addListRow(const AccountSetEntry &e);
    // A connection of the fixture's own to the last account set added.
    Db &accountSet() { return m_acct; }
    Db &listDb() { return m_list; }

private:
    TempHome m_home;
    std::unique_ptr<TFormDM> m_dm;
    Db m_list{QStringLiteral("fixture_list")};
    Db m_acct{QStringLiteral("fixture_acct")};
    int m_rows = 0;
};

// The employees every fixture account set holds:
//   0101 张三  login zs     password "Ab12"  enabled, warehouse 01, menu rights 'A'
//   0102 李四  login ls     password "x"     disabled
//   0103 O'Neil login o'neil password "q'1"   enabled
// GG_XTBL.AdminPassword is empty (the administrator's password is 917) and
// DWMC is "测试单位".
