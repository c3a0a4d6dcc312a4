/*
 * A navigation page: a text browser showing the local HTML page at NavigatorPagePath, read through
 * loadResource, which decodes and prepares each local page before display. Clicks on its links
 * reach followLink because the browser never follows links itself. A link that maps to a window
 * code is emitted as showFormRequested for the main window to open; web and mail links go to the
 * shell; any other link is resolved against the current page and loaded in the browser.
 */
#include "app/FormNavigator.h"

#include "app/NavigatorPage.h"
#include "core/files/Shell.h"

#include <QFile>
#include <QTextDocument>
#include <QVBoxLayout>

// Set by the main window when it opens a navigator and cleared by that sub window's close
// callback.
TFormNavigator *FormNavigator = nullptr;

QVariant TNavigatorBrowser::loadResource(int type, const QUrl &name)
{
    // Only local HTML files are read here; an unreadable file yields a small error page with the
    // escaped path, and everything else falls to QTextBrowser.
    if (type == QTextDocument::HtmlResource && name.isLocalFile()) {
        QFile f(name.toLocalFile());
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<html><body><p>无法打开页面：%1</p></body></html>")
                .arg(name.toLocalFile().toHtmlEscaped());
        return PrepareNavigatorPage(DecodeNavigatorPage(f.readAll()));
    }
    return QTextBrowser::loadResource(type, name);
}

TFormNavigator::TFormNavigator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormNavigator"));
    setWindowTitle(QStringLiteral("导航窗口"));
    setAccessibleDescription(QStringLiteral("导航窗"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new TNavigatorBrowser(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    // With link following off, every click arrives at followLink.
    m_browser->setOpenLinks(false);
    m_browser->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_browser);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &TFormNavigator::followLink);
    m_browser->setSource(QUrl::fromLocalFile(NavigatorPagePath()), QTextDocument::HtmlResource);
}

void TFormNavigator::followLink(const QUrl &url)
{
    const QString address = url.toString();
    const int code = WindowCodeOfLink(address);
    // A code of zero or above marks a window link.
    if (code >= 0) {
        // A window link never navigates; an unlisted code opens nothing.
        emit showFormRequested(code);
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        ShellOpen(address);
        return;
    }
    // Relative links resolve against the current page and load through loadResource, so they are
    // decoded and prepared the same way.
    m_browser->setSource(m_browser->source().resolved(url), QTextDocument::HtmlResource);
}
