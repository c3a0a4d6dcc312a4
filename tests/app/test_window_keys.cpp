// The keys of every window the main menu opens, as the administrator on the
// demo account set: an Alt letter reaches one target in a window (the main
// menu bar's letters stay the menu bar's in every child window, and no two
// buttons of one window share a letter), and Esc closes every dialog
// wherever its focus starts.
#include "app/FormMain.h"
#include "app/FormNavigator.h"
#include "app/MainMenuTable.h"
#include "core/files/Shell.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MdiChild.h"
#include "documents/kinds/TFormKC_Pdzbb.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

namespace {
// They hand over to programs outside (the screen saver; the updater, which
// closes this program first).
const QStringList kOutsidePrograms = {QStringLiteral("XT_Protect"), QStringLiteral("XT_UpdateSoft")};
// The lock screen opens only to the password: Esc must not close it.
const QStringList kEscKeepsOpen = {QStringLiteral("XT_LockScreen")};

// The Alt letter of a caption ("表栏[&B]" → 'B'); null when it has none.
QChar mnemonic(const QString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

// The captions with an Alt letter in a window, by letter: its buttons and
// the labels that lead to a control.
QMap<QChar, QStringList> windowMnemonics(QWidget *window)
{
    QMap<QChar, QStringList> keys;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(window)) continue;
        const QChar k = mnemonic(b->text());
        if (!k.isNull()) keys[k] << b->text();
    }
    for (QLabel *l : window->findChildren<QLabel *>()) {
        if (!l->buddy() || !l->isVisibleTo(window)) continue;
        const QChar k = mnemonic(l->text());
        if (!k.isNull()) keys[k] << l->text();
    }
    return keys;
}

// "window: 表栏[&B] against the menu bar" and "window: 热键[&H] against 补货[&H]".
QStringList collisions(const QString &window, QWidget *w, const QMap<QChar, QString> &menuBar)
{
    QStringList found;
    const QMap<QChar, QStringList> keys = windowMnemonics(w);
    for (auto k = keys.cbegin(); k != keys.cend(); ++k) {
        if (menuBar.contains(k.key()))
            found << window + QStringLiteral(": ") + k.value().join(QLatin1Char(' ')) + QStringLiteral(" against ")
                    + menuBar.value(k.key());
        else if (k.value().size() > 1)
            found << window + QStringLiteral(": ") + k.value().join(QStringLiteral(" against "));
    }
    return found;
}

// Each modal dialog as it runs: its own letters are checked, then Esc is
// pressed where its focus is; one that stays open is told and closed.
// Questions Esc raises ("数据还没有保存……") are answered Yes.
class DialogWatch : public QObject {
public:
    explicit DialogWatch(QStringList *failures) : m_failures(failures)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d) return;
            const QString name = item + QLatin1Char('/') + d->metaObject()->className();
            *m_failures << collisions(name, d, {});
            QWidget *focus = d->focusWidget() ? d->focusWidget() : d;
            const QString focusName = focus->objectName();
            if (kEscKeepsOpen.contains(item)) {
                d->done(QDialog::Rejected);
                return;
            }
            QTest::keyClick(focus, Qt::Key_Escape);
            if (d->isVisible()) {
                *m_failures << name + QStringLiteral(": Esc leaves it open (focus in ") + focusName + QLatin1Char(')');
                d->done(QDialog::Rejected);
            }
        });
        m_timer.start();
    }
    QString item;

private:
    QStringList *m_failures;
    QTimer m_timer;
};

struct Walk {
    QStringList failures;
    int windows = 0;
};

Walk walkMenu(TFormMain &w)
{
    Walk r;
    QMap<QChar, QString> menuBar;
    auto *bar = w.findChild<QMenuBar *>();
    if (!bar) {
        r.failures << QStringLiteral("no menu bar");
        return r;
    }
    for (QAction *a : bar->actions()) {
        const QChar k = mnemonic(a->text());
        if (!k.isNull()) menuBar.insert(k, a->text());
    }
    DialogWatch dialogs(&r.failures);
    // Answers every message: Yes to a closing question, the default else.
    SetMsgHook([](const MsgRequest &m) {
        if (m.buttons & MB_Yes) return int(MB_Yes);
        return m.defaultButton ? m.defaultButton : int(MB_OK);
    });
    for (const MainMenuItem &it : MainMenuItems()) {
        const QString item = QString::fromLatin1(it.name);
        if (it.kind == MenuKind::Top || it.kind == MenuKind::Submenu || kOutsidePrograms.contains(item)) continue;
        if (!w.menuAction(item)->isEnabled()) continue;
        dialogs.item = item;
        w.MenuItemClick(item);
        QCoreApplication::processEvents();
        for (QMdiSubWindow *sub : w.mdiArea()->subWindowList()) {
            if (!sub->widget()) continue;
            ++r.windows;
            r.failures << collisions(item + QLatin1Char('/') + sub->widget()->metaObject()->className(), sub->widget(),
                                     menuBar);
            if (!FormNavigator || MdiSubWindowOf(FormNavigator) != sub) sub->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SetMsgHook({});
    r.failures.removeDuplicates();
    return r;
}
} // namespace

class TestWindowKeys : public QObject {
    Q_OBJECT
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<TFormDM> m_dm;
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        PrepareDemoHome(m_home->path());
        OpenConfigFiles();
        ResetSession();
        SessionState &s = Session();
        s.SoftTitle = QStringLiteral("库管物资管理系统");
        s.SoftEdition = QStringLiteral("标准版");
        s.LoginName = QStringLiteral("admin");
        s.LoginPassword = QStringLiteral("917");
        s.OperatorCode = QStringLiteral("000");
        s.OperatorName = QStringLiteral("管理员");
        s.ComputerName = QStringLiteral("ws01");
        s.CurrentZTName = QStringLiteral("演示帐套");
        s.WorkDate = QDate::currentDate();
        SetShellOpenHook([](const QString &) { return true; });
    }

    void cleanup()
    {
        SetShellOpenHook({});
        m_dm.reset();
        m_home.reset();
    }

    void mnemonicOfACaption()
    {
        QCOMPARE(mnemonic(QStringLiteral("表栏[&B]")), QLatin1Char('B'));
        QCOMPARE(mnemonic(QStringLiteral("导入盘点机数据(&i)")), QLatin1Char('I'));
        QCOMPARE(mnemonic(QStringLiteral("A&&B")), QChar());
        QCOMPARE(mnemonic(QStringLiteral("退出")), QChar());
    }

    // Every window of the menu: one target per Alt letter, the menu bar's
    // letters left to the menu bar; every dialog closes on Esc.
    void everyWindowsKeys_data() { AddEngineColumn(); }
    void everyWindowsKeys()
    {
        KG_ENGINE(engine);
        m_dm = std::make_unique<TFormDM>();
        OpenFreshAccountSet(m_dm->MainConnection, engine, m_dir.path(), true);
        QVERIFY(LoadSystemSettings());
        TFormMain w;
        w.ShowNavigator();
        w.show();
        const Walk r = walkMenu(w);
        QVERIFY(r.windows > 40);
        QVERIFY2(r.failures.isEmpty(), qPrintable(r.failures.join(QLatin1Char('\n'))));
    }

    // The stocktake's preparation sheet, opened from the stocktake window.
    void preparationSheetKeys()
    {
        m_dm = std::make_unique<TFormDM>();
        OpenFreshAccountSet(m_dm->MainConnection, DbEngine::SQLite, m_dir.path(), true);
        QVERIFY(LoadSystemSettings());
        TFormKC_Pdzbb sheet(nullptr, QStringLiteral("主仓库"), QStringLiteral("01"));
        const QStringList found = collisions(QStringLiteral("TFormKC_Pdzbb"), &sheet, {});
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestWindowKeys)
#include "test_window_keys.moc"
