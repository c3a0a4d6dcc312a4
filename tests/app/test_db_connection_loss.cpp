// A PostgreSQL connection that the server drops (a restart, a killed
// backend) and a server that stalls: the next action outside a transaction
// opens the connection again and says so, a transaction that met the loss
// fails whole, and a statement over the account set's time-out is
// cancelled and reported, on the window's connection and the report
// worker's alike.
#include "core/db/ConnectionNotice.h"
#include "core/db/Db.h"
#include "core/ui/GuardedWrite.h"
#include "core/ui/ConnectionNoticeBox.h"
#include "reports/frame/QueryStream.h"
#include "support/LoginFixture.h"
#include "support/TestSupport.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <thread>

namespace {
// Records what the database layer announces instead of showing it.
class NoticeRecorder {
public:
    NoticeRecorder()
    {
        SetConnectionNoticeHook([this](const QString &text) { texts << text; });
    }
    ~NoticeRecorder() { SetConnectionNoticeHook({}); }
    QStringList texts;
};

int backendPid(const Db &db) { return db.scalar(QStringLiteral("select pg_backend_pid()")).toInt(); }

// Ends the server process `pid` from the other connection and waits until it is gone.
void killBackend(const Db &other, int pid)
{
    QVERIFY(other.scalar(QStringLiteral("select pg_terminate_backend(?, 60000)"), {pid}).toBool());
}

void openTable(Db &db, const QString &dir)
{
    OpenFreshDb(db, DbEngine::PostgreSQL, dir);
    db.exec(QStringLiteral("create table T_R (BM varchar(10) not null primary key, SL integer)"));
    // Also keeps the insert prepared on the connection that is then lost.
    db.exec(QStringLiteral("insert into T_R(BM,SL) values(?,?)"), {QStringLiteral("1"), 1});
}

// Stops a server process (SIGSTOP) and lets it go on again when the guard
// ends, and in any case after `releaseAfterMs` from a thread of its own:
// a statement that waits for the stopped server without limit then ends
// with the server's answer instead of hanging the test, and the test sees
// that it was not cancelled. The cluster is never left stopped.
class StoppedServerProcess {
public:
    StoppedServerProcess(int pid, int releaseAfterMs) : m_pid(pid)
    {
        m_stopped = ::kill(pid, SIGSTOP) == 0;
        if (!m_stopped) return;
        m_release = std::thread([this, releaseAfterMs] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(releaseAfterMs), [this] { return m_done; });
            ::kill(m_pid, SIGCONT);
        });
    }
    ~StoppedServerProcess() { release(); }
    bool stopped() const { return m_stopped; }
    void release()
    {
        if (!m_stopped) return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_release.join();
        m_stopped = false;
    }

private:
    int m_pid;
    bool m_stopped = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_release;
};

const QString kLost = QStringLiteral("与数据库服务器的连接已经中断");
const QString kCancelled = QStringLiteral("没有完成本次操作，已经取消");
// Rows come at once and then the server stalls before the rest.
const QString kStallingRows = QStringLiteral(
    "select g, pg_sleep(case when g > 2 then 60 else 0 end) as z from generate_series(1,5) g");
} // namespace

#define KG_NEEDS_POSTGRES()                                                                                            \
    if (!PostgresAvailable()) QSKIP("no PostgreSQL test server")

class TestDbConnectionLoss : public QObject {
    Q_OBJECT
private slots:
    // The first action after the loss opens the connection again and runs:
    // a read, a guarded save, a transaction reusing a statement that was
    // prepared on the old connection. A single write outside a transaction
    // may have reached the server before the loss, so it is reported and
    // not run again; the action after it works.
    void reopensOnTheNextAction_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("total");
        QTest::newRow("read") << 0 << true << 1;
        QTest::newRow("guarded save") << 1 << true << 5;
        QTest::newRow("kept statement in a transaction") << 2 << true << 3;
        QTest::newRow("write outside a transaction") << 3 << false << 1;
        // The driver reads a table's columns without a statement: they must
        // not come back empty (a rights condition built on them would drop
        // its restriction).
        QTest::newRow("column names") << 4 << true << 1;
    }
    void reopensOnTheNextAction()
    {
        KG_NEEDS_POSTGRES();
        QFETCH(int, action);
        QFETCH(bool, succeeds);
        QFETCH(int, total);
        QTemporaryDir dir;
        Db db(QStringLiteral("loss_next"));
        openTable(db, dir.path());
        Db other(QStringLiteral("loss_next_other"));
        OpenSecondConnection(other, db);
        MsgRecorder msgs;
        NoticeRecorder notices;
        killBackend(other, backendPid(db));

        const auto insertSecond = [&] { db.exec(QStringLiteral("insert into T_R(BM,SL) values(?,?)"), {QStringLiteral("2"), 2}); };
        QString error;
        try {
            switch (action) {
            case 0:
                QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_R")).toInt(), 1);
                break;
            case 1:
                QVERIFY(GuardedWrite(db, nullptr, QStringLiteral("保存"), [&] {
                    db.exec(QStringLiteral("update T_R set SL=? where BM=?"), {5, QStringLiteral("1")});
                }, false));
                break;
            case 2: {
                DbTransaction tx(db);
                insertSecond();
                tx.commit();
                break;
            }
            case 4:
                QCOMPARE(db.columnNames(QStringLiteral("T_R")).size(), 2);
                break;
            default:
                insertSecond();
            }
        } catch (const DbError &e) {
            error = e.text();
        }
        QCOMPARE(error.isEmpty(), succeeds);
        if (!succeeds) QVERIFY2(error.startsWith(kLost), qPrintable(error));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(notices.texts, QStringList{ReconnectedNoticeText()});
        QCOMPARE(other.scalar(QStringLiteral("select sum(SL) from T_R")).toInt(), total);
        // The new connection carries on without another opening.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_R where BM=?"), {QStringLiteral("1")}).toInt(), 1);
        QCOMPARE(notices.texts.size(), 1);
    }

    // While the server still refuses connections each action tries once,
    // fails with the reason, and leaves nothing half open; the first action
    // after the server is back works.
    void serverStillAwayFailsEachActionOnce()
    {
        KG_NEEDS_POSTGRES();
        QTemporaryDir dir;
        Db db(QStringLiteral("loss_away"));
        openTable(db, dir.path());
        const QString name = db.handle().databaseName();
        Db admin(QStringLiteral("loss_away_admin"));
        admin.openPostgres(TestPgParams(QStringLiteral("postgres")));
        NoticeRecorder notices;
        admin.exec(QStringLiteral("alter database ") + name + QStringLiteral(" allow_connections false"));
        killBackend(admin, backendPid(db));
        for (int i = 0; i < 2; ++i) {
            QString error;
            try {
                db.scalar(QStringLiteral("select count(*) from T_R"));
            } catch (const DbError &e) {
                error = e.text();
            }
            QVERIFY2(error.startsWith(QStringLiteral("与数据库服务器的连接已经中断，重新连接没有成功")), qPrintable(error));
        }
        QVERIFY(notices.texts.isEmpty());
        admin.exec(QStringLiteral("alter database ") + name + QStringLiteral(" allow_connections true"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_R")).toInt(), 1);
        QCOMPARE(notices.texts, QStringList{ReconnectedNoticeText()});
    }

    // A loss inside a save, between two statements or just before the
    // commit, fails the save with the loss named; nothing of it is written
    // and the connection is not opened again inside it. The next save opens
    // it again and is written.
    void lossInsideASaveWritesNothing_data()
    {
        QTest::addColumn<bool>("beforeCommit");
        QTest::newRow("between statements") << false;
        QTest::newRow("before the commit") << true;
    }
    void lossInsideASaveWritesNothing()
    {
        KG_NEEDS_POSTGRES();
        QFETCH(bool, beforeCommit);
        QTemporaryDir dir;
        Db db(QStringLiteral("loss_tx"));
        openTable(db, dir.path());
        Db other(QStringLiteral("loss_tx_other"));
        OpenSecondConnection(other, db);
        const int pid = backendPid(db);
        MsgRecorder msgs;
        NoticeRecorder notices;
        const bool saved = GuardedWrite(db, nullptr, QStringLiteral("保存"), [&] {
            db.exec(QStringLiteral("insert into T_R(BM,SL) values(?,?)"), {QStringLiteral("2"), 2});
            if (!beforeCommit) killBackend(other, pid);
            db.exec(QStringLiteral("update T_R set SL=SL+10 where BM=?"), {QStringLiteral("1")});
            if (beforeCommit) killBackend(other, pid);
        }, false);
        QVERIFY(!saved);
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.lastText().startsWith(QStringLiteral("保存失败！原因：") + kLost), qPrintable(msgs.lastText()));
        QVERIFY(notices.texts.isEmpty());
        QVERIFY(!db.inTransaction());
        QCOMPARE(other.scalar(QStringLiteral("select count(*) from T_R")).toInt(), 1);
        QCOMPARE(other.scalar(QStringLiteral("select sum(SL) from T_R")).toInt(), 1);

        msgs.clear();
        QVERIFY(GuardedWrite(db, nullptr, QStringLiteral("保存"), [&] {
            db.exec(QStringLiteral("insert into T_R(BM,SL) values(?,?)"), {QStringLiteral("3"), 3});
        }, false));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(notices.texts, QStringList{ReconnectedNoticeText()});
        QCOMPARE(other.scalar(QStringLiteral("select sum(SL) from T_R")).toInt(), 4);
    }

    // A statement that runs past the time-out is cancelled and fails with
    // the time-out named: alone, while its rows are being handed over (the
    // rows before the stall must not pass for the whole result), and inside
    // a save, which then writes nothing. The connection stays usable.
    void stalledStatementIsCancelled_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("statement") << 0;
        QTest::newRow("rows cut off") << 1;
        QTest::newRow("inside a save") << 2;
    }
    void stalledStatementIsCancelled()
    {
        KG_NEEDS_POSTGRES();
        QFETCH(int, kind);
        QTemporaryDir dir;
        Db db(QStringLiteral("stall"));
        openTable(db, dir.path());
        db.setStatementTimeout(300);
        MsgRecorder msgs;
        NoticeRecorder notices;
        QString error;
        if (kind == 2) {
            QVERIFY(!GuardedWrite(db, nullptr, QStringLiteral("保存"), [&] {
                db.exec(QStringLiteral("insert into T_R(BM,SL) values(?,?)"), {QStringLiteral("2"), 2});
                db.scalar(QStringLiteral("select pg_sleep(60)"));
            }, false));
            error = msgs.lastText();
        } else {
            try {
                if (kind == 0) db.scalar(QStringLiteral("select pg_sleep(60)"));
                else db.rows(kStallingRows);
            } catch (const DbError &e) {
                error = e.text();
            }
        }
        QVERIFY2(error.contains(kCancelled), qPrintable(error));
        QVERIFY(notices.texts.isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_R")).toInt(), 1);
    }

    // A save that waits for a row another session holds locked is
    // cancelled after the time-out and writes nothing; the connection stays.
    void lockWaitIsCancelled()
    {
        KG_NEEDS_POSTGRES();
        QTemporaryDir dir;
        Db db(QStringLiteral("lock_wait"));
        openTable(db, dir.path());
        db.setStatementTimeout(1000);
        Db other(QStringLiteral("lock_wait_other"));
        OpenSecondConnection(other, db);
        other.begin();
        other.exec(QStringLiteral("update T_R set SL=SL+100 where BM=?"), {QStringLiteral("1")});
        MsgRecorder msgs;
        QVERIFY(!GuardedWrite(db, nullptr, QStringLiteral("保存"), [&] {
            db.exec(QStringLiteral("insert into T_R(BM,SL) values(?,?)"), {QStringLiteral("2"), 2});
            db.exec(QStringLiteral("update T_R set SL=SL+10 where BM=?"), {QStringLiteral("1")});
        }, false));
        QVERIFY2(msgs.lastText().contains(kCancelled), qPrintable(msgs.lastText()));
        other.rollback();
        QCOMPARE(other.scalar(QStringLiteral("select count(*) from T_R")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("select sum(SL) from T_R")).toInt(), 1);
    }

    // A server process that stops answering (SIGSTOP) while it serves our
    // connection: the statement waiting for it fails after the time-out,
    // named, instead of waiting until the server goes on; a save inside
    // which it stops writes nothing. Once the server goes on, the next
    // action opens the connection again and works.
    void stoppedServerDoesNotHoldTheStatement_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("read") << false;
        QTest::newRow("inside a save") << true;
    }
    void stoppedServerDoesNotHoldTheStatement()
    {
        KG_NEEDS_POSTGRES();
        QFETCH(bool, save);
        QTemporaryDir dir;
        Db db(QStringLiteral("stopped"));
        openTable(db, dir.path());
        db.setStatementTimeout(1000);
        Db other(QStringLiteral("stopped_other"));
        OpenSecondConnection(other, db);
        const int pid = backendPid(db);
        MsgRecorder msgs;
        NoticeRecorder notices;
        QString error;
        {
            std::optional<StoppedServerProcess> stopped;
            if (save) {
                QVERIFY(!GuardedWrite(db, nullptr, QStringLiteral("保存"), [&] {
                    db.exec(QStringLiteral("insert into T_R(BM,SL) values(?,?)"), {QStringLiteral("2"), 2});
                    stopped.emplace(pid, 60000);
                    db.exec(QStringLiteral("update T_R set SL=SL+10 where BM=?"), {QStringLiteral("1")});
                }, false));
                error = msgs.lastText();
            } else {
                stopped.emplace(pid, 60000);
                try {
                    db.scalar(QStringLiteral("select count(*) from T_R"));
                } catch (const DbError &e) {
                    error = e.text();
                }
            }
            QVERIFY(stopped && stopped->stopped());
        } // the server goes on
        QVERIFY2(error.contains(kLost) && error.contains(kCancelled), qPrintable(error));
        QVERIFY(!db.inTransaction());
        QCOMPARE(other.scalar(QStringLiteral("select count(*) from T_R")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("select sum(SL) from T_R")).toInt(), 1);
        QCOMPARE(notices.texts, QStringList{ReconnectedNoticeText()});
        QVERIFY(GuardedWrite(db, nullptr, QStringLiteral("保存"), [&] {
            db.exec(QStringLiteral("insert into T_R(BM,SL) values(?,?)"), {QStringLiteral("3"), 3});
        }, false));
        QCOMPARE(other.scalar(QStringLiteral("select sum(SL) from T_R")).toInt(), 4);
    }

    // The report worker's connection has the window connection's time-out:
    // a stalled report fails instead of running on.
    void reportWorkerIsCancelledToo()
    {
        KG_NEEDS_POSTGRES();
        Db db(QStringLiteral("stall_report"));
        PgParams params = TestPgParams(CreateTestPgDatabase());
        params.statementTimeoutMs = 300;
        db.openPostgres(params);
        QueryStream stream;
        QString error;
        connect(&stream, &QueryStream::failed, this, [&](const QString &e) { error = e; });
        stream.start(db, [](StreamSink &sink) { sink.stream(0, kStallingRows, {}); });
        QVERIFY(stream.waitForFinished());
        QVERIFY2(error.contains(kCancelled), qPrintable(error));
    }

    // The account set's TimeOut (below 1: 15 seconds) is its connection's
    // statement time-out, also after the connection was opened again.
    void accountSetTimeOutLimitsStatements_data()
    {
        QTest::addColumn<int>("timeOut");
        QTest::addColumn<QString>("shown");
        QTest::newRow("set") << 2 << QStringLiteral("2s");
        QTest::newRow("none set") << 0 << QStringLiteral("15s");
    }
    void accountSetTimeOutLimitsStatements()
    {
        KG_NEEDS_POSTGRES();
        QFETCH(int, timeOut);
        QFETCH(QString, shown);
        LoginFixture fx;
        AccountSetEntry e = fx.addAccountSet(QStringLiteral("远程帐套"), DbEngine::PostgreSQL);
        e.timeOut = timeOut;
        MsgRecorder msgs;
        NoticeRecorder notices;
        AccountSetConnector conn(FormDM->MainConnection);
        QVERIFY(conn.connect(e));
        Db &db = FormDM->MainConnection;
        QCOMPARE(db.scalar(QStringLiteral("show statement_timeout")).toString(), shown);
        killBackend(fx.accountSet(), backendPid(db));
        QCOMPARE(db.scalar(QStringLiteral("show statement_timeout")).toString(), shown);
        QCOMPARE(notices.texts.size(), 1);
        db.close();
    }

    // The windows show a notice through the message routine once the
    // action has returned, one box for the notices of one moment.
    void noticesShowAfterTheAction()
    {
        MsgRecorder msgs;
        ShowConnectionNoticesInBoxes();
        PostConnectionNotice(ReconnectedNoticeText());
        PostConnectionNotice(ReconnectedNoticeText());
        QCOMPARE(msgs.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.lastText(), ReconnectedNoticeText());
        SetConnectionNoticeHook({});
    }
};

QTEST_MAIN(TestDbConnectionLoss)
#include "test_db_connection_loss.moc"
