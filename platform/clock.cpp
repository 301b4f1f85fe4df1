/*
 * Reads the system's clocks through Qt: the local date and time, the zone-free wall-clock instant,
 * the local zone's offset at an instant, and the monotonic clock Qt's timers use.
 */
#include "platform/clock.h"

#include <QDeadlineTimer>

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 SystemClock::msecsSinceEpoch() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

int SystemClock::offsetFromUtc(qint64 msecsSinceEpoch) const
{
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime).offsetFromUtc();
}

qint64 SystemClock::monotonicMsecs() const
{
    // The monotonic clock that QElapsedTimer and the timers run on.
    return QDeadlineTimer::current(Qt::PreciseTimer).deadline();
}
