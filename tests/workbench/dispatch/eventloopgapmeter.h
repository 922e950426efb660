#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// Ticks every 10 ms while started and keeps the longest gap between ticks: an event loop
// that stalls shows as a long gap.
class EventLoopGapMeter
{
public:
    EventLoopGapMeter()
    {
        m_ticker.setInterval(10);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            m_longestGap = std::max(m_longestGap, m_sinceTick.restart());
            ++m_ticks;
        });
    }

    void start()
    {
        m_took.start();
        m_sinceTick.start();
        m_ticker.start();
    }
    void stop() { m_ticker.stop(); }

    qint64 took() const { return m_took.elapsed(); }
    qint64 longestGap() const { return m_longestGap; }
    int ticks() const { return m_ticks; }

private:
    QTimer m_ticker;
    QElapsedTimer m_took;
    QElapsedTimer m_sinceTick;
    qint64 m_longestGap = 0;
    int m_ticks = 0;
};
