/*
 * Resolves relay account names to server addresses over SOAP 1.1. ResolveServerName detects a
 * relay label and asks the service for the account's status and then its address. The service
 * class turns a host into an endpoint, namespace and SOAPAction, posts an envelope and blocks in a
 * local event loop. faultText and resultText read the reply, and every failure reaches the caller
 * as a RelayError.
 */
#include "core/session/RelayService.h"

#include "core/session/LoginText.h"
#include "core/session/SessionState.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
const QString kSoapEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

QString withScheme(const QString &host)
{
    QString h = host.trimmed();
    while (h.endsWith(QLatin1Char('/'))) h.chop(1);
    if (!h.contains(QLatin1String("://"))) h = QStringLiteral("http://") + h;
    return h;
}

// The body has the form soap:Envelope/soap:Body/operation/account, with the operation element in
// the service's namespace as the default namespace.
QByteArray envelope(const QString &ns, const QString &operation, const QString &account)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeNamespace(kSoapEnvelopeNs, QStringLiteral("soap"));
    w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Envelope"));
    w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Body"));
    w.writeDefaultNamespace(ns);
    w.writeStartElement(ns, operation);
    w.writeTextElement(ns, QStringLiteral("account"), account);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// The text of a SOAP fault in the reply, empty when it holds none.
QString faultText(const QByteArray &body)
{
    QXmlStreamReader r(body);
    bool inFault = false;
    // Only start elements matter. A Fault in the envelope namespace opens the fault, and the first
    // faultstring after it, matched by local name only, gives the text.
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        if (r.name() == QLatin1String("Fault") && r.namespaceUri() == kSoapEnvelopeNs) inFault = true;
        else if (inFault && r.name() == QLatin1String("faultstring")) return r.readElementText();
    }
    // A Fault without faultstring still counts as a fault and yields a fixed text.
    return inFault ? QStringLiteral("SOAP fault") : QString();
}

// The text of <operation>Result.
QString resultText(const QByteArray &body, const QString &operation)
{
    // A fault is checked first, so its text wins over a missing result.
    const QString fault = faultText(body);
    if (!fault.isEmpty()) throw RelayError(fault);
    const QString resultName = operation + QStringLiteral("Result");
    QXmlStreamReader r(body);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == resultName) return r.readElementText();
    }
    // A malformed reply reports the parser's error; a well-formed one without e.g. ReadIPResult
    // reports the missing element.
    if (r.hasError()) throw RelayError(r.errorString());
    throw RelayError(QStringLiteral("no ") + resultName + QStringLiteral(" in the reply"));
}
} // namespace

NestavoWebServiceSoap::NestavoWebServiceSoap(const QString &host, int timeoutSeconds)
    : m_host(withScheme(host)), m_timeoutSeconds(timeoutSeconds > 0 ? timeoutSeconds : 15)
{
}

QString NestavoWebServiceSoap::endpoint() const
{
    return m_host + QStringLiteral("/WebService/NestavoWebService.asmx");
}

QString NestavoWebServiceSoap::targetNamespace() const { return m_host + QLatin1Char('/'); }

QString NestavoWebServiceSoap::soapAction(const QString &operation) const { return targetNamespace() + operation; }

QString NestavoWebServiceSoap::GetAccountName(const QString &account)
{
    return call(QStringLiteral("GetAccountName"), account);
}

QString NestavoWebServiceSoap::ReadIP(const QString &account) { return call(QStringLiteral("ReadIP"), account); }

QString NestavoWebServiceSoap::call(const QString &operation, const QString &account)
{
    const QUrl url(endpoint());
    // A host left empty by a blank or malformed VendorWebHost is refused before any request is
    // sent.
    if (!url.isValid() || url.host().isEmpty()) throw RelayError(QStringLiteral("invalid service address ") + endpoint());
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml; charset=utf-8"));
    // The SOAPAction value is sent inside double quotes.
    req.setRawHeader("SOAPAction", '"' + soapAction(operation).toUtf8() + '"');
    // The time-out is in milliseconds, e.g. 15 seconds become 15000.
    req.setTransferTimeout(m_timeoutSeconds * 1000);

    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.post(req, envelope(targetNamespace(), operation, account));
    // The caller waits for the answer as for any blocking call; the loop
    // only serves the network, never the user's clicks.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop runs only when the reply is still pending; otherwise the finished signal has
    // already passed and exec would wait with nothing to end it.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

    // Body, error code and error text are all read before deleteLater.
    const QByteArray body = reply->readAll();
    const QNetworkReply::NetworkError err = reply->error();
    const QString errText = reply->errorString();
    reply->deleteLater();
    if (err != QNetworkReply::NoError) {
        // A SOAP fault comes with an HTTP error status; its text says more.
        const QString fault = faultText(body);
        throw RelayError(fault.isEmpty() ? errText : fault);
    }
    return resultText(body, operation);
}

const QStringList &RelayDomainLabels()
{
    // The labels are built once on first use and shared by every later call.
    static const QStringList labels{QStringLiteral(".kgrelay.net"), QStringLiteral(".kgrelay.com"),
                                    QStringLiteral(".kgrelay.cn")};
    return labels;
}

QString ResolveServerName(QString &server, int timeoutSeconds)
{
    server = server.trimmed();
    bool relayed = false;
    // Labels are matched anywhere in the text without letter case.
    for (const QString &label : RelayDomainLabels())
        if (server.contains(label, Qt::CaseInsensitive)) relayed = true;
    if (!relayed) return {};

    // The text is split at the first comma, e.g. "name<label>,1433" gives account "name<label>"
    // and port part ",1433".
    const int comma = server.indexOf(QLatin1Char(','));
    const QString portPart = comma < 0 ? QString() : server.mid(comma);
    const QString account = comma < 0 ? server : server.left(comma);
    try {
        NestavoWebServiceSoap service(Session().VendorWebHost, timeoutSeconds);
        const QString status = service.GetAccountName(account);
        // A reply such as "error|text" becomes the refusal "text!", and server keeps its trimmed
        // form.
        if (BeforeBar(status) == QLatin1String("error")) return AfterBar(status) + QLatin1Char('!');
        // On success server is replaced by the address with the port part appended again.
        server = service.ReadIP(account).trimmed() + portPart;
        return {};
    } catch (const RelayError &) {
        // Any RelayError, whether network, HTTP, fault or a missing result, gives the same refusal
        // and leaves server trimmed.
        return QStringLiteral("读取服务器IP失败！");
    }
}
