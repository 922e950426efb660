/*
 * Drives RelayServer over loopback TCP. Each client runs on a thread of its own while the main
 * thread spins the Qt event loop through runClient. Delivery callbacks can block on semaphores, so
 * a test decides when a delivery ends while clients keep talking. The tests check: one client at a
 * time, with others refused by 421; replies to a message waiting for its delivery; input held back
 * rather than dropped; idle and session-maximum time-outs; a client that never reads; a client
 * that shuts its sending side; and listen errors. Raw POSIX sockets are used where a small receive
 * buffer, non-blocking writes or a half-close are needed.
 */
#include "relayserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <semaphore>
#include <thread>

namespace {

// A blocking SMTP client for a thread of its own (the server needs the main loop).
struct Client
{
    QTcpSocket socket;

    // Waits up to five seconds; returns false if no connection was made.
    bool connect(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(5000);
    }
    // One whole reply, multi-line replies joined; empty when the server closed.
    QByteArray reply()
    {
        QByteArray all;
        for (;;) {
            while (!socket.canReadLine()) {
                // Gives up after ten seconds without data and returns what it has, so a closed or
                // silent server yields empty or partial text.
                if (!socket.waitForReadyRead(10000))
                    return all;
            }
            const QByteArray line = socket.readLine();
            all += line;
            // A line whose fourth character is not a hyphen ends the reply, as in multi-line SMTP
            // replies; shorter lines end it too.
            if (line.size() < 4 || line[3] != '-')
                return all;
        }
    }
    // Appends CR LF, waits for the write to go out and returns the next whole reply.
    QByteArray say(const QByteArray &line)
    {
        socket.write(line + "\r\n");
        socket.waitForBytesWritten(5000);
        return reply();
    }
};

// Spins the main loop until the client thread's work is done.
template <typename F> auto runClient(F work)
{
    // Events are processed in 10 ms slices while the work runs. After 30 seconds the spinning
    // stops, and get() then blocks until the work ends through its own socket time-outs.
    auto future = std::async(std::launch::async, work);
    QElapsedTimer timer;
    timer.start();
    while (
        future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return future.get();
}

struct RelayServerTest : ::testing::Test
{
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "relay_test";
        static char *argv[] = { name, nullptr };
        // One application for the whole suite, created on first use. argc and argv are static
        // because QCoreApplication keeps referring to them while it lives.
        static QCoreApplication app(argc, argv);
    }
};

TEST_F(RelayServerTest, OneClientAtATimeAndTheAnswerWaitsForTheDelivery)
{
    // started tells the client thread that a delivery has begun; release lets the blocked delivery
    // return.
    std::binary_semaphore started(0), release(0);
    QList<ReceivedMessage> received;
    RelayServer server(
        [&](const ReceivedMessage &m) {
            received.append(m);
            started.release();
            release.acquire();
            // A message containing "throw" makes the delivery fail with an exception. The expected
            // replies show that the server turns it into a 451 line.
            if (m.data.contains("throw"))
                throw std::runtime_error("internal");
            return DeliveryOutcome::Delivered;
        },
        {});
    QString error;
    // Port 0 lets the system pick a free port, which port() then reports.
    ASSERT_TRUE(server.listen({ QHostAddress(QHostAddress::LocalHost) }, 0, &error)) << error.toStdString();
    const quint16 port = server.port();

    const auto result = runClient([&] {
        QStringList seen;
        Client first;
        if (!first.connect(port))
            return QStringList { "no connection" };
        seen << first.reply();
        first.say("EHLO test");
        first.say("MAIL FROM:<a@b.example>");
        first.say("RCPT TO:<c@d.example>");
        first.say("DATA");
        first.socket.write("Subject: one\r\n\r\nbody\r\n.\r\n");
        first.socket.waitForBytesWritten(5000);
        // Waits until the callback is running, so the second client arrives while a delivery is
        // pending.
        started.try_acquire_for(std::chrono::seconds(10)); // the delivery runs now

        Client second;
        second.connect(port);
        seen << second.reply();
        // The second client gets 421 and is disconnected while the first still holds the only
        // session.
        seen << (second.socket.waitForDisconnected(5000) ? "closed" : "open");

        release.release();
        // Only after the delivery is released does the first client get its 250 for the message.
        seen << first.reply();

        // An internal error becomes a 451 line, never raw text.
        first.say("MAIL FROM:<a@b.example>");
        first.say("RCPT TO:<c@d.example>");
        first.say("DATA");
        first.socket.write("throw\r\n.\r\n");
        first.socket.waitForBytesWritten(5000);
        started.try_acquire_for(std::chrono::seconds(10));
        release.release();
        seen << first.reply();
        seen << first.say("QUIT");
        return seen;
    });
    EXPECT_EQ(result,
        QStringList(
            { "220 Welcome to TESMIR 0.04.c\r\n", "421 Too many connections. Try again later.\r\n", "closed",
                "250 Ok\r\n", "451 4.4.0 Could not send mail to remote server - please try again later.\r\n",
                "221 2.0.0 Bye\r\n" }));
    ASSERT_EQ(received.size(), 2);
    // The delivered data has lost its terminating dot line.
    EXPECT_EQ(received[0].data, "Subject: one\r\n\r\nbody\r\n");
    // stop must succeed within 1000 ms.
    EXPECT_TRUE(server.stop(1000));
}

TEST_F(RelayServerTest, WhatAClientSendsWhileItsMessageIsDeliveredWaitsUnchanged)
{
    std::binary_semaphore started(0), release(0);
    QList<ReceivedMessage> received;
    RelayServer server(
        [&](const ReceivedMessage &m) {
            received.append(m);
            started.release();
            release.acquire();
            return DeliveryOutcome::Delivered;
        },
        {});
    ASSERT_TRUE(server.listen({ QHostAddress(QHostAddress::LocalHost) }, 0, nullptr));
    const quint16 port = server.port();
    // Far more than the server buffers for a client: it must hold the client back rather
    // than drop any of it.
    QByteArray next = "Subject: two\r\n\r\n";
    // Builds at least 512 KiB of lines of about 80 bytes each, to be sent while the first delivery
    // still blocks.
    for (int i = 0; next.size() < 512 * 1024; ++i)
        next += "line " + QByteArray::number(i) + ' ' + QByteArray(70, 'n') + "\r\n";

    const auto result = runClient([&] {
        QStringList seen;
        Client client;
        if (!client.connect(port))
            return QStringList { "no connection" };
        client.reply();
        client.say("EHLO test");
        client.say("MAIL FROM:<a@b.example>");
        client.say("RCPT TO:<c@d.example>");
        client.say("DATA");
        client.socket.write("Subject: one\r\n\r\nbody\r\n.\r\n");
        client.socket.waitForBytesWritten(5000);
        started.try_acquire_for(std::chrono::seconds(10));
        // The whole second transaction goes out at once during the first delivery, so the server
        // must hold it pending.
        client.socket.write("MAIL FROM:<a@b.example>\r\nRCPT TO:<c@d.example>\r\nDATA\r\n" + next + ".\r\n");
        // Flushes until everything is written or a 200 ms wait makes no progress, which happens
        // when the server stops taking input.
        while (client.socket.bytesToWrite() > 0 && client.socket.waitForBytesWritten(200)) { }
        release.release();
        // Four replies in order: the 250 for the first message, then the replies to MAIL, RCPT and
        // DATA of the second.
        for (int i = 0; i < 4; ++i)
            seen << client.reply();
        // The second delivery starts once its data is complete; releasing it yields the last 250.
        started.try_acquire_for(std::chrono::seconds(10));
        release.release();
        seen << client.reply() << client.say("QUIT");
        return seen;
    });
    EXPECT_EQ(result,
        QStringList({ "250 Ok\r\n", "250 2.1.0 Ok\r\n", "250 2.1.5 Ok\r\n",
            "354 Start mail input; end with <CRLF>.<CRLF>\r\n", "250 Ok\r\n", "221 2.0.0 Bye\r\n" }));
    ASSERT_EQ(received.size(), 2);
    // The second message must arrive byte for byte, showing that nothing was dropped while input
    // was held back.
    EXPECT_TRUE(received[1].data == next) << received[1].data.size() << " of " << next.size() << " bytes";
}

TEST_F(RelayServerTest, SilentClientsAreDisconnectedAndTheNextOneIsServed)
{
    RelayServer::Options options;
    // 200 ms without a line ends the session with a 421 4.4.2 reply.
    options.idleTimeoutMs = 200;
    RelayServer server([](const ReceivedMessage &) { return DeliveryOutcome::Delivered; }, options);
    ASSERT_TRUE(server.listen({ QHostAddress(QHostAddress::LocalHost) }, 0, nullptr));
    const quint16 port = server.port();
    const auto result = runClient([&] {
        Client idle;
        idle.connect(port);
        // The idle client sends nothing and reads the greeting, then the time-out reply.
        QStringList seen { idle.reply(), idle.reply() };
        Client next;
        // The next client is greeted only because the idle one was closed.
        next.connect(port);
        seen << next.reply();
        return seen;
    });
    EXPECT_EQ(result,
        QStringList({ "220 Welcome to TESMIR 0.04.c\r\n", "421 4.4.2 Idle timeout, closing connection\r\n",
            "220 Welcome to TESMIR 0.04.c\r\n" }));
}

// Bytes that never make a line are no sign of life: a client that trickles them more
// often than the idle time-out is still sent away as idle.
TEST_F(RelayServerTest, ATricklingClientIsIdle)
{
    RelayServer::Options options;
    options.idleTimeoutMs = 300;
    RelayServer server([](const ReceivedMessage &) { return DeliveryOutcome::Delivered; }, options);
    ASSERT_TRUE(server.listen({ QHostAddress(QHostAddress::LocalHost) }, 0, nullptr));
    const quint16 port = server.port();
    const auto result = runClient([&] {
        Client slow;
        slow.connect(port);
        QStringList seen { slow.reply() };
        // Sends one byte per round and waits at most 100 ms for data between rounds, until a reply
        // line is readable or 200 rounds pass. No CR LF is ever sent, so no line is completed.
        for (int i = 0; i < 200 && !slow.socket.canReadLine(); ++i) {
            slow.socket.write("x");
            slow.socket.waitForBytesWritten(1000);
            slow.socket.waitForReadyRead(100);
        }
        seen << slow.reply();
        return seen;
    });
    EXPECT_EQ(result,
        QStringList(
            { "220 Welcome to TESMIR 0.04.c\r\n", "421 4.4.2 Idle timeout, closing connection\r\n" }));
}

// However active, a client keeps the only connection no longer than the session's
// maximum; then the next one is served.
TEST_F(RelayServerTest, TheSessionMaximumEndsABusyClient)
{
    RelayServer::Options options;
    options.maxSessionMs = 300;
    RelayServer server([](const ReceivedMessage &) { return DeliveryOutcome::Delivered; }, options);
    ASSERT_TRUE(server.listen({ QHostAddress(QHostAddress::LocalHost) }, 0, nullptr));
    const quint16 port = server.port();
    const auto result = runClient([&] {
        Client busy;
        busy.connect(port);
        QStringList seen { busy.reply() };
        QByteArray reply;
        QElapsedTimer talking;
        talking.start();
        // Keeps the session busy with NOOP until a reply other than the NOOP's 250 arrives or 20
        // seconds pass.
        do
            reply = busy.say("NOOP");
        while (reply == "250 2.0.0 Ok\r\n" && talking.elapsed() < 20000);
        // The socket may already be closed when the last reply is read; otherwise this waits up to
        // five seconds for the close.
        const bool closed = busy.socket.state() == QAbstractSocket::UnconnectedState
            || busy.socket.waitForDisconnected(5000);
        seen << reply << (closed ? "closed" : "open");
        Client next;
        next.connect(port);
        seen << next.reply();
        return seen;
    });
    EXPECT_EQ(result,
        QStringList({ "220 Welcome to TESMIR 0.04.c\r\n",
            "421 4.4.2 Maximum session time reached, closing connection\r\n", "closed",
            "220 Welcome to TESMIR 0.04.c\r\n" }));
}

// A client that sends empty lines and never reads its replies: once a few replies wait
// unsent the server takes no more input, so the client's writes block while the connection
// is still open (without that the server would take all 20 MB in and pile up the replies),
// and the session's maximum ends the connection although its replies cannot go out.
TEST_F(RelayServerTest, AClientThatNeverReadsIsHeldBackAndEndedAtTheMaximum)
{
    RelayServer::Options options;
    options.maxSessionMs = 5000;
    options.closeGraceMs = 100;
    RelayServer server([](const ReceivedMessage &) { return DeliveryOutcome::Delivered; }, options);
    ASSERT_TRUE(server.listen({ QHostAddress(QHostAddress::LocalHost) }, 0, nullptr));
    const quint16 port = server.port();
    // 20 MiB of empty lines, far more than socket buffers hold, so writes could only all succeed
    // if the server kept reading.
    constexpr qint64 kAll = 20 * 1024 * 1024;
    const auto result = runClient([&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // A small receive buffer makes the server's unread replies back up quickly on the client
        // side.
        const int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        qint64 sent = 0;
        qint64 blockedAt = -1; // what was sent when the writes blocked, the connection open
        int error = 0;
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            QByteArray lines;
            // 32768 CR LF pairs make 65536 bytes per send call.
            for (int i = 0; i < 32 * 1024; ++i)
                lines += "\r\n";
            // Sends until all is taken or the server ends the connection. Writes that make no
            // progress for a second count as blocked; the guard only ends a test that hangs.
            QElapsedTimer guard, sinceProgress;
            guard.start();
            sinceProgress.start();
            while (sent < kAll && !error && guard.elapsed() < 30000) {
                pollfd writable { fd, POLLOUT, 0 };
                // When the socket is not writable within 100 ms, and a full second has passed
                // without progress, the amount sent so far is recorded once as the point where
                // writes blocked.
                if (::poll(&writable, 1, 100) <= 0) {
                    if (blockedAt < 0 && sinceProgress.elapsed() >= 1000)
                        blockedAt = sent;
                    continue;
                }
                // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of SIGPIPE.
                const ssize_t n = ::send(fd, lines.constData(), size_t(lines.size()), MSG_NOSIGNAL);
                if (n > 0) {
                    sent += n;
                    sinceProgress.restart();
                } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                    error = errno;
                }
            }
        }
        ::close(fd);
        // A new client must be greeted once the held-back one has been ended.
        Client next;
        next.connect(port);
        return std::make_tuple(sent, blockedAt, error, next.reply());
    });
    const auto [sent, blockedAt, error, greeting] = result;
    EXPECT_GE(blockedAt, 0) << "the server took in all the client sent: " << sent << " bytes";
    EXPECT_LT(sent, kAll);
    // The end must come from the server side, seen as a reset or a broken pipe.
    EXPECT_TRUE(error == ECONNRESET || error == EPIPE) << error;
    EXPECT_EQ(greeting, "220 Welcome to TESMIR 0.04.c\r\n");
}

// A client that sends its whole conversation and then shuts its sending side still reads:
// every complete command is answered in order, a message after its delivery, and the
// connection closes once the replies are out. An unfinished line is no command and an
// unfinished message is not delivered.
TEST_F(RelayServerTest, AClientThatShutsItsSendingSideGetsEveryReply)
{
    const QByteArray envelope = "MAIL FROM:<a@b.example>\r\nRCPT TO:<c@d.example>\r\nDATA\r\n";
    const QByteArray accepted
        = "250 2.1.0 Ok\r\n250 2.1.5 Ok\r\n354 Start mail input; end with <CRLF>.<CRLF>\r\n";
    // The greeting followed by the reply to "HELO c".
    const QByteArray greeting = "220 Welcome to TESMIR 0.04.c\r\n250 localhost\r\n";
    QByteArray noops, noopReplies;
    // 10000 NOOP lines go out in a single send, and each must get its own reply in order.
    for (int i = 0; i < 10000; ++i) {
        noops += "NOOP\r\n";
        noopReplies += "250 2.0.0 Ok\r\n";
    }
    // Without QUIT, the server answers every complete command and then closes. An unfinished
    // command line gets no reply. An unfinished message gets its 354 but is not delivered.
    const struct
    {
        const char *name;
        QByteArray sent;
        QByteArray replies;
        QList<QByteArray> delivered;
    } rows[] = {
        { "a whole session", "HELO c\r\n" + envelope + "one\r\n.\r\nQUIT\r\n",
            greeting + accepted + "250 Ok\r\n221 2.0.0 Bye\r\n", { "one\r\n" } },
        { "three mails",
            "HELO c\r\n" + envelope + "one\r\n.\r\n" + envelope + "two\r\n.\r\n" + envelope
                + "three\r\n.\r\nQUIT\r\n",
            greeting + accepted + "250 Ok\r\n" + accepted + "250 Ok\r\n" + accepted
                + "250 Ok\r\n221 2.0.0 Bye\r\n",
            { "one\r\n", "two\r\n", "three\r\n" } },
        { "10000 NOOP", "HELO c\r\n" + noops + "QUIT\r\n", greeting + noopReplies + "221 2.0.0 Bye\r\n", {} },
        { "no QUIT", "HELO c\r\nNOOP\r\n", greeting + "250 2.0.0 Ok\r\n", {} },
        { "the end in the middle of a command line", "HELO c\r\nNOOP\r\nQUI", greeting + "250 2.0.0 Ok\r\n",
            {} },
        { "the end in the middle of a message",
            "HELO c\r\n" + envelope + "one\r\n.\r\n" + envelope + "two\r\n",
            greeting + accepted + "250 Ok\r\n" + accepted, { "one\r\n" } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QList<QByteArray> delivered;
        RelayServer server(
            [&](const ReceivedMessage &m) {
                delivered.append(m.data);
                return DeliveryOutcome::Delivered;
            },
            {});
        ASSERT_TRUE(server.listen({ QHostAddress(QHostAddress::LocalHost) }, 0, nullptr));
        const quint16 port = server.port();
        const QByteArray received = runClient([&] {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            QByteArray all;
            if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
                // A 10-second receive time-out makes recv fail instead of waiting for ever on a
                // silent server.
                const timeval guard { 10, 0 }; // a server that stays silent ends the test
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
                ::send(fd, row.sent.constData(), size_t(row.sent.size()), MSG_NOSIGNAL);
                ::shutdown(fd, SHUT_WR);
                // The sending side is shut by now; the client only reads until the server closes,
                // which recv reports as 0.
                char buffer[4096];
                ssize_t n;
                while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                    all.append(buffer, n);
                // A negative result means the time-out struck before the server closed, and it is
                // marked in the text so the comparison fails.
                if (n < 0)
                    all += "(no end)";
            }
            ::close(fd);
            return all;
        });
        EXPECT_EQ(received.toStdString(), row.replies.toStdString());
        // Only complete messages are delivered, in the order sent.
        EXPECT_EQ(delivered, row.delivered);
    }
}

// A second server asked for a port the first already holds must fail, and its error text must name
// the address and port.
TEST_F(RelayServerTest, ReportsWhyItCannotListen)
{
    RelayServer first([](const ReceivedMessage &) { return DeliveryOutcome::Delivered; }, {});
    ASSERT_TRUE(first.listen({ QHostAddress(QHostAddress::LocalHost) }, 0, nullptr));
    RelayServer second([](const ReceivedMessage &) { return DeliveryOutcome::Delivered; }, {});
    QString error;
    EXPECT_FALSE(second.listen({ QHostAddress(QHostAddress::LocalHost) }, first.port(), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot listen on 127.0.0.1 port %1: ").arg(first.port())))
        << error.toStdString();
}

} // namespace
