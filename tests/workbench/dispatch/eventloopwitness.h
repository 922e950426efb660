#pragma once

#include "loopbacksmtpserver.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <functional>

// Ends each answer that the loopback server holds (--release-on-input) only through the
// GUI thread's event loop: once a hold begins, the loop has to serve kTicks ticks of a
// 10 ms timer and then a queued call, and that call releases the answer. A sender that
// waited on the GUI thread would leave every hold to the server's own time-out and be done
// before the release; stillSending tells the two apart.
class EventLoopWitness
{
public:
    static constexpr int kTicks = 5;

    EventLoopWitness(LoopbackSmtpServer &server, std::function<bool()> stillSending)
    {
        m_ticker.setInterval(10);
        QObject::connect(&m_ticker, &QTimer::timeout, &m_context, [this, &server, stillSending] {
            if (++m_ticksThisHold < kTicks)
                return;
            m_ticker.stop();
            QMetaObject::invokeMethod(
                &m_context,
                [this, &server, stillSending] {
                    if (QThread::currentThread() == QCoreApplication::instance()->thread() && stillSending())
                        ++m_releasedWhileSending;
                    server.release();
                },
                Qt::QueuedConnection);
        });
        server.onHolding(&m_context, [this] {
            ++m_holds;
            m_ticksThisHold = 0;
            m_ticker.start();
        });
    }

    // Answers the server began to hold.
    int holds() const { return m_holds; }
    // Holds that the GUI thread ended while the sender still waited for the answer.
    int releasedWhileSending() const { return m_releasedWhileSending; }

private:
    QObject m_context;
    QTimer m_ticker;
    int m_ticksThisHold = 0;
    int m_holds = 0;
    int m_releasedWhileSending = 0;
};
