#pragma once

#include "platform/timer_factory.h"
#include "tests/support/fake_timer.h"

#include <QList>
#include <QPointer>

// Makes FakeTimers and keeps a watching pointer to each, so a test can fire the timers a tool
// made. A timer may die before the factory: its entry then reads as null.
class FakeTimerFactory : public TimerFactory
{
public:
    std::unique_ptr<Timer> makeTimer() override
    {
        auto timer = std::make_unique<FakeTimer>();
        m_timers.append(QPointer<FakeTimer>(timer.get()));
        return timer;
    }

    int madeCount() const { return static_cast<int>(m_timers.size()); }
    // The timer made `index`-th (from 0); null when it is gone or was never made.
    FakeTimer* timer(int index) const
    {
        return index >= 0 && index < m_timers.size() ? m_timers[index].data() : nullptr;
    }
    FakeTimer* lastTimer() const { return timer(madeCount() - 1); }

private:
    QList<QPointer<FakeTimer>> m_timers;
};
