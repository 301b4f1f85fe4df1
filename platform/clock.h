#pragma once

#include <QDateTime>

// The current date and time, and a blocking wait; injected wherever either is used so tests
// run on a fixed clock without waiting.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual void sleep(int milliseconds) = 0;
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override;
    void sleep(int milliseconds) override;
};
