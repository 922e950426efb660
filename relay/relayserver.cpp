#include "relayserver.h"

#include "tcpstream.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

// One client's connection: its stream, its session, its idle and lifetime timers and the
// worker thread of a delivery in progress. It lives until the stream is closed and no
// delivery runs any more.
class SmtpConnection : public QObject, private SmtpPeer
{
    Q_OBJECT
public:
    SmtpConnection(
        qintptr descriptor, RelayServer::DeliverFunction deliver, const RelayServer::Options &options)
        // While a delivery runs nothing is read, so what the client sends on waits in the
        // kernel and TCP holds the client back, instead of piling up here.
        : m_stream(descriptor, kReadBufferSize)
        , m_deliver(std::move(deliver))
        , m_closeGraceMs(options.closeGraceMs)
        , m_session(*this, options.hostName, options.limits)
    {
        m_idle.setSingleShot(true);
        m_idle.setInterval(options.idleTimeoutMs);
        connect(&m_idle, &QTimer::timeout, this, [this] { m_session.idleTimeout(); });
        m_lifetime.setSingleShot(true);
        m_lifetime.setInterval(options.maxSessionMs);
        connect(&m_lifetime, &QTimer::timeout, this, [this] { m_session.sessionTimeLimit(); });
        connect(&m_stream, &TcpStream::readyRead, this, &SmtpConnection::onReadyRead);
        // Reading resumes once the client has taken its replies.
        connect(&m_stream, &TcpStream::bytesWritten, this, &SmtpConnection::onReadyRead);
        connect(&m_stream, &TcpStream::disconnected, this, &SmtpConnection::onDisconnected);
        m_session.start();
        m_idle.start();
        m_lifetime.start();
    }

    ~SmtpConnection() override
    {
        if (m_worker) {
            m_worker->wait();
            delete m_worker;
        }
    }

    bool waitForDelivery(int waitMs) { return !m_worker || m_worker->wait(QDeadlineTimer(waitMs)); }

signals:
    void done();

private:
    void reply(const QByteArray &lines) override { m_stream.write(lines); }

    void close() override
    {
        m_idle.stop();
        m_lifetime.stop();
        // The replies may never go out to a client that does not read: the connection ends
        // anyway, after a moment for the last of them.
        m_stream.closeAfterWriting(m_closeGraceMs);
    }

    void deliver(const ReceivedMessage &message) override
    {
        m_idle.stop();
        m_worker = QThread::create([this, message] {
            try {
                m_outcome = m_deliver(message);
            } catch (...) {
                m_outcome = DeliveryOutcome::Failed; // answered with 451, never with raw text
            }
        });
        connect(m_worker, &QThread::finished, this, &SmtpConnection::onDelivered);
        m_worker->start();
    }

    void onDelivered()
    {
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
        if (m_gone) {
            emit done();
            return;
        }
        m_idle.start();
        m_session.deliveryFinished(m_outcome);
        onReadyRead(); // what the client sent while it waited
    }

    void onReadyRead()
    {
        // The client must wait for the answer to its message: its input stays unread while
        // it is delivered. Otherwise input is taken a piece at a time and only while few
        // replies wait to go out, so a client that sends commands without reading the
        // answers is held back by TCP instead of making the replies pile up here.
        bool tookLine = false;
        while (reading() && m_stream.bytesAvailable() > 0 && m_stream.bytesToWrite() <= kMaxUnsentReplies)
            tookLine = m_session.receive(m_stream.read(kReadPiece)) || tookLine;
        // Only a complete line counts as activity: a client that trickles bytes without
        // ever finishing a line is as idle as a silent one.
        if (tookLine && reading())
            m_idle.start();
        // A client that shut its sending side still reads: once the session has all it
        // sent, every complete line has its reply, and the connection closes when they are out.
        if (reading() && m_stream.inputEnded() && m_stream.bytesAvailable() == 0)
            m_session.inputEnded();
    }

    bool reading() const
    {
        return m_session.state() == SmtpSession::State::Command
            || m_session.state() == SmtpSession::State::Data;
    }

    void onDisconnected()
    {
        m_gone = true;
        m_idle.stop();
        m_lifetime.stop();
        if (!m_worker)
            emit done();
    }

    static constexpr qint64 kReadBufferSize = 64 * 1024;
    // A piece of bare line ends makes up to 24 times its size in replies (a 500 for each).
    static constexpr qint64 kReadPiece = 4 * 1024;
    static constexpr qint64 kMaxUnsentReplies = 16 * 1024;

    TcpStream m_stream;
    RelayServer::DeliverFunction m_deliver;
    int m_closeGraceMs;
    SmtpSession m_session;
    QTimer m_idle;
    QTimer m_lifetime;
    QThread *m_worker = nullptr;
    DeliveryOutcome m_outcome = DeliveryOutcome::Failed;
    bool m_gone = false;
};

namespace {

// Hands each accepted descriptor on as it is: a QTcpSocket around it would close the
// connection at the client's end of input, before the replies are out.
class Listener : public QTcpServer
{
public:
    Listener(std::function<void(qintptr)> accepted, QObject *parent)
        : QTcpServer(parent)
        , m_accepted(std::move(accepted))
    { }

protected:
    void incomingConnection(qintptr descriptor) override { m_accepted(descriptor); }

private:
    std::function<void(qintptr)> m_accepted;
};

} // namespace

RelayServer::RelayServer(DeliverFunction deliver, Options options, QObject *parent)
    : QObject(parent)
    , m_deliver(std::move(deliver))
    , m_options(std::move(options))
{ }

RelayServer::~RelayServer()
{
    stop(0);
}

bool RelayServer::listen(const QList<QHostAddress> &addresses, quint16 port, QString *error)
{
    for (const QHostAddress &address : addresses) {
        auto *server = new Listener([this](qintptr descriptor) { accept(descriptor); }, this);
        if (!server->listen(address, port)) {
            if (m_servers.isEmpty()) {
                if (error)
                    *error = QStringLiteral("Cannot listen on %1 port %2: %3")
                                 .arg(address.toString())
                                 .arg(port)
                                 .arg(server->errorString());
                delete server;
                return false;
            }
            delete server;
            continue;
        }
        // Further addresses share the port the first one got.
        port = server->serverPort();
        m_servers.append(server);
    }
    return !m_servers.isEmpty();
}

quint16 RelayServer::port() const
{
    return m_servers.isEmpty() ? 0 : m_servers.first()->serverPort();
}

void RelayServer::accept(qintptr descriptor)
{
    if (m_active) {
        auto *stream = new TcpStream(descriptor, 0, this);
        connect(stream, &TcpStream::disconnected, stream, &QObject::deleteLater);
        stream->write(kTooManyConnections);
        stream->closeAfterWriting(m_options.closeGraceMs);
        return;
    }
    m_active = new SmtpConnection(descriptor, m_deliver, m_options);
    connect(m_active, &SmtpConnection::done, this, &RelayServer::connectionDone);
}

void RelayServer::connectionDone()
{
    if (m_active)
        m_active->deleteLater();
    m_active = nullptr;
}

bool RelayServer::stop(int waitMs)
{
    for (QTcpServer *server : std::as_const(m_servers))
        server->close();
    qDeleteAll(m_servers);
    m_servers.clear();
    if (!m_active)
        return true;
    if (!m_active->waitForDelivery(waitMs))
        return false;
    delete m_active;
    m_active = nullptr;
    return true;
}

#include "relayserver.moc"
