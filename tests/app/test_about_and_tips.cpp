// The about box and the tips window (日积月累) on both engines.
#include "app/FormAbout.h"
#include "app/FormMain.h"
#include "app/FormRjyl.h"
#include "core/session/DataModule.h"
#include "core/ui/MdiChild.h"
#include "core/session/SessionState.h"
#include "core/files/Shell.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

namespace {
// Reads the stored numbers straight from GG_RJYL, sorted, so each check sees what reached the
// table rather than what the window lists.
QStringList idsIn(Db &db)
{
    QStringList ids;
    for (const DbRow &r : db.rows(QStringLiteral("select ID from GG_RJYL order by ID"))) ids << r.text(QStringLiteral("ID"));
    return ids;
}

// Reads one tip's stored answer by its number; the tests compare it with what was typed to prove a
// change was written, not just shown.
QString answerOf(Db &db, const QString &id)
{
    return db.scalar(QStringLiteral("select ANSWER from GG_RJYL where ID=?"), {id}).toString();
}

// Types through the widgets the user sees: column 0 of the grid's current row takes the number,
// column 1 the question, and DBMemo1 the answer. The current row must already have items in both
// columns, since the items are used without a null check.
void typeRow(TFormRjyl *w, const QString &id, const QString &question, const QString &answer)
{
    auto *grid = w->findChild<QTableWidget *>(QStringLiteral("DBGrid1"));
    grid->item(w->currentRow(), 0)->setText(id);
    grid->item(w->currentRow(), 1)->setText(question);
    w->findChild<QPlainTextEdit *>(QStringLiteral("DBMemo1"))->setPlainText(answer);
}
} // namespace

// Each test gets a fresh home and session from init; the tips tests also open an account set whose
// tips table is reduced to two known rows.
class TestAboutAndTips : public QObject {
    Q_OBJECT
    std::unique_ptr<TempHome> m_home;
    // Owns MainConnection, the connection the forms and the checks share; cleanup resets it before
    // the home it lives in.
    std::unique_ptr<TFormDM> m_dm;
    QTemporaryDir m_dir;

    // Inserting 0002 before 0001 makes the storage order differ from the number order, so a window
    // that lists 0001 first has sorted by number.
    void openAccountSet(DbEngine engine)
    {
        m_dm = std::make_unique<TFormDM>();
        OpenFreshAccountSet(m_dm->MainConnection, engine, m_dir.path(), false);
        m_dm->MainConnection.exec(QStringLiteral("delete from GG_RJYL"));
        m_dm->MainConnection.exec(QStringLiteral("insert into GG_RJYL(ID,QUESTION,ANSWER) values('0002','问题二','回答二')"));
        m_dm->MainConnection.exec(QStringLiteral("insert into GG_RJYL(ID,QUESTION,ANSWER) values('0001','问题一','回答一')"));
    }

private slots:
    // The about box builds its title and web link from these session values. The login name has no
    // menu rights, so the menu tests show that Help items run without any right.
    void init()
    {
        m_home = std::make_unique<TempHome>();
        ResetSession();
        Session().SoftTitle = QStringLiteral("库管物资管理系统");
        Session().SoftEdition = QStringLiteral("标准版");
        Session().VendorWebHost = QStringLiteral("relay.kuguan.invalid");
        Session().LoginName = QStringLiteral("zhang"); // no menu rights at all
    }

    // The hook is cleared first because the about test's hook captures a local of that test, which
    // is gone once it returns.
    void cleanup()
    {
        SetShellOpenHook({});
        m_dm.reset();
        m_home.reset();
    }

    void aboutBox()
    {
        TFormAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("关于本软件"));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lbTitle"))->text(), QStringLiteral("库管物资管理系统[标准版]"));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lbVer"))->text(), QStringLiteral("Ver15.0613"));
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("lbCorp"))->text().startsWith(QStringLiteral("    研发单位：")));
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("lbAddr"))->text().startsWith(QStringLiteral("        地址：")));
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("lbTele"))->text().startsWith(QStringLiteral("        电话：")));
        QLabel *web = about.findChild<QLabel *>(QStringLiteral("lbWeb"));
        QCOMPARE(web->text(), QStringLiteral("relay.kuguan.invalid"));
        QCOMPARE(web->cursor().shape(), Qt::PointingHandCursor);
        QString opened;
        SetShellOpenHook([&](const QString &p) {
            opened = p;
            return true;
        });
        QTest::mouseClick(web, Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("http://relay.kuguan.invalid"));
    }

    // The about box is modal, so MenuItemClick does not return until it closes. The zero-delay
    // timer runs inside that modal loop, notes the box's object name and closes it; without it the
    // test would hang.
    void aboutBoxFromMenuWithoutRights()
    {
        openAccountSet(DbEngine::SQLite);
        TFormMain w;
        w.show();
        bool seen = false;
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                seen = modal->objectName() == QLatin1String("FormAbout");
                modal->close();
            }
        });
        w.MenuItemClick(QStringLiteral("Help_About"));
        QVERIFY(seen);
    }

    // Runs the test once per database engine.
    void tipsWriteEveryChange_data() { AddEngineColumn(); }
    void tipsWriteEveryChange()
    {
        KG_ENGINE(engine);
        openAccountSet(engine);
        Db &db = m_dm->MainConnection;
        TFormMain w;
        w.show();
        w.MenuItemClick(QStringLiteral("Help_Rjyl")); // runs without a menu right
        QVERIFY(FormRjyl);
        QCOMPARE(w.tabBar()->tabText(FormTabIndex(FormRjyl)), QStringLiteral("日积月累"));
        TFormRjyl *t = FormRjyl;
        QCOMPARE(t->tips().size(), 2);
        QCOMPARE(t->tips().first().id, QStringLiteral("0001")); // ordered by number
        QCOMPARE(t->findChild<QPlainTextEdit *>(QStringLiteral("DBMemo1"))->toPlainText(), QStringLiteral("回答一"));

        // Insert and post.
        t->Insert();
        // Insert adds an empty row and switches to Insert state; Post returns true only once the
        // row is stored.
        QCOMPARE(t->state(), TFormRjyl::State::Insert);
        typeRow(t, QStringLiteral("0003"), QStringLiteral("问题三"), QStringLiteral("回答三"));
        QVERIFY(t->Post());
        QCOMPARE(idsIn(db), (QStringList{"0001", "0002", "0003"}));

        // An edit is stored when the user moves to another row.
        t->First();
        const QString firstId = t->tips().first().id;
        t->findChild<QPlainTextEdit *>(QStringLiteral("DBMemo1"))->setPlainText(QStringLiteral("新回答"));
        QCOMPARE(t->state(), TFormRjyl::State::Edit);
        // Moving to another row posts the pending edit first, then the form returns to Browse.
        t->Next();
        QCOMPARE(t->currentRow(), 1);
        QCOMPARE(answerOf(db, firstId), QStringLiteral("新回答"));
        QCOMPARE(t->state(), TFormRjyl::State::Browse);

        // Cancel drops the change.
        t->findChild<QPlainTextEdit *>(QStringLiteral("DBMemo1"))->setPlainText(QStringLiteral("不要"));
        // Cancel restores the row from what is stored, so its answer again equals the database's
        // and not the text typed.
        t->Cancel();
        QCOMPARE(answerOf(db, t->tips().at(t->currentRow()).id), t->tips().at(t->currentRow()).answer);
        QVERIFY(t->tips().at(t->currentRow()).answer != QStringLiteral("不要"));

        // Delete without a question.
        MsgRecorder rec;
        // The number is taken before Delete because the current row changes afterwards.
        const QString gone = t->tips().at(t->currentRow()).id;
        t->Delete();
        QCOMPARE(rec.count(), 0);
        QVERIFY(!idsIn(db).contains(gone));

        // A row without a number is refused with a message; nothing is lost.
        t->Insert();
        typeRow(t, QString(), QStringLiteral("无编号"), QStringLiteral("x"));
        // A row without a number is refused, and the form stays in Insert so the typed question
        // and answer remain on screen.
        QVERIFY(!t->Post());
        QCOMPARE(rec.lastText(), QStringLiteral("当前行[序号]还没有填呢！"));
        QCOMPARE(t->state(), TFormRjyl::State::Insert);
        {
            // The cursor waits in the number's cell of the refused row.
            auto *grid = t->findChild<QTableWidget *>(QStringLiteral("DBGrid1"));
            // The cursor is moved to the question column first, so the next check shows the
            // refused Post moves it back to column 0.
            grid->setCurrentCell(t->currentRow(), 1);
            QVERIFY(!t->Post());
            QCOMPARE(grid->currentRow(), t->currentRow());
            QCOMPARE(grid->currentColumn(), 0);
        }
        // Dropping the refused row keeps Last on a stored tip for the closing check.
        t->Cancel();

        // A pending change is stored when the window closes.
        t->Last();
        t->findChild<QPlainTextEdit *>(QStringLiteral("DBMemo1"))->setPlainText(QStringLiteral("关闭前"));
        const QString lastId = t->tips().at(t->currentRow()).id;
        // Closing through btExit posts the pending edit, clears FormRjyl and leaves one tab.
        t->findChild<QPushButton *>(QStringLiteral("btExit"))->click();
        QVERIFY(!FormRjyl);
        QCOMPARE(w.tabBar()->count(), 1);
        QCOMPARE(answerOf(db, lastId), QStringLiteral("关闭前"));
    }

    // Leaving the program while a question is still being typed in its
    // cell stores what was typed.
    void tipsCellBeingTypedIsStoredAtExit()
    {
        openAccountSet(DbEngine::SQLite);
        Db &db = m_dm->MainConnection;
        // The file path is kept so the database can be opened again after the main window has
        // closed it.
        const QString dbPath = db.handle().databaseName();
        TFormMain w;
        w.show();
        w.MenuItemClick(QStringLiteral("Help_Rjyl"));
        auto *grid = FormRjyl->findChild<QTableWidget *>(QStringLiteral("DBGrid1"));
        grid->setCurrentCell(0, 1);
        // The editor's text has not yet reached the grid item; closing the main window must commit
        // it to the cell and then store it.
        grid->editItem(grid->item(0, 1));
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("还在输入的问题"));
        MsgRecorder rec;
        w.close(); // no backup right: no exit question
        QVERIFY(!w.isVisible());
        QVERIFY(!FormRjyl);
        QCOMPARE(rec.count(), 0);
        // Reopening the file shows what was written to disk, not what a window still holds.
        db.openSqlite(dbPath);
        QCOMPARE(db.scalar(QStringLiteral("select QUESTION from GG_RJYL where ID=?"), {QStringLiteral("0001")}).toString(),
                 QStringLiteral("还在输入的问题"));
    }

    void tipsDuplicateNumberRefused_data() { AddEngineColumn(); }
    void tipsDuplicateNumberRefused()
    {
        KG_ENGINE(engine);
        openAccountSet(engine);
        Db &db = m_dm->MainConnection;
        TFormMain w;
        w.MenuItemClick(QStringLiteral("Help_Rjyl"));
        TFormRjyl *t = FormRjyl;
        MsgRecorder rec;
        t->Insert();
        typeRow(t, QStringLiteral("0001"), QStringLiteral("重复"), QStringLiteral("重复"));
        // Post must report the database's refusal through a message starting with the save failure
        // text, not throw.
        const bool posted = t->Post();
        // The number is the key of the tips: a second 0001 cannot be stored.
        QVERIFY(!posted);
        QVERIFY(rec.lastText().startsWith(QStringLiteral("保存失败！")));
        QCOMPARE(t->state(), TFormRjyl::State::Insert);
        QCOMPARE(idsIn(db), (QStringList{"0001", "0002"}));
        // The window stays open while its change cannot be stored.
        MdiSubWindowOf(t)->close();
        QVERIFY(FormRjyl);
        t->Cancel();
        MdiSubWindowOf(t)->close();
        QVERIFY(!FormRjyl);
    }

    void tipsEditOfRowGoneElsewhereIsNoSuccess_data() { AddEngineColumn(); }
    void tipsEditOfRowGoneElsewhereIsNoSuccess()
    {
        KG_ENGINE(engine);
        openAccountSet(engine);
        Db &db = m_dm->MainConnection;
        TFormMain w;
        w.MenuItemClick(QStringLiteral("Help_Rjyl"));
        TFormRjyl *t = FormRjyl;
        MsgRecorder rec;
        t->First();
        t->Edit();
        typeRow(t, QStringLiteral("0001"), QStringLiteral("改过"), QStringLiteral("改过的回答"));
        // Another workstation removes the tip while it is being edited.
        db.exec(QStringLiteral("delete from GG_RJYL where ID=?"), {QStringLiteral("0001")});
        // An update that touches no row must count as a failure, and the form stays in Edit so the
        // typed text is not lost.
        const bool posted = t->Post();
        // Nothing was stored: the edit must not pass for saved.
        QVERIFY(!posted);
        QVERIFY(rec.lastText().startsWith(QStringLiteral("保存失败！")));
        QCOMPARE(t->state(), TFormRjyl::State::Edit);
        QCOMPARE(idsIn(db), (QStringList{"0002"}));
        t->Cancel();
        MdiSubWindowOf(t)->close();
        QVERIFY(!FormRjyl);
    }
};

QTEST_MAIN(TestAboutAndTips)
#include "test_about_and_tips.moc"
