#pragma once
// The run-wide state that every window reads: brand, connection, login and
// the settings loaded from the open account set. Only the routines named in
// each comment write a field.
#include <QDate>
#include <QString>

class QWidget;
class IniFile;

struct SessionState {
    // InitSoftware
    int SoftType = 0;
    QString SoftTitle;
    QString SoftEdition;
    QString VendorWebHost;
    // connection and account-set switch
    int DBType = 0; // 0 SQLite file, 1 PostgreSQL
    QString CurrentZTName;
    QString CurrentDBName;
    QString BillNoInfix; // accepted login
    // GetServerTime
    QDate WorkDate;
    // login and user switch
    QString LoginName;
    QString LoginPassword;
    QString OperatorCode;
    QString OperatorName;
    QString MenuRights;
    QString BillRights;
    QString WarehouseRights;
    QString OtherRights;
    QString DefaultCK;
    // LoadSystemSettings
    QString UnitFullName;
    QString UnitShortName;
    QString UnitAddress;
    QString UnitPhone;
    bool AllowNegativeStock = false;
    QString GoodsTerm;
    QString DefaultGHS;
    QString AttrName1, AttrName2, AttrName3, AttrName4;
    int QtyDecimals = 0;
    int PriceDecimals = 0;
    QString ImeName;
    int PictureStorage = 0;
    bool AllowBeep = false;
    bool LoginRefused = false;
    // GetHostInfo
    QString ComputerName;
    QString ComputerIP;
    // FindHotKey
    int HotKeyNo = 0;
    // main window geometry and references used by the tab routines
    int MdiWidth = 0, MdiHeight = 0, MainClientWidth = 0, MainClientHeight = 0, TopPanelHeight = 0;
    QWidget *MainPageControl = nullptr;
    QWidget *MainFormRef = nullptr;
};

SessionState &Session();
// Back to the start values (tests).
void ResetSession();

// The program's own version mark, compared with GG_XTBL.SoftVersion.
inline constexpr const char *kSoftVersion = "Ver15.0613";

// "admin" in any letter case is the built-in administrator.
bool IsAdminLogin(const QString &loginName);
