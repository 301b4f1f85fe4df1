#pragma once

// How long events posted to the window thread wait before it handles them: a probe thread
// posts an event every couple of milliseconds (as the display server or another program would
// hand the window a click, a key or a repaint), stamped with the time it was posted, and the
// receiver on the window thread keeps the delay of each. A window thread that blocks shows it
// as delays as long as the block.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace bench {

class EventLatencyProbe : public QObject
{
public:
    EventLatencyProbe() = default;
    ~EventLatencyProbe() override { stop(); }
    EventLatencyProbe(const EventLatencyProbe&) = delete;
    EventLatencyProbe& operator=(const EventLatencyProbe&) = delete;

    // Starts posting, one event every `intervalUs` microseconds.
    void start(int intervalUs = 2000)
    {
        m_running = true;
        m_thread = std::thread([this, intervalUs] {
            while (m_running) {
                QCoreApplication::postEvent(this, new Stamped(Clock::now()));
                std::this_thread::sleep_for(std::chrono::microseconds(intervalUs));
            }
        });
    }
    void stop()
    {
        m_running = false;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    // Forgets the delays seen so far (the end of a warm-up).
    void reset() { m_delaysUs.clear(); }

    long count() const { return static_cast<long>(m_delaysUs.size()); }
    // The delay that the given share of the events (0 to 1) did not exceed, in milliseconds.
    double quantileMs(double share) const
    {
        if (m_delaysUs.empty()) {
            return 0;
        }
        std::vector<long> sorted = m_delaysUs;
        std::sort(sorted.begin(), sorted.end());
        const auto at = static_cast<size_t>(share * static_cast<double>(sorted.size() - 1));
        return static_cast<double>(sorted[at]) / 1000.0;
    }
    double medianMs() const { return quantileMs(0.5); }
    double worstMs() const { return quantileMs(1.0); }
    // Stops posting and drops what was posted but not yet handled: the delay of those is the
    // end of the measurement, not the window's.
    void finish()
    {
        stop();
        QCoreApplication::removePostedEvents(this, kType);
    }
    void print(const char* what) const
    {
        std::printf("%s: %ld events, median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n", what, count(),
            medianMs(), quantileMs(0.99), worstMs());
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != kType) {
            return QObject::event(e);
        }
        const auto delay = Clock::now() - static_cast<Stamped*>(e)->posted;
        m_delaysUs.push_back(static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(delay).count()));
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kType = static_cast<QEvent::Type>(QEvent::User + 36);
    struct Stamped : QEvent
    {
        explicit Stamped(Clock::time_point at)
            : QEvent(kType)
            , posted(at)
        {}
        Clock::time_point posted;
    };

    std::atomic<bool> m_running{false};
    std::thread m_thread;
    std::vector<long> m_delaysUs;
};

} // namespace bench
