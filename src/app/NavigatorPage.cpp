/*
 * Produces the navigation page. EnsureNavigatorFiles copies the page's resource files beside the
 * program. DecodeNavigatorPage turns bytes into text, PrepareNavigatorPage fills the help block
 * and then swaps the goods term, and WindowCodeOfLink reads a clicked link's window code.
 */
#include "app/NavigatorPage.h"

#include "app/VendorInfo.h"
#include "core/files/Paths.h"
#include "core/session/SessionState.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>

// EnsureNavigatorFiles calls this itself, so the copy works even when InitNavigatorResources has
// not run.
static void initNavigatorResources() { Q_INIT_RESOURCE(navigator); }

void InitNavigatorResources() { initNavigatorResources(); }

QString NavigatorPagePath() { return ProgramDir() + QStringLiteral("Navigator/index.htm"); }

bool EnsureNavigatorFiles()
{
    initNavigatorResources();
    const QString target = ProgramDir() + QStringLiteral("Navigator/");
    // One failed file clears ok, but the loop still copies the others.
    bool ok = QDir().mkpath(target);
    QDirIterator it(QStringLiteral(":/Navigator"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // For example, ":/Navigator/img/a.gif" becomes the target directory plus "img/a.gif".
        const QString dest = target + source.mid(QStringLiteral(":/Navigator/").size());
        // An existing file is never overwritten, so local edits to the page survive.
        if (QFile::exists(dest)) continue;
        QDir().mkpath(QFileInfo(dest).absolutePath());
        if (!QFile::copy(source, dest)) {
            ok = false;
            continue;
        }
        // Copies out of the resources are read-only; the page is the
        // organisation's to adapt.
        QFile::setPermissions(dest, QFile::permissions(dest) | QFileDevice::WriteOwner);
    }
    return ok;
}

int WindowCodeOfLink(const QString &address)
{
    if (!address.contains(QLatin1String("ShowForm"))) return -1;
    bool ok = false;
    // The last four characters are read as a number: "ShowForm1102" gives 1102, and "ShowFormX"
    // gives "ormX", which is no number and gives 0.
    const int code = address.right(4).toInt(&ok);
    return ok ? code : 0;
}

QString DecodeNavigatorPage(const QByteArray &bytes)
{
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?\\s*(gb2312|gbk|gb18030)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Only the first 2048 bytes are searched for the charset declaration. Latin-1 decoding keeps
    // each byte as one character.
    const QString head = QString::fromLatin1(bytes.left(2048));
    if (charset.match(head).hasMatch())
        if (QTextCodec *codec = QTextCodec::codecForName("GBK")) return codec->toUnicode(bytes);
    return QString::fromUtf8(bytes);
}

QString AdaptGoodsTerm(const QString &html, const QString &goodsTerm)
{
    const QString word = QStringLiteral("物品");
    if (goodsTerm.isEmpty() || goodsTerm == word) return html;
    static const QRegularExpression link(QStringLiteral("(<a\\b[^>]*>)(.*?)(</a\\s*>)"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype last = 0;
    auto matches = link.globalMatch(html);
    while (matches.hasNext()) {
        const auto m = matches.next();
        out += html.mid(last, m.capturedStart() - last);
        // Only the link's visible text counts, never the inside of a tag.
        QString inner = m.captured(2);
        qsizetype pos = 0;
        // Only the text between tags is searched. For "<b>物品</b>", the first hit at 3 lies past
        // the tag at 0, so the search skips to after ">" and the hit then ends at 5, which is
        // within the text that ends at the tag at 5.
        while (pos < inner.size()) {
            const qsizetype tag = inner.indexOf('<', pos);
            const qsizetype textEnd = tag < 0 ? inner.size() : tag;
            const qsizetype hit = inner.indexOf(word, pos);
            if (hit >= 0 && hit + word.size() <= textEnd) {
                inner.replace(hit, word.size(), goodsTerm);
                // Only the first occurrence in each link is replaced.
                break;
            }
            // Text that has no tag after it has been searched to its end.
            if (tag < 0) break;
            const qsizetype close = inner.indexOf('>', tag);
            if (close < 0) break;
            pos = close + 1;
        }
        out += m.captured(1) + inner + m.captured(3);
        last = m.capturedEnd();
    }
    out += html.mid(last);
    return out;
}

QString FillHelpBlock(const QString &html, const QString &helpBlock)
{
    // The element's closing tag must use the same tag name, captured as group 2.
    static const QRegularExpression holder(
        QStringLiteral("(<(\\w+)\\b[^>]*\\bid\\s*=\\s*[\"']?onlineWaitor\\b[\"']?[^>]*>)(.*?)(</\\2\\s*>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = holder.match(html);
    if (!m.hasMatch()) return html;
    QString out = html;
    // Only the element's content, group 3, is replaced, and its own tags stay.
    out.replace(m.capturedStart(3), m.capturedLength(3), helpBlock);
    return out;
}

QString NavigatorHelpBlock()
{
    const SessionState &s = Session();
    QString block = QStringLiteral(
        "<table class=\"help\" cellspacing=\"0\" cellpadding=\"3\">"
        "<tr><td class=\"TD_Help_Title\">技术支持</td></tr>"
        "<tr><td class=\"TD_Help_List\">网站：%1</td></tr>"
        "<tr><td class=\"TD_Help_List\">电话：%2</td></tr>"
        "</table>")
        .arg(s.VendorWebHost.toHtmlEscaped(), QString::fromUtf8(kVendorPhone).toHtmlEscaped());
    // Single quotes only, so that a script of the page may carry the block
    // inside a double-quoted string.
    block.replace('"', '\'');
    return block;
}

QString PrepareNavigatorPage(const QString &html)
{
    // The help block goes in first, and the goods term is then adapted over the whole page.
    return AdaptGoodsTerm(FillHelpBlock(html, NavigatorHelpBlock()), Session().GoodsTerm);
}
