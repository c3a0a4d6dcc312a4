#pragma once
// The data module: the two connections every window reaches the database
// through, the configuration files, and the start-up and login-state
// routines that stand beside them.
#include "core/db/Db.h"
#include "core/files/IniFile.h"

#include <QDateTime>
#include <QObject>
#include <memory>

class TFormDM : public QObject {
    Q_OBJECT
public:
    explicit TFormDM(QObject *parent = nullptr);
    ~TFormDM() override;

    Db MainConnection{QStringLiteral("MainConnection")}; // the open account set
    Db ZTConnection{QStringLiteral("ZTConnection")};     // the account-set list database

    // Kept as the hook the connection calls after every successful connect;
    // the statement time-out itself goes with the connection (PgParams).
    void SetQueryTimeouts() {}
};

// The single data module (created before the login dialog).
extern TFormDM *FormDM;

// Configuration files beside the program, open for the whole run.
IniFile &DefaultIni();
IniFile &PrintFormatIni();
// Reopens both files from ProgramDir() (start of the program, tests).
void OpenConfigFiles();

// Reads the brand set from Default.ini, forms the title and takes the
// single-instance lock. Returns false when the program must end: an unknown
// SoftType (silently, refusal left empty) or a copy already running
// (refusal "程序已经运行!", which the caller shows as information).
bool InitSoftware(QString *refusal = nullptr);
// The lock file that keeps a second copy with this title from starting.
QString SingleInstanceLockPath(const QString &softTitle);
// Frees the single-instance lock (tests).
void ReleaseSingleInstance();

QDateTime GetServerTime(); // throws DbError; sets WorkDate
QString TodayStr();        // WorkDate as yyyymmdd
QString DateStr(const QDate &date);
// Reads the settings of the open account set into the login state. Returns
// false when the account set is marked by a later program: LoginRefused is
// then set and the caller shows ShowSoftwareTooOld (core/ui/SoftwareTooOld.h).
bool LoadSystemSettings();
// An account set marked by a later program (GG_XTBL.SoftVersion above the
// program's own mark) must not be used by this one.
bool IsNewerDataVersion(const QString &dataVersion);
void GetHostInfo();
void WriteLog(const QString &content); // never fails towards the caller
void CloseDatabase();
