#pragma once

#include <QDate>
#include <QDateTime>
#include <QtGlobal>

class Clock;

// The graph's times: whole seconds of naive local wall-clock time, counted from 1970-01-01
// 00:00:00 of the same wall clock, with no time zone and no daylight-saving rule applied. A
// sample taken at 21:14:20 on 13 December 2026 holds that date and time, whatever the zone, and
// files write and read those fields as they stand. 0 means "no time": an empty sample slot, no
// cursor. Every graph time comes from the injected Clock (graphNow), never from the system.
//
// Because the clock is the wall clock, times follow it when it is set or when daylight saving
// ends: consecutive samples are normally in ascending order but may step back.
using GraphTime = qint64;

inline constexpr GraphTime kNoGraphTime = 0;
inline constexpr GraphTime kSecondsPerMinute = 60;
inline constexpr GraphTime kSecondsPerDay = 86400;

// a / b rounded towards minus infinity (b not 0), so times before 1970 keep their time of day
// and fall into the right minute, day or label step.
constexpr qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The date and time fields of `when` as they read (its own time spec is not converted),
// milliseconds dropped. An invalid date-time gives 0.
GraphTime toGraphTime(const QDateTime& when);
GraphTime toGraphTime(const QDate& date, const QTime& time);
// The naive date and time of a graph time, as a QDateTime in UTC so that no zone rule ever
// moves its fields: read date() and time(), or format it with formatDateTime; never convert it
// to local time.
QDateTime fromGraphTime(GraphTime t);
QDate graphDate(GraphTime t);
// Midnight at the start of `date`.
GraphTime graphMidnight(const QDate& date);
// The clock's current date and time in whole seconds.
GraphTime graphNow(const Clock& clock);

// graphNow for a caller that reads the time for every reply (the graph poller): it reads the
// clock's zone-free instant each time, and the zone's offset from UTC only at the first reading
// of each minute, as asking for the zone re-reads the zone file. A clock that is set is followed
// at once; a new offset (daylight saving, another zone) from the next minute on, which is at
// once for a change of daylight saving, as that comes on the minute. Owned by its caller.
class GraphClock
{
public:
    explicit GraphClock(const Clock& clock)
        : m_clock(clock)
    {}
    GraphTime now();

private:
    const Clock& m_clock;
    bool m_haveOffset = false;
    qint64 m_offsetMinute = 0; // the minute since 1970 (UTC) in which the offset was read
    int m_offset = 0;
};
