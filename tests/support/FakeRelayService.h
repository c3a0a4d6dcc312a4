#pragma once
// A stand-in for the address-relay web service on 127.0.0.1: answers the
// SOAP operations GetAccountName and ReadIP from a table of accounts and
// records every request.
#include <QHash>
#include <QList>
#include <QTcpServer>

class FakeRelayService : public QTcpServer {
    Q_OBJECT
public:
    struct Request {
        QByteArray method, path, soapAction, contentType, body;
    };

    FakeRelayService();
    // "http://127.0.0.1:port", the host to put into VendorWebHost.
    QString host() const;

    // GetAccountName's reply and ReadIP's address for an account.
    void setAccount(const QString &account, const QString &status, const QString &address);
    // Every call answers with a SOAP fault (HTTP 500).
    void setFault(bool on) { m_fault = on; }
    const QList<Request> &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket);
    QByteArray answer(const Request &r) const;

    QHash<QString, QPair<QString, QString>> m_accounts;
    QList<Request> m_requests;
    bool m_fault = false;
};
