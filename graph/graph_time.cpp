/*
 * Converts between Qt dates and graph seconds through Julian day numbers. GraphClock keeps the
 * zone offset between readings.
 */
#include "graph/graph_time.h"

#include "platform/clock.h"

namespace {

// The Julian day of 1970-01-01.
constexpr qint64 kEpochJulianDay = 2440588;

} // namespace

GraphTime toGraphTime(const QDate& date, const QTime& time)
{
    if (!date.isValid() || !time.isValid()) {
        return kNoGraphTime;
    }
    // For example, 1970-01-02 00:00:30 gives (2440589 - 2440588) * 86400 + 30 = 86430.
    return (date.toJulianDay() - kEpochJulianDay) * kSecondsPerDay + time.msecsSinceStartOfDay() / 1000;
}

GraphTime toGraphTime(const QDateTime& when)
{
    return when.isValid() ? toGraphTime(when.date(), when.time()) : kNoGraphTime;
}

QDateTime fromGraphTime(GraphTime t)
{
    // floorDiv keeps times before 1970 on the right day: -1 gives day -1 and second 86399, which
    // is 1969-12-31 23:59:59.
    const qint64 day = floorDiv(t, kSecondsPerDay);
    const auto second = static_cast<int>(t - day * kSecondsPerDay);
    return QDateTime(
        QDate::fromJulianDay(day + kEpochJulianDay), QTime::fromMSecsSinceStartOfDay(second * 1000), Qt::UTC);
}

QDate graphDate(GraphTime t)
{
    return QDate::fromJulianDay(floorDiv(t, kSecondsPerDay) + kEpochJulianDay);
}

GraphTime graphMidnight(const QDate& date)
{
    return toGraphTime(date, QTime(0, 0));
}

GraphTime graphNow(const Clock& clock)
{
    return toGraphTime(clock.now());
}

GraphTime GraphClock::now()
{
    const qint64 ms = m_clock.msecsSinceEpoch();
    const qint64 minute = floorDiv(ms, 60000);
    // The offset is read again only on the first call of each new UTC minute.
    if (!m_haveOffset || minute != m_offsetMinute) {
        m_offset = m_clock.offsetFromUtc(ms);
        m_offsetMinute = minute;
        m_haveOffset = true;
    }
    return floorDiv(ms, 1000) + m_offset;
}
