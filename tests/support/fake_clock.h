#pragma once

#include "platform/clock.h"

// A clock that stands still until the test moves it; sleep() moves it.
class FakeClock : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2017, 3, 3), QTime(14, 5, 0)))
        : m_now(std::move(start))
    {}
    QDateTime now() const override { return m_now; }
    void sleep(int milliseconds) override
    {
        m_now = m_now.addMSecs(milliseconds);
        m_slept += milliseconds;
    }
    void set(const QDateTime& when) { m_now = when; }
    void advance(int milliseconds) { m_now = m_now.addMSecs(milliseconds); }
    int slept() const { return m_slept; }

private:
    QDateTime m_now;
    int m_slept = 0;
};
