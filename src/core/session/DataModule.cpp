/*
 * Holds session start-up and shutdown around one global data module and two lazily opened INI
 * files. InitSoftware reads the product type and names into the session and takes a lock file so
 * that only one copy runs per session. LoadSystemSettings then fills settings from the INI and,
 * when a data module exists, from the account's tables. GetServerTime, WriteLog and CloseDatabase
 * use the FormDM connection, and ReleaseSingleInstance drops the lock.
 */
#include "core/session/DataModule.h"

#include "core/files/Paths.h"
#include "core/session/SessionState.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QLockFile>
#include <QStandardPaths>

// Set by the constructor and cleared by the destructor only while it still points to that object.
TFormDM *FormDM = nullptr;

TFormDM::TFormDM(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FormDM"));
    FormDM = this;
}

TFormDM::~TFormDM()
{
    // Clearing only on a match leaves a newer module registered when an older one is destroyed
    // later.
    if (FormDM == this) FormDM = nullptr;
}

namespace {
std::unique_ptr<IniFile> &defaultIniRef()
{
    static std::unique_ptr<IniFile> ini;
    return ini;
}
std::unique_ptr<IniFile> &printIniRef()
{
    static std::unique_ptr<IniFile> ini;
    return ini;
}
// QLockFile releases its lock when destroyed, which ReleaseSingleInstance triggers by resetting
// this pointer.
std::unique_ptr<QLockFile> &instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

// Per-type defaults: a word put before the title, the default name and edition, and the host
// stored in the session.
struct BrandSet {
    const char *brandWord;
    const char *defaultName;
    const char *defaultEdition;
    const char *webHost;
};
// The two brand sets selected by SoftType 1 and 2.
const BrandSet kBrands[2] = {
    {"库管", "物资管理系统", "标准版", "relay.kuguan.invalid"},
    {"库管通", "物资与资产管理系统", "网络版", "relay2.kuguan.invalid"},
};

// Cuts a value to a column's width so that a long host name never makes
// the log insert fail.
QString fit(const QString &s, int width) { return s.left(width); }
} // namespace

// Both files come from the program directory; calling again replaces both objects.
void OpenConfigFiles()
{
    defaultIniRef() = std::make_unique<IniFile>(ProgramDir() + QStringLiteral("Default.ini"));
    printIniRef() = std::make_unique<IniFile>(ProgramDir() + QStringLiteral("PrintFormat.ini"));
}

IniFile &DefaultIni()
{
    // Opens both files on first use when OpenConfigFiles has not run.
    if (!defaultIniRef()) OpenConfigFiles();
    return *defaultIniRef();
}

IniFile &PrintFormatIni()
{
    if (!printIniRef()) OpenConfigFiles();
    return *printIniRef();
}

bool InitSoftware(QString *refusal)
{
    SessionState &s = Session();
    // SoftType defaults to 1; any value other than 1 or 2 fails and leaves refusal unchanged.
    const int type = DefaultIni().readInteger(QStringLiteral("Public"), QStringLiteral("SoftType"), 1);
    if (type != 1 && type != 2) return false;
    const BrandSet &b = kBrands[type - 1];
    s.SoftType = type;
    s.VendorWebHost = QString::fromUtf8(b.webHost);
    // Keys carry the type as a suffix, so type 2 reads SoftName2 and VerType2; the brand word
    // always comes before the name read.
    const QString n = QString::number(type);
    s.SoftTitle = QString::fromUtf8(b.brandWord)
        + DefaultIni().readString(QStringLiteral("Public"), QStringLiteral("SoftName") + n, QString::fromUtf8(b.defaultName));
    s.SoftEdition = DefaultIni().readString(QStringLiteral("Public"), QStringLiteral("VerType") + n,
                                            QString::fromUtf8(b.defaultEdition));

    // One copy per user session: a lock file named after the title. A lock
    // left by a crashed copy is stale (its process is gone) and is taken over.
    auto lock = std::make_unique<QLockFile>(SingleInstanceLockPath(s.SoftTitle));
    lock->setStaleLockTime(0);
    // tryLock(0) returns at once, and failure means another live process holds the lock. On
    // success the static keeps the lock until ReleaseSingleInstance.
    if (!lock->tryLock(0)) {
        if (refusal) *refusal = QStringLiteral("程序已经运行!");
        return false;
    }
    instanceLock() = std::move(lock);
    return true;
}

QString SingleInstanceLockPath(const QString &softTitle)
{
    // Uses the runtime directory when there is one, else temp, and creates it if it is absent.
    // Hashing the title to hex gives a valid file name for any title.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(softTitle.toUtf8(), QCryptographicHash::Md5).toHex());
    return dir + QStringLiteral("/kuguan-") + name + QStringLiteral(".lock");
}

void ReleaseSingleInstance() { instanceLock().reset(); }

QDateTime GetServerTime()
{
    // Also makes the server's date the work date that TodayStr uses.
    const QDateTime now = FormDM->MainConnection.serverNow();
    Session().WorkDate = now.date();
    return now;
}

// Eight digits: year, then month, then day, with leading zeros.
QString DateStr(const QDate &date) { return date.toString(QStringLiteral("yyyyMMdd")); }

QString TodayStr() { return DateStr(Session().WorkDate); }

// INI settings are read first and kept even if the database part fails. The result is false only
// when the account's data version is newer than the program.
bool LoadSystemSettings()
{
    SessionState &s = Session();
    IniFile &ini = DefaultIni();
    s.ImeName = ini.readString(QStringLiteral("Public"), QStringLiteral("SRF"));
    s.PictureStorage = ini.readInteger(QStringLiteral("Public"), QStringLiteral("FS"), 0);
    s.AllowBeep = ini.readBool(QStringLiteral("Public"), QStringLiteral("Allow_Beep"), false);
    if (!FormDM) return true; // no data module, no account set to read
    Db &db = FormDM->MainConnection;
    try {
        const auto x = db.firstRow(QStringLiteral("select * from GG_XTBL"));
        // An empty settings table leaves the unit settings untouched and counts as success.
        if (!x) return true;
        s.UnitFullName = x->text(QStringLiteral("DWMC"));
        s.UnitShortName = x->text(QStringLiteral("DWJC"));
        s.UnitAddress = x->text(QStringLiteral("DZ"));
        s.UnitPhone = x->text(QStringLiteral("DH"));
        const QString dataVersion = x->text(QStringLiteral("SoftVersion"));
        if (IsNewerDataVersion(dataVersion)) {
            s.LoginRefused = true;
            return false;
        }
        // Only the exact text T allows negative stock.
        s.AllowNegativeStock = x->text(QStringLiteral("ALLOW_FKC")) == QLatin1String("T");
        s.GoodsTerm = x->text(QStringLiteral("GOODS_NAME"));
        if (s.GoodsTerm.isEmpty()) s.GoodsTerm = QStringLiteral("物品");
        s.DefaultGHS = x->text(QStringLiteral("DEFAULT_GHS"));

        const auto sx = db.firstRow(QStringLiteral("select * from GG_SX"));
        // Without the attribute table, all four names are empty.
        s.AttrName1 = sx ? sx->text(QStringLiteral("SX01")) : QString();
        s.AttrName2 = sx ? sx->text(QStringLiteral("SX02")) : QString();
        s.AttrName3 = sx ? sx->text(QStringLiteral("SX03")) : QString();
        s.AttrName4 = sx ? sx->text(QStringLiteral("SX04")) : QString();

        // The group of a field is found by ",NAME," with both commas.
        const auto groups = db.rows(QStringLiteral("select * from GG_TB_XS"));
        auto decimalsOf = [&](const QString &field) {
            // The first group whose FW list contains ",SL," gives the decimals, and no match gives
            // 0; the commas keep ",XSL," from matching SL.
            for (const DbRow &r : groups)
                if (r.text(QStringLiteral("FW")).contains(',' + field + ','))
                    return r.value(QStringLiteral("XSW")).toInt();
            return 0;
        };
        s.QtyDecimals = decimalsOf(QStringLiteral("SL"));
        s.PriceDecimals = decimalsOf(QStringLiteral("DJ"));
    } catch (const DbError &) {
        // A missing table or column ends the loading quietly.
    }
    return true;
}

bool IsNewerDataVersion(const QString &dataVersion)
{
    // Only a version text containing Ver is compared, by plain string ordering against
    // kSoftVersion.
    return dataVersion.contains(QLatin1String("Ver")) && QString::fromLatin1(kSoftVersion) < dataVersion;
}

void GetHostInfo()
{
    SessionState &s = Session();
    s.ComputerIP = QStringLiteral("0.0.0.0");
    // Cut to 100 characters, the width WriteLog uses for this column.
    s.ComputerName = QHostInfo::localHostName().left(100);
    const QHostInfo info = QHostInfo::fromName(s.ComputerName);
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) s.ComputerIP = a.toString();
}

void WriteLog(const QString &content)
{
    // Does nothing without an open connection, so it can be called before login or after close.
    if (!FormDM || !FormDM->MainConnection.isOpen()) return;
    const SessionState &s = Session();
    Db &db = FormDM->MainConnection;
    try {
        // Values are bound by position, the login time comes from the database's own now
        // expression, and each value is cut to its column width of 20, 30, 50, 100 or 50.
        db.exec(QStringLiteral("insert into GG_LOG(BM,MC,LOGIN_TIME,CONTENT,COMPUTER_NAME,COMPUTER_IP) values(?,?,")
                    + db.nowExpr() + QStringLiteral(",?,?,?)"),
                {fit(s.OperatorCode, 20), fit(s.OperatorName, 30), fit(content, 50), fit(s.ComputerName, 100),
                 fit(s.ComputerIP, 50)});
    } catch (const DbError &) {
        // The log never stops its caller.
    }
}

void CloseDatabase()
{
    // Drops the default INI object, which DefaultIni reopens on next use; the print INI object is
    // kept.
    if (FormDM) FormDM->MainConnection.close();
    defaultIniRef().reset();
}
