#pragma once

#include <QDateTime>

// The current date and time; injected wherever either is read so tests run on a fixed clock.
// now() gives the local date and time, which reads the zone (the zone file, on Linux) every
// time; a caller that reads the time very often takes the zone-free instant and asks for the
// zone's offset only now and then (GraphClock in graph/graph_time.h does).
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // The wall clock's instant, in milliseconds since 1970-01-01 00:00 UTC; reads no zone.
    virtual qint64 msecsSinceEpoch() const = 0;
    // The local zone's offset from UTC, in seconds, at that instant.
    virtual int offsetFromUtc(qint64 msecsSinceEpoch) const = 0;
    // Milliseconds on a monotonic time from an arbitrary start, for waits and give-ups: setting
    // the wall clock (a time service, the user, a resume from sleep) does not move it, as it does
    // not move Qt's timers.
    virtual qint64 monotonicMsecs() const = 0;
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override;
    qint64 msecsSinceEpoch() const override;
    int offsetFromUtc(qint64 msecsSinceEpoch) const override;
    qint64 monotonicMsecs() const override;
};
