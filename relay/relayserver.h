#pragma once

#include "smtpsession.h"

#include <QHostAddress>
#include <QList>
#include <QObject>

#include <functional>

class QTcpServer;
class SmtpConnection;

// The relay's SMTP server: listens on the given addresses, serves one client at a time
// and runs each delivery on a worker thread so the event loop stays free to turn other
// clients away. The answer to the end of data waits for the delivery's result.
class RelayServer : public QObject
{
    Q_OBJECT
public:
    using DeliverFunction = std::function<DeliveryOutcome(const ReceivedMessage &)>;

    struct Options
    {
        QString hostName = QStringLiteral("localhost");
        // Without a complete line for this long a client is sent away.
        int idleTimeoutMs = 300000;
        // No connection lasts longer, however busy: one client must not keep the only
        // place from everyone else.
        int maxSessionMs = 300000;
        // How long the last reply of a connection being closed may take to go out before
        // the connection is cut: a client that never reads must not keep it open.
        int closeGraceMs = 2000;
        SmtpSession::Limits limits;
    };

    RelayServer(DeliverFunction deliver, Options options, QObject *parent = nullptr);
    ~RelayServer() override;

    // Listens on every address; the first one is required, later ones (such as ::1 on a
    // system without IPv6) are used when they can be. False with the reason otherwise.
    bool listen(const QList<QHostAddress> &addresses, quint16 port, QString *error);
    // The port actually bound (when asked for port 0).
    quint16 port() const;
    // Stops listening and waits up to waitMs for a delivery in progress; false when it
    // did not end in time.
    bool stop(int waitMs);

    static constexpr const char *kTooManyConnections = "421 Too many connections. Try again later.\r\n";

private:
    void accept(qintptr descriptor);
    void connectionDone();

    DeliverFunction m_deliver;
    Options m_options;
    QList<QTcpServer *> m_servers;
    SmtpConnection *m_active = nullptr;
};
