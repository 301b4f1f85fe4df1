#pragma once

#include "platform/clock.h"

// A clock that stands still until the test moves it. Its zone has one offset from UTC at a
// time (0 unless set): now() reads the local date and time as they were given, and the instant
// is that date and time less the offset. zoneReads() counts the readings that read the zone,
// as the system's do: now() and offsetFromUtc(). Its monotonic time moves only with advance().
class FakeClock : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2017, 3, 3), QTime(14, 5, 0)))
        : m_now(std::move(start))
    {}
    QDateTime now() const override
    {
        ++m_zoneReads;
        return m_now;
    }
    qint64 msecsSinceEpoch() const override
    {
        return QDateTime(m_now.date(), m_now.time(), Qt::UTC).toMSecsSinceEpoch() - qint64{m_offset} * 1000;
    }
    int offsetFromUtc(qint64 /*msecsSinceEpoch*/) const override
    {
        ++m_zoneReads;
        return m_offset;
    }
    qint64 monotonicMsecs() const override { return m_monotonicMs; }
    // The wall clock is set (by a time service or the user): the monotonic time stays.
    void set(const QDateTime& when) { m_now = when; }
    // Time passes: the wall clock and the monotonic time move alike.
    void advance(int milliseconds)
    {
        m_now = m_now.addMSecs(milliseconds);
        m_monotonicMs += milliseconds;
    }
    // The zone changes (daylight saving, or the user chose another one): the instant stays and
    // the local time moves by the difference.
    void setZoneOffset(int seconds)
    {
        m_now = m_now.addSecs(seconds - m_offset);
        m_offset = seconds;
    }
    int zoneReads() const { return m_zoneReads; }

private:
    QDateTime m_now;
    int m_offset = 0;
    qint64 m_monotonicMs = 0;
    mutable int m_zoneReads = 0;
};
