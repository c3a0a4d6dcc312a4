#pragma once
// The address-relay web service "Nestavo": a server text that carries one of
// the relay's domain labels names an account registered with the service,
// which tells the server's current address. Called over SOAP 1.1 (document
// style) and synchronously, with a time-out.
#include <QString>
#include <QStringList>
#include <stdexcept>

// A failed call: no network, no service, an HTTP error, a SOAP fault or a
// reply without the expected result.
class RelayError : public std::runtime_error {
public:
    explicit RelayError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The client of the service's interface NestavoWebServiceSoap.
class NestavoWebServiceSoap {
public:
    // host: VendorWebHost, "name" or "scheme://name[:port]" (http when no
    // scheme is given).
    explicit NestavoWebServiceSoap(const QString &host, int timeoutSeconds = 15);

    QString GetAccountName(const QString &account); // "status|message"; throws RelayError
    QString ReadIP(const QString &account);         // the account's address; throws RelayError

    QString endpoint() const;             // host + "/WebService/NestavoWebService.asmx"
    QString targetNamespace() const;      // host + "/"
    QString soapAction(const QString &operation) const; // host + "/" + operation

private:
    QString call(const QString &operation, const QString &account);

    QString m_host;
    int m_timeoutSeconds;
};

// The relay's domain labels: a server text holding one of them is a relay
// account name.
const QStringList &RelayDomainLabels();

// Resolves a relay account in the server text ("account[,port]") to the
// registered address, keeping the ",port" part. A text without a relay label
// is only trimmed. Returns the refusal when it fails (the service's own
// words and "!", or "读取服务器IP失败！"; caption "提示："), empty otherwise.
QString ResolveServerName(QString &server, int timeoutSeconds = 15);
