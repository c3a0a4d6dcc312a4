// The one-line input dialog, the message box and the copy into a new file.
#include "core/files/FileCopy.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/FileListTexts.h"
#include "core/ui/MsgBox.h"
#include "core/ui/TFormInputQuery.h"
#include "support/TestSupport.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QHeaderView>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeView>

#include <csignal>
#include <sys/resource.h>

namespace {
// Returns the path after a successful open and an empty string otherwise, so the result can be
// passed straight on as a file name.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(bytes);
    return path;
}
// An unreadable file reads as empty bytes.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestSharedDialogs : public QObject {
    Q_OBJECT
private slots:
    // A dialog without a folder of its caller starts in the documents
    // folder, or in the home folder where there is none: a missing folder
    // would be offered as the file's name.
    void fileDialogsStartInAFolderThatExists()
    {
        // HOME and XDG_CONFIG_HOME point into a temporary folder, so the documents location
        // resolves under it and starts out missing.
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
        // Restores the environment and the hook however the test leaves, including when a failed
        // check returns early. A null old value means the variable was unset, so it is unset
        // again.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            if (oldConfig.isNull()) qunsetenv("XDG_CONFIG_HOME");
            else qputenv("XDG_CONFIG_HOME", oldConfig);
            SetFileDialogHook({});
        });
        QString seen;
        SetFileDialogHook([&](const FileDialogRequest &r) {
            seen = r.folder;
            return QString();
        });
        FileDialogRequest request;
        request.title = QStringLiteral("打开");
        AskOpenFileName(nullptr, request);
        // With no folder given and no Documents folder, the home folder is used.
        QCOMPARE(seen, home.path());
        request.folder = home.path() + QStringLiteral("/不存在");
        // A folder that does not exist falls back the same way.
        AskOpenFileName(nullptr, request);
        QCOMPARE(seen, home.path());
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        request.folder.clear();
        AskOpenFileName(nullptr, request);
        // Once Documents exists, it is preferred.
        QCOMPARE(seen, home.path() + QStringLiteral("/Documents"));
    }

    // The file list of the dialogs: titles, sizes and dates in Chinese,
    // the columns wide enough for them.
    void fileListReadsChinese()
    {
        QTemporaryDir dir;
        QFile file(dir.path() + QStringLiteral("/清单.xlsx"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 1536 bytes, which FileSizeText shows starting with 1.5 because 1536 / 1024 = 1.5.
        file.write(QByteArray(1536, 'x'));
        file.close();
        const QDateTime stamp(QDate(2026, 12, 13), QTime(9, 5));
        // The modification time is set through an open file; a fixed stamp makes the date column
        // comparable.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        file.close();

        QFileDialog dialog(nullptr, QStringLiteral("打开"), dir.path());
        DressFileDialog(dialog);
        // DressFileDialog installs ChineseFileList as the proxy over the dialog's
        // QFileSystemModel.
        auto *list = qobject_cast<ChineseFileList *>(dialog.proxyModel());
        QVERIFY(list);
        QCOMPARE(list->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("名称"));
        QCOMPARE(list->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("大小"));
        QCOMPARE(list->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("类型"));
        QCOMPARE(list->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("修改日期"));
        auto *files = qobject_cast<QFileSystemModel *>(list->sourceModel());
        QVERIFY(files);
        const QModelIndex folder = files->index(dir.path());
        // QFileSystemModel loads folders in the background, so the row is awaited with
        // QTRY_COMPARE.
        QTRY_COMPARE(files->rowCount(folder), 1);
        const QModelIndex name = list->mapFromSource(files->index(0, 0, folder));
        QCOMPARE(name.data().toString(), QStringLiteral("清单.xlsx"));
        QCOMPARE(name.siblingAtColumn(1).data().toString(), FileSizeText(1536));
        QVERIFY2(FileSizeText(1536).startsWith(QStringLiteral("1.5")), qPrintable(FileSizeText(1536)));
        QCOMPARE(name.siblingAtColumn(3).data().toString(), QStringLiteral("2026-12-13 09:05"));

        auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(details);
        const QFontMetrics metrics(details->font());
        // The columns must fit the widest texts they hold, here a size just under 1 GB and a full
        // date with its time.
        QVERIFY(details->header()->sectionSize(1) > metrics.horizontalAdvance(QStringLiteral("1023.9 MB")));
        QVERIFY(details->header()->sectionSize(3) > metrics.horizontalAdvance(QStringLiteral("2026-12-13 09:05")));
        QCOMPARE(dialog.labelText(QFileDialog::FileName), QStringLiteral("文件名："));
    }

    void inputQueryModes()
    {
        // Mode 0 shows the text plainly with OK as the default button; mode 1 masks the input.
        TFormInputQuery plain(nullptr, QStringLiteral("标题"), QStringLiteral("请输入："), 0, QStringLiteral("abc"));
        QCOMPARE(plain.windowTitle(), QStringLiteral("标题"));
        QCOMPARE(plain.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("请输入："));
        auto *edit = plain.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        QCOMPARE(edit->text(), QStringLiteral("abc"));
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        QCOMPARE(plain.findChild<QPushButton *>(QStringLiteral("btOK"))->text(), QStringLiteral("确定[&O]"));
        QVERIFY(plain.findChild<QPushButton *>(QStringLiteral("btOK"))->isDefault());
        QCOMPARE(plain.findChild<QPushButton *>(QStringLiteral("btCancel"))->text(), QStringLiteral("取消[&C]"));

        TFormInputQuery masked(nullptr, QString(), QString(), 1, QString());
        QCOMPARE(masked.findChild<QLineEdit *>(QStringLiteral("Edit1"))->echoMode(), QLineEdit::Password);

        // Mode 2 must be answered: no cancel button, Esc does nothing.
        TFormInputQuery forced(nullptr, QString(), QString(), 2, QString());
        // Shown and exposed first, since isVisible and key handling need a shown window.
        forced.show();
        QVERIFY(QTest::qWaitForWindowExposed(&forced));
        QVERIFY(!forced.findChild<QPushButton *>(QStringLiteral("btCancel"))->isVisible());
        QVERIFY(forced.findChild<QPushButton *>(QStringLiteral("btOK"))->isVisible());
        // Esc would reject an ordinary dialog; in mode 2 it does nothing and the dialog stays
        // open.
        QTest::keyClick(&forced, Qt::Key_Escape);
        QVERIFY(forced.isVisible());
        forced.findChild<QPushButton *>(QStringLiteral("btOK"))->click();
        QVERIFY(!forced.isVisible());
        QCOMPARE(forced.result(), int(QDialog::Accepted));
    }

    // Questions name their buttons in Chinese ("是-备份；否-不备份；取消-不
    // 退出"), so the buttons read so too; the default and Esc stay as asked.
    void messageBoxButtonsReadChinese()
    {
        QStringList texts;
        QString defaultText;
        // MsgBox blocks in its own event loop, so a zero-delay timer reaches the box once that
        // loop runs, reads its buttons and presses Esc.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (QAbstractButton *b : box->buttons()) texts << b->text();
            defaultText = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        const int answer = MsgBox(nullptr, QStringLiteral("退出时备份数据吗(是-备份；否-不备份；取消-不退出)?"),
                                  QStringLiteral("提示"), MsgIcon::Question, MB_Yes | MB_No | MB_Cancel, MB_No);
        // Esc answers with the cancel button.
        QCOMPARE(answer, int(MB_Cancel));
        // Both lists are sorted because the button order comes from the platform style.
        texts.sort();
        QStringList expected{QStringLiteral("是(&Y)"), QStringLiteral("否(&N)"), QStringLiteral("取消")};
        expected.sort();
        QCOMPARE(texts, expected);
        QCOMPARE(defaultText, QStringLiteral("否(&N)"));

        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            // A box asked for OK alone shows one button, labelled 确定.
            texts = {box->buttons().value(0)->text()};
            box->buttons().value(0)->click();
        });
        QCOMPARE(MsgBox(nullptr, QStringLiteral("x"), QStringLiteral("提示"), MsgIcon::Warning, MB_OK), int(MB_OK));
        QCOMPARE(texts, QStringList{QStringLiteral("确定")});
    }

    void inputQueryReturnsTheText()
    {
        QString value = QStringLiteral("old");
        // OK takes the typed text.
        QTimer::singleShot(0, [] {
            // The timer fires once InputQueryDlg's dialog is modal, so the text goes into the
            // running dialog.
            auto *dlg = qobject_cast<TFormInputQuery *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("new"));
            dlg->findChild<QPushButton *>(QStringLiteral("btOK"))->click();
        });
        // InputQueryDlg returns true on OK and writes the typed text into value.
        QVERIFY(InputQueryDlg(QStringLiteral("c"), QStringLiteral("p"), 0, value));
        QCOMPARE(value, QStringLiteral("new"));
        // Cancel leaves the value as it was.
        QTimer::singleShot(0, [] {
            auto *dlg = qobject_cast<TFormInputQuery *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("other"));
            dlg->findChild<QPushButton *>(QStringLiteral("btCancel"))->click();
        });
        // Returns false on Cancel.
        QVERIFY(!InputQueryDlg(QStringLiteral("c"), QStringLiteral("p"), 0, value));
        QCOMPARE(value, QStringLiteral("new"));
    }

    void copyIntoANewFile()
    {
        QTemporaryDir dir;
        // Bytes that vary, char(i * 7) repeating every 256 positions, so bytes shifted by fewer
        // than 256 positions or zeroed fail the compare.
        QByteArray bytes(300000, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
        const QString src = writeFile(dir.filePath(QStringLiteral("a.bak")), bytes);
        const QString dst = dir.filePath(QStringLiteral("b.bak"));
        QVERIFY(CopyNewFile(src, dst));
        QCOMPARE(readFile(dst), bytes);
        // An existing target is refused and left untouched.
        const QString kept = writeFile(dir.filePath(QStringLiteral("c.bak")), "keep me");
        QVERIFY(!CopyNewFile(src, kept));
        QCOMPARE(readFile(kept), QByteArray("keep me"));
        // An empty source gives an empty copy.
        const QString empty = writeFile(dir.filePath(QStringLiteral("e.bak")), QByteArray());
        // An empty source still creates the target file.
        QVERIFY(CopyNewFile(empty, dir.filePath(QStringLiteral("e2.bak"))));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("e2.bak"))));
    }

    // Every failing case must leave no target file behind, including one that fails after the
    // target could have been opened.
    void failedCopiesLeaveNoTarget_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::newRow("missing source") << "missing.bak" << "t1.bak";
        // The dot resolves to the temporary folder itself.
        QTest::newRow("source is a folder") << "." << "t2.bak";
        QTest::newRow("target folder missing") << "a.bak" << "no/such/folder/t3.bak";
        // Reading this file fails at once with an input/output error.
        QTest::newRow("read error") << "/proc/self/mem" << "t4.bak";
    }
    void failedCopiesLeaveNoTarget()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("a.bak")), "data");
        // Absolute sources are used as they stand; others are taken within the temporary folder,
        // where only a.bak exists.
        const QString src = source.startsWith('/') ? source : dir.filePath(source);
        const QString dst = dir.filePath(target);
        QVERIFY(!CopyNewFile(src, dst));
        QVERIFY(!QFileInfo::exists(dst));
    }

    void writeErrorIsNoSuccess()
    {
        // A file-size limit makes the writes fail halfway, as a full disk would.
        QTemporaryDir dir;
        // A 1 MiB source, written before the limit is lowered.
        const QString src = writeFile(dir.filePath(QStringLiteral("big.bak")), QByteArray(1 << 20, 'x'));
        const QString dst = dir.filePath(QStringLiteral("copy.bak"));
        struct rlimit old {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Ignoring SIGXFSZ keeps the process alive when a write passes the limit, so the write
        // fails instead.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // A soft limit of 100000 bytes, about a tenth of the source.
        small.rlim_cur = 100000;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool copied = CopyNewFile(src, dst);
        // The limit and the signal are restored before any check, so a failed check cannot leave
        // them in force for later tests.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        QVERIFY(!copied);
        // The partly written copy must have been removed.
        QVERIFY(!QFileInfo::exists(dst));
    }
};

QTEST_MAIN(TestSharedDialogs)
#include "test_shared_dialogs.moc"
