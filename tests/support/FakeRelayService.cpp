/*
 * Runs a loopback HTTP server that answers SOAP requests from a table of accounts and records each
 * request. A socket's bytes collect in a dynamic property until the header and the Content-Length
 * body are complete. serve then parses the request, stores it, writes answer's reply and closes
 * the connection. answer finds the operation and account in the XML body and returns either a
 * fault or a Result that carries the account's status (GetAccountName) or address (ReadIP).
 */
#include "support/FakeRelayService.h"

#include <QTcpSocket>
#include <QXmlStreamReader>

FakeRelayService::FakeRelayService()
{
    // Port 0 lets the system pick a free port, which host() reports.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so all of them are taken.
        while (QTcpSocket *s = nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            // Each socket deletes itself after it disconnects, which serve causes after each
            // reply.
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

QString FakeRelayService::host() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

void FakeRelayService::setAccount(const QString &account, const QString &status, const QString &address)
{
    m_accounts[account] = {status, address};
}

void FakeRelayService::serve(QTcpSocket *socket)
{
    // A request can arrive in several reads, so each socket keeps its bytes received so far in its
    // own property.
    QByteArray buf = socket->property("buf").toByteArray() + socket->readAll();
    socket->setProperty("buf", buf);
    const int headerEnd = buf.indexOf("\r\n\r\n");
    // The header is not complete yet; the next readyRead calls serve again with more bytes.
    if (headerEnd < 0) return;
    Request r;
    int length = 0;
    const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.path = first.value(1);
    for (const QByteArray &line : lines.mid(1)) {
        // A line without a colon gives -1 here; the name is then the whole line and matches no
        // header.
        const int colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Names are lower-cased above, so headers match regardless of case.
        if (name == "content-length") length = value.toInt();
        else if (name == "soapaction") r.soapAction = value;
        else if (name == "content-type") r.contentType = value;
    }
    // The body is not complete yet: with the header ending at offset 100 and Content-Length 50,
    // 154 bytes are needed.
    if (buf.size() < headerEnd + 4 + length) return;
    r.body = buf.mid(headerEnd + 4, length);
    m_requests << r;
    socket->write(answer(r));
    socket->disconnectFromHost();
}

QByteArray FakeRelayService::answer(const Request &r) const
{
    QString operation, account;
    QXmlStreamReader x(r.body);
    while (!x.atEnd()) {
        // Names are matched as local names, so any namespace prefix on the elements is ignored.
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("GetAccountName") || x.name() == QLatin1String("ReadIP"))
            operation = x.name().toString();
        else if (x.name() == QLatin1String("account"))
            account = x.readElementText();
    }
    QByteArray status = "200 OK";
    QString inner;
    // A body naming neither known operation is answered with a fault too.
    if (m_fault || operation.isEmpty()) {
        status = "500 Internal Server Error";
        inner = QStringLiteral("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>broken</faultstring></soap:Fault>");
    } else {
        // An unknown account gets the status "error|账号不存在" and an empty address.
        const auto entry = m_accounts.value(account, {QStringLiteral("error|账号不存在"), QString()});
        const QString value = operation == QLatin1String("GetAccountName") ? entry.first : entry.second;
        // The value is HTML-escaped so that any markup in a stored status or address stays text
        // inside the Result element.
        inner = QStringLiteral("<%1Response xmlns=\"%2\"><%1Result>%3</%1Result></%1Response>")
                    .arg(operation, QStringLiteral("urn:test"), value.toHtmlEscaped());
    }
    const QByteArray body = (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                                            "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>")
                             + inner + QStringLiteral("</soap:Body></soap:Envelope>")).toUtf8();
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}
