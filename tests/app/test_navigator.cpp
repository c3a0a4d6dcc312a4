// The navigation page: window links, the goods term in link texts, the help
// block, the shipped page, and the navigation window inside the main window.
#include "app/FormMain.h"
#include "app/FormNavigator.h"
#include "app/MainMenuTable.h"
#include "app/NavigatorPage.h"
#include "core/session/DataModule.h"
#include "core/ui/MdiChild.h"
#include "core/ui/MenuWindows.h"
#include "core/files/Paths.h"
#include "core/session/SessionState.h"
#include "core/files/Shell.h"
#include "core/files/TextCodec.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTextCodec>

namespace {
// A plain QWidget carrying only a title. initTestCase has CG_RKD show it, so following its link
// needs no data module.
class ReceiptStandIn : public QWidget {
public:
    ReceiptStandIn() { setWindowTitle(QStringLiteral("采购入库单")); }
};
// Starts null. navigationWindowInTabZero checks that it is set once the link is followed.
ReceiptStandIn *FormReceipt = nullptr;
// Counts runs of the XT_Option handler and is never reset, so the later comparison with 1 holds
// only while a single test follows that link.
int optionRuns = 0;

// Tries every code from 0 to 9999 and keeps those MenuItemOfWindowCode maps to a menu item. The
// range is four digits because only the last four digits of a link count.
QSet<int> listedCodes()
{
    QSet<int> codes;
    for (int c = 0; c <= 9999; ++c)
        if (!MenuItemOfWindowCode(c).isEmpty()) codes.insert(c);
    return codes;
}

// On a failed open, QVERIFY records the failure and returns from this helper only, so the calling
// test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate makes a shorter text replace a longer file completely, with no old bytes left
    // behind.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

class TestNavigator : public QObject {
    Q_OBJECT
    std::unique_ptr<TempHome> m_home;

private slots:
    void initTestCase()
    {
        // Registered once for the whole run, these handlers let links reach CG_RKD and XT_Option
        // without their real windows.
        RegisterMenuWindow(QStringLiteral("CG_RKD"), [](QWidget *) { ShowChildForm(FormReceipt); return 0; });
        RegisterMenuWindow(QStringLiteral("XT_Option"), [](QWidget *) { ++optionRuns; return 1; });
    }

    void init()
    {
        m_home = std::make_unique<TempHome>();
        ResetSession();
        Session().SoftTitle = QStringLiteral("库管物资管理系统");
        Session().SoftEdition = QStringLiteral("标准版");
        // The help block must carry this host, which helpBlock and the page text check.
        Session().VendorWebHost = QStringLiteral("relay.kuguan.invalid");
        // navigationWindowInTabZero changes the term to "物料" to see it replaced in link texts.
        Session().GoodsTerm = QStringLiteral("物品");
        Session().LoginName = QStringLiteral("admin");
        SetShellOpenHook({});
    }

    void cleanup()
    {
        SetShellOpenHook({});
        m_home.reset();
    }

    void windowCodeOfLink_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("code");
        // The last rows trace the parse. "ShowForm11024101" keeps only "4101". "ShowFormABCD"
        // gives 0, while an address without the marker gives -1.
        QTest::newRow("plain") << QStringLiteral("ShowForm1102") << 1102;
        QTest::newRow("in a path") << QStringLiteral("file:///x/Navigator/ShowForm9105") << 9105;
        QTest::newRow("no marker") << QStringLiteral("help.htm") << -1;
        QTest::newRow("zero code") << QStringLiteral("ShowForm0000") << 0;
        QTest::newRow("not a number") << QStringLiteral("ShowFormABCD") << 0;
        QTest::newRow("only the last four count") << QStringLiteral("ShowForm11024101") << 4101;
    }
    void windowCodeOfLink()
    {
        QFETCH(QString, address);
        QFETCH(int, code);
        QCOMPARE(WindowCodeOfLink(address), code);
    }

    void goodsTermInLinks_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("expected");
        // Only the first occurrence in each link's text changes: "物品资料物品" becomes "物料资料物品".
        // Upper-case tags are matched too.
        QTest::newRow("first in each link")
            << QStringLiteral("<a href='ShowForm9105'>物品资料物品</a> <A HREF='x'>物品类别</A>") << QStringLiteral("物料")
            << QStringLiteral("<a href='ShowForm9105'>物料资料物品</a> <A HREF='x'>物料类别</A>");
        QTest::newRow("text outside links stays")
            << QStringLiteral("<p>物品</p><a href='x'>入库</a>") << QStringLiteral("物料")
            << QStringLiteral("<p>物品</p><a href='x'>入库</a>");
        // The alt attribute inside the img tag keeps "物品"; only the link's text becomes "材料资料".
        QTest::newRow("not inside a tag of the link")
            << QStringLiteral("<a href='x'><img alt='物品'/><br/>物品资料</a>") << QStringLiteral("材料")
            << QStringLiteral("<a href='x'><img alt='物品'/><br/>材料资料</a>");
        QTest::newRow("same word changes nothing")
            << QStringLiteral("<a href='x'>物品资料</a>") << QStringLiteral("物品") << QStringLiteral("<a href='x'>物品资料</a>");
    }
    void goodsTermInLinks()
    {
        QFETCH(QString, html);
        QFETCH(QString, term);
        QFETCH(QString, expected);
        QCOMPARE(AdaptGoodsTerm(html, term), expected);
    }

    void helpBlock()
    {
        const QString block = NavigatorHelpBlock();
        QVERIFY(block.contains(QStringLiteral("relay.kuguan.invalid")));
        QVERIFY(block.contains(QStringLiteral("TD_Help_Title")));
        QVERIFY(block.contains(QStringLiteral("TD_Help_List")));
        // The block is checked to contain no double quote at all.
        QVERIFY(!block.contains('"'));
        // Only the content of the div with id onlineWaitor is replaced; a div with another id
        // comes back unchanged.
        QCOMPARE(FillHelpBlock(QStringLiteral("<div id=\"onlineWaitor\">wait</div>"), QStringLiteral("B")),
                 QStringLiteral("<div id=\"onlineWaitor\">B</div>"));
        QCOMPARE(FillHelpBlock(QStringLiteral("<div id=\"other\"></div>"), QStringLiteral("B")),
                 QStringLiteral("<div id=\"other\"></div>"));
    }

    void gbkPageIsDecoded()
    {
        // The bytes are GBK while the meta names gb2312. Decoding must still return the original
        // text.
        const QString text = QStringLiteral("<html><head><meta charset=\"gb2312\"></head><body>采购入库单</body></html>");
        const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(text);
        QCOMPARE(DecodeNavigatorPage(gbk), text);
        // A UTF-8 page without a charset meta decodes as UTF-8.
        QCOMPARE(DecodeNavigatorPage(QStringLiteral("<body>物品</body>").toUtf8()), QStringLiteral("<body>物品</body>"));
    }

    void shippedFilesAreWrittenOnceBesideTheProgram()
    {
        QVERIFY(EnsureNavigatorFiles());
        QCOMPARE(NavigatorPagePath(), ProgramDir() + QStringLiteral("Navigator/index.htm"));
        QVERIFY(QFile::exists(NavigatorPagePath()));
        QVERIFY(QFile::exists(ProgramDir() + QStringLiteral("Navigator/images/purchase.png")));
        // The organisation's own page is never overwritten.
        writeFile(NavigatorPagePath(), "<html><body>own page</body></html>");
        QVERIFY(EnsureNavigatorFiles());
        QFile f(NavigatorPagePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("<html><body>own page</body></html>"));
    }

    // Every window code of the page opens a menu item, and every listed code
    // is on the page.
    void shippedPageCarriesEveryCode()
    {
        QVERIFY(EnsureNavigatorFiles());
        QFile f(NavigatorPagePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = DecodeNavigatorPage(f.readAll());
        QSet<int> onPage;
        static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        auto it = href.globalMatch(html);
        while (it.hasNext()) {
            const QString address = it.next().captured(1);
            const int code = WindowCodeOfLink(address);
            // Every href must carry a positive window code with a menu item, so a plain page link
            // on the shipped page fails here.
            QVERIFY2(code > 0, qPrintable(address));
            QVERIFY2(!MenuItemOfWindowCode(code).isEmpty(), qPrintable(address));
            onPage.insert(code);
        }
        // Set equality checks both ways: no stray codes on the page and no listed code left off.
        QCOMPARE(onPage, listedCodes());
        QVERIFY(html.contains(QStringLiteral("id=\"onlineWaitor\"")));
        // Every picture the page names is shipped.
        static const QRegularExpression img(QStringLiteral("src=\"([^\"]*)\""));
        auto pics = img.globalMatch(html);
        while (pics.hasNext()) {
            // Picture paths are taken relative to the Navigator folder beside the program.
            const QString pic = pics.next().captured(1);
            QVERIFY2(QFile::exists(ProgramDir() + QStringLiteral("Navigator/") + pic), qPrintable(pic));
        }
    }

    void navigationWindowInTabZero()
    {
        QVERIFY(EnsureNavigatorFiles());
        // A second page is written so that an ordinary link has a target to open in place.
        writeFile(ProgramDir() + QStringLiteral("Navigator/other.htm"),
                  "<html><body><a href=\"index.htm\">back</a></body></html>");
        Session().GoodsTerm = QStringLiteral("物料");
        QStringList opened;
        // The hook records shell opens instead of starting the desktop.
        SetShellOpenHook([&](const QString &p) {
            opened << p;
            return true;
        });
        TFormMain w;
        w.ShowNavigator();
        w.show();
        QVERIFY(FormNavigator);
        QCOMPARE(FormOfTab(0), static_cast<QWidget *>(FormNavigator));
        QCOMPARE(FormNavigator->windowTitle(), QStringLiteral("导航窗口"));
        QTextBrowser *browser = FormNavigator->findChild<QTextBrowser *>(QStringLiteral("WebBrowser1"));
        QVERIFY(browser);
        const QString text = browser->toPlainText();
        QVERIFY(text.contains(QStringLiteral("物料资料")));
        QVERIFY(!text.contains(QStringLiteral("物品资料")));
        QVERIFY(text.contains(QStringLiteral("relay.kuguan.invalid")));

        const QUrl page = browser->source();
        // A window link opens the window and the page stays.
        FormNavigator->followLink(QUrl(QStringLiteral("ShowForm1102")));
        QVERIFY(FormReceipt);
        QCOMPARE(browser->source(), page);
        // Two tabs: the navigator and the receipt.
        QCOMPARE(w.tabBar()->count(), 2);
        // An unlisted code opens nothing and the page stays too.
        FormNavigator->followLink(QUrl(QStringLiteral("ShowForm0000")));
        QCOMPARE(w.tabBar()->count(), 2);
        QCOMPARE(browser->source(), page);
        // A dialog's code runs its handler.
        FormNavigator->followLink(QUrl(QStringLiteral("ShowForm4101")));
        QCOMPARE(optionRuns, 1);
        // A web link goes to the desktop, an ordinary page opens in place.
        FormNavigator->followLink(QUrl(QStringLiteral("http://example.invalid/")));
        QCOMPARE(opened, QStringList{QStringLiteral("http://example.invalid/")});
        FormNavigator->followLink(QUrl(QStringLiteral("other.htm")));
        QVERIFY(browser->source().toString().endsWith(QStringLiteral("Navigator/other.htm")));
        FormReceipt->close();
    }

    // The caption cannot be dragged, yet its close button works, and tab 0
    // brings the window back.
    void captionCloseButtonClosesButDragDoesNotMove()
    {
        QVERIFY(EnsureNavigatorFiles());
        TFormMain w;
        w.resize(1000, 700);
        w.ShowNavigator();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QMdiSubWindow *sub = MdiSubWindowOf(FormNavigator);
        QVERIFY(sub);
        // Half the title-bar height from the sub-window's top lies inside its caption.
        const int captionY = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) / 2;
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(at), QPointF(sub->mapToGlobal(at)), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(sub, &e);
        };

        const QPoint place = sub->pos();
        const QPoint middle(sub->width() / 2, captionY);
        send(QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
        // A press, a move of (60, 80) and a release amount to a drag, which must leave the
        // position unchanged.
        send(QEvent::MouseMove, middle + QPoint(60, 80), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, middle + QPoint(60, 80), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(sub->pos(), place);
        QVERIFY(FormNavigator);

        // The close button sits at the caption's right end. Each try starts
        // from a mouse release inside the window, so that only the move onto
        // the button can tell the sub-window what the click is on.
        const QPoint inside(sub->width() / 2, sub->height() / 2);
        // The button's place depends on the style, so the loop scans leftward from two pixels
        // inside the right edge for up to 58 pixels. It stops as soon as FormNavigator becomes
        // null.
        for (int x = sub->width() - 2; x > sub->width() - 60 && FormNavigator; --x) {
            send(QEvent::MouseButtonRelease, inside, Qt::LeftButton, Qt::NoButton);
            const QPoint at(x, captionY);
            send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
            send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        }
        QVERIFY(!FormNavigator);
        // After the close, the tab bar holds one tab, which the release below uses to bring the
        // navigator back.
        QCOMPARE(w.tabBar()->count(), 1);

        // Point (5, 5) of the tab bar lies on tab 0.
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(w.tabBar()->mapToGlobal(QPoint(5, 5))),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.tabBar(), &up);
        QVERIFY(FormNavigator);
    }

    void missingPageShowsAMessage()
    {
        // Removing the page makes ShowNavigator show the "无法打开页面" message in the browser.
        QFile::remove(NavigatorPagePath());
        TFormMain w;
        w.ShowNavigator();
        QTextBrowser *browser = FormNavigator->findChild<QTextBrowser *>(QStringLiteral("WebBrowser1"));
        QVERIFY(browser->toPlainText().contains(QStringLiteral("无法打开页面")));
    }
};

QTEST_MAIN(TestNavigator)
#include "test_navigator.moc"
