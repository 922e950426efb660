// How long the workbench's event loop stalls while the relay holds its answer to an order
// mail for 1.5 s: a 10 ms timer on the GUI thread keeps its longest gap between ticks. A
// thread that sleeps 10 ms at a time runs beside it and keeps its own longest gap, which
// is the machine's noise: a busy machine stretches both alike, a blocked loop only the
// first. Beside it, how far past its deadline the wait for a started relay's greeting
// ends when no relay answers.

#include "dispatch/mailsubmitter.h"
#include "dispatch/relaylauncher.h"
#include "loopbacksmtpserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTcpServer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr int kHoldMs = 1500;
constexpr int kTickMs = 10;

// The longest gap between the 10 ms ticks of a timer on the calling thread's event loop.
class EventLoopGapMeter
{
public:
    EventLoopGapMeter()
    {
        m_ticker.setInterval(kTickMs);
        QObject::connect(&m_ticker, &QTimer::timeout,
            [this] { m_longestGap = std::max(m_longestGap, m_sinceTick.restart()); });
        m_sinceTick.start();
        m_ticker.start();
    }

    qint64 longestGap() const { return m_longestGap; }

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longestGap = 0;
};

// The longest gap between the wake-ups of a thread that sleeps 10 ms at a time.
class SleepLoopGapMeter
{
public:
    SleepLoopGapMeter()
        : m_thread([this] {
            QElapsedTimer sinceWake;
            sinceWake.start();
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
                m_longestGap = std::max<qint64>(m_longestGap, sinceWake.restart());
            }
        })
    { }
    ~SleepLoopGapMeter() { stop(); }

    qint64 stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_longestGap;
    }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_longestGap = 0;
    std::thread m_thread;
};

void BM_EventLoopWhileTheRelayHoldsItsAnswer(benchmark::State &state)
{
    LoopbackSmtpServer relay({ QStringLiteral("--hold-ms"), QString::number(kHoldMs) });
    if (relay.port() == 0) {
        state.SkipWithError("cannot start the loopback SMTP server (python3-aiosmtpd)");
        return;
    }
    QByteArray content("Subject: ORBA-ZAZODA BESTELLUNG\r\n\r\n");
    for (int line = 0; line < 64; ++line)
        content += QByteArray(76, 'x') + "\r\n";
    const OutgoingMail mail { QStringLiteral("fitter@practice.example"),
        QStringLiteral("orders@maker.example"), content };
    const MailSubmitter submitter(QStringLiteral("127.0.0.1"), relay.port());
    qint64 eventLoopGap = 0;
    qint64 sleepLoopGap = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QFutureWatcher<SubmitResult> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        EventLoopGapMeter eventLoop;
        SleepLoopGapMeter sleepLoop;
        watcher.setFuture(submitter.submitInBackground(mail));
        loop.exec();
        sleepLoopGap = std::max(sleepLoopGap, sleepLoop.stop());
        eventLoopGap = std::max(eventLoopGap, eventLoop.longestGap());
        if (!watcher.result().sent) {
            const std::string reason = watcher.result().reason.toStdString();
            state.SkipWithError(reason.c_str());
            return;
        }
    }
    state.counters["event_loop_gap_ms"] = double(eventLoopGap);
    state.counters["sleep_loop_gap_ms"] = double(sleepLoopGap);
}

// The wait for the greeting of a relay that is not there, with a 300 ms deadline: the
// counter is how long past the deadline it ended, at the most.
void BM_WaitForARelayThatIsNotThere(benchmark::State &state)
{
    constexpr int kDeadlineMs = 300;
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) {
        state.SkipWithError("no free loopback port");
        return;
    }
    const quint16 port = probe.serverPort();
    probe.close();
    qint64 overshoot = 0;
    for (auto _ : state) {
        QElapsedTimer took;
        took.start();
        benchmark::DoNotOptimize(waitUntilGreeting(QStringLiteral("127.0.0.1"), port, kDeadlineMs));
        overshoot = std::max(overshoot, took.elapsed() - kDeadlineMs);
    }
    state.counters["past_deadline_ms"] = double(overshoot);
}

} // namespace

BENCHMARK(BM_WaitForARelayThatIsNotThere)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_EventLoopWhileTheRelayHoldsItsAnswer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
