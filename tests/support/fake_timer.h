#pragma once

#include "platform/timer.h"

// A timer that never fires by itself: the test calls fire() to step a state machine.
class FakeTimer : public Timer
{
    Q_OBJECT
public:
    using Timer::Timer;

    void start(int milliseconds) override
    {
        m_interval = milliseconds;
        m_active = true;
        ++m_starts;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    void setInterval(int milliseconds) override
    {
        m_interval = milliseconds;
        if (m_active) {
            ++m_starts;
        }
    }

    // Fires once when active (as a running timer would); returns whether it fired.
    bool fire()
    {
        if (!m_active) {
            return false;
        }
        emit timeout();
        return true;
    }
    int starts() const { return m_starts; }

private:
    int m_interval = 0;
    bool m_active = false;
    int m_starts = 0;
};
