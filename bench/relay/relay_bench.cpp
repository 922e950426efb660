// The relay's cost per order mail: the workbench hands a 1 MiB mail to the relay, which
// answers only after it has stored, rebuilt and delivered it to the exchanger. Measured
// against the same mail sent with the same libcurl client straight to that exchanger.
// The exchanger is aiosmtpd's sink on 127.0.0.1; the MX answer comes from a fixed
// resolver so no DNS server is needed.

#include "delivery.h"
#include "dnsresolver.h"
#include "mxlookup.h"
#include "relayevents.h"
#include "relayserver.h"
#include "relayservice.h"
#include "smtpclient.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Answers every query, whatever the domain, with one record of preference 10 for 127.0.0.1.
struct FixedResolver : DnsResolver
{
    MxAnswer queryMx(const QString &, const QString &) override
    {
        return { MxAnswer::Status::Records, {}, { { 10, QStringLiteral("127.0.0.1") } } };
    }
};

// Drops every log line, balloon and notice, so none of them adds to the measured time.
struct Quiet : RelayEvents
{
    void log(const QString &, const QString &) override { }
    void balloon(const Balloon &) override { }
    void notice(const QString &) override { }
};

// Lets the system pick a free local port; the probe is destroyed on return, which releases the
// port for the sink to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Ready means the server has sent its first bytes, the SMTP greeting, and not merely that it
// accepts connections: up to 100 tries of a 100 ms connect, a 1 s wait for data and a 100 ms
// pause.
bool waitForPort(quint16 port)
{
    for (int i = 0; i < 100; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(100) && socket.waitForReadyRead(1000))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// An order mail of 1 MiB: a few headers and a base64 attachment.
QByteArray orderMail()
{
    // 768 KiB of fixed bytes: base64 turns 786432 bytes into 1048576 characters, the 1 MiB of the
    // mail's body.
    QByteArray payload(786432, '\0');
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char((i * 7919) % 251);
    QByteArray mail = "From: fitter@practice.example\r\nTo: orders@maker.example\r\n"
                      "Subject: ORBA-ZAZODA BESTELLUNG\r\nMIME-Version: 1.0\r\n"
                      "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
                      "Content-Type: application/octet-stream; name=\"order.XML\"\r\n"
                      "Content-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray base64 = payload.toBase64();
    // MIME lines of 76 characters ended by CRLF: 1048576 / 76 gives 13797 full lines and a last
    // one of 4 characters.
    for (qsizetype i = 0; i < base64.size(); i += 76)
        mail += base64.mid(i, 76) + "\r\n";
    return mail + "--b--\r\n";
}

struct Setup
{
    QProcess sink;
    quint16 sinkPort = 0;
    quint16 relayPort = 0;
    // Built once at construction, so making the mail is never timed.
    QByteArray mail = orderMail();
};
Setup *g_setup = nullptr;

void send(benchmark::State &state, quint16 port)
{
    const RelayConfig config;
    CurlSmtpClient client(
        QStringLiteral("workbench.example"), config.connectTimeoutMs, config.replyTimeoutMs);
    const SmtpTarget target { QStringLiteral("127.0.0.1"), port, SmtpSecurity::None, {}, {}, {} };
    for (auto _ : state) {
        const SmtpResult result = client.send(target, QStringLiteral("fitter@practice.example"),
            { QStringLiteral("orders@maker.example") }, g_setup->mail);
        if (!result.ok()) {
            state.SkipWithError(result.error.toUtf8().constData());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * g_setup->mail.size());
}

void BM_DirectToExchanger(benchmark::State &state)
{
    send(state, g_setup->sinkPort);
}

// The same client and mail as BM_DirectToExchanger; only the port differs.
void BM_ThroughRelay(benchmark::State &state)
{
    send(state, g_setup->relayPort);
}

BENCHMARK(BM_DirectToExchanger)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ThroughRelay)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Setup setup;
    g_setup = &setup;
    setup.sinkPort = freePort();
    setup.sink.start(QStringLiteral("/usr/bin/python3"),
        { "-m", "aiosmtpd", "-n", "-c", "aiosmtpd.handlers.Sink", "-l",
            QStringLiteral("127.0.0.1:%1").arg(setup.sinkPort) });
    // Without a sink that greets, nothing can be measured, so the program ends with 1.
    if (!setup.sink.waitForStarted() || !waitForPort(setup.sinkPort)) {
        std::fprintf(stderr, "relay_bench: cannot start the aiosmtpd sink (python3-aiosmtpd)\n");
        return 1;
    }

    QTemporaryDir folder;
    FixedResolver resolver;
    Quiet events;
    MxLookup lookup(resolver, { QStringLiteral("127.0.0.1") }, events);
    const RelayConfig config;
    CurlSmtpClient outgoing(QStringLiteral("relay.example"), config.connectTimeoutMs, config.replyTimeoutMs);
    // The relay's store file lies in the temporary folder, and Delivery is given the sink's port.
    Delivery delivery(
        lookup, outgoing, events, {}, MessageStore(folder.filePath("TESMIR.eml")), setup.sinkPort);

    // The relay's server runs its own event loop, as in the program.
    QThread relayThread;
    RelayServer server([&](const ReceivedMessage &m) { return delivery.deliver(m); }, {});
    // The server is moved to its thread before it listens, and listen runs there through a
    // blocking call, so main continues only once it is listening; port 0 lets the system choose.
    server.moveToThread(&relayThread);
    relayThread.start();
    QMetaObject::invokeMethod(
        &server, [&] { server.listen({ QHostAddress(QHostAddress::LocalHost) }, 0, nullptr); },
        Qt::BlockingQueuedConnection);
    // Read only after the blocking call has returned, so the chosen port is already known.
    setup.relayPort = server.port();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // stop runs on the server's own thread before that thread's loop is quit; the sink is ended
    // afterwards and given up to 5 s to finish.
    QMetaObject::invokeMethod(
        &server, [&] { server.stop(5000); }, Qt::BlockingQueuedConnection);
    relayThread.quit();
    relayThread.wait();
    setup.sink.terminate();
    setup.sink.waitForFinished(5000);
    return 0;
}
