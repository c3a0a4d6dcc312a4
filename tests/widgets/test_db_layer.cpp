// The database layer on both engines: bound values, date text, exact
// numerics, transactions, case-insensitive lookups; and the ini files.
#include "core/session/DataModule.h"
#include "core/db/BulkLoad.h"
#include "core/db/Db.h"
#include "core/ui/GuardedWrite.h"
#include "core/db/LikeLiteral.h"
#include "core/files/IniFile.h"
#include "core/numbers/Decimal.h"
#include "core/files/TextCodec.h"
#include "support/TestSupport.h"

#include <QFile>
#include <bit>
#include <QRegularExpression>

class TestDbLayer : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data() { AddEngineColumn(); }
    void roundTrip()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("rt"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_A (BM varchar(10) not null primary key, MC varchar(30), "
                               "RQ timestamp, JE numeric(18,2))"));
        const QDateTime when(QDate(2026, 3, 1), QTime(8, 5, 9));
        // A quote in a bound value is data, never SQL.
        db.exec(QStringLiteral("insert into T_A(BM,MC,RQ,JE) values(?,?,?,?)"),
                {QStringLiteral("Ab"), QStringLiteral("O'Brien 物品"), when, QStringLiteral("12.30")});
        const auto row = db.firstRow(QStringLiteral("select * from T_A where ") + db.ciEquals(QStringLiteral("BM")),
                                     {QStringLiteral("aB")});
        QVERIFY(row.has_value());
        QCOMPARE(row->text(QStringLiteral("mc")), QStringLiteral("O'Brien 物品"));
        QCOMPARE(ParseDbDateTime(row->value(QStringLiteral("RQ"))), when);
        QCOMPARE(row->value(QStringLiteral("JE")).toString().toDouble(), 12.3);
        // Both boundary days of a range count on both engines.
        const int n = db.scalar(QStringLiteral("select count(*) from T_A where RQ >= ? and RQ < ?"),
                                {QDate(2026, 3, 1), QDate(2026, 3, 2)}).toInt();
        QCOMPARE(n, 1);
        QVERIFY(db.tableExists(QStringLiteral("t_a")));
        QVERIFY(db.serverNow().isValid());
    }

    // A typed text inside a LIKE pattern is taken as it stands: "%", "_"
    // and "\\" match only themselves, the pattern's own "%" still any run;
    // the case-blind form ignores letter case on both engines.
    void likeLiteral_data() { AddEngineColumn(); }
    void likeLiteral()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("ll"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_L (BM varchar(10) not null primary key, MC varchar(30))"));
        const QStringList names = {"损耗超5%", "损耗超50", "A_B", "AxB", "C\\D", "CxD", "Ab"};
        for (int i = 0; i < names.size(); ++i)
            db.exec(QStringLiteral("insert into T_L(BM,MC) values(?,?)"), {QString::number(i), names[i]});
        const auto matching = [&](const QString &where, const QString &text) {
            QStringList found;
            for (const DbRow &r : db.rows(QStringLiteral("select MC from T_L where ") + where + QStringLiteral(" order by BM"),
                                          {QLatin1Char('%') + LikeLiteral(text) + QLatin1Char('%')}))
                found << r.text(QStringLiteral("MC"));
            return found;
        };
        const QString plain = db.likeLiteral(QStringLiteral("MC")), blind = db.ciLikeLiteral(QStringLiteral("MC"));
        QCOMPARE(matching(plain, QStringLiteral("5%")), QStringList{"损耗超5%"});
        QCOMPARE(matching(plain, QStringLiteral("A_")), QStringList{"A_B"});
        QCOMPARE(matching(plain, QStringLiteral("C\\")), QStringList{"C\\D"});
        QCOMPARE(matching(plain, QStringLiteral("损耗")), (QStringList{"损耗超5%", "损耗超50"}));
        QCOMPARE(matching(blind, QStringLiteral("ab")), QStringList{"Ab"});
        QCOMPARE(matching(blind, QStringLiteral("a_b")), QStringList{"A_B"});
    }

    // A NUL pasted with typed text is dropped from every bound value: a
    // search holding one finds what the text without it finds (SQLite's like
    // ended the pattern there and matched every row; PostgreSQL refused the
    // value with its own error), and a saved text keeps the rest.
    void nulInBoundText_data() { AddEngineColumn(); }
    void nulInBoundText()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("nul"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_N (BM varchar(10) not null primary key, MC varchar(30))"));
        for (const char *name : {"螺栓M8", "螺母M8", "垫圈"})
            db.exec(QStringLiteral("insert into T_N(BM,MC) values(?,?)"),
                    {QString::number(db.scalar(QStringLiteral("select count(*) from T_N")).toInt()), QString::fromUtf8(name)});
        const QString nul(QChar(0));
        const auto found = [&](const QString &where, const QString &value) {
            QStringList names;
            for (const DbRow &r : db.rows(QStringLiteral("select MC from T_N where ") + where + QStringLiteral(" order by BM"),
                                          {value}))
                names << r.text(QStringLiteral("MC"));
            return names;
        };
        struct Case {
            QString where, value;
            QStringList expected;
        };
        const QList<Case> cases = {
            {db.ciLike(QStringLiteral("MC")), QLatin1Char('%') + nul + QStringLiteral("螺栓%"), {QStringLiteral("螺栓M8")}},
            {db.like(QStringLiteral("MC")), QStringLiteral("%螺") + nul + QStringLiteral("母%"), {QStringLiteral("螺母M8")}},
            {db.likeLiteral(QStringLiteral("MC")), QLatin1Char('%') + LikeLiteral(nul + QStringLiteral("垫")) + QLatin1Char('%'),
             {QStringLiteral("垫圈")}},
            {QStringLiteral("MC=?"), QStringLiteral("垫圈") + nul, {QStringLiteral("垫圈")}},
        };
        for (const Case &c : cases) {
            try {
                QCOMPARE(found(c.where, c.value), c.expected);
            } catch (const DbError &e) {
                QFAIL(qPrintable(c.where + QStringLiteral(": ") + e.text()));
            }
        }
        db.exec(QStringLiteral("insert into T_N(BM,MC) values(?,?)"), {QStringLiteral("9"), QStringLiteral("垫") + nul + QStringLiteral("片")});
        QCOMPARE(db.scalar(QStringLiteral("select MC from T_N where BM='9'")).toString(), QStringLiteral("垫片"));
        DbStatement statement(db, QStringLiteral("select count(*) from T_N where MC like ?"));
        QSqlQuery &q = statement.exec({nul + QStringLiteral("%M8")});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
    }

    void transactionRollsBack_data() { AddEngineColumn(); }
    void transactionRollsBack()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("tx"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_B (ID int not null primary key)"));
        try {
            DbTransaction tx(db);
            db.exec(QStringLiteral("insert into T_B values(1)"));
            db.exec(QStringLiteral("insert into T_B values(1)")); // key violation
            tx.commit();
            QFAIL("the duplicate key must fail");
        } catch (const DbError &e) {
            QVERIFY(!e.text().isEmpty());
        }
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_B")).toInt(), 0);
        QVERIFY(!db.inTransaction());
    }

    // A failed write leaves nothing behind and speaks only after the
    // transaction is closed; a good one commits and announces itself.
    void guardedWrite_data() { AddEngineColumn(); }
    void guardedWrite()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("gw"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_C (ID int not null primary key)"));
        QList<bool> openAtMessage;
        SetMsgHook([&](const MsgRequest &r) {
            openAtMessage << db.inTransaction();
            return r.defaultButton;
        });
        QVERIFY(!GuardedWrite(db, nullptr, QStringLiteral("保存"), [&] {
            db.exec(QStringLiteral("insert into T_C values(1)"));
            db.exec(QStringLiteral("insert into T_C values(1)"));
        }));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_C")).toInt(), 0);
        QVERIFY(GuardedWrite(db, nullptr, QStringLiteral("保存"), [&] { db.exec(QStringLiteral("insert into T_C values(2)")); }));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_C")).toInt(), 1);
        QCOMPARE(openAtMessage, (QList<bool>{false, false}));
        SetMsgHook({});
    }

    // A write that stops on a number its work computes (a Decimal that does
    // not fit, a division by zero) after writing rows: rolled back, nothing
    // left, the failure shown in words after the transaction, and nothing
    // escapes to end the program.
    void guardedWriteNumberFailure_data() { AddEngineColumn(); }
    void guardedWriteNumberFailure()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("gwn"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_D (ID int not null primary key, JE numeric(18,2))"));
        MsgRecorder msgs;
        const Decimal big = Decimal::fromString(u"100000000000000");
        struct Case {
            const char *name;
            std::function<Decimal()> compute;
            QString text;
        };
        const QVector<Case> cases = {
            {"overflow", [&] { return big * big * big; }, QStringLiteral("数值超出了可以计算的范围")},
            {"zero", [&] { return big.divided(Decimal(), 2); }, QStringLiteral("除数为零")},
        };
        for (const Case &c : cases) {
            bool ok = true;
            ok = GuardedWrite(db, nullptr, QStringLiteral("保存"), [&] {
                db.exec(QStringLiteral("insert into T_D values(1, 5)"));
                db.exec(QStringLiteral("insert into T_D values(2, ?)"), {c.compute().toVariant()});
            });
            QVERIFY2(!ok, c.name);
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_D")).toInt(), 0);
            QVERIFY(!db.inTransaction());
            QVERIFY2(msgs.lastText().startsWith(QStringLiteral("保存失败！原因：")) && msgs.lastText().contains(c.text),
                     qPrintable(msgs.lastText()));
        }
        // The connection goes on working.
        QVERIFY(GuardedWrite(db, nullptr, QStringLiteral("保存"), [&] { db.exec(QStringLiteral("insert into T_D values(3, 1)")); }));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_D")).toInt(), 1);
    }

    // A date-time keeps its wall-clock time on both engines, even when the
    // server's session runs in another time zone than the workstation.
    void dateTimeKeepsWallClock_data() { AddEngineColumn(); }
    void dateTimeKeepsWallClock()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("wall"));
        OpenFreshDb(db, engine, dir.path());
        const QDateTime when(QDate(2026, 3, 1), QTime(23, 30, 0));
        if (db.isPostgres()) {
            const bool farEast = when.offsetFromUtc() == 14 * 3600;
            db.exec(QStringLiteral("set time zone '") + (farEast ? QStringLiteral("UTC") : QStringLiteral("Pacific/Kiritimati"))
                    + QStringLiteral("'"));
        }
        db.exec(QStringLiteral("create table T_W (ID int not null primary key, RQ timestamp)"));
        db.exec(QStringLiteral("insert into T_W(ID,RQ) values(?,?)"), {1, when});
        db.exec(QStringLiteral("insert into T_W(ID,RQ) values(?,?)"), {2, QDate(2026, 3, 2)});
        QCOMPARE(ParseDbDateTime(db.scalar(QStringLiteral("select RQ from T_W where ID=1"))), when);
        QCOMPARE(ParseDbDateTime(db.scalar(QStringLiteral("select RQ from T_W where ID=2"))),
                 QDate(2026, 3, 2).startOfDay());
        // The day range finds the late entry on its own day only.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_W where RQ >= ? and RQ < ?"),
                           {QDate(2026, 3, 1), QDate(2026, 3, 2)}).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_W where RQ >= ?"), {when}).toInt(), 2);
    }

    // A transaction inside an open one is refused on both engines: it must
    // never commit the outer one's half-done work.
    void nestedTransactionRefused_data() { AddEngineColumn(); }
    void nestedTransactionRefused()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("nest"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_N (ID int not null primary key)"));
        {
            DbTransaction outer(db);
            db.exec(QStringLiteral("insert into T_N values(1)"));
            bool refused = false;
            try {
                DbTransaction inner(db);
                inner.commit();
            } catch (const DbError &) {
                refused = true;
            }
            QVERIFY(refused);
            QVERIFY(db.inTransaction());
            // outer rolls back here
        }
        QVERIFY(!db.inTransaction());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_N")).toInt(), 0);
    }

    // A statement failed inside a transaction and its error was passed
    // over: the commit either stores the rest or says it did not, never
    // reports a save that did not happen.
    void commitAfterAFailedStatement_data() { AddEngineColumn(); }
    void commitAfterAFailedStatement()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("aborted"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_C (ID int not null primary key)"));
        bool committed = false;
        try {
            DbTransaction tx(db);
            db.exec(QStringLiteral("insert into T_C values(1)"));
            try {
                db.exec(QStringLiteral("insert into T_C values(1)"));
            } catch (const DbError &) {
            }
            tx.commit();
            committed = true;
        } catch (const DbError &) {
        }
        QVERIFY(!db.inTransaction());
        const int stored = db.scalar(QStringLiteral("select count(*) from T_C")).toInt();
        QCOMPARE(stored, committed ? 1 : 0);
    }

    // A row-changing statement is prepared once per connection and then
    // reused; reuse must never change what a statement does: not after a
    // failure, a rollback, a changed table or a reopened connection, and a
    // select being read is never disturbed by the same select run again.
    void rowChangingStatementsKeptPrepared_data() { AddEngineColumn(); }
    void rowChangingStatementsKeptPrepared()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("kept"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_P (ID int not null primary key, MC varchar(10))"));
        const QString insert = QStringLiteral("insert into T_P(ID,MC) values(?,?)");
        const QString update = QStringLiteral("update T_P set MC = ? where ID = ?");
        const auto names = [&] {
            QStringList out;
            for (const DbRow &r : db.rows(QStringLiteral("select ID,MC from T_P order by ID")))
                out << r.text(QStringLiteral("ID")) + QLatin1Char('=') + r.text(QStringLiteral("MC"));
            return out;
        };
        for (int id = 1; id <= 3; ++id) db.exec(insert, {id, QStringLiteral("物品%1").arg(id)});
        // Each run reports its own rows.
        QCOMPARE(db.exec(update, {QStringLiteral("甲"), 2}).numRowsAffected(), 1);
        QCOMPARE(db.exec(update, {QStringLiteral("乙"), 9}).numRowsAffected(), 0);
        for (int i = 0; i < 5; ++i) db.exec(update, {QStringLiteral("丙%1").arg(i), 3});
        QCOMPARE(names(), (QStringList{"1=物品1", "2=甲", "3=丙4"}));
        if (engine == DbEngine::PostgreSQL) { // prepared once on the server
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from pg_prepared_statements where statement like ?"),
                               {QStringLiteral("%update T_P set MC%")}).toInt(),
                     1);
        }

        // A failed run (duplicate key) is reported and the next one works.
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(insert, {1, QStringLiteral("重")}));
        db.exec(insert, {4, QStringLiteral("丁")});
        // Too few values are refused, never filled from the previous run.
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(update, {QStringLiteral("戊")}));

        // Work rolled back is gone; the statement serves the next transaction.
        {
            DbTransaction tx(db);
            db.exec(update, {QStringLiteral("撤"), 1});
            QVERIFY_THROWS_EXCEPTION(DbError, db.exec(insert, {4, QStringLiteral("重")}));
        }
        const QString remove = QStringLiteral("delete from T_P where ID = ?");
        {
            DbTransaction tx(db);
            db.exec(remove, {2}); // prepared inside the transaction rolled back
        }
        {
            DbTransaction tx(db);
            db.exec(update, {QStringLiteral("己"), 1});
            db.exec(remove, {2});
            tx.commit();
        }
        QCOMPARE(names(), (QStringList{"1=己", "3=丙4", "4=丁"}));

        // The table made anew with its columns in another order.
        db.exec(QStringLiteral("drop table T_P"));
        db.exec(QStringLiteral("create table T_P (MC varchar(10), ID int not null primary key)"));
        db.exec(insert, {7, QStringLiteral("新")});
        QCOMPARE(db.exec(update, {QStringLiteral("新二"), 7}).numRowsAffected(), 1);
        QCOMPARE(names(), (QStringList{"7=新二"}));

        // A select read while the same select runs again keeps its rows
        // (PostgreSQL streams a result, which is read whole before the
        // next statement on every engine's connection anyway).
        for (int id = 8; id <= 10; ++id) db.exec(insert, {id, QStringLiteral("行")});
        if (engine == DbEngine::SQLite) {
            const QString select = QStringLiteral("select ID from T_P where ID > ? order by ID");
            QSqlQuery outer = db.exec(select, {0});
            QStringList seen;
            while (outer.next()) {
                seen << outer.value(0).toString();
                QCOMPARE(db.exec(select, {8}).next(), true);
            }
            QCOMPARE(seen, (QStringList{"7", "8", "9", "10"}));
        }

        // Another database on the same connection: nothing of the first.
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_P (ID int not null primary key, MC varchar(10))"));
        QCOMPARE(db.exec(update, {QStringLiteral("无"), 7}).numRowsAffected(), 0);
        db.exec(insert, {1, QStringLiteral("一")});
        QCOMPARE(names(), (QStringList{"1=一"}));
    }

    // SQLite keeps a decimal of up to 15 significant digits as the double
    // its text reads as (wider ones as text); PostgreSQL takes the text.
    // Rows loaded in bulk are stored exactly as the same values bound one
    // row at a time (the same values of the same types on SQLite): text with
    // tabs, line breaks, backslashes, the null escape, a NUL and Chinese;
    // empty text beside null; whole numbers, exact decimals, dates; every
    // byte value. A load dropped halfway or refused by a key leaves nothing
    // once rolled back, and the connection goes on.
    void bulkLoadStoresWhatBoundInsertsStore_data() { AddEngineColumn(); }
    void bulkLoadStoresWhatBoundInsertsStore()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("bulk"));
        OpenFreshDb(db, engine, dir.path());
        const QString blob = engine == DbEngine::PostgreSQL ? QStringLiteral("bytea") : QStringLiteral("blob");
        for (const QString &t : {QStringLiteral("T_ONE"), QStringLiteral("T_BULK")})
            db.exec(QStringLiteral("create table %1 (ID int not null primary key, MC varchar(60), SL numeric(18,4), "
                                   "RQ timestamp, PIC %2)").arg(t, blob));
        QByteArray bytes;
        for (int i = 0; i < 256; ++i) bytes += char(i);
        const QDateTime when(QDate(2026, 12, 13), QTime(23, 59, 58));
        const QVector<QVariantList> rows{
            {1, QStringLiteral("制表\t换行\n回车\r反斜杠\\ \\N \\. 结尾 "),
             Decimal::fromString(u"12345678901234.5678").toVariant(), when, bytes},
            {2, QStringLiteral(""), Decimal::fromString(u"-0.0001").toVariant(), QVariant(), QByteArray("")},
            {3, QString(), QVariant(), QDateTime(), QByteArray()},
            {4, QStringLiteral("\\N"), qlonglong(7), QStringLiteral("2026-01-02 03:04:05"), QByteArray("\\x00")},
            {5, QStringLiteral("a") + QChar(0) + QStringLiteral("b\\"), 0.5, when.date(), QByteArray(1, '\\')},
            {6, QStringLiteral("\\."), Decimal::fromString(u"0").toVariant(), QVariant(), QByteArray("\t\n")},
        };
        const QStringList columns{QStringLiteral("ID"), QStringLiteral("MC"), QStringLiteral("SL"), QStringLiteral("RQ"),
                                  QStringLiteral("PIC")};
        {
            DbTransaction tx(db);
            for (const QVariantList &r : rows) db.exec(QStringLiteral("insert into T_ONE(ID,MC,SL,RQ,PIC) values(?,?,?,?,?)"), r);
            BulkLoad load(db, QStringLiteral("T_BULK"), columns);
            for (const QVariantList &r : rows) load.add(r);
            load.finish();
            QCOMPARE(load.rowsAdded(), qint64(rows.size()));
            tx.commit();
        }
        const QString types = engine == DbEngine::SQLite ? QStringLiteral(",typeof(MC),typeof(SL),typeof(RQ),typeof(PIC)")
                                                         : QString();
        const auto one = db.rows(QStringLiteral("select ID,MC,SL,RQ,PIC%1 from T_ONE order by ID").arg(types));
        const auto bulk = db.rows(QStringLiteral("select ID,MC,SL,RQ,PIC%1 from T_BULK order by ID").arg(types));
        QCOMPARE(bulk.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            for (qsizetype c = 0; c < one[i].values().size(); ++c) {
                const QVariant a = one[i].values()[c], b = bulk[i].values()[c];
                QVERIFY2(a.typeId() == b.typeId() && a == b && a.isNull() == b.isNull(),
                         qPrintable(QStringLiteral("row %1 column %2: %3 / %4").arg(i + 1).arg(c + 1)
                                        .arg(a.toString(), b.toString())));
            }
        QCOMPARE(bulk[0].value(QStringLiteral("PIC")).toByteArray(), bytes);
        QCOMPARE(bulk[0].text(QStringLiteral("MC")), rows[0][1].toString());
        QVERIFY(bulk[2].value(QStringLiteral("MC")).isNull() && !bulk[1].value(QStringLiteral("MC")).isNull());

        {
            DbTransaction tx(db);
            BulkLoad load(db, QStringLiteral("T_BULK"), columns);
            load.add({100, QStringLiteral("dropped"), QVariant(), QVariant(), QVariant()});
        }
        try {
            DbTransaction tx(db);
            BulkLoad load(db, QStringLiteral("T_BULK"), columns);
            load.add({200, QStringLiteral("a"), QVariant(), QVariant(), QVariant()});
            load.add({200, QStringLiteral("b"), QVariant(), QVariant(), QVariant()});
            load.finish();
            tx.commit();
            QFAIL("the duplicate key must fail");
        } catch (const DbError &e) {
            QVERIFY(!e.text().isEmpty());
        }
        QVERIFY(!db.inTransaction());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_BULK where ID>=100")).toInt(), 0);
        db.exec(QStringLiteral("insert into T_BULK(ID,MC) values(?,?)"), {300, QStringLiteral("after")});
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_BULK")).toInt(), int(rows.size()) + 1);
    }

    void decimalsAsTheEngineKeepsThem_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *t : {"2.5", "0.1", "-0.3", "1.25", "123456.789", "0.000001", "999999999999.999",
                              "-99999999999999.9", "0.3333333333333", "0.0000000000000000000001",
                              "0.00000000000000000000001", "7", "-12", "12345678901234.56",
                              "1234567890123456.7", "0.1234567890123456"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void decimalsAsTheEngineKeepsThem()
    {
        QFETCH(QString, text);
        const auto d = Decimal::parse(text);
        QVERIFY(d);
        Db sqlite(QStringLiteral("dec_sqlite"));
        const QVariant v = sqlite.toDb(d->toVariant());
        const QString plain = d->normalized().toString();
        int digits = 0;
        for (QChar c : plain.mid(plain.indexOf(QRegularExpression(QStringLiteral("[1-9]")))))
            if (c.isDigit()) ++digits;
        if (d->normalized().scale() == 0) {
            QCOMPARE(v.typeId(), int(QMetaType::LongLong));
            QCOMPARE(v.toLongLong(), plain.toLongLong());
        } else if (digits <= 15) {
            QCOMPARE(v.typeId(), int(QMetaType::Double));
            QCOMPARE(std::bit_cast<quint64>(v.toDouble()), std::bit_cast<quint64>(plain.toDouble())); // bit for bit
        } else {
            QCOMPARE(v.typeId(), int(QMetaType::QString));
            QCOMPARE(v.toString(), plain);
        }
    }

    void errorsCarryTheEngineText()
    {
        QTemporaryDir dir;
        Db db(QStringLiteral("err"));
        OpenFreshDb(db, DbEngine::SQLite, dir.path());
        try {
            db.exec(QStringLiteral("select * from NO_SUCH_TABLE"));
            QFAIL("must throw");
        } catch (const DbError &e) {
            QVERIFY(e.text().contains(QLatin1String("NO_SUCH_TABLE")));
        }
        // A missing file is refused rather than created empty.
        QVERIFY_THROWS_EXCEPTION(DbError, db.openSqlite(dir.path() + QStringLiteral("/missing.db")));
    }

    void iniMatchesKeysWithoutCaseAndReadsGbk()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Default.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(EncodeGbk(QStringLiteral("[PUBLIC]\r\nsofttype=2\r\nSoftName2=仓库\r\nUnknown=x\r\n")));
        f.close();
        IniFile ini(path);
        QCOMPARE(ini.readInteger(QStringLiteral("Public"), QStringLiteral("SoftType"), 1), 2);
        QCOMPARE(ini.readString(QStringLiteral("Public"), QStringLiteral("SOFTNAME2")), QStringLiteral("仓库"));
        QCOMPARE(ini.readInteger(QStringLiteral("Public"), QStringLiteral("Missing"), 7), 7);
        QVERIFY(ini.writeString(QStringLiteral("public"), QStringLiteral("LoginName"), QStringLiteral("张三")));
        IniFile again(path);
        QCOMPARE(again.readString(QStringLiteral("Public"), QStringLiteral("loginname")), QStringLiteral("张三"));
        QCOMPARE(again.readString(QStringLiteral("Public"), QStringLiteral("Unknown")), QStringLiteral("x"));
        // UTF-8 files are read as UTF-8.
        QFile u(dir.path() + QStringLiteral("/u.ini"));
        QVERIFY(u.open(QIODevice::WriteOnly));
        u.write(QStringLiteral("[A]\nB=库存\n").toUtf8());
        u.close();
        QCOMPARE(IniFile(u.fileName()).readString(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("库存"));
    }
};

QTEST_MAIN(TestDbLayer)
#include "test_db_layer.moc"
