// 屏幕保护 asks the desktop's screen saver through xdg-screensaver; where
// the tool is missing or no saver answers, the user is told so.
#include "core/files/Shell.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

class TestScreenSaver : public QObject {
    Q_OBJECT
private slots:
    // Three rows: the script exits 0 and nothing is refused; it exits 4, or no script exists, and
    // the user gets the refusal text.
    void startsOrSaysWhy_data()
    {
        QTest::addColumn<QString>("tool"); // the script's body; empty: no tool at all
        QTest::addColumn<bool>("refused");
        QTest::newRow("a saver answers") << QStringLiteral("exit 0") << false;
        QTest::newRow("none answers") << QStringLiteral("exit 4") << true;
        QTest::newRow("no tool") << QString() << true;
    }
    void startsOrSaysWhy()
    {
        QFETCH(QString, tool);
        QFETCH(bool, refused);
        QTemporaryDir bin;
        // The script writes its first argument into this file, so the test can check what the tool
        // was asked.
        const QString asked = bin.path() + QStringLiteral("/asked");
        if (!tool.isEmpty()) {
            QFile script(bin.path() + QStringLiteral("/xdg-screensaver"));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\n%2\n").arg(asked, tool).toUtf8());
            script.close();
            // The owner-execute bit is needed, or the script could not be run as a command.
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const QByteArray oldPath = qgetenv("PATH");
        // PATH holds only the temporary directory, so the "no tool" row finds nothing there.
        qputenv("PATH", QFile::encodeName(bin.path()));
        // The guard puts PATH back even when a failed QCOMPARE returns from the test early.
        const auto restore = qScopeGuard([&] { qputenv("PATH", oldPath); });
        const QString refusal = StartScreenSaver();
        QCOMPARE(refusal.isEmpty(), !refused);
        if (refused) QCOMPARE(refusal, QStringLiteral("本机没有可以启动的屏幕保护程序。"));
        if (!tool.isEmpty()) {
            QFile seen(asked);
            QVERIFY(seen.open(QIODevice::ReadOnly));
            // The tool must have been called with "activate" as its first argument.
            QCOMPARE(seen.readAll().trimmed(), QByteArray("activate"));
        }
    }
};

QTEST_MAIN(TestScreenSaver)
#include "test_screen_saver.moc"
