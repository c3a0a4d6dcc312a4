// The small rules of the login: password hash, remembered-password
// scrambling, bar replies, the SQLite path rules, the PostgreSQL connection
// parameters, and the address-relay client against a loopback stand-in.
#include "core/accountset/AccountSetConnector.h"
#include "core/accountset/PgServer.h"
#include "core/session/DataModule.h"
#include "core/session/LoginText.h"
#include "core/files/Paths.h"
#include "core/session/RelayService.h"
#include "core/session/SessionState.h"
#include "support/FakeRelayService.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTcpServer>

class TestLoginRules : public QObject {
    Q_OBJECT
private slots:
    // MD5Hex returns the digest as upper-case hex; with 'Q' as the second argument the same digest
    // comes back wrapped in single quotes, as the third check shows.
    void md5Hex()
    {
        QCOMPARE(MD5Hex(QStringLiteral("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
        QCOMPARE(MD5Hex(QString(), 'N'), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
        QCOMPARE(MD5Hex(QStringLiteral("abc"), 'Q'), QStringLiteral("'900150983CD24FB0D6963F7D28E17F72'"));
        // The text's bytes are its GBK bytes.
        QCOMPARE(MD5Hex(QStringLiteral("库")),
                 QString::fromLatin1(QCryptographicHash::hash(QByteArray("\xBF\xE2"), QCryptographicHash::Md5)
                                         .toHex().toUpper()));
    }

    // The rows cover one-byte and two-byte GBK characters, both quote marks, a twelve-character
    // text and the empty string; each must survive a round trip.
    void scramble_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("digits") << QStringLiteral("917");
        QTest::newRow("letters") << QStringLiteral("Ab12xyz");
        QTest::newRow("quote") << QStringLiteral("q'1\"");
        QTest::newRow("chinese") << QStringLiteral("密码9库");
        QTest::newRow("twelve") << QStringLiteral("abcdefghijkl");
        QTest::newRow("empty") << QString();
    }
    void scramble()
    {
        QFETCH(QString, plain);
        // Direction 0 stores and direction 1 reads back. The inequality is checked only for
        // non-empty text, since an empty text has no byte to change.
        const QString stored = ScrambleRememberedPassword(plain, 0);
        if (!plain.isEmpty()) QVERIFY(stored != plain);
        QCOMPARE(ScrambleRememberedPassword(stored, 1), plain);
    }

    void scrambleIsByteXorByPosition()
    {
        // '9'^1 '1'^2 '7'^3: the administrator's seed row stores "834".
        QCOMPARE(ScrambleRememberedPassword(QStringLiteral("917"), 1), QStringLiteral("834"));
        // Each byte is XORed with its position counted from 1, so storing and reading are the same
        // operation and both directions give "834" here. The result holds one Latin-1 character
        // per byte: 0xBF^1 is 0xBE and 0xE2^2 is 0xE0.
        QCOMPARE(ScrambleRememberedPassword(QStringLiteral("917"), 0), QStringLiteral("834"));
        // A Chinese character is two GBK bytes, two positions.
        QCOMPARE(ScrambleRememberedPassword(QStringLiteral("库"), 0), QString::fromLatin1("\xBE\xE0"));
    }

    // BeforeBar takes the text before the first '|' and AfterBar everything after it. With no bar
    // the before part is empty and the whole text is the after part, so a reply without a status
    // still carries its message.
    void bars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("status") << "error|账号已过期" << "error" << "账号已过期";
        QTest::newRow("none") << "abc" << "" << "abc";
        QTest::newRow("two") << "a|b|c" << "a" << "b|c";
        QTest::newRow("leading") << "|x" << "" << "x";
        QTest::newRow("empty") << "" << "" << "";
    }
    void bars()
    {
        QFETCH(QString, text);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(BeforeBar(text), before);
        QCOMPARE(AfterBar(text), after);
    }

    void sqlitePaths_data()
    {
        QTest::addColumn<QString>("homeSub"); // a sub-folder of the temp home used as the program folder
        QTest::addColumn<QString>("dbName1");
        QTest::addColumn<QString>("expected"); // "@" stands for the program folder
        // A name with no folder goes into the data sub-folder of the program folder. ".db" is
        // added only when the file name itself has no dot.
        QTest::newRow("bare") << "" << "zt2026" << "@data/zt2026.db";
        QTest::newRow("bare with dot") << "" << "acct.sqlite" << "@data/acct.sqlite";
        QTest::newRow("full path no dot") << "" << "/srv/kuguan/acct" << "/srv/kuguan/acct.db";
        QTest::newRow("full path with dot") << "" << "/srv/kuguan/acct.mdb" << "/srv/kuguan/acct.mdb";
        // Only the last path part is checked for a dot, so a dot in a folder name still gets
        // ".db".
        QTest::newRow("dot only in the folder") << "" << "/srv/ku.guan/acct" << "/srv/ku.guan/acct.db";
        // A dot in the program folder's own name does not count either, so the bare name still
        // gets ".db".
        QTest::newRow("program folder with a dot") << "kuguan.v15" << "acct" << "@data/acct.db";
        // A name with a relative folder is placed directly under the program folder, not under
        // data. Backslashes become forward slashes first.
        QTest::newRow("backslashes") << "" << "sets\\acct" << "@sets/acct.db";
        QTest::newRow("relative folder") << "" << "sets/acct" << "@sets/acct.db";
        // An empty name gives an empty path, not a path to a folder.
        QTest::newRow("empty") << "" << "" << "";
    }
    void sqlitePaths()
    {
        QFETCH(QString, homeSub);
        QFETCH(QString, dbName1);
        QFETCH(QString, expected);
        // home.path() already ends with a slash, as the appended sub-folder shows, and the '@'
        // expansion below relies on that.
        TempHome home;
        QString program = home.path();
        if (!homeSub.isEmpty()) {
            program += homeSub + '/';
            QDir().mkpath(program);
            // After ResetProgramDir the program folder is taken from KUGUAN_HOME, which the
            // ProgramDir comparison below checks.
            qputenv("KUGUAN_HOME", program.toUtf8());
            ResetProgramDir();
        }
        QCOMPARE(ProgramDir(), program);
        expected.replace('@', program);
        QCOMPARE(AccountSetConnector::CompleteSqlitePath(dbName1), expected);
    }

    void pgParams()
    {
        AccountSetEntry e;
        e.dbType = 1;
        e.dbName2 = QStringLiteral("kg2026");
        e.userId = QStringLiteral("kuguan");
        e.userPass = QStringLiteral("s3cret");
        e.timeOut = 0;
        // The server text is trimmed and split at its comma, so " db.example.org,5433 " gives host
        // db.example.org and port 5433.
        PgParams p = AccountSetConnector::PostgresParams(e, QStringLiteral(" db.example.org,5433 "));
        QCOMPARE(p.host, QStringLiteral("db.example.org"));
        QCOMPARE(p.port, 5433);
        QCOMPARE(p.database, QStringLiteral("kg2026"));
        QCOMPARE(p.user, QStringLiteral("kuguan"));
        QCOMPARE(p.password, QStringLiteral("s3cret"));
        QCOMPARE(p.connectTimeout, 15); // TimeOut 0 → 15
        // A time-out of zero or below falls back to 15, while a positive one is passed through
        // unchanged.
        e.timeOut = -3;
        QCOMPARE(AccountSetConnector::PostgresParams(e, QStringLiteral("h")).connectTimeout, 15);
        e.timeOut = 7;
        p = AccountSetConnector::PostgresParams(e, QStringLiteral("h"));
        QCOMPARE(p.connectTimeout, 7);
        // A server text with no comma leaves the port at -1.
        QCOMPARE(p.port, -1);

        // "md5" in the user name in any letter case sends the digest.
        for (const QString &user : {QStringLiteral("app_md5"), QStringLiteral("Md5User"), QStringLiteral("xMD5")}) {
            e.userId = user;
            // Only such user names get the digest; for "kuguan" above, the plain password was
            // passed on.
            QCOMPARE(AccountSetConnector::PostgresParams(e, QStringLiteral("h")).password, MD5Hex(e.userPass));
        }

        // No user: the local socket as the operating-system user; a host is
        // kept only when it names the socket folder.
        e.userId.clear();
        // With no user the password is dropped as well, but the port from the server text is still
        // kept.
        p = AccountSetConnector::PostgresParams(e, QStringLiteral("127.0.0.1,5433"));
        QVERIFY(p.host.isEmpty());
        QVERIFY(p.user.isEmpty());
        QVERIFY(p.password.isEmpty());
        QCOMPARE(p.port, 5433);
        p = AccountSetConnector::PostgresParams(e, QStringLiteral("/run/pg,5433"));
        QCOMPARE(p.host, QStringLiteral("/run/pg"));

        // A port that is not a number is refused with a DbError rather than being left at -1.
        QVERIFY_THROWS_EXCEPTION(DbError, AccountSetConnector::PostgresParams(e, QStringLiteral("h,abc")));
    }

    // The workstation's TLS mode (Default.ini [PostgreSQL] SSLMode) reaches
    // the connection's options, libpq's default when unset; a word that is
    // none of libpq's is refused in Chinese before anything connects.
    void sslMode_data()
    {
        QTest::addColumn<QString>("setting"); // null: not in the file
        QTest::addColumn<QString>("mode");    // what the connection gets
        QTest::addColumn<bool>("refused");
        QTest::newRow("unset") << QString() << "" << false;
        QTest::newRow("disable") << "disable" << "disable" << false;
        QTest::newRow("prefer") << "prefer" << "prefer" << false;
        QTest::newRow("require") << "require" << "require" << false;
        // The setting is trimmed before it is checked, so blanks around a valid word are accepted.
        QTest::newRow("verify-full") << " verify-full " << "verify-full" << false;
        QTest::newRow("wrong word") << "required" << "" << true;
        // The word must match exactly, letter case included, and must be the whole setting. Text
        // after it is refused, not passed on as further connection options.
        QTest::newRow("letter case") << "REQUIRE" << "" << true;
        QTest::newRow("another option behind") << "disable host=elsewhere" << "" << true;
    }
    void sslMode()
    {
        QFETCH(QString, setting);
        QFETCH(QString, mode);
        QFETCH(bool, refused);
        TempHome home;
        OpenConfigFiles();
        // Each row starts from a fresh home. A null setting leaves the key out of Default.ini
        // entirely.
        if (!setting.isNull()) DefaultIni().writeString(QStringLiteral("PostgreSQL"), QStringLiteral("SSLMode"), setting);
        AccountSetEntry e;
        e.dbType = 1;
        e.dbName2 = QStringLiteral("kg2026");
        e.userId = QStringLiteral("kuguan");
        e.userPass = QStringLiteral("s3cret");
        PgParams p;
        QString refusal;
        // PostgresParams throws DbError carrying the Chinese refusal, and the caught text decides
        // whether the row counts as refused.
        try {
            p = AccountSetConnector::PostgresParams(e, QStringLiteral("127.0.0.1"));
        } catch (const DbError &error) {
            refusal = error.text();
        }
        QCOMPARE(!refusal.isEmpty(), refused);
        if (refused) {
            QVERIFY2(refusal.startsWith(QStringLiteral("SSL模式[")) && refusal.contains(QStringLiteral("无效")),
                     qPrintable(refusal));
            // The layer refuses it too, whoever hands it over.
            PgParams direct = TestPgParams(QStringLiteral("postgres"));
            direct.sslMode = setting;
            Db db(QStringLiteral("ssl_refused"));
            QVERIFY_THROWS_EXCEPTION(DbError, db.openPostgres(direct));
            QVERIFY(!db.isOpen());
            return;
        }
        QCOMPARE(p.sslMode, mode);
        // Without a reachable test server, only the mapping from setting to parameter is checked.
        if (!PostgresAvailable()) return;
        PgParams t = TestPgParams(QStringLiteral("postgres"));
        t.sslMode = p.sslMode;
        Db db(QStringLiteral("ssl_mode"));
        // The test server speaks no TLS: a connection that insists fails,
        // which only the mode reaching libpq can cause.
        if (mode == QLatin1String("require") || mode == QLatin1String("verify-full")) {
            QVERIFY_THROWS_EXCEPTION(DbError, db.openPostgres(t));
            return;
        }
        db.openPostgres(t);
        // An empty mode adds no sslmode= option, leaving libpq's default. Any other mode appears
        // among the connection options and reads back through ConnectionParams.
        QCOMPARE(db.handle().connectOptions().contains(QStringLiteral("sslmode=")), !mode.isEmpty());
        QCOMPARE(ConnectionParams(db).sslMode, mode);
    }

    void accountSetList()
    {
        QVector<AccountSetEntry> sets(3);
        sets[0].mc = QStringLiteral("总部");
        sets[1].mc = QStringLiteral("Branch");
        sets[1].isDefault = 1;
        sets[2].mc = QStringLiteral("仓库");
        sets[2].isDefault = 1;
        QCOMPARE(DefaultAccountSetIndex(sets), 2); // the last default wins
        // FindAccountSet matches the name without regard to letter case and returns -1 when
        // nothing matches. With no default set, DefaultAccountSetIndex also returns -1.
        QCOMPARE(FindAccountSet(sets, QStringLiteral("BRANCH")), 1);
        QCOMPARE(FindAccountSet(sets, QStringLiteral("none")), -1);
        sets[1].isDefault = sets[2].isDefault = 0;
        QCOMPARE(DefaultAccountSetIndex(sets), -1);
    }

    // --- the address-relay service ---

    void relaySoapRequest()
    {
        FakeRelayService fake;
        // The fake answers the given account with this status and address and records every
        // request it receives.
        fake.setAccount(QStringLiteral("shop1.kgrelay.net"), QStringLiteral("ok|"), QStringLiteral("10.1.2.3"));
        NestavoWebServiceSoap soap(fake.host());
        // GetAccountName returns the raw status text, bar included, and ReadIP returns the
        // address. Each call is one HTTP request, hence the count of two.
        QCOMPARE(soap.GetAccountName(QStringLiteral("shop1.kgrelay.net")), QStringLiteral("ok|"));
        QCOMPARE(soap.ReadIP(QStringLiteral("shop1.kgrelay.net")), QStringLiteral("10.1.2.3"));
        QCOMPARE(fake.requests().size(), 2);
        const auto &r = fake.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QByteArray("/WebService/NestavoWebService.asmx"));
        // The SOAP action is the service host plus the method name inside double quotes. The
        // body's namespace is the same host with a trailing slash.
        QCOMPARE(r.soapAction, ('"' + fake.host() + QStringLiteral("/GetAccountName\"")).toUtf8());
        QVERIFY(r.contentType.startsWith("text/xml"));
        QVERIFY(r.contentType.contains("utf-8"));
        QVERIFY(r.body.contains("Envelope"));
        QVERIFY(r.body.contains("xmlns=\"" + fake.host().toUtf8() + "/\""));
        QVERIFY(r.body.contains("<account>shop1.kgrelay.net</account>"));
        QCOMPARE(fake.requests().at(1).soapAction, ('"' + fake.host() + QStringLiteral("/ReadIP\"")).toUtf8());
    }

    void resolveServerName_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("fault");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<QString>("message");
        // A server without the relay label is only trimmed and never looked up.
        QTest::newRow("no label") << " 192.168.1.5,5432 " << "ok|" << false << false << "192.168.1.5,5432" << "";
        QTest::newRow("relay") << "shop1.kgrelay.net" << "ok|" << false << false << "10.1.2.3" << "";
        // Only the part before the comma is looked up, and the port is kept after the returned
        // address.
        QTest::newRow("relay with port") << " shop1.kgrelay.net,5433" << "ok|" << false << false << "10.1.2.3,5433"
                                         << "";
        // The label matches without regard to letter case, and a different domain ending still
        // counts.
        QTest::newRow("other label") << "shop1.KGRELAY.cn" << "ok|" << false << false << "10.1.2.3" << "";
        // An "error" status refuses the login. The message is the text after the bar followed by
        // "!", and the server text stays as it was.
        QTest::newRow("refused") << "shop1.kgrelay.net,5433" << "error|该账号已停用" << false << true
                                 << "shop1.kgrelay.net,5433" << "该账号已停用!";
        // A SOAP fault gives the fixed read-failure text and leaves the server name unresolved.
        QTest::newRow("fault") << "shop1.kgrelay.net" << "ok|" << true << true << "shop1.kgrelay.net"
                               << "读取服务器IP失败！";
    }
    void resolveServerName()
    {
        QFETCH(QString, server);
        QFETCH(QString, status);
        QFETCH(bool, fault);
        QFETCH(bool, failed);
        QFETCH(QString, resolved);
        QFETCH(QString, message);
        FakeRelayService fake;
        fake.setFault(fault);
        // The fake is keyed by the account exactly as it will be sent: trimmed and without the
        // port.
        const QString account = server.trimmed().section(',', 0, 0);
        fake.setAccount(account, status, QStringLiteral("10.1.2.3"));
        // ResolveServerName takes the service address from the session, so it must point at the
        // fake before the call.
        Session().VendorWebHost = fake.host();
        const bool relayed = server.contains(QLatin1String("kgrelay"), Qt::CaseInsensitive);
        MsgRecorder msgs;
        const QString refusal = ResolveServerName(server);
        QCOMPARE(!refusal.isEmpty(), failed);
        // ResolveServerName rewrites server in place; the row's resolved column is its expected
        // text after the call.
        QCOMPARE(server, resolved);
        // The refusal is the caller's to show.
        QCOMPARE(refusal, message);
        QCOMPARE(msgs.count(), 0);
        // A server without a relay label is never sent to the service.
        if (!relayed) QCOMPARE(fake.requests().size(), 0);
    }

    void resolveServerNameUnreachable()
    {
        // A port that nobody listens on.
        QTcpServer probe;
        // Listening on port 0 lets the system pick a free port. Closing it at once leaves a port
        // that refuses connections.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        Session().VendorWebHost = QStringLiteral("http://127.0.0.1:%1").arg(port);
        MsgRecorder msgs;
        QString server = QStringLiteral("shop1.kgrelay.net,5433");
        // A refused connection gives the same read-failure text as a fault and shows no message
        // box.
        QCOMPARE(ResolveServerName(server, 5), QStringLiteral("读取服务器IP失败！"));
        QCOMPARE(msgs.count(), 0);
    }

    void resolveServerNameSilentService()
    {
        // A service that takes the request and never answers: the call gives
        // up after its time-out instead of hanging the login.
        QTcpServer silent;
        // This server accepts connections, but nothing ever answers on them, so only the call's
        // own time-out can end the wait.
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        Session().VendorWebHost = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
        MsgRecorder msgs;
        QString server = QStringLiteral("shop1.kgrelay.net");
        QCOMPARE(ResolveServerName(server, 1), QStringLiteral("读取服务器IP失败！"));
        // A lookup that timed out leaves the server text unresolved.
        QCOMPARE(server, QStringLiteral("shop1.kgrelay.net"));
    }
};

// QTEST_MAIN runs the slots under a full application object.
QTEST_MAIN(TestLoginRules)
#include "test_login_rules.moc"
