// The ini files: large files are read in one pass and keys at their end are
// found; a rewrite keeps comments, unknown lines and untouched keys as they
// stood; a file that cannot be written is reported and nothing changes.
#include "core/files/IniFile.h"
#include "core/files/TextCodec.h"
#include "support/CoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}
} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    // A print-format file of several megabytes: every section is found, the
    // last one too, and a write changes only its own line.
    void largeFileIsReadWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/PrintFormat.ini");
        QByteArray text;
        const int sections = 60000;
        for (int i = 0; i < sections; ++i)
            text += QStringLiteral("[格式%1]\r\nFileName=模板%1.kgr\r\nPreview=1\r\nAllRows=%2\r\n\r\n")
                        .arg(i)
                        .arg(i % 40)
                        .toUtf8();
        text = EncodeGbk(QString::fromUtf8(text));
        QVERIFY(text.size() > 3 * 1024 * 1024);
        writeBytes(path, text);

        IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("格式0"), QStringLiteral("FileName")), QStringLiteral("模板0.kgr"));
        QCOMPARE(ini.readString(QStringLiteral("格式%1").arg(sections - 1), QStringLiteral("filename")),
                 QStringLiteral("模板%1.kgr").arg(sections - 1));
        QCOMPARE(ini.readInteger(QStringLiteral("格式%1").arg(sections - 1), QStringLiteral("AllRows")), (sections - 1) % 40);
        QVERIFY(!ini.valueExists(QStringLiteral("格式%1").arg(sections), QStringLiteral("FileName")));

        QVERIFY(ini.writeString(QStringLiteral("格式%1").arg(sections - 1), QStringLiteral("AllRows"), QStringLiteral("7")));
        const QByteArray after = readBytes(path);
        QCOMPARE(after.size(), text.size() - 1); // "39" became "7"
        QCOMPARE(IniFile(path).readString(QStringLiteral("格式%1").arg(sections - 1), QStringLiteral("AllRows")),
                 QStringLiteral("7"));
    }

    // Comments, blank lines, lines that are no key, keys before the first
    // section, and the spelling of untouched keys all survive a rewrite.
    void rewriteKeepsWhatItDoesNotChange()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Default.ini");
        const QString original = QStringLiteral("; 库管的设置\r\n"
                                                "orphan=1\r\n"
                                                "[Public]\r\n"
                                                "; 软件类型\r\n"
                                                "SoftType = 2\r\n"
                                                "这一行看不懂\r\n"
                                                "LoginName=张三\r\n"
                                                "\r\n"
                                                "[Other]\r\n"
                                                "# not a comment for us, but kept\r\n"
                                                "Key=Value\r\n");
        writeBytes(path, EncodeGbk(original));
        IniFile ini(path);
        QCOMPARE(ini.readInteger(QStringLiteral("public"), QStringLiteral("softtype")), 2);
        QVERIFY(!ini.valueExists(QString(), QStringLiteral("orphan")));

        // A changed key keeps its place; a new key goes to the end of its
        // section, before the blank line; a new section goes to the end.
        QVERIFY(ini.writeString(QStringLiteral("PUBLIC"), QStringLiteral("loginname"), QStringLiteral("李四")));
        QVERIFY(ini.writeString(QStringLiteral("Public"), QStringLiteral("SRF"), QStringLiteral("五笔")));
        QVERIFY(ini.writeString(QStringLiteral("RKD"), QStringLiteral("FileName"), QStringLiteral("a.kgr")));
        const QString expected = QStringLiteral("; 库管的设置\r\n"
                                                "orphan=1\r\n"
                                                "[Public]\r\n"
                                                "; 软件类型\r\n"
                                                "SoftType = 2\r\n"
                                                "这一行看不懂\r\n"
                                                "LoginName=李四\r\n"
                                                "SRF=五笔\r\n"
                                                "\r\n"
                                                "[Other]\r\n"
                                                "# not a comment for us, but kept\r\n"
                                                "Key=Value\r\n"
                                                "\r\n"
                                                "[RKD]\r\n"
                                                "FileName=a.kgr\r\n");
        const QByteArray written = readBytes(path);
        QCOMPARE(DecodeGbk(written), expected);
        QCOMPARE(written, EncodeGbk(expected)); // still GBK

        // Erasing a section takes its lines and nothing else.
        QVERIFY(ini.eraseSection(QStringLiteral("other")));
        QVERIFY(!DecodeGbk(readBytes(path)).contains(QStringLiteral("Key=Value")));
        QVERIFY(DecodeGbk(readBytes(path)).contains(QStringLiteral("; 软件类型")));
        QCOMPARE(IniFile(path).readString(QStringLiteral("RKD"), QStringLiteral("FileName")), QStringLiteral("a.kgr"));
    }

    // A section or key written twice: the last value counts and the write
    // goes to that line.
    void repeatedSectionsAndKeys()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/x.ini");
        writeBytes(path, "[A]\r\nK=1\r\nK=2\r\n[B]\r\nK=b\r\n[a]\r\nL=3\r\n");
        IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("K")), QStringLiteral("2"));
        QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("L")), QStringLiteral("3"));
        QCOMPARE(ini.readSection(QStringLiteral("a")), (QStringList{QStringLiteral("K"), QStringLiteral("L")}));
        QVERIFY(ini.writeString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("9")));
        QCOMPARE(readBytes(path), QByteArray("[A]\r\nK=1\r\nK=9\r\n[B]\r\nK=b\r\n[a]\r\nL=3\r\n"));
        QCOMPARE(IniFile(path).readString(QStringLiteral("A"), QStringLiteral("K")), QStringLiteral("9"));
    }

    // A new file is readable by its owner only; a file that cannot be
    // written is reported, the one on disk stays whole and the values read
    // stay those of the file.
    void newFilesArePrivateAndFailuresAreReported()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Default.ini");
        IniFile ini(path);
        QVERIFY(ini.writeString(QStringLiteral("Public"), QStringLiteral("LoginName"), QStringLiteral("admin")));
        QCOMPARE(FileModeBits(path), 0600);
        QVERIFY(ini.lastError().isEmpty());

        // The folder of the file vanishes: nothing can be written there.
        const QString gone = dir.path() + QStringLiteral("/gone/Default.ini");
        QDir().mkpath(dir.path() + QStringLiteral("/gone"));
        writeBytes(gone, "[Public]\r\nLoginName=old\r\n");
        IniFile lost(gone);
        QVERIFY(QDir(dir.path() + QStringLiteral("/gone")).removeRecursively());
        QVERIFY(!lost.writeString(QStringLiteral("Public"), QStringLiteral("LoginName"), QStringLiteral("new")));
        QVERIFY(!lost.lastError().isEmpty());
        QCOMPARE(lost.readString(QStringLiteral("Public"), QStringLiteral("LoginName")), QStringLiteral("old"));

        // A folder where the file should be: the write fails and the
        // folder is left as it was.
        const QString blocked = dir.path() + QStringLiteral("/PrintFormat.ini");
        QVERIFY(QDir().mkpath(blocked));
        IniFile print(blocked);
        QVERIFY(!print.writeStrings(QStringLiteral("RKD"), {{QStringLiteral("FileName"), QStringLiteral("a.kgr")},
                                                            {QStringLiteral("Preview"), QStringLiteral("1")}}));
        QVERIFY(!print.valueExists(QStringLiteral("RKD"), QStringLiteral("FileName")));
        QVERIFY(QFileInfo(blocked).isDir());
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Default.ini")});
    }
};

QTEST_MAIN(TestIniFile)
#include "test_ini_file.moc"
