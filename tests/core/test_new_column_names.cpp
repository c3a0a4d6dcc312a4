// The one rule for column names made from typed or imported text (the
// custom line fields), the same on both engines: each refused kind of name
// with its Chinese message; every key word of SQLite and every word and
// system column PostgreSQL reserves refused, as each engine itself lists
// them; and the names the rule lets through work as plain columns on both.
#include "core/db/NewColumnName.h"
#include "support/CoreTestSupport.h"

#include <sqlite3.h>

// Checks NewColumnNameRefusal, which returns an empty string for a name it accepts and otherwise
// the Chinese message for the refusal. A data table pairs each name with its expected message:
// system columns, reserved words, malformed names, the length limit, and look-alikes that must
// pass. Two engine-driven tests run once per engine from AddEngineColumn, each on a fresh
// database. One gathers the words the engine itself lists and expects each refused as listed and
// in lower case. The other makes, writes and reads back columns under accepted names, spliced into
// the SQL unquoted.
class TestNewColumnNames : public QObject {
    Q_OBJECT
private slots:
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        const QString system = QStringLiteral("字段名[%1]是数据库自用的名称，不能作为字段名！");
        const QString reserved = QStringLiteral("字段名[%1]是数据库的保留字，不能作为字段名！");
        const QString form = QStringLiteral("字段名[%1]不是合法的字段名（只能由英文字母、数字和下划线组成，并以英文字母开头）！");
        for (const char *name : {"rowid", "ROWID", "_rowid_", "oid", "OID", "ctid", "xmin", "xmax", "cmin", "cmax",
                                 "tableoid", "TableOid", "main", "temp"}) {
            const QString n = QString::fromLatin1(name);
            // _rowid_ starts with an underscore, so it gets the form message rather than the
            // system-name one; the ternary picks the message that name must produce.
            QTest::addRow("system %s", name) << n << (n.startsWith(u'_') ? form.arg(n) : system.arg(n));
        }
        for (const char *name : {"select", "Order", "user", "TABLE", "limit", "key", "values", "offset", "ilike",
                                 "authorization", "analyse", "current_user", "returning"})
            QTest::addRow("reserved %s", name) << QString::fromLatin1(name) << reserved.arg(QString::fromLatin1(name));
        QTest::newRow("empty") << QString() << QStringLiteral("字段名不能为空！");
        QTest::newRow("digit first") << "1DEF" << form.arg(QStringLiteral("1DEF"));
        QTest::newRow("underscore first") << "_DEF" << form.arg(QStringLiteral("_DEF"));
        QTest::newRow("blank") << "DEF 1" << form.arg(QStringLiteral("DEF 1"));
        QTest::newRow("Chinese") << "备注" << form.arg(QStringLiteral("备注"));
        QTest::newRow("statement") << "DEF1;drop table X" << form.arg(QStringLiteral("DEF1;drop table X"));
        QTest::newRow("quote") << "DEF1\"" << form.arg(QStringLiteral("DEF1\""));
        // "D" plus 63 x's gives 64 characters, one over the limit; the expected message quotes
        // only the first 40 characters followed by an ellipsis.
        const QString tooLong = QStringLiteral("D") + QString(63, u'x');
        QTest::newRow("64 characters") << tooLong
                                       << QStringLiteral("字段名[%1…]太长（64个字符，最多63个）！").arg(tooLong.left(40));
        // One character fewer, 63 in all, is the longest name the rule accepts, so an empty
        // refusal is expected.
        QTest::newRow("63 characters") << QString(QStringLiteral("D") + QString(62, u'x')) << QString();
        // These names contain or extend a refused word (ROWIDS, xmin2, main_warehouse) or are
        // common words; they must pass, so a refused word only blocks a name equal to it.
        for (const char *name : {"DEF1", "def6", "Remark_1", "name", "value", "type", "data", "level", "ROWIDS",
                                 "xmin2", "main_warehouse"})
            QTest::addRow("fine %s", name) << QString::fromLatin1(name) << QString();
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QCOMPARE(NewColumnNameRefusal(name), refusal);
    }

    // Every word each engine lists as its own is refused on both.
    void everyEngineWordRefused_data() { AddEngineColumn(); }
    void everyEngineWordRefused()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("words"));
        OpenFreshDb(db, engine, dir.path());
        QStringList words;
        if (engine == DbEngine::SQLite) {
            // SQLite's own keyword list, read through its C interface by index from zero up to the
            // keyword count.
            for (int i = 0; i < sqlite3_keyword_count(); ++i) {
                const char *word = nullptr;
                int length = 0;
                QCOMPARE(sqlite3_keyword_name(i, &word, &length), SQLITE_OK);
                words << QString::fromLatin1(word, length);
            }
        } else {
            // catcode R selects fully reserved keywords and T those reserved except as a type or
            // function name; both kinds must be refused.
            for (const DbRow &r : db.rows(QStringLiteral("select word from pg_get_keywords() where catcode in ('R','T')")))
                words << r.text(QStringLiteral("word"));
            // System columns belong to a table, so one is made and its attributes with negative
            // numbers are read as the system column names.
            db.exec(QStringLiteral("create table KG_WORDS (ID int)"));
            for (const DbRow &r : db.rows(QStringLiteral(
                     "select attname from pg_attribute where attrelid = 'kg_words'::regclass and attnum < 0")))
                words << r.text(QStringLiteral("attname"));
        }
        // A listing that came back empty or nearly so would let the loop below pass without
        // testing anything.
        QVERIFY(words.size() > 20);
        for (const QString &word : words) {
            QVERIFY2(!NewColumnNameRefusal(word).isEmpty(), qPrintable(word));
            // The lower-case pass checks that refusal ignores letter case, as with ROWID and rowid
            // above.
            QVERIFY2(!NewColumnNameRefusal(word.toLower()).isEmpty(), qPrintable(word));
        }
    }

    // Names the rule lets through are columns like any other on both
    // engines: made, written and read back by name.
    void acceptedNamesAreColumns_data() { AddEngineColumn(); }
    void acceptedNamesAreColumns()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("accepted"));
        OpenFreshDb(db, engine, dir.path());
        const QStringList names{QStringLiteral("Remark_1"), QStringLiteral("name"), QStringLiteral("value"),
                                QStringLiteral("type"), QStringLiteral("data"), QStringLiteral("level"),
                                QStringLiteral("xmin2"), QString(QStringLiteral("D") + QString(62, u'x'))};
        db.exec(QStringLiteral("create table KG_NAMES (ID int)"));
        for (const QString &name : names) {
            QVERIFY2(NewColumnNameRefusal(name).isEmpty(), qPrintable(name));
            // The name goes into the statement unquoted, so a name the rule accepts but the engine
            // reads as a key word would fail here.
            db.exec(QStringLiteral("alter table KG_NAMES add %1 varchar(20)").arg(name));
        }
        db.exec(QStringLiteral("insert into KG_NAMES (ID) values (7)"));
        for (const QString &name : names) {
            // The columns are varchar(20), so each is written and compared as the name cut to 20
            // characters; the 63-character name stores only its first 20.
            db.exec(QStringLiteral("update KG_NAMES set %1=? where ID=7").arg(name), {name.left(20)});
            QCOMPARE(db.scalar(QStringLiteral("select %1 from KG_NAMES where ID=7").arg(name)).toString(), name.left(20));
        }
    }
};

QTEST_MAIN(TestNewColumnNames)
#include "test_new_column_names.moc"
